#pragma once
// Opens the app's own page of the system settings, where a refused permission can be granted.
namespace com::kelvane::nativepermissions {

class OpenSettingsPlugin {
 public:
  OpenSettingsPlugin() = delete;
  static void OpenSettings();
};

}  // namespace com::kelvane::nativepermissions
