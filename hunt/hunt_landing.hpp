#pragma once
// The clue hunt's landing screen (state HuntTheHint) with Play and Medals, and the medal menu's first-time
// tooltip. Both follow the application state and steer navigation through the stored flags of hunt_keys.
// The scanner's back button and tooltip live with the scanner.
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

// Shown on the medal menu for a live hunt while nothing has been won yet.
class SQSMedalsTooltipUI : public engine::Component {
 public:
  std::vector<engine::Weak<engine::GameObject>> toolTipObjects;

  void Show();
  void Hide();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStateChange(ApplicationStates::State s);
  engine::Connection stateChange_;
};

}  // namespace com::kelvane::glowtide
