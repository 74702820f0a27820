/*
 * Starts the system's details page for this app, selected by a package URI built from the running
 * app's own package name; in the editor it only logs and returns.
 */
#include "framework/permissions/open_settings_plugin.hpp"

#include <string>

#include "engine/android.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"

namespace com::kelvane::nativepermissions {

void OpenSettingsPlugin::OpenSettings() {
  if (engine::host::IsEditor()) {
    engine::log::Info("Can't open settings for this platform.");
    return;
  }
  engine::android::StartActivity({std::string(engine::android::kActionApplicationDetailsSettings),
                                  engine::android::UriFromParts("package", engine::android::PackageName())});
}

}  // namespace com::kelvane::nativepermissions
