#pragma once
// On the AR camera: the tracker's camera tracking and video background follow the application state,
// on from the lobby on, off at start, in Init and in DayOfShow. A route straight to a sticker, a game or
// another screen of the lobby's scene skips the lobby, and opens the camera view as much as it does.
#include "engine/ar/tracking.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::ar {

class ARCamera : public engine::Component {
 public:
  using State = com::kelvane::glowtide::ApplicationStates::State;

  engine::Weak<engine::ar::CameraBehaviour> trackerBehaviour;
  engine::Weak<engine::ar::InitErrorHandler> initErrorHandler;
  engine::Weak<engine::ar::VideoBackground> videoBackground;

  void SetAREnabled(bool e);
  engine::Routine EnableAR();
  void DisableAR() { SetAREnabled(false); }
  void GetComponents();
  void OnStateChange(State state);

 protected:
  void Awake() override;
  void Start() override { SetAREnabled(false); }
  void OnDestroy() override { stateConnection_.Reset(); }

 private:
  engine::Connection stateConnection_;
};

}  // namespace com::kelvane::ar
