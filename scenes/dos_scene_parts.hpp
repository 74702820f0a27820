#pragma once
// UI pieces of the day-of-show scene builders: filled layers, animated panels, pressable buttons, texts.
#include <string>
#include <string_view>

#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"

namespace com::kelvane::glowtide::dos_parts {

inline engine::GameObject* Filling(std::string_view name, engine::GameObject* parent) {
  engine::GameObject* go = engine::World::Create(std::string(name), parent);
  engine::ui::RectTransform::Ensure(*go).Stretch();
  return go;
}

inline engine::GameObject* Sized(std::string_view name, engine::GameObject* parent, engine::Vec2 size) {
  engine::GameObject* go = engine::World::Create(std::string(name), parent);
  engine::ui::RectTransform::Ensure(*go).sizeDelta = size;
  return go;
}

// A hidden panel that shows and hides with its scale animator; the show's delay hands its owner the
// show completion. It draws nothing itself: it spans the screen, and the scanners' camera view lies under it.
inline engine::GameObject* AnimatedPanel(std::string_view name, engine::GameObject* parent) {
  engine::GameObject* panel = Filling(name, parent);
  auto* animator = panel->AddComponent<com::kelvane::animation::ScaleAnimator>();
  animator->resetOnInit = true;
  animator->delayShow = 0.1f;
  return panel;
}

inline com::kelvane::animation::ButtonAnimator* Button(std::string_view name, engine::GameObject* parent,
                                                       engine::Vec2 at = engine::Vec2(0.0f, -300.0f)) {
  engine::GameObject* go = Sized(name, parent, engine::Vec2(360.0f, 140.0f));
  go->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(at);
  go->AddComponent<engine::ui::Image>();
  go->AddComponent<engine::ui::Button>();
  return go->AddComponent<com::kelvane::animation::ButtonAnimator>();
}

inline engine::ui::Text* Text(std::string_view name, engine::GameObject* parent) {
  auto* text = Filling(name, parent)->AddComponent<engine::ui::Text>();
  text->raycastTarget = false;
  return text;
}

inline engine::ui::Image* Picture(std::string_view name, engine::GameObject* parent, engine::Vec2 size) {
  auto* image = Sized(name, parent, size)->AddComponent<engine::ui::Image>();
  image->raycastTarget = false;
  image->SetEnabled(false);
  return image;
}

}  // namespace com::kelvane::glowtide::dos_parts
