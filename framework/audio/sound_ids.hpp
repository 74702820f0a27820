/*
 * Gives each clip field of AudioManager one string id, in the same order as the fields, so that
 * callers can pass a constant to PlayOneShot instead of typing the string. The comparison is exact
 * and an unknown id is silent, so a mistyped literal shows up as a missing sound and not as an
 * error, while a mistyped constant name does not compile.
 */
#pragma once
// Ids by which callers name the app's interface and effect sounds.
#include <string_view>

namespace com::kelvane::glowtide::sound_ids {
// The views point at string literals, which last for the whole program, so an id can be kept or
// passed on without copying its text.
inline constexpr std::string_view kButtonPress = "BUTTON_PRESS";
inline constexpr std::string_view kButtonRelease = "BUTTON_RELEASE";
inline constexpr std::string_view kDosNotification = "DOS_NOTIFICATION";
inline constexpr std::string_view kScreenTransition = "SCREEN_TRANSITION";
inline constexpr std::string_view kStickerUnlocked = "STICKER_UNLOCKED";
inline constexpr std::string_view kBasketballCrowd = "BASKETBALL_CROWD";
inline constexpr std::string_view kBasketballBounce = "BASKETBALL_BOUNCE";
inline constexpr std::string_view kBasketballThud = "BASKETBALL_THUD";
inline constexpr std::string_view kBasketballBuzzer = "BASKETBALL_BUZZER";
inline constexpr std::string_view kBasketballCatapult = "BASKETBALL_CATAPULT";
inline constexpr std::string_view kBasketballFire = "BASKETBALL_FIRE";
inline constexpr std::string_view kBasketballLightning = "BASKETBALL_LIGHTNING";
inline constexpr std::string_view kBasketballGameOver = "BASKETBALL_GAME_OVER";
inline constexpr std::string_view kBasketballGameStart = "BASKETBALL_GAME_START";
inline constexpr std::string_view kBasketballNetSwish = "BASKETBALL_NET_SWISH";
inline constexpr std::string_view kBasketballRimBounce = "BASKETBALL_RIM_BOUNCE";
inline constexpr std::string_view kBasketballScoreboard = "BASKETBALL_SCOREBOARD";
inline constexpr std::string_view kBasketballWhoosh = "BASKETBALL_WHOOSH";
inline constexpr std::string_view kPlaceSticker = "PLACE_STICKER";
inline constexpr std::string_view kRemoveSticker = "REMOVE_STICKER";
// The zero-padded number is part of the id: "SINGLE_SPLAT_1" is a different string from
// "SINGLE_SPLAT_001".
inline constexpr std::string_view kSingleSplat001 = "SINGLE_SPLAT_001";
inline constexpr std::string_view kSingleSplat002 = "SINGLE_SPLAT_002";
inline constexpr std::string_view kSingleSplat003 = "SINGLE_SPLAT_003";
inline constexpr std::string_view kSingleSplat004 = "SINGLE_SPLAT_004";
}  // namespace com::kelvane::glowtide::sound_ids
