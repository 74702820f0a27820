#pragma once
// The scanner's and hotspot screen's back button, and the scanner's first-time tooltip.
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::huntthehint {

// Back, by the last state announced: from a code or the search to the scanner; from the scanner to the
// medal menu when it was entered from there, else out to the landing screen through the lobby. Inert
// while "ignoreBackButton" is set and on the clue-found popup.
class HTHQRCaptureBack : public engine::Component {
 public:
  using State = com::kelvane::glowtide::ApplicationStates::State;
  engine::Weak<com::kelvane::animation::ButtonAnimator> closeButton;
  State captureBackState = State::Init;

  void Show();
  void Hide();
  void OnCloseButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Connection stateConnection_, clickConnection_;
};

// Shown on the scanner while the user has no points.
class SQSCodeReaderTooltipUI : public engine::Component {
 public:
  std::vector<engine::Weak<engine::GameObject>> toolTipObjects;
  engine::Weak<engine::GameObject> contentGO;
  engine::Weak<engine::GameObject> landscapePos, portraitPos;

  void Show();
  void Hide();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The body's scale and place for the screen's orientation now.
  void FitBody();

  engine::Connection stateConnection_;
  com::kelvane::utils::ScreenSizeSeen fitted_;  // the screen the body was last fitted to
};

}  // namespace com::huntthehint
