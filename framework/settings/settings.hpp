#pragma once
// Flags that must survive app restarts, and the app's fixed names and defaults. The object holds nothing:
// every read goes to the stored settings, every setter saves the store at once.
#include <cstdint>
#include <string_view>

#include "framework/kit/singleton.hpp"

namespace com::kelvane::utils {

class Settings : public KelvaneKit::Singleton<Settings> {
 public:
  // Data folder inside the writable data directory.
  static constexpr std::string_view JSON_URL_LOCAL = "Data";
  static constexpr std::string_view APPLICATION_DATA_FILE = "glowTideData.json";
  // Folder of the remote content endpoint; the file name is joined to it.
  static constexpr std::string_view JSON_URL_REMOTE = "https://content.quenbury.co/crowdnest/glowtide";

  void SetHasAskedCameraPermission(bool enabled);
  // The stored value itself, not a truth value.
  std::int32_t HasAskedCameraPermission() const;
  bool HasAskedAndroidCameraPermission() const;

  void SetHasAskedSavePermission(bool enabled);
  bool HasAskedSavePermission() const;

  void SetHasShownTooltipNewVideoFeature(bool enabled);
  bool HasShownTooltipNewVideoFeature() const;
};

}  // namespace com::kelvane::utils
