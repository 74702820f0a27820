#pragma once
// The stored settings that carry the day-of-show road between the scanner, the sender and the popups.
// Every write is saved at once.
#include <string_view>

#include "engine/prefs.hpp"

namespace com::kelvane::glowtide::dos_flags {

inline constexpr std::string_view kIgnoreScanning = "ignoreScanning";
inline constexpr std::string_view kAlreadyCollected = "alreadyCollected";
inline constexpr std::string_view kCollectedPackName = "collectedPackName";
inline constexpr std::string_view kGoToPackThatContainsStickerId = "gotopackthatcontainsstickerid";

inline void StoreInt(std::string_view key, int value) {
  engine::prefs::SetInt(key, value);
  engine::prefs::Save();
}
inline void StoreString(std::string_view key, std::string_view value) {
  engine::prefs::SetString(key, value);
  engine::prefs::Save();
}

}  // namespace com::kelvane::glowtide::dos_flags
