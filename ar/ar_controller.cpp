/*
 * Brings up the AR runtime at scene start unless something else has done so already; its state
 * subscription leads to an empty handler.
 */
#include "ar/ar_controller.hpp"

#include "engine/ar/tracking.hpp"
#include "engine/log.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

using engine::ar::TrackingEngine;

void ARController::Awake() {
  stateConnection_ =
      utils::StateMachine::OnStateChange.Connect([this](ApplicationStates::State state) { OnStateChange(state); });
}

void ARController::Start() {
  if (TrackingEngine::IsInitialized()) {
    engine::log::Info("=>ARController::Start, the AR runtime is initialised");
    return;
  }
  engine::log::Info("=>ARController::Start, initialising the AR runtime");
  // Set ahead of Initialize, so the condition is in place when the runtime starts.
  TrackingEngine::SetLegacyRenderingCondition([] { return true; });
  TrackingEngine::Initialize();
}

}  // namespace com::kelvane::glowtide
