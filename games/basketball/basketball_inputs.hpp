#pragma once
// The basketball game's inputs: the shot slider, pulled down and let go, and the tutorial panel with its
// next and previous arrows. `PointerReleaseEvent` tells the scene when a widget is let go.
#include <memory>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

class BasketballGame;

// Lives beside a widget and raises `onPointerUp` when the press on it ends.
class PointerReleaseEvent : public engine::Component, public engine::ui::PointerUpHandler {
 public:
  engine::Event<> onPointerUp;
  void OnPointerUp(engine::ui::PointerEventData&) override { onPointerUp.Raise(); }
};

// The shot slider: its value at release is the shot's force. Live only while a round runs; at rest (1)
// whenever no ball can be shot.
class CatapultTests : public engine::Component {
 public:
  static constexpr float kRestValue = 1.0f;

  engine::Weak<engine::ui::Slider> mainSlider;
  float force = 0.0f;
  engine::Weak<engine::ui::RectTransform> _sliderTransform;
  engine::Vec3 _initialSliderPos{0.0f};
  engine::Weak<BasketballGame> bBallGame;

  void OnTouchMove(float value);
  void Movement();
  void ShowSlider();
  void HideSlider() {}

 protected:
  void Start() override;
  void Update() override;
};

namespace com::kelvane::glowtide {

// Steps of copy texts shown one at a time; the last step's next completes the tutorial.
class TutorialPanel : public engine::Component {
 public:
  std::vector<std::string> instructionsVariables;
  int currentInstruction = 0;
  engine::Weak<engine::ui::TextPro> instructionsText;
  bool autoNext = false;
  std::vector<float> autoTimings;
  engine::Weak<engine::GameObject> previousButton;
  engine::Weak<engine::GameObject> nextButton;
  // One per step, raised when the step shows; a step without one raises nothing.
  std::vector<std::shared_ptr<engine::Event<>>> InstructionEvents;
  engine::Event<> OnTutorialComplete;
  engine::Weak<engine::ui::RectTransform> _panelRectTransform;
  bool hideOnComplete = true;

  void ShowNextInstruction();
  void ShowPreviousInstruction();
  void RefreshInstruction();
  // The current step's words alone, without its event or an advance: what the panel reads when it is built.
  void ShowInstructionText();
  void CompleteTutorial();
  void SlideVertically(float posY);

 protected:
  // Shows the current step once, when the panel starts.
  void Start() override;

 private:
  engine::Routine AutoAdvance(float seconds);
  void Toggled();
};

// The copy text with its escape sequences turned into their characters ("\n" a line break).
std::string UnescapeCopy(const std::string& text);

}  // namespace com::kelvane::glowtide
