/*
 * Defines the vocabulary of analytics events and the calls that send them. The constants are page
 * names, complete content names, or prefixes and endings that the action methods join with a
 * caller's text. An action method builds its two names and passes them to TrackContent, or
 * straight to Track when it has more than one pair to send. Track is public, so code elsewhere can
 * send a page with its own pairs.
 */
#pragma once
// The analytics tracker: every event goes to the host as "track" with a page name and a flat JSON object.
#include <string>
#include <utility>
#include <vector>

#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

// Declares no data members beyond what the base may hold, so the action methods do not depend on
// each other's order. The constants are plain const char pointers: to join two of them, one must
// first be made a std::string.
class Zizedarurer : public KelvaneKit::Singleton<Zizedarurer> {
 public:
  // Pairs in insertion order.
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  // These ids fit behind AR_BEAT, as ReplayGame and ToggleGameInstruction do with their gameID:
  // "RUDevo_" and "evergreen_baseball" make "RUDevo_evergreen_baseball".
  static constexpr const char* AD_SPONSOR_GAME_ID_BASEBALL = "evergreen_baseball";
  static constexpr const char* AD_SPONSOR_GAME_ID_FOOTBALL = "evergreen_football";
  static constexpr const char* AD_SPONSOR_GAME_ID_BASKETBALL = "evergreen_basketball";
  // The id says "whackamole" while the whack content prefixes below say "whack", so one cannot be
  // derived from the other.
  static constexpr const char* AD_SPONSOR_GAME_ID_WHACKAMOLE = "evergreen_whackamole";
  static constexpr const char* AD_SPONSOR_LOGO_TAPPED = "Ad Sponsor Logo Tapped";
  static constexpr const char* AR_BEAT_INTERACTION = "RU Devo Interaction";
  // Used as a page name; the round itself is named in the content name, so all basketball rounds
  // share this page.
  static constexpr const char* AR_BEAT_ROUND_STARTED = "RU Devo Round Started";
  static constexpr const char* AR_BEAT_ROUND_COMPLETED = "RU Devo Round Completed";
  static constexpr const char* AR_BEAT_GAME_ENDED = "RU Devo Game Ended";
  static constexpr const char* AR_BEAT_GAME_REPLAYED = "RU Devo Replay";
  static constexpr const char* AR_BEAT_INSTRUCTION_TOGGLE = "RU Devo Instruction Toggle";
  // A trailing underscore marks a prefix that expects more text behind it, here and in the
  // constants below.
  static constexpr const char* GAME_MENU_TILE = "Game Menu Tile_";
  static constexpr const char* AR_OVERLAY_DISPLAYED = "AR Overlay Displayed";
  static constexpr const char* AR_OVERLAY_INTERACTED = "AR Overlay Interacted";
  static constexpr const char* AR_PROMPT = "AR Prompt";
  static constexpr const char* AR_STICKER_DOWNLOADED = "AR Sticker Download";
  static constexpr const char* AR_STICKER_PLACEMENT = "AR Sticker Placement";
  static constexpr const char* AR_SUCCESSFULL_TRIGGER = "AR Successfull Trigger";
  static constexpr const char* CAMERA_MENU_SCREEN = "Camera Menu Screen";
  static constexpr const char* NEW_STICKERS_POPUP = "New Stickers Pop Up";
  static constexpr const char* STICKER_MENU_SCREEN = "Sticker Menu Screen";
  static constexpr const char* STICKER_PACK_SELECTION = "Sticker Pack Selection";
  static constexpr const char* AR_SUCCESSFUL_TRIGGER = "AR Successful Trigger";
  // Serves as the prefix of page names and, in ARSuccessfulTriggerInteractedSQS, of content names
  // as well. A change to it therefore alters both fields of that event.
  static constexpr const char* AR_SUCCESSFUL_TRIGGER_INTERACTED = "AR Successful Trigger Interacted_";
  static constexpr const char* AR_SUCCESS = "AR Success_";
  static constexpr const char* AR_SUCCESS_OVERLAY = "AR SuccessOverlay_";
  static constexpr const char* AR_BADGE_COLLECTION_SCREEN = "AR Badge Collection Screen";
  static constexpr const char* AR_BADGE_COLLECTION_SCREEN_INTERACTED = "AR Badge Collection Screen Interacted";
  static constexpr const char* BADGE_SET_COMPLETION_SCREEN = "Badge Set Completion Screen";
  static constexpr const char* BADGE_SET_REWARD_COLLECTION = "Badge Set Reward Collection";
  static constexpr const char* BADGE_TILE_ON_STICKER_PACK_SCREEN = "Badge Tile on Sticker Pack Screen";
  static constexpr const char* TILE_CLICKED_FROM_CAMERA_MENU_SCREEN = "Tile Clicked from Camera Menu Screen";
  static constexpr const char* AR_MODE = "AR Mode";
  // Common start of the game content names. The longer RUDevo constants repeat it in full, so
  // changing it here does not change them.
  static constexpr const char* AR_BEAT = "RUDevo_";
  // The round prefixes end without an underscore because the number follows at once, as in
  // "round3"; the forms without "round" end in one.
  static constexpr const char* AR_BEAT_EVERGREEN_WHACK_ROUND = "RUDevo_evergreen_whack_round";
  static constexpr const char* AR_BEAT_EVERGREEN_WHACK = "RUDevo_evergreen_whack_";
  static constexpr const char* AR_BEAT_EVERGREEN_BASEBALL_ROUND = "RUDevo_evergreen_baseball_round";
  static constexpr const char* AR_BEAT_EVERGREEN_BASEBALL = "RUDevo_evergreen_baseball_";
  static constexpr const char* AR_BEAT_EVERGREEN_FOOTBALL_ROUND = "RUDevo_evergreen_football_round";
  static constexpr const char* AR_BEAT_EVERGREEN_FOOTBALL = "RUDevo_evergreen_football_";
  static constexpr const char* AR_BEAT_EVERGREEN_BASKETBALL_ROUND = "RUDevo_evergreen_basketball_round";
  static constexpr const char* AR_BEAT_EVERGREEN_BASKETBALL = "RUDevo_evergreen_basketball_";
  static constexpr const char* AD_CLICKED = "adclicked";
  static constexpr const char* ABANDON = "abandon";
  static constexpr const char* GAMEEND = "game_end";
  static constexpr const char* AR_OVERLAY = "AROverlay_";
  static constexpr const char* AR_PROMPT2 = "ARPrompt_";
  static constexpr const char* CAMERA_SCREEN = "Camera Screen";
  static constexpr const char* STICKER_PACK = "Sticker Pack_";
  static constexpr const char* STICKER = "Sticker_";
  static constexpr const char* CAMERA_MENU_TILE_GAMES = "Camera Menu Tile_Games";
  static constexpr const char* CAMERA_MENU_TILE_STICKERS = "Camera Menu Tile_Stickers";
  static constexpr const char* CAMERA_MENU_TILE_DOS = "Camera Menu Tile_DayofShow";
  // Already contains the event name and serves as both page name and content name. The interacted
  // variant below lacks it, and its method appends "_OozeGala 2020" after the overlay name, so a
  // new event name has to be changed in both places.
  static constexpr const char* ON_SITE_EVENT_NOTIFICATION_SCREEN = "On-Site Event Notification Screen_OozeGala 2020";
  static constexpr const char* ON_SITE_EVENT_NOTIFICATION_SCREEN_INTERACTED =
      "On-Site Event Notification Screen Interacted";
  static constexpr const char* CAMERA_ENABLE_SCREEN = "Camera Enable Screen";
  static constexpr const char* PAGENAME_ACTIVATION_CHALLENGE_END_SCREEN = "Activation Challenge End Screen";
  // The two content names that follow spell out this page name again, so a change here must be
  // repeated in them.
  static constexpr const char* PAGENAME_ACTIVATION_CHALLENGE_END_SCREEN_INTERACTED =
      "Activation Challenge End Screen Interacted";
  static constexpr const char* CONTENTNAME_ACTIVATION_CHALLENGE_END_SCREEN_CATCH_MORE_CODES =
      "Activation Challenge End Screen Interacted_Catch More Codes";
  static constexpr const char* CONTENTNAME_ACTIVATION_CHALLENGE_END_SCREEN_VIEW_MEDAL_PROGRESS =
      "Activation Challenge End Screen Interacted_View Medal Progress";
  static constexpr const char* PAGENAME_ACTIVATION_CHALLENGE_INTERACTED = "Activation Challenge Interacted";
  // Endings without a separator of their own; the hotspot methods put the underscore in front.
  static constexpr const char* CONTENTNAME_CORRECT = "correct";
  static constexpr const char* CONTENTNAME_INCORRECT = "incorrect";
  static constexpr const char* PAGENAME_ACTIVATION_MENU_TILE_TAPPED = "Activation Menu Tile Tapped";
  // HthMainMenuPlayGame appends "_active" or "_inactive" to this, whereas the medal progress name
  // below carries its ending already.
  static constexpr const char* CONTENTNAME_ACTIVATION_MENU_TILE_TAPPED_HUNT_THE_HINT =
      "Activation Menu Tile Tapped_Snapquill Sprint";
  static constexpr const char* CONTENTNAME_ACTIVATION_MENU_TILE_TAPPED_CHECK_MEDAL_PROGRESS =
      "Activation Menu Tile Tapped_Check Medal Progess_active";

