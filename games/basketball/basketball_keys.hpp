#pragma once
// Stored settings of the basketball game that other areas read.
#include <string_view>

namespace com::kelvane::glowtide::basketball_keys {
// The running game's score: 0 when a game starts, the current score after every basket (saved each time).
inline constexpr std::string_view kBasketballGameScore = "basketballGameScore";
}  // namespace com::kelvane::glowtide::basketball_keys
