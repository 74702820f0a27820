/*
 * Tells whether the camera permission is held and passes the outcome of a request to the listeners
 * of one static event. A request hands DispatchOnCameraPermissionFinished to the shared Ask
 * helper, and an answer arriving as a text message goes through the same dispatcher.
 */
#include "framework/permissions/allow_camera_plugin.hpp"

#include "engine/android.hpp"
#include "engine/host.hpp"
#include "framework/permissions/permission_ask.hpp"

namespace com::kelvane::nativepermissions {

AllowCameraPlugin::CameraPermissionFinished AllowCameraPlugin::OnCameraPermissionFinished;
engine::Weak<AllowCameraPlugin> AllowCameraPlugin::instance;

AllowCameraPlugin* AllowCameraPlugin::Instance() { return detail::PluginInstance(instance, "AllowCameraPlugin"); }

bool AllowCameraPlugin::HasCameraPermissions() const {
  // The editor counts as granted, and the short circuit skips the Android query there.
  return engine::host::IsEditor() || engine::android::IsPermissionGranted(ANDROID_CAMERA_PERMISSION_NAME);
}

void AllowCameraPlugin::AskCameraPermissions() {
  static constexpr detail::AskTexts kTexts{"AskCameraPermissions NO PERMISSION", "AskCameraPermissions GRANTED",
                                           "AskCameraPermissions NOT GRANTED"};
  detail::Ask(ANDROID_CAMERA_PERMISSION_NAME, kTexts, &DispatchOnCameraPermissionFinished);
}

void AllowCameraPlugin::DispatchOnCameraPermissionFinished(bool allowed) {
  // On false this call must not raise the event; the function hands over itself and the answer so
  // it can be run again on the main thread.
  if (!detail::OnMainThreadOrPost(&DispatchOnCameraPermissionFinished, allowed)) return;
  if (OnCameraPermissionFinished.HasListeners()) OnCameraPermissionFinished.Raise(allowed);
}

void AllowCameraPlugin::OnAskCameraPermissionsFinished(const std::string& message) {
  engine::log::Info("=>AllowCameraPlugin::OnAskCameraPermissionsFinished, message[" + message + "]");
  // The comparison is exact, so "True" or an empty message counts as a refusal.
  DispatchOnCameraPermissionFinished(message == "true");
}

}  // namespace com::kelvane::nativepermissions
