/*
 * Keeps yes/no flags as the integers 1 and 0 in the engine's stored settings. Setters share one
 * helper that writes and saves together; getters read the store on each call and fall back to 0,
 * so a flag never written reads as not set.
 */
#include "framework/settings/settings.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "framework/settings/settings_keys.hpp"

namespace com::kelvane::utils {

namespace {
// A flag must survive an app kill right after it was set.
void StoreFlag(std::string_view key, bool enabled) {
  engine::prefs::SetInt(key, enabled ? 1 : 0);
  engine::prefs::Save();
}
}  // namespace

// Both camera getters read this one key, so a call here changes the answer of both.
void Settings::SetHasAskedCameraPermission(bool enabled) { StoreFlag(settings_keys::kHasAskedCameraPermission, enabled); }

// With true stored this gives 1 and the bool getter below gives true; with nothing stored they
// give 0 and false.
std::int32_t Settings::HasAskedCameraPermission() const {
  const int value = engine::prefs::GetInt(settings_keys::kHasAskedCameraPermission, 0);
  engine::log::Info("=>Settings::HasAskedCameraPermission, [" + std::to_string(value) + "]");
  return value;
}

bool Settings::HasAskedAndroidCameraPermission() const {
  const int value = engine::prefs::GetInt(settings_keys::kHasAskedCameraPermission, 0);
  engine::log::Info("=>Settings::HasAskedAndroidCameraPermission, [" + std::to_string(value) + "]");
  return value != 0;
}

void Settings::SetHasAskedSavePermission(bool enabled) { StoreFlag(settings_keys::kHasAskedSavePermission, enabled); }

// AllowSaveUI sets this flag on every answer, grants included, so true means the question was
// answered, not that it was refused.
bool Settings::HasAskedSavePermission() const {
  return engine::prefs::GetInt(settings_keys::kHasAskedSavePermission, 0) != 0;
}

void Settings::SetHasShownTooltipNewVideoFeature(bool enabled) {
  engine::log::Info(std::string("=>Settings::SetHasShownTooltipNewVideoFeature[") + (enabled ? "1" : "0") + "]");
  StoreFlag(settings_keys::kHasShownTooltipNewVideoFeature, enabled);
}

bool Settings::HasShownTooltipNewVideoFeature() const {
  const int value = engine::prefs::GetInt(settings_keys::kHasShownTooltipNewVideoFeature, 0);
  engine::log::Info("=>Settings::HasShownTooltipNewVideoFeature[" + std::to_string(value) + "]");
  return value != 0;
}

}  // namespace com::kelvane::utils
