/*
 * Applies two object lists once, in Awake, and only when the current platform equals the
 * configured one.
 */
#include "framework/wickerfield/set_enabled_on_platform.hpp"

#include "engine/host.hpp"

namespace Wickerfield {

RuntimePlatform CurrentPlatform() {
  return engine::host::IsEditor() ? RuntimePlatform::LinuxEditor : RuntimePlatform::Android;
}

void SetEnabledOnPlatform::Awake() {
  if (CurrentPlatform() != platform) return;
  // Entries whose object has gone are skipped.
  for (const auto& object : setEnabled)
    if (object) object->SetActive(true);
  // Runs second, so an object in both lists ends up inactive.
  for (const auto& object : setDisabled)
    if (object) object->SetActive(false);
}

}  // namespace Wickerfield
