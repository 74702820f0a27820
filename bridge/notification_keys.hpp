#pragma once
// Stored settings the notice popups reset. "alreadyCollected" is the content
// area's (content/content_keys.hpp).
#include <string_view>

namespace com::kelvane::glowtide::notification_keys {

// 1 while a scanner is handling a found code; 0 re-arms the scanners.
inline constexpr std::string_view kIgnoreScanning = "ignoreScanning";

}  // namespace com::kelvane::glowtide::notification_keys
