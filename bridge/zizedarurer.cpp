/*
 * Turns named user actions into analytics events and hands them to the host bridge. Each action
 * method picks a page name and a content name, and nearly all go through TrackContent, which wraps
 * the content name in a one-pair list for Track. Track logs the event, has EventText write the
 * pairs as JSON and sends page name and text as one "track" message. Nothing is kept between
 * calls: the live-play label and the basketball score are looked up at the moment of the event.
 */
#include "bridge/zizedarurer.hpp"

#include <cstdio>

#include "bridge/native_bridge.hpp"
#include "content/data_manager.hpp"
#include "engine/prefs.hpp"
#include "games/basketball/basketball_keys.hpp"

namespace com::kelvane::glowtide {

namespace {
// Appends text as a quoted JSON string, escaping quotes, backslashes and control characters. Bytes
// are read as unsigned so that those of 0x80 and above, as in UTF-8 text, pass through unchanged;
// as negative chars they would fall under the 0x20 test and be escaped.
void AppendJsonString(std::string& out, const std::string& text) {
  out.push_back('"');
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}
}  // namespace

std::string Zizedarurer::EventText(const Parameters& parameters) {
  // An empty list gives {}, and one pair gives for example {"contentName":"Camera Enable Screen"}.
  // Repeated keys are written as often as they occur, since nothing merges them.
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : parameters) {
    // The comma goes before every pair but the first, which leaves none trailing.
    if (!first) text.push_back(',');
    first = false;
    AppendJsonString(text, key);
    text.push_back(':');
    AppendJsonString(text, value);
  }
  text.push_back('}');
  return text;
}

void Zizedarurer::Track(const std::string& pageName, const Parameters& parameters) {
  engine::log::Info("===>>>Zizedarurer::Track, pageName[" + pageName + "]");
  for (const auto& [key, value] : parameters)
    engine::log::Info("===>>>Zizedarurer::Track, key[" + key + "] value[" + value + "]");
  std::string text = EventText(parameters);
  engine::log::Info("===>>>Zizedarurer::Track, content[" + text + "]");
  // Without a bridge the event is dropped after the warning; it is not queued for later.
  if (auto* bridge = NativeBridge::Instance())
    bridge->SendMessageToNative("track", {pageName, text});
  else
    engine::log::Warning("=>Zizedarurer::Track, no host bridge [" + pageName + "]");
}

void Zizedarurer::CameraEnableScreen() { TrackContent(CAMERA_ENABLE_SCREEN, CAMERA_ENABLE_SCREEN); }

void Zizedarurer::HTHTileTapped() {
  // One tap sends two events under different page names, the camera menu one first.
  TrackContent(TILE_CLICKED_FROM_CAMERA_MENU_SCREEN, "Camera Menu Tile_Snapquill Sprint");
  TrackContent(PAGENAME_ACTIVATION_MENU_TILE_TAPPED, "Activation Menu Tile Tapped_Menu");
}

void Zizedarurer::OnSiteEventNotificationScreen() {
  TrackContent(ON_SITE_EVENT_NOTIFICATION_SCREEN, ON_SITE_EVENT_NOTIFICATION_SCREEN);
}

void Zizedarurer::OnSiteEventNotificationScreenInteracted(const std::string& overlayName) {
  // One operand must be a std::string, because two const char pointers cannot be added. An
  // overlayName of "Close" gives "On-Site Event Notification Screen Interacted_Close_OozeGala
  // 2020".
  TrackContent(ON_SITE_EVENT_NOTIFICATION_SCREEN_INTERACTED,
               std::string(ON_SITE_EVENT_NOTIFICATION_SCREEN_INTERACTED) + "_" + overlayName + "_OozeGala 2020");
}

void Zizedarurer::ARSuccessfulTrigger(const std::string& overlayName) {
  TrackContent(AR_SUCCESSFUL_TRIGGER, AR_SUCCESS + overlayName);
}

void Zizedarurer::ARSuccessfulTriggerInteracted(const std::string& buttonName, const std::string& packName) {
  // The pack name becomes part of the page name here, so each pack reports under its own page. The
  // constant already ends in an underscore and needs no separator.
  TrackContent(AR_SUCCESSFUL_TRIGGER_INTERACTED + packName, AR_SUCCESS_OVERLAY + buttonName);
}

void Zizedarurer::ARSuccessfulTriggerInteractedSQS(const std::string& buttonName, const std::string& medalName) {
  // Same page prefix as the pack variant, but the content name starts with that prefix too instead
  // of AR_SUCCESS_OVERLAY.
  TrackContent(AR_SUCCESSFUL_TRIGGER_INTERACTED + medalName, AR_SUCCESSFUL_TRIGGER_INTERACTED + buttonName);
}

void Zizedarurer::ARBadgeCollectionScreen() { TrackContent(AR_BADGE_COLLECTION_SCREEN, AR_BADGE_COLLECTION_SCREEN); }

void Zizedarurer::ARBadgeCollectionScreenInteracted(const std::string& overlayName) {
  TrackContent(AR_BADGE_COLLECTION_SCREEN_INTERACTED,
               std::string(AR_BADGE_COLLECTION_SCREEN_INTERACTED) + "_" + overlayName);
}

