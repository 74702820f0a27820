#pragma once
// The studio set's helpers that work on scene objects.
#include <string_view>

#include "engine/object.hpp"

namespace engine::ui {
class Graphic;
}

namespace Wickerfield::Extensions {

// Every child object, destroyed at the end of the frame (the app is always running here, so the
// immediate form of the editor is never needed).
void DestroyChildren(engine::Transform& transform);
// Local position 0, local rotation identity, local scale 1.
void Reset(engine::Transform& transform);
// In hierarchy order, inactive objects included: with deep, transform itself and everything below
// it; without, its direct children only. The first whose name equals name; none when not found.
engine::Transform* Find(engine::Transform& transform, std::string_view name, bool deep);
// Over the same candidates as Find, those whose name contains name; the closest by Compare, the
// earlier on ties; none when none contains it.
engine::Transform* Search(engine::Transform& transform, std::string_view name, bool deep);
// Re-parents, keeping the world pose; a none parent makes the object a root.
void SetParent(engine::GameObject& object, engine::GameObject* parent);
void SetParent(engine::GameObject& object, engine::Transform* parent);
// Keeps the colour, sets its alpha.
void SetAlpha(engine::ui::Graphic& graphic, float alpha);

}  // namespace Wickerfield::Extensions
