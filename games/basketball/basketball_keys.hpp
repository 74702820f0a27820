#pragma once
// Stored settings of the basketball game that other areas read.
#include <string_view>

namespace com::kelvane::glowtide::basketball_keys {
// The running game's score: 0 when a game starts, the current score after every basket (saved each time).
inline constexpr std::string_view kBasketballGameScore = "basketballGameScore";
// The best evergreen score; absent reads as 0, written only when beaten.
inline constexpr std::string_view kEvergreenHighScore = "evergreenbb";
}  // namespace com::kelvane::glowtide::basketball_keys
