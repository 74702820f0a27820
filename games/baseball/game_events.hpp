#pragma once
// The catching game's analytics bus: the flow and the tutorial broadcast an event kind, and one scene
// component turns each kind into a tracker event.
#include <map>
#include <memory>
#include <string>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "games/baseball/game_parameters.hpp"

namespace BaseballGame::GameEvents {

enum class EventsType {
  GameStartedFirstTime = 0,
  GameRoundStarted = 1,
  GameRoundCompleted = 2,
  GameExited = 3,
  GameReplayed = 4,
  GameInstructionsToggling = 5,
};
std::string ToString(EventsType type);

class GameEventsForAnalytics {
 public:
  using Callback = std::function<void()>;
  // A kind has an entry while callbacks are registered for it; removal is by the token AddListener gave.
  std::uint64_t AddListener(EventsType eventName, Callback callback);
  void RemoveListener(EventsType eventName, std::uint64_t token);
  void Broadcast(EventsType eventName);
  bool CallCondition(EventsType eventName) const;

 private:
  void SetupEvent(EventsType eventName);
  void ListenerRemoved(EventsType eventName);
  std::map<EventsType, std::shared_ptr<engine::Event<>>> events;
};

// The report the flow sends on every game start, also the first-launch report.
void TrackGameStarted();

}  // namespace BaseballGame::GameEvents

namespace BaseballGame::GameEvents::BaseballGame {

class AnalyticsHandler : public engine::Component {
 public:
  std::shared_ptr<GameEventsForAnalytics> gameEventsForAnalytics;
  std::shared_ptr<GameParameters::InningsData> inningsData;
  std::shared_ptr<GameParameters::ScoreHolder> scoreHolder;

  void GameStartedFirstTime();
  void GameRoundStarted();
  void GameRoundCompleted();
  void GameReplayed();
  void GameInstructionsToggling();
  void GameExited();

 protected:
  // Subscribes once its fields are set, before the game's first frame.
  void Start() override;
  void OnDestroy() override;

 private:
  std::string Round() const;
  std::string Score() const;
  std::vector<std::pair<EventsType, std::uint64_t>> tokens_;
};

}  // namespace BaseballGame::GameEvents::BaseballGame
