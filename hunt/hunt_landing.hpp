#pragma once
// The clue hunt's landing screen (state HuntTheHint) with Play and Medals, the back button of the scanner
// and hotspot screens, and the two first-time tooltips (scanner, medal menu). Each follows the
// application state and steers navigation through the stored flags of hunt_keys.
#include <array>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::animation {
class ButtonAnimator;
}

namespace com::kelvane::glowtide {

class HuntTheHintUI : public engine::Component {
 public:
  engine::Weak<animation::ButtonAnimator> closeButton;
  engine::Weak<engine::GameObject> preGame;
  engine::Weak<engine::GameObject> live;
  // Score bar objects: portrait (0) and landscape (1).
  std::array<engine::Weak<engine::GameObject>, 2> scoreBarGO;
  int resMode = 0;

  void Show();
  void Hide();
  void OnMedalsPressed();
  void OnPlayTheGamePressed();
  void OnCloseButtonPress();
  engine::Routine HideScreenObjects();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStateChange(ApplicationStates::State s);
  void ShowPanels();
  engine::Connection stateChange_;
  engine::Connection close_;
};

class HTHQRCaptureBack : public engine::Component {
 public:
  engine::Weak<animation::ButtonAnimator> closeButton;
  ApplicationStates::State captureBackState = ApplicationStates::State::Init;

  void Show();
  void Hide();
  void OnCloseButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStateChange(ApplicationStates::State s);
  engine::Connection stateChange_;
  engine::Connection close_;
};

// What the two first-time tooltips share: their parts, shown and hidden with the animators, and the
// state they follow; each says in which states it shows.
class HuntTooltipBase : public engine::Component {
 public:
  std::vector<engine::Weak<engine::GameObject>> toolTipObjects;

  virtual void Show();
  void Hide();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  virtual void OnStateChange(ApplicationStates::State s) = 0;

 private:
  engine::Connection stateChange_;
};

class SQSCodeReaderTooltipUI : public HuntTooltipBase {
 public:
  engine::Weak<engine::GameObject> contentGO;
  engine::Weak<engine::GameObject> landscapePos, portraitPos;

  // Scaled and placed for the orientation, then shown.
  void Show() override;

 protected:
  void OnStateChange(ApplicationStates::State s) override;
};

class SQSMedalsTooltipUI : public HuntTooltipBase {
 protected:
  void OnStateChange(ApplicationStates::State s) override;
};

}  // namespace com::kelvane::glowtide
