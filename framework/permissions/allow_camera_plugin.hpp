#pragma once
// The camera permission: check, request, and the answer as a static event raised on the main thread.
#include <string>
#include <string_view>

#include "engine/event.hpp"
#include "engine/object.hpp"

namespace com::kelvane::nativepermissions {

class AllowCameraPlugin : public engine::Component {
 public:
  static constexpr std::string_view ANDROID_CAMERA_PERMISSION_NAME = "android.permission.CAMERA";
  using CameraPermissionFinished = engine::Event<bool>;
  static CameraPermissionFinished OnCameraPermissionFinished;
  static engine::Weak<AllowCameraPlugin> instance;

  // Created on first use on its own object, which survives scene loads.
  static AllowCameraPlugin* Instance();

  bool HasCameraPermissions() const;
  void AskCameraPermissions();
  static void DispatchOnCameraPermissionFinished(bool allowed);
  // A native answer delivered as a message: "true" is the only grant.
  void OnAskCameraPermissionsFinished(const std::string& message);
};

}  // namespace com::kelvane::nativepermissions
