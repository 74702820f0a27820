/*
 * Ties the storage permission to the shared request steps: the check asks the platform directly,
 * the request goes through detail::Ask, and both its answer and a native message end in one static
 * dispatcher that raises the event.
 */
#include "framework/permissions/allow_storage_plugin.hpp"

#include "engine/android.hpp"
#include "engine/host.hpp"
#include "framework/permissions/permission_ask.hpp"

namespace com::kelvane::nativepermissions {

AllowStoragePlugin::StoragePermissionFinished AllowStoragePlugin::OnStoragePermissionFinished;
engine::Weak<AllowStoragePlugin> AllowStoragePlugin::instance;

AllowStoragePlugin* AllowStoragePlugin::Instance() { return detail::PluginInstance(instance, "AllowStoragePlugin"); }

bool AllowStoragePlugin::HasStoragePermissions() const {
  // Check and request agree in the editor: both report a grant, so the save flow goes on there
  // without a question.
  if (engine::host::IsEditor()) {
    engine::log::Info("No storage set up for this platform. Default set to HAS STORAGE PERMISSIONS");
    return true;
  }
  return engine::android::IsPermissionGranted(ANDROID_EXTERNAL_STORAGE_WRITE_PERMISSION_NAME);
}

void AllowStoragePlugin::AskStoragePermissions() {
  static constexpr detail::AskTexts kTexts{"AskStoragePermissions NO PERMISSION", "AskStoragePermissions GRANTED",
                                           "AskStoragePermissions NOT GRANTED"};
  // The answer target is a static function, so listeners are still reached if the plugin object
  // has been destroyed meanwhile.
  detail::Ask(ANDROID_EXTERNAL_STORAGE_WRITE_PERMISSION_NAME, kTexts, &DispatchOnStoragePermissionFinished);
}

void AllowStoragePlugin::DispatchOnStoragePermissionFinished(bool allowed) {
  // Off the main thread this posts the same function and returns; the posted run passes the test
  // and raises, so one answer is raised once.
  if (!detail::OnMainThreadOrPost(&DispatchOnStoragePermissionFinished, allowed)) return;
  if (OnStoragePermissionFinished.HasListeners()) OnStoragePermissionFinished.Raise(allowed);
}

void AllowStoragePlugin::OnAskStoragePermissionsFinished(const std::string& message) {
  // The comparison is exact: "True", "1" or an empty message dispatches false.
  DispatchOnStoragePermissionFinished(message == "true");
}

}  // namespace com::kelvane::nativepermissions
