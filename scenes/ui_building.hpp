#pragma once
// The few ways the scene builders make their UI objects: a rectangle stretched over its parent or placed at
// a size, a panel shown and hidden by scaling, a pressable button and its click bound to a screen.
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"

namespace com::kelvane::glowtide::ui_building {

inline engine::GameObject* Stretched(std::string_view name, engine::GameObject* parent) {
  engine::GameObject* go = engine::World::Create(std::string(name), parent);
  engine::ui::RectTransform::Ensure(*go).Stretch();
  return go;
}

inline engine::GameObject* Box(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                               engine::Vec2 size) {
  engine::GameObject* go = engine::World::Create(std::string(name), parent);
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return go;
}

// Starts hidden; shows and hides by scaling.
inline engine::GameObject* AnimatedPanel(std::string_view name, engine::GameObject* parent) {
  engine::GameObject* go = Stretched(name, parent);
  go->AddComponent<animation::ScaleAnimator>()->resetOnInit = true;
  return go;
}

// Its click, after the press feedback, is OnClickFinished.
inline animation::ButtonAnimator* PressButton(std::string_view name, engine::GameObject* parent,
                                              engine::Vec2 position, engine::Vec2 size) {
  engine::GameObject* go = Box(name, parent, position, size);
  go->AddComponent<engine::ui::Image>();
  go->AddComponent<engine::ui::Button>();
  return go->AddComponent<animation::ButtonAnimator>();
}

// The screen may go before its button: the click then does nothing.
template <typename Screen>
void OnClick(animation::ButtonAnimator* button, Screen* screen, void (Screen::*action)()) {
  button->OnClickFinished.Subscribe([target = engine::Weak<Screen>(screen), action] {
    if (Screen* s = target.get()) (s->*action)();
  });
}

}  // namespace com::kelvane::glowtide::ui_building
