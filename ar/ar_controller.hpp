#pragma once
// Initialises the AR tracking runtime once, in the scene's first frame.
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::glowtide {

class ARController : public engine::Component {
 public:
  void OnStateChange(ApplicationStates::State) {}

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override { stateConnection_.Reset(); }

 private:
  engine::Connection stateConnection_;
};

}  // namespace com::kelvane::glowtide
