/*
 * Declares one constant for each entry of the table in application_copy.cpp. Each value repeats
 * the constant's name letter for letter, so a key typed into a scene as plain text and a key used
 * in code meet at the same entry. The comparison is exact, and a key that is not found leaves the
 * authored text on screen, so a spelling slip shows as stale text and not as a failure. Renaming a
 * value therefore also means changing the scenes that hold the old string.
 */
#pragma once
// Copy keys: the names scenes and code use to look up built-in texts. Two keys
// are spelled unusually and are used as they stand (STICKER_CAMERA_PERMISSION__DENIED_DESCRIPTION,
// VIDEO_IS_PROCESSING_DESCRIPION).
#include <string_view>

namespace com::kelvane::glowtide::copy_keys {

// These are lookup keys and not the words shown: this one stands for "Please Enable Your Camera".
// Wording is changed in the table, and the key can stay as it is.
inline constexpr std::string_view CAMERA_PERMISSIONS_TITLE = "CAMERA_PERMISSIONS_TITLE";
inline constexpr std::string_view CAMERA_PERMISSIONS_DESCRIPTION = "CAMERA_PERMISSIONS_DESCRIPTION";
// The MSG and ERROR pairs share the title "Allow Camera Access" but have separate entries. The MSG
// description asks for access, while the ERROR description sends the user to the device's
// Settings.
inline constexpr std::string_view ALLOW_CAMERA_MSG_TITLE = "ALLOW_CAMERA_MSG_TITLE";
inline constexpr std::string_view ALLOW_CAMERA_MSG_DESCRIPTION = "ALLOW_CAMERA_MSG_DESCRIPTION";
inline constexpr std::string_view ALLOW_CAMERA_ERROR_TITLE = "ALLOW_CAMERA_ERROR_TITLE";
inline constexpr std::string_view ALLOW_CAMERA_ERROR_DESCRIPTION = "ALLOW_CAMERA_ERROR_DESCRIPTION";
inline constexpr std::string_view STICKER_CAMERA_PERMISSION_TITLE = "STICKER_CAMERA_PERMISSION_TITLE";
inline constexpr std::string_view STICKER_CAMERA_PERMISSION_DESCRIPTION = "STICKER_CAMERA_PERMISSION_DESCRIPTION";
inline constexpr std::string_view STICKER_CAMERA_PERMISSION_DENIED_TITLE = "STICKER_CAMERA_PERMISSION_DENIED_TITLE";
// The double underscore is in the value too, so the key written with a single one finds nothing.
// The matching title above has a single underscore; the two names cannot be derived from each
// other by swapping the ending.
inline constexpr std::string_view STICKER_CAMERA_PERMISSION__DENIED_DESCRIPTION = "STICKER_CAMERA_PERMISSION__DENIED_DESCRIPTION";
inline constexpr std::string_view STICKERS_EMPTY = "STICKERS_EMPTY";
inline constexpr std::string_view WHATS_NEW_SMALL_LABEL = "WHATS_NEW_SMALL_LABEL";
inline constexpr std::string_view WHATS_NEW_TITLE = "WHATS_NEW_TITLE";
inline constexpr std::string_view STICKERS_PREVIEW_SAVE_BUTTON = "STICKERS_PREVIEW_SAVE_BUTTON";
inline constexpr std::string_view CAMERA_CAROUSEL_IMAGE = "CAMERA_CAROUSEL_IMAGE";
inline constexpr std::string_view CAMERA_CAROUSEL_VIDEO = "CAMERA_CAROUSEL_VIDEO";
inline constexpr std::string_view VIDEO_IS_PROCESSING_TITLE = "VIDEO_IS_PROCESSING_TITLE";
// The value has the same spelling as the name, so correcting only one of them would break the
// match with scenes that use the string.
inline constexpr std::string_view VIDEO_IS_PROCESSING_DESCRIPION = "VIDEO_IS_PROCESSING_DESCRIPION";
inline constexpr std::string_view VIDEO_SAVE_TITLE = "VIDEO_SAVE_TITLE";
inline constexpr std::string_view VIDEO_SAVE_DESCRIPTION = "VIDEO_SAVE_DESCRIPTION";
inline constexpr std::string_view VIDEO_SAVE_YES = "VIDEO_SAVE_YES";
inline constexpr std::string_view VIDEO_SAVE_NO = "VIDEO_SAVE_NO";
inline constexpr std::string_view INTERACTIVE_EMPTY = "INTERACTIVE_EMPTY";
// Here too MSG and ERROR are separate entries, and in this group the titles differ as well: "Save
// to Camera Roll" and "Save to Device".
inline constexpr std::string_view SAVE_PICTURE_MSG_TITLE = "SAVE_PICTURE_MSG_TITLE";
inline constexpr std::string_view SAVE_PICTURE_MSG_DESCRIPTION = "SAVE_PICTURE_MSG_DESCRIPTION";
inline constexpr std::string_view SAVE_PICTURE_ERROR_TITLE = "SAVE_PICTURE_ERROR_TITLE";
inline constexpr std::string_view SAVE_PICTURE_ERROR_DESCRIPTION = "SAVE_PICTURE_ERROR_DESCRIPTION";
inline constexpr std::string_view DOS_PRE_SHOW_MESSAGE = "DOS_PRE_SHOW_MESSAGE";
inline constexpr std::string_view DOS_DAY_SHOW_MESSAGE = "DOS_DAY_SHOW_MESSAGE";
inline constexpr std::string_view DOS_LIVE_SHOW_MESSAGE = "DOS_LIVE_SHOW_MESSAGE";
inline constexpr std::string_view DOS_LIVE_BUTTON = "DOS_LIVE_BUTTON";
inline constexpr std::string_view DOS_NOTIFICATION_BUTTON = "DOS_NOTIFICATION_BUTTON";
inline constexpr std::string_view DOS_NOTIFICATION_DESCRIPTION = "DOS_NOTIFICATION_DESCRIPTION";
inline constexpr std::string_view DOS_QR_CODE_START_SCREEN_DESCRIPTION = "DOS_QR_CODE_START_SCREEN_DESCRIPTION";
inline constexpr std::string_view DOS_START_SCREEN_DESCRIPTION = "DOS_START_SCREEN_DESCRIPTION";
inline constexpr std::string_view DOS_END_SCREEN_DESCRIPTION = "DOS_END_SCREEN_DESCRIPTION";
inline constexpr std::string_view DOS_BUG_UNLOCKED_SCREEN_DESCRIPTION = "DOS_BUG_UNLOCKED_SCREEN_DESCRIPTION";
inline constexpr std::string_view MARKERS_START_SCREEN_DESCRIPTION = "MARKERS_START_SCREEN_DESCRIPTION";
inline constexpr std::string_view DOS_END_SCREEN_TITLE = "DOS_END_SCREEN_TITLE";
// Has the same wording as EVERGREEN_BASKETBALL_INSTRUCTIONS_1 but its own entry, so an edit to one
// does not reach the other.
inline constexpr std::string_view DOS_BASKETBALL_INSTRUCTIONS_1 = "DOS_BASKETBALL_INSTRUCTIONS_1";
inline constexpr std::string_view DOS_BASKETBALL_END_SCREEN = "DOS_BASKETBALL_END_SCREEN";
inline constexpr std::string_view EVERGREEN_BASKETBALL_INSTRUCTIONS_1 = "EVERGREEN_BASKETBALL_INSTRUCTIONS_1";
// The text gives the limit of 10 misses as fixed words. It holds no placeholder, so it does not
// follow a change to the number in the game.
inline constexpr std::string_view EVERGREEN_BASKETBALL_INSTRUCTIONS_2 = "EVERGREEN_BASKETBALL_INSTRUCTIONS_2";
inline constexpr std::string_view EVERGREEN_BASKETBALL_YOUR_SCORE = "EVERGREEN_BASKETBALL_YOUR_SCORE";
inline constexpr std::string_view EVERGREEN_BASKETBALL_HIGH_SCORE = "EVERGREEN_BASKETBALL_HIGH_SCORE";
inline constexpr std::string_view EVERGREEN_BASKETBALL_PLAY_AGAIN = "EVERGREEN_BASKETBALL_PLAY_AGAIN";
inline constexpr std::string_view EVERGREEN_BASKETBALL_QUIT = "EVERGREEN_BASKETBALL_QUIT";
inline constexpr std::string_view CONTINUE_BUTTON = "CONTINUE_BUTTON";
inline constexpr std::string_view CANCEL_BUTTON = "CANCEL_BUTTON";
inline constexpr std::string_view SETTINGS_BUTTON = "SETTINGS_BUTTON";
inline constexpr std::string_view FEED_BUTTON = "FEED_BUTTON";
// Three similar keys are easy to confuse: this one reads "Sticker", STICKERS_BUTTON reads
// "Stickers", and PACKS_1_BUTTON is "Sticker" as the first half of a two-part label.
inline constexpr std::string_view STICKER_BUTTON = "STICKER_BUTTON";
inline constexpr std::string_view GO_TO_FEED_BUTTON = "GO_TO_FEED_BUTTON";
inline constexpr std::string_view START_BUTTON = "START_BUTTON";
inline constexpr std::string_view OK_BUTTON = "OK_BUTTON";
inline constexpr std::string_view PLAY_NOW_BUTTON = "PLAY_NOW_BUTTON";
inline constexpr std::string_view DAY_OF_SHOW_BUTTON = "DAY_OF_SHOW_BUTTON";
// Keys with 1 and 2 before BUTTON are two parts of one label, looked up separately: "Hunt the" and
// "Hint". Both parts must be changed together, or the label reads wrongly. The PLAY_THE_GAME and
// PACKS pairs work the same way.
inline constexpr std::string_view HUNT_THE_HINT_1_BUTTON = "HUNT_THE_HINT_1_BUTTON";
inline constexpr std::string_view HUNT_THE_HINT_2_BUTTON = "HUNT_THE_HINT_2_BUTTON";
inline constexpr std::string_view PLAY_THE_GAME_1_BUTTON = "PLAY_THE_GAME_1_BUTTON";
inline constexpr std::string_view PLAY_THE_GAME_2_BUTTON = "PLAY_THE_GAME_2_BUTTON";
inline constexpr std::string_view MEDALS_BUTTON = "MEDALS_BUTTON";
// The label reads "Games", and INTERACTIVE_EMPTY likewise speaks of games, so a search for the
// visible word does not lead to this name.
inline constexpr std::string_view INTERACTIVE_BUTTON = "INTERACTIVE_BUTTON";
inline constexpr std::string_view STICKERS_BUTTON = "STICKERS_BUTTON";
inline constexpr std::string_view PACKS_1_BUTTON = "PACKS_1_BUTTON";
inline constexpr std::string_view PACKS_2_BUTTON = "PACKS_2_BUTTON";
inline constexpr std::string_view PICTURE_APPLICATION_NAME = "PICTURE_APPLICATION_NAME";
// Unlike the labels around it, the text for this key joins its words with underscores and has no
// spaces.
inline constexpr std::string_view PICTURE_NAME = "PICTURE_NAME";
inline constexpr std::string_view DAY_OF_SHOW_BASKET_BUTTON = "DAY_OF_SHOW_BASKET_BUTTON";
inline constexpr std::string_view DAY_OF_SHOW_SLIME_BUTTON = "DAY_OF_SHOW_SLIME_BUTTON";
inline constexpr std::string_view SPONSORED_BY_TITLE = "SPONSORED_BY_TITLE";
// The title and description are separate entries for one set of instructions, and the button that
// goes with them reads "Got It".
inline constexpr std::string_view PLANEFIX_INSTRUCTIONS_TITLE = "PLANEFIX_INSTRUCTIONS_TITLE";
inline constexpr std::string_view PLANEFIX_INSTRUCTIONS_DESCRIPTION = "PLANEFIX_INSTRUCTIONS_DESCRIPTION";
inline constexpr std::string_view PLANEFIX_INSTRUCTIONS_BUTTON = "PLANEFIX_INSTRUCTIONS_BUTTON";
inline constexpr std::string_view PLANEFIX_ANCHOR_TAP_CTA = "PLANEFIX_ANCHOR_TAP_CTA";
// The whole phrase "Sticker Packs" in one entry, where PACKS_1_BUTTON and PACKS_2_BUTTON hold the
// same words split in two. A change of wording has to be made in both places.
inline constexpr std::string_view STICKER_PACKS = "STICKER_PACKS";

}  // namespace com::kelvane::glowtide::copy_keys
