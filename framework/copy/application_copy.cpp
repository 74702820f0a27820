/*
 * Keeps the fixed user-facing texts in one table and answers look-ups by key. The texts sit in a
 * vector in the order they are written, and a sorted map beside it takes a key to its position in
 * that vector. The constructor fills both in step and no method adds or removes entries
 * afterwards, so the stored positions stay right. A look-up goes from map to position to text,
 * while counting and iterating read the vector alone. The shared table is built inside its
 * accessor and handed out by const reference.
 */
#include "framework/copy/application_copy.hpp"

#include <utility>

#include "framework/copy/copy_keys.hpp"

namespace com::kelvane::glowtide {

// The views passed in need to stay valid only while this runs, because each key and text is copied
// into strings the table owns.
CopyTable::CopyTable(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  // Sizes the vector once for all entries, so it does not reallocate and move the strings while
  // the loop fills it.
  entries_.reserve(entries.size());
  for (const auto& [key, text] : entries) {
    // The size before the append is the position the new entry is about to get: 0 for the first, 1
    // for the second. This line must therefore stay ahead of the append below; after it, the first
    // key would map to 1 and Find would read the wrong entry. For a repeated key, emplace keeps
    // the position already stored, so Find goes on returning the first text.
    index_.emplace(std::string(key), entries_.size());
    // Runs for a repeated key as well, so Count and iteration include both entries although Find
    // reaches only the first.
    entries_.emplace_back(std::string(key), std::string(text));
  }
}

// The pointer leads into the table's own storage, so it is good only as long as the table is. A
// key whose text is empty gives a pointer to an empty string, which is different from the nullptr
// of an unknown key.
const std::string* CopyTable::Find(std::string_view key) const {
  // The map's std::less<> comparator lets it compare a string_view with its string keys directly,
  // so no temporary string is built for a look-up.
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// To add a text, declare its key in copy_keys.hpp and add a row here. Rows keep their written
// order when the table is iterated. The language makes the first-time construction of a local
// static thread-safe, so concurrent first calls still build one table.
const CopyTable& ApplicationCopy::Copy() {
  using namespace copy_keys;
  // Built on first use and kept for the process.
  static const CopyTable table{
      {CAMERA_PERMISSIONS_TITLE, "Please Enable Your Camera"},
      {CAMERA_PERMISSIONS_DESCRIPTION, "This part of the app requires the use of your device's camera to play. Brightvale does not collect or record any audio, video, or image."},
      {ALLOW_CAMERA_MSG_TITLE, "Allow Camera Access"},
      {ALLOW_CAMERA_MSG_DESCRIPTION, "GLIMMERDASH would like to access your  camera. This app will use the camera for Augmented Reality."},
      {ALLOW_CAMERA_ERROR_TITLE, "Allow Camera Access"},
      {ALLOW_CAMERA_ERROR_DESCRIPTION, "Please enable camera use in Settings on your device. This app will use the camera for Augmented Reality. Brightvale does not collect or record any audio, video, or images."},
      {STICKER_CAMERA_PERMISSION_TITLE, "Enable Photo Access"},
      {STICKER_CAMERA_PERMISSION_DESCRIPTION, "GLIMMERDASH would like to access your photo library. This allows the app to save cool pics and vids to your device! Brightvale does not collect or record any audio, video, or image."},
      {STICKER_CAMERA_PERMISSION_DENIED_TITLE, "Save to Camera Roll"},
      {STICKER_CAMERA_PERMISSION__DENIED_DESCRIPTION, "GLIMMERDASH needs permission to save cool pics to your device. Brightvale does not collect or record any audio, video, or image."},
      {STICKERS_EMPTY, "No stickers here yet. Check back soon!"},
      {WHATS_NEW_SMALL_LABEL, "New!"},
      {WHATS_NEW_TITLE, "Now you can record videos too!"},
      {STICKERS_PREVIEW_SAVE_BUTTON, "Save"},
      {CAMERA_CAROUSEL_IMAGE, "Photo"},
      {CAMERA_CAROUSEL_VIDEO, "Video"},
      {VIDEO_IS_PROCESSING_TITLE, "Hang Tight!"},
      {VIDEO_IS_PROCESSING_DESCRIPION, "Your video is being processed. This will only take a moment."},
      {VIDEO_SAVE_TITLE, "Save Your Video?"},
      {VIDEO_SAVE_DESCRIPTION, "Do you want to save this video to your device?"},
      {VIDEO_SAVE_YES, "Yes"},
      {VIDEO_SAVE_NO, "No"},
      {INTERACTIVE_EMPTY, "No games here yet. Check back soon!"},
      {SAVE_PICTURE_MSG_TITLE, "Save to Camera Roll"},
      {SAVE_PICTURE_MSG_DESCRIPTION, "GLIMMERDASH needs permission to save pictures and videos to your device. Brightvale does not collect or record any audio, video, or image."},
      {SAVE_PICTURE_ERROR_TITLE, "Save to Device"},
      {SAVE_PICTURE_ERROR_DESCRIPTION, "GLIMMERDASH needs permissions to save pictures and videos to device. Brightvale does not collect or record any audio, video or images."},
      {DOS_PRE_SHOW_MESSAGE, "Something special is coming to GLIMMERDASH. Stay tuned!"},
      {DOS_DAY_SHOW_MESSAGE, "Watch GLIMMERDASH today to unlock special stickers!"},
      {DOS_LIVE_SHOW_MESSAGE, "GLIMMERDASH is on now! Scan the codes on your TV to unlock stickers!"},
      {DOS_LIVE_BUTTON, "Let's Go!"},
      {DOS_NOTIFICATION_BUTTON, "Get Ready!"},
      {DOS_NOTIFICATION_DESCRIPTION, "Another awesome GLIMMERDASH moment is about to happen on your TV!"},
      {DOS_QR_CODE_START_SCREEN_DESCRIPTION, "Point your camera at the code on your TV screen to unlock a sticker."},
      {DOS_START_SCREEN_DESCRIPTION, "Get ready to catch the special moments of today's show!"},
      {DOS_END_SCREEN_DESCRIPTION, "Thanks for playing along! Come back for the next show."},
      {DOS_BUG_UNLOCKED_SCREEN_DESCRIPTION, "You unlocked a new sticker!"},
      {MARKERS_START_SCREEN_DESCRIPTION, "Point your camera at the picture to unlock a surprise."},
      {DOS_END_SCREEN_TITLE, "Great Job!"},
      {DOS_BASKETBALL_INSTRUCTIONS_1, "Make as many shots as you can by pulling down!"},
      {DOS_BASKETBALL_END_SCREEN, "Nice shooting! Head to the feed to see what's next."},
      {EVERGREEN_BASKETBALL_INSTRUCTIONS_1, "Make as many shots as you can by pulling down!"},
      {EVERGREEN_BASKETBALL_INSTRUCTIONS_2, "You can only miss 10 times!"},
      {EVERGREEN_BASKETBALL_YOUR_SCORE, "Your Score"},
      {EVERGREEN_BASKETBALL_HIGH_SCORE, "High Score"},
      {EVERGREEN_BASKETBALL_PLAY_AGAIN, "Play Again"},
      {EVERGREEN_BASKETBALL_QUIT, "Quit"},
      {CONTINUE_BUTTON, "Continue"},
      {CANCEL_BUTTON, "Cancel"},
      {SETTINGS_BUTTON, "Settings"},
      {FEED_BUTTON, "Back to feed"},
      {STICKER_BUTTON, "See sticker"},
      {GO_TO_FEED_BUTTON, "Go to Feed"},
      {START_BUTTON, "Start"},
      {OK_BUTTON, "OK"},
      {PLAY_NOW_BUTTON, "Play Now"},
      {DAY_OF_SHOW_BUTTON, "Day of Show"},
      {HUNT_THE_HINT_1_BUTTON, "Hunt the"},
      {HUNT_THE_HINT_2_BUTTON, "Hint"},
      {PLAY_THE_GAME_1_BUTTON, "Play the"},
      {PLAY_THE_GAME_2_BUTTON, "Game"},
      {MEDALS_BUTTON, "Medals"},
      {INTERACTIVE_BUTTON, "Games"},
      {STICKERS_BUTTON, "Stickers"},
      {PACKS_1_BUTTON, "Sticker"},
      {PACKS_2_BUTTON, "Packs"},
      {PICTURE_APPLICATION_NAME, "Glimmerdash"},
      {PICTURE_NAME, "Glimmer_Dash_Screenshot"},
      {DAY_OF_SHOW_BASKET_BUTTON, "Basketball"},
      {DAY_OF_SHOW_SLIME_BUTTON, "Slime Time"},
      {SPONSORED_BY_TITLE, "Sponsored by"},
      {PLANEFIX_INSTRUCTIONS_TITLE, "Point your device at the floor or a table"},
      {PLANEFIX_INSTRUCTIONS_DESCRIPTION, "Lights on? Space to play?"},
      {PLANEFIX_INSTRUCTIONS_BUTTON, "Got It"},
      {PLANEFIX_ANCHOR_TAP_CTA, "Point your device and tap to place"},
      {STICKER_PACKS, "Sticker Packs"},
  };
  // Refers to the static object, so callers may keep the reference, or a pointer from Find,
  // without copying the text.
  return table;
}

}  // namespace com::kelvane::glowtide
