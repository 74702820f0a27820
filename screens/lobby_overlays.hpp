#pragma once
// Three small screen pieces that live with the lobby: the intro overlay of EvergreenIntro, which returns
// to the state it was entered from; the main canvas's fade-in; the one-time tooltip of the video feature
// on the sticker screen.
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/tween.hpp"
#include "engine/ui/pointer_events.hpp"
#include "framework/state/application_states.hpp"

namespace engine::ui {
class CanvasGroup;
}
namespace com::kelvane::animation {
class ButtonAnimator;
}

namespace com::kelvane::glowtide {

class EvergreenIntroUI : public engine::Component {
 public:
  engine::Weak<animation::ButtonAnimator> okayButton;
  engine::Weak<engine::GameObject> introScreen;
  engine::Weak<engine::GameObject> overlay;

  void OnStateChange(ApplicationStates::State s);
  void OnContinueButtonPress();
  void ShowPrevious();
  void Show();
  void Hide();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Connection stateChange_;
  engine::Connection okay_;
};

class MainUICanvas : public engine::Component {
 public:
  // The last MainUICanvas created.
  inline static engine::Weak<MainUICanvas> Instance;

  void FadeIn(float fadeTime, float delay);
  void FadeOut(float fadeTime);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Weak<engine::ui::CanvasGroup> _canvasGroup;
  engine::tween::Handle fade_;
};

class NewTooltipUI : public engine::Component, public engine::ui::PointerDownHandler {
 public:
  std::vector<engine::Weak<engine::GameObject>> toolTipObjects;

  void OnStateChange(ApplicationStates::State s);
  void Show();
  void Hide();
  void OnPointerDown(engine::ui::PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetObjectsActive(bool active);
  engine::Connection stateChange_;
};

}  // namespace com::kelvane::glowtide
