#pragma once
// Ids the host sends in the "state" message to open a place rather than a
// content item. The bridge routes the first four itself; the deep linker
// recognises the others before it treats an id as content.
#include <string_view>

namespace com::kelvane::glowtide::deep_link_ids {

inline constexpr std::string_view kHth = "hth";
inline constexpr std::string_view kGames = "games";
inline constexpr std::string_view kStickers = "stickers";
inline constexpr std::string_view kMenu = "menu";

inline constexpr std::string_view kScreenDos = "screen_dos";
inline constexpr std::string_view kMarkerDetect = "marker_detect";
inline constexpr std::string_view kHthQr = "hth-qr";
inline constexpr std::string_view kScreenPacks = "screen_packs";
inline constexpr std::string_view kScreenMenu = "screen_menu";
inline constexpr std::string_view kScreenGames = "screen_games";

// Next-state names of the mandatory-download detours.
inline constexpr std::string_view kMainMenu = "main_menu";
inline constexpr std::string_view kDosLive = "dos_live";

}  // namespace com::kelvane::glowtide::deep_link_ids
