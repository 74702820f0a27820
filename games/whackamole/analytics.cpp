/*
 * Turns the mole game's events into pages for the app's tracker, each with a content name and,
 * where it applies, a round or score. The static methods share one flag: reporting an ad exit sets
 * it, later exits are then skipped, and starting a game clears it. A sponsor tap also copies the
 * stored sponsor link to the logo on screen.
 */
#include "games/whackamole/analytics.hpp"

#include "bridge/zizedarurer.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "games/whackamole/mole_keys.hpp"
#include "screens/sponsor_logos.hpp"

namespace Tessaloom::Whack_A_Mole {

namespace {
using com::kelvane::glowtide::Zizedarurer;

// With no tracker instance the event is dropped silently, so callers need no check of their own.
void Track(const std::string& page, const Zizedarurer::Parameters& parameters) {
  if (Zizedarurer* tracker = Zizedarurer::Instance()) tracker->Track(page, parameters);
}
std::string RoundName(int round) { return std::string(Zizedarurer::AR_BEAT_EVERGREEN_WHACK_ROUND) + std::to_string(round); }
}  // namespace

void Analytics::GameStarted() {
  adTapped = false;
  Track(Zizedarurer::AR_BEAT_INTERACTION, {{"contentName", "RUDevo_Evergreen_Whack"}});
}

void Analytics::NewRound(int roundNumber) {
  Track(Zizedarurer::AR_BEAT_ROUND_STARTED, {{"contentName", RoundName(roundNumber)}});
}

void Analytics::FinishRound(int roundNumber, int finalScore) {
  Track(Zizedarurer::AR_BEAT_ROUND_COMPLETED, {{"contentName", RoundName(roundNumber)}, {"score", std::to_string(finalScore)}});
}

void Analytics::GameExited(ExitReason reason, int finalScore, int roundNumber) {
  if (adTapped) return;
  // This text survives only if the reason is none of the three listed values.
  std::string text = "tracking error";
  switch (reason) {
    case ExitReason::gameEnd: text = "game end"; break;
    case ExitReason::abandon: text = "abandon"; break;
    case ExitReason::ad:
      text = Zizedarurer::AD_CLICKED;
      // Set before the page is sent, so this exit is still reported and the next one returns at
      // the top.
      adTapped = true;
      break;
  }
  Track(Zizedarurer::AR_BEAT_GAME_ENDED, {{"contentName", std::string(Zizedarurer::AR_BEAT_EVERGREEN_WHACK) + text},
                                         {"round", RoundName(roundNumber)},
                                         {"score", std::to_string(finalScore)}});
}

void Analytics::AdTapped() {
  const std::string title = engine::prefs::GetString(mole_keys::kSponsorTitle);
  // The game id without its "evergreen_" prefix; a shorter id leaves no prefix at all.
  const std::string game = engine::prefs::GetString(mole_keys::kSelectedGame);
  // An id of "evergreen_whack" gives "whack", and a title "T" then makes the content name
  // "whack_T"; a short id gives "_T".
  const std::string prefix = game.size() > 10 ? game.substr(10) : std::string();
  Track(Zizedarurer::AD_SPONSOR_LOGO_TAPPED, {{"contentName", prefix + "_" + title}});
  if (SponsorParent* parent = SponsorParent::Find())
    if (parent->sponsoredLogoUI) parent->sponsoredLogoUI->sponsorClickthroughURL = engine::prefs::GetString(mole_keys::kSponsorUrl);
  engine::log::Info("=>Analytics: AdTapped[" + title + "]");
}

}  // namespace Tessaloom::Whack_A_Mole
