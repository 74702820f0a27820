#include "framework/boot/idle_mode.hpp"

#include "bridge/native_bridge.hpp"
#include "engine/host.hpp"
#include "engine/runtime.hpp"

namespace com::kelvane::glowtide {

void IdleMode::Awake() {
  auto& analytics = engine::host::Analytics();
  analytics.limitUserTracking = true;
  analytics.deviceStatsEnabled = false;
  analytics.enabled = false;
}

void IdleMode::Start() {
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->DeclareSleep();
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
