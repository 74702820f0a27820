#pragma once
// The external-storage write permission: check, request, and the answer as a static event raised on the
// main thread.
#include <string>
#include <string_view>

#include "engine/event.hpp"
#include "engine/object.hpp"

namespace com::kelvane::nativepermissions {

class AllowStoragePlugin : public engine::Component {
 public:
  static constexpr std::string_view ANDROID_EXTERNAL_STORAGE_WRITE_PERMISSION_NAME =
      "android.permission.WRITE_EXTERNAL_STORAGE";
  using StoragePermissionFinished = engine::Event<bool>;
  static StoragePermissionFinished OnStoragePermissionFinished;
  static engine::Weak<AllowStoragePlugin> instance;

  // Created on first use on its own object, which survives scene loads.
  static AllowStoragePlugin* Instance();

  bool HasStoragePermissions() const;
  void AskStoragePermissions();
  static void DispatchOnStoragePermissionFinished(bool allowed);
  // A native answer delivered as a message: "true" is the only grant.
  void OnAskStoragePermissionsFinished(const std::string& message);
};

}  // namespace com::kelvane::nativepermissions
