#pragma once
// Stored settings the lobby and the menus behind it read and write.
#include <string_view>

namespace com::kelvane::glowtide::lobby_keys {
// 1 while the user passes through the lobby on the way back from the clue-hunt scanner.
inline constexpr std::string_view kReturnFromHTHQRCapture = "returnFromHTHQRCapture";
// The id of the game last started from the games rail.
inline constexpr std::string_view kSelectedGame = "selectedGame";
}  // namespace com::kelvane::glowtide::lobby_keys
