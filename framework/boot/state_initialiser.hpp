#pragma once
// Requests the first state once the shipped assets are ready.
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

class StateInitialiser : public engine::Component {
 public:
  using State = com::kelvane::utils::State;

  // The camera-permission check is what the start-up flow expects.
  State stateOnAssetsLoaded = State::AllowCameraCheck;

  StateInitialiser() = default;
  explicit StateInitialiser(State first) : stateOnAssetsLoaded(first) {}

  void OnAssetsLoaded();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Connection assetsLoaded_;
};

}  // namespace com::kelvane::glowtide
