#pragma once
// Small pieces that screens and templates carry: an underline for UI texts, an animator-driven 3D
// countdown with its sounds and end events, and a score display.
#include <memory>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/kit/value_assets.hpp"

namespace engine::render {
class Animator;
}
namespace engine::ui {
class TextMesh;
}

// Draws a line of underscores over the text on its object, one per character, in the same font and size.
class Underline : public engine::Component {
 protected:
  void Start() override;
};

namespace com::kelvane::glowtide {

class Countdown3DUI : public engine::Component {
 public:
  // What the scene binds to the countdown's end.
  engine::Event<> OnCountdownEndEvents;

  void RestartCountdown();
  // Animation events: each step of the countdown, and its end.
  void OnCountdownEvent();
  void OnCountdownEnd();

 protected:
  void Start() override;

 private:
  engine::Weak<engine::render::Animator> _animator;
};

// Lets the countdown's animation events reach Countdown3DUI.
void RegisterCountdownEvents();

class Score : public engine::Component {
 public:
  std::shared_ptr<KelvaneKit::IntVar> currentScoreValue;
  engine::Weak<engine::ui::TextMesh> scoreDisplay;

 protected:
  void Update() override;
};

}  // namespace com::kelvane::glowtide
