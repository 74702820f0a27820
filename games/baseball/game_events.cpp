/*
 * Carries the game's events to the analytics tracker through a table that keeps one set of
 * callbacks per event kind. A component enters its own methods in that table when it starts; a
 * broadcast runs them, and they report a content name, in some cases with the round and score as
 * they stand at that moment. The bus has to be set before Start runs, since nothing subscribes
 * later. The callbacks hold a plain pointer to the component, so OnDestroy takes them out again by
 * the stored tokens.
 */
#include "games/baseball/game_events.hpp"

#include "bridge/zizedarurer.hpp"
#include "engine/log.hpp"

namespace BaseballGame::GameEvents {

namespace {
using com::kelvane::glowtide::Zizedarurer;
constexpr const char* kContentName = "contentName";
constexpr const char* kGameName = "RUDevo_evergreen_baseball";
constexpr const char* kRoundName = "RUDevo_evergreen_baseball_round";
constexpr const char* kGameEndName = "RUDevo_evergreen_baseball_game end";

// With no tracker instance the report is dropped without a log line, so callers need no check of
// their own.
void Track(const std::string& page, const Zizedarurer::Parameters& pairs) {
  if (auto* tracker = Zizedarurer::Instance()) tracker->Track(page, pairs);
}
}  // namespace

std::string ToString(EventsType type) {
  switch (type) {
    case EventsType::GameStartedFirstTime: return "GameStartedFirstTime";
    case EventsType::GameRoundStarted: return "GameRoundStarted";
    case EventsType::GameRoundCompleted: return "GameRoundCompleted";
    case EventsType::GameExited: return "GameExited";
    case EventsType::GameReplayed: return "GameReplayed";
    case EventsType::GameInstructionsToggling: return "GameInstructionsToggling";
  }
  // A value outside the enum, such as 9, comes out as its number, "9".
  return std::to_string(static_cast<int>(type));
}

// Creates the entry on first use and leaves an existing one alone, so a second listener of a kind
// joins the first instead of replacing it.
void GameEventsForAnalytics::SetupEvent(EventsType eventName) {
  if (!events.contains(eventName)) events[eventName] = std::make_shared<engine::Event<>>();
}

std::uint64_t GameEventsForAnalytics::AddListener(EventsType eventName, Callback callback) {
  SetupEvent(eventName);
  return events[eventName]->Subscribe(std::move(callback));
}

void GameEventsForAnalytics::RemoveListener(EventsType eventName, std::uint64_t token) {
  auto it = events.find(eventName);
  if (it == events.end()) return;
  it->second->Unsubscribe(token);
  // Drops the kind's entry once its last callback is gone, so `it` must not be used after this
  // call.
  ListenerRemoved(eventName);
}

void GameEventsForAnalytics::ListenerRemoved(EventsType eventName) {
  auto it = events.find(eventName);
  if (it != events.end() && !it->second->HasListeners()) events.erase(it);
}

bool GameEventsForAnalytics::CallCondition(EventsType eventName) const {
  auto it = events.find(eventName);
  return it != events.end() && it->second->HasListeners();
}

void GameEventsForAnalytics::Broadcast(EventsType eventName) {
  // Logged before the listener check, so a broadcast that nobody hears still shows in the log.
  engine::log::Info("[GameEventsForAnalytics] Broadcast " + ToString(eventName) + " event.");
  if (!CallCondition(eventName)) return;
  // The entry may go while its callbacks run.
  const std::shared_ptr<engine::Event<>> event = events[eventName];
  event->Raise();
}

void TrackGameStarted() {
  engine::log::Info("==>BASEBALL:AnalyticsHandler::GameStartedFirstTime()");
  Track(Zizedarurer::AR_BEAT_INTERACTION, {{kContentName, kGameName}});
}

}  // namespace BaseballGame::GameEvents

namespace BaseballGame::GameEvents::BaseballGame {

void AnalyticsHandler::Start() {
  if (!gameEventsForAnalytics) {
    engine::log::Warning("=>AnalyticsHandler::Start, no events bus set");
    return;
  }
  // Keeps each token with its kind, as RemoveListener needs both.
  auto add = [this](EventsType type, void (AnalyticsHandler::*handler)()) {
    tokens_.emplace_back(type, gameEventsForAnalytics->AddListener(type, [this, handler] { (this->*handler)(); }));
  };
  add(EventsType::GameStartedFirstTime, &AnalyticsHandler::GameStartedFirstTime);
  add(EventsType::GameRoundStarted, &AnalyticsHandler::GameRoundStarted);
  add(EventsType::GameRoundCompleted, &AnalyticsHandler::GameRoundCompleted);
  add(EventsType::GameReplayed, &AnalyticsHandler::GameReplayed);
  add(EventsType::GameInstructionsToggling, &AnalyticsHandler::GameInstructionsToggling);
  add(EventsType::GameExited, &AnalyticsHandler::GameExited);
}

// The bus is shared and can outlive this component, which is why its callbacks can't stay there.
// Clearing the tokens leaves a second call nothing to remove.
void AnalyticsHandler::OnDestroy() {
  if (gameEventsForAnalytics)
    for (const auto& [type, token] : tokens_) gameEventsForAnalytics->RemoveListener(type, token);
  tokens_.clear();
}

// Inning numbers count from 0 and reported rounds from 1: inning 2 gives the name ending in
// "round3". Without innings data it reports round 1.
std::string AnalyticsHandler::Round() const {
  return kRoundName + std::to_string(inningsData ? inningsData->InningNumber() + 1 : 1);
}

std::string AnalyticsHandler::Score() const { return std::to_string(scoreHolder ? scoreHolder->Score() : 0); }

void AnalyticsHandler::GameStartedFirstTime() { TrackGameStarted(); }

void AnalyticsHandler::GameRoundStarted() {
  engine::log::Info("==>BASEBALL:AnalyticsHandler::GameRoundStarted()");
  Track(Zizedarurer::AR_BEAT_ROUND_STARTED, {{kContentName, Round()}});
}

void AnalyticsHandler::GameRoundCompleted() {
  engine::log::Info("==>BASEBALL:AnalyticsHandler::GameRoundCompleted()");
  Track(Zizedarurer::AR_BEAT_ROUND_COMPLETED, {{kContentName, Round()}, {"score", Score()}});
}

void AnalyticsHandler::GameExited() {
  engine::log::Info("==>BASEBALL:AnalyticsHandler::GameExited()");
  // The content name is taken by the fixed exit name here, so the round travels as a field of its
  // own, unlike in the two round reports.
  Track(Zizedarurer::AR_BEAT_GAME_ENDED, {{kContentName, kGameEndName}, {"round", Round()}, {"score", Score()}});
}

void AnalyticsHandler::GameReplayed() {
  engine::log::Info("==>BASEBALL:AnalyticsHandler::GameReplayed()");
  Track(Zizedarurer::AR_BEAT_GAME_REPLAYED, {{kContentName, kGameName}});
}

void AnalyticsHandler::GameInstructionsToggling() {
  engine::log::Info("==>BASEBALL:AnalyticsHandler::GameInstructionsToggling()");
  Track(Zizedarurer::AR_BEAT_INSTRUCTION_TOGGLE, {{kContentName, kGameName}});
}

}  // namespace BaseballGame::GameEvents::BaseballGame
