#pragma once
// The stored settings of the clue hunt's scanner, hotspot search, popups and back button: progress keys
// per code and medal, and the flags that steer them. Every write is saved at once; a step that writes
// several that must agree holds an engine::prefs::SaveBatch around them.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs.hpp"

namespace com::huntthehint::hunt_keys {

inline constexpr std::string_view kIgnoreScanning = "ignoreScanning";
inline constexpr std::string_view kIgnoreBackButton = "ignoreBackButton";
inline constexpr std::string_view kAlreadyCollected = "alreadyCollected";
inline constexpr std::string_view kShowDebug = "showDebug";
inline constexpr std::string_view kCurrentUserXp = "currentUserXp";
inline constexpr std::string_view kCurrentCollectionIndex = "currentCollectionIndex";
inline constexpr std::string_view kCurrentMedalIndex = "currentMedalIndex";
inline constexpr std::string_view kHthToMedals = "hthToMedals";
inline constexpr std::string_view kReturnFromHTHQRCapture = "returnFromHTHQRCapture";

inline std::string Scanned(std::string_view code) { return "qrcode_" + std::string(code); }
inline std::string ClueCaptured(std::string_view code) { return Scanned(code) + "_clueCaptured"; }
inline std::string MedalCount(std::string_view medalId) { return "medalCount" + std::string(medalId); }
inline std::string MedalXp(std::string_view medalId) { return "currentMedalXp" + std::string(medalId); }

inline void StoreInt(std::string_view key, int value) {
  engine::prefs::SetInt(key, value);
  engine::prefs::Save();
}

// a + b, held at the int range: configured points may be anything the host sends.
inline int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int>(sum);
}
// Stored key += amount, saturating.
inline void AddInt(std::string_view key, int amount) { StoreInt(key, SaturatingAdd(engine::prefs::GetInt(key, 0), amount)); }

}  // namespace com::huntthehint::hunt_keys
