#pragma once
// Stored-setting keys of the app flags kept by Settings.
#include <string_view>

namespace com::kelvane::utils::settings_keys {
inline constexpr std::string_view kHasAskedCameraPermission = "HasAskedCameraPermission";
inline constexpr std::string_view kHasAskedSavePermission = "HasAskedSavePermission";
inline constexpr std::string_view kHasShownTooltipNewVideoFeature = "HasShownTooltipNewVideoFeature";
}  // namespace com::kelvane::utils::settings_keys
