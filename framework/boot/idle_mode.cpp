#include "framework/boot/idle_mode.hpp"

#include "bridge/native_bridge.hpp"
#include "engine/host.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"

#include <utility>

namespace com::kelvane::glowtide {

void IdleMode::Awake() {
  auto& analytics = engine::host::Analytics();
  analytics.limitUserTracking = true;
  analytics.deviceStatsEnabled = false;
  analytics.enabled = false;
}

void IdleMode::Start() {
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->DeclareSleep();
  if (!std::exchange(regainedWhileLoading_, false)) return;
  auto* machine = utils::StateMachine::Instance();
  if (machine != nullptr && machine->IsCurrentState(utils::State::Iddle)) OnApplicationFocus(true);
}

void IdleMode::FocusOutsideTheIdleScene(bool focus) {
  // Lost again before the scene is up, the view waits for the next regain.
  if (!focus) {
    regainedWhileLoading_ = false;
    return;
  }
  if (engine::World::FindFirst<IdleMode>() != nullptr) return;
  auto* machine = utils::StateMachine::Instance();
  regainedWhileLoading_ = machine != nullptr && machine->IsCurrentState(utils::State::Iddle);
}

void IdleMode::OnApplicationFocus(bool focus) {
  if (!focus) return;
  // Not tied to this object: the call stands even if the idle scene is left meanwhile.
  engine::Invoke(
      kReadyAfterFocusSeconds,
      [] {
        if (NativeBridge* bridge = NativeBridge::Instance()) bridge->DeclareReady();
      },
      /*unscaled=*/true);
}

}  // namespace com::kelvane::glowtide