  // Pairs are sent in the order given, with repeated keys kept. Left out, the parameters become an
  // empty object, {}.
  void Track(const std::string& pageName, const Parameters& parameters = {});

  void CameraEnableScreen();
  // Sends two events for one tap, so counting events does not count taps.
  void HTHTileTapped();
  void OnSiteEventNotificationScreen();
  void OnSiteEventNotificationScreenInteracted(const std::string& overlayName);
  void ARSuccessfulTrigger(const std::string& overlayName);
  // The button goes into the content name and the pack into the page name. Both are strings, so
  // swapped arguments still compile and report under the wrong names.
  void ARSuccessfulTriggerInteracted(const std::string& buttonName, const std::string& packName);
  void ARSuccessfulTriggerInteractedSQS(const std::string& buttonName, const std::string& medalName);
  void ARBadgeCollectionScreen();
  void ARBadgeCollectionScreenInteracted(const std::string& overlayName);
  void BadgeSetCompletionScreen();
  void BadgeSetRewardCollection();
  void CaughtClueOpenPopup(const std::string& medalName);
  void CaughtCluePopupKeepPlaying();
  void CaughtCluePopupViewMedals();
  void TapInsideHotspot(const std::string& text);
  void TapOutsideHotspot(const std::string& text);
  // Takes no label from the caller: the first hthCopy entry of DataManager is used, or empty text
  // if there is none.
  void HTHPlayLiveNowButton();
  void HthMainMenuPlayGame(bool isLive);
  void HthMainMenuMedals();
  void BasketballRoundStarted(int roundNumber);
  // Reads the score from the preferences, so save the final score before calling.
  void BasketballRoundCompleted(int roundNumber);
  void ReplayGame(const std::string& gameID);
  void ToggleGameInstruction(const std::string& gameID);

  // The event text: one JSON object of string members in the given order.
  static std::string EventText(const Parameters& parameters);

 private:
  // Wraps the content name in a one-pair list under the key "contentName". An empty content name
  // is still sent, as an empty string.
  void TrackContent(const std::string& pageName, const std::string& contentName) {
    Track(pageName, {{"contentName", contentName}});
  }
};

}  // namespace com::kelvane::glowtide
