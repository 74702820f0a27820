#pragma once
// The one AR anchor on the detected floor: hit-test results become a plane anchor plus an empty anchor
// object at the hit pose, with the anchor stage re-parented under it. Follows the application state (when
// taps may place, when the controls show, when the anchor is reset) and the tracker's notifications.
#include <cstdint>
#include <vector>

#include "engine/ar/tracking.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::ar {

class ARAnchorController : public engine::Component {
 public:
  using State = com::kelvane::glowtide::ApplicationStates::State;
  using HitTestMode = engine::ar::HitTestMode;
  using AnchorChanged = engine::Event<engine::GameObject*>;
  using AnchorSet = engine::Event<engine::GameObject*>;

  engine::ar::PositionalDeviceTracker* deviceTracker = nullptr;
  engine::Weak<engine::ar::PlaneFinder> planeFinder;
  engine::Weak<engine::ar::AnchorInputListener> anchorInputListener;
  engine::Weak<engine::GameObject> anchorStage;
  // Part of the placement controls (under the controller's object): the words asking for the tap that
  // places, up while there is no anchor to place on.
  engine::Weak<engine::GameObject> placementPrompt;
  // The anchor content should follow; none means there is no anchor.
  static AnchorChanged OnAnchorChanged;
  // An interactive placement has just happened.
  static AnchorSet OnAnchorSet;
  bool isAutoPreviewEnabled = false;
  float holdTrigger = 0.5f;
  float holdTime = 0.0f;
  bool isTouchDown = false;

  engine::GameObject* previousAnchor() const { return previousAnchor_.get(); }
  void SetPreviousAnchor(engine::GameObject* anchor) { previousAnchor_ = anchor; }

  void OnInteractiveHitTest(const engine::ar::HitTestResult* result);
  void OnAutomaticHitTest(const engine::ar::HitTestResult* result);
  void SetAnchorWithResult(const engine::ar::HitTestResult* result, bool changeMode);
  void ResetAnchor();
  void EnableTapReposition();
  void DisableTapReposition();
  void Show();
  void Hide();
  void ShowDelayed();
  void OnStateChange(State state);
  void OnTrackerStarted();
  void OnTrackerPaused(bool paused);
  void OnDraggingTo(engine::Vec2 pos);
  void OnDragEnd() {}
  void OnAnchorTickComplete(engine::GameObject* anchor);
  void DispatchOnAnchorChanged(engine::GameObject* anchor, HitTestMode mode);
  void DispatchOnAnchorSet(engine::GameObject* anchor, HitTestMode mode);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Reset();
  void ShowPlacementPrompt(bool show);
  // Anchor objects a reset forgot: destroyed once a later placement has moved the stage off them.
  void DestroyForgottenAnchors();

  engine::Weak<engine::GameObject> previousAnchor_;
  engine::Weak<engine::GameObject> previousPlaneAnchor_;
  std::vector<engine::Weak<engine::GameObject>> forgotten_;
  // The armed hold has asked for its own hit test; the next result is its answer.
  bool holdAsked_ = false;
  std::uint64_t startedToken_ = 0;
  std::uint64_t pausedToken_ = 0;
  engine::Connection stateConnection_;
  engine::Connection tickConnection_;
  engine::Connection dragToConnection_;
  engine::Connection dragEndConnection_;
};

}  // namespace com::kelvane::ar
