#pragma once
// The day-of-show, clue-hunt and collection builders' defaults on the shared UI vocabulary: their screens
// show after a short delay, their buttons sit below the middle at one size, their pictures stay off until
// a picture has loaded.
#include <string_view>

#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide::dos_parts {

using ui_building::palette::kSheet;

inline engine::GameObject* Filling(std::string_view name, engine::GameObject* parent) {
  return ui_building::Stretched(name, parent);
}

inline engine::GameObject* Sized(std::string_view name, engine::GameObject* parent, engine::Vec2 size) {
  return ui_building::Box(name, parent, engine::Vec2(0.0f), size);
}

// A hidden screen that shows and hides with its scale animator; the show's delay hands its owner the
// show completion. Clear (it frames what is behind it) unless given a colour.
inline engine::GameObject* AnimatedPanel(std::string_view name, engine::GameObject* parent,
                                         engine::Color colour = ui_building::palette::kClear) {
  engine::GameObject* panel = ui_building::Screen(name, parent, colour);
  panel->GetComponent<animation::ScaleAnimator>()->delayShow = 0.1f;
  return panel;
}

// A popup's screen: an opaque sheet that takes the touches landing on it.
inline engine::GameObject* SheetPanel(std::string_view name, engine::GameObject* parent) {
  return ui_building::Sheet(AnimatedPanel(name, parent, kSheet));
}

inline animation::ButtonAnimator* Button(std::string_view name, engine::GameObject* parent,
                                         engine::Vec2 at = engine::Vec2(0.0f, -300.0f),
                                         engine::Color colour = ui_building::palette::kButton) {
  return ui_building::PressButton(name, parent, at, engine::Vec2(360.0f, 140.0f), colour);
}

// A button that leaves its screen (back, cancel).
inline animation::ButtonAnimator* LeaveButton(std::string_view name, engine::GameObject* parent, engine::Vec2 at) {
  return Button(name, parent, at, ui_building::palette::kLeave);
}

inline engine::ui::Text* Text(std::string_view name, engine::GameObject* parent) {
  return ui_building::Label(name, parent);
}

inline engine::ui::Image* Picture(std::string_view name, engine::GameObject* parent, engine::Vec2 size) {
  auto* image = ui_building::Picture(name, parent, engine::Vec2(0.0f), size);
  image->SetEnabled(false);
  return image;
}

}  // namespace com::kelvane::glowtide::dos_parts