void Zizedarurer::BadgeSetCompletionScreen() { TrackContent(BADGE_SET_COMPLETION_SCREEN, BADGE_SET_COMPLETION_SCREEN); }

void Zizedarurer::BadgeSetRewardCollection() { TrackContent(BADGE_SET_REWARD_COLLECTION, BADGE_SET_REWARD_COLLECTION); }

void Zizedarurer::CaughtClueOpenPopup(const std::string& medalName) {
  TrackContent(PAGENAME_ACTIVATION_CHALLENGE_END_SCREEN,
               std::string(PAGENAME_ACTIVATION_CHALLENGE_END_SCREEN) + "_" + medalName);
}

void Zizedarurer::CaughtCluePopupKeepPlaying() {
  TrackContent(PAGENAME_ACTIVATION_CHALLENGE_END_SCREEN_INTERACTED,
               CONTENTNAME_ACTIVATION_CHALLENGE_END_SCREEN_CATCH_MORE_CODES);
}

void Zizedarurer::CaughtCluePopupViewMedals() {
  TrackContent(PAGENAME_ACTIVATION_CHALLENGE_END_SCREEN_INTERACTED,
               CONTENTNAME_ACTIVATION_CHALLENGE_END_SCREEN_VIEW_MEDAL_PROGRESS);
}

void Zizedarurer::TapInsideHotspot(const std::string& text) {
  // The outcome comes last, after the caller's text: "Activation Challenge Interacted_" + text +
  // "_correct". TapOutsideHotspot differs only in that ending.
  TrackContent(PAGENAME_ACTIVATION_CHALLENGE_INTERACTED, std::string(PAGENAME_ACTIVATION_CHALLENGE_INTERACTED) + "_" +
                                                             text + "_" + CONTENTNAME_CORRECT);
}

void Zizedarurer::TapOutsideHotspot(const std::string& text) {
  TrackContent(PAGENAME_ACTIVATION_CHALLENGE_INTERACTED, std::string(PAGENAME_ACTIVATION_CHALLENGE_INTERACTED) + "_" +
                                                             text + "_" + CONTENTNAME_INCORRECT);
}

void Zizedarurer::HTHPlayLiveNowButton() {
  std::string play;
  // The label stays empty when there is no DataManager or hthCopy has no entries; the event is
  // still sent, its content name then ending in the underscore.
  if (auto* dm = DataManager::Instance())
    if (!dm->hthCopy.empty()) play = dm->hthCopy[0];
  TrackContent("Activation Medal Progress Interacted", "Activation Medal Progress Interacted_" + play);
}

void Zizedarurer::HthMainMenuPlayGame(bool isLive) {
  // The parentheses around the conditional are needed, since + binds tighter than ?: and would
  // otherwise become part of the condition.
  TrackContent(PAGENAME_ACTIVATION_MENU_TILE_TAPPED,
               std::string(CONTENTNAME_ACTIVATION_MENU_TILE_TAPPED_HUNT_THE_HINT) + (isLive ? "_active" : "_inactive"));
}

void Zizedarurer::HthMainMenuMedals() {
  TrackContent(PAGENAME_ACTIVATION_MENU_TILE_TAPPED, CONTENTNAME_ACTIVATION_MENU_TILE_TAPPED_CHECK_MEDAL_PROGRESS);
}

void Zizedarurer::BasketballRoundStarted(int roundNumber) {
  // The number follows "round" directly: 2 gives "RUDevo_evergreen_basketball_round2".
  TrackContent(AR_BEAT_ROUND_STARTED, AR_BEAT_EVERGREEN_BASKETBALL_ROUND + std::to_string(roundNumber));
  engine::log::Info("F_Analytics: GameRoundStarted " + std::to_string(roundNumber));
}

void Zizedarurer::BasketballRoundCompleted(int roundNumber) {
  // The score comes from the stored preference, not from the caller, so it must be saved before
  // this call or the event reports the earlier value.
  const int score = engine::prefs::GetInt(basketball_keys::kBasketballGameScore);
  // Calls Track directly because TrackContent carries a single pair. The score travels as a JSON
  // string, so 12 is sent as "12".
  Track(AR_BEAT_ROUND_COMPLETED, {{"contentName", AR_BEAT_EVERGREEN_BASKETBALL_ROUND + std::to_string(roundNumber)},
                                  {"score", std::to_string(score)}});
  engine::log::Info("F_Analytics: GameRoundCompleted " + std::to_string(roundNumber) + " " + std::to_string(score));
}

// gameID completes the prefix: "evergreen_basketball" gives "RUDevo_evergreen_basketball".
void Zizedarurer::ReplayGame(const std::string& gameID) { TrackContent(AR_BEAT_GAME_REPLAYED, AR_BEAT + gameID); }

void Zizedarurer::ToggleGameInstruction(const std::string& gameID) {
  TrackContent(AR_BEAT_INSTRUCTION_TOGGLE, AR_BEAT + gameID);
  engine::log::Info("F_Analytics: GameInstructionsToggling " + gameID);
}

}  // namespace com::kelvane::glowtide
