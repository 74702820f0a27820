#pragma once
// The goal-kicking game's static event hubs. Its components never call one another: they raise and hear
// these. A listener is a pair of an object and one of its operations (named); subscribing appends the pair,
// so a pair subscribed twice runs twice, and unsubscribing removes the most recent equal pair. A raise calls
// the listeners it began with, in subscription order; a listener tied to a component is skipped once that
// component has been destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.hpp"

namespace FootballGame {

namespace detail {
// Every hub of the process, so that a fresh process (Runtime::Reset) starts with none listening; a hub
// leaves the list when it goes.
std::vector<std::pair<const void*, std::function<void()>>>& HubClearers();
}  // namespace detail

template <typename... Args>
class Hub {
 public:
  using Handler = std::function<void(Args...)>;

  Hub() {
    detail::HubClearers().emplace_back(this, [this] { listeners_.clear(); });
  }
  ~Hub() {
    auto& all = detail::HubClearers();
    std::erase_if(all, [this](const auto& entry) { return entry.first == this; });
  }
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  // `life` ties the listener to a component's life (empty: not tied).
  void Subscribe(const void* object, std::string_view operation, Handler handler,
                 std::weak_ptr<char> life = {}) {
    const bool tied = !life.expired();
    listeners_.push_back(std::make_shared<Listener>(
        Listener{object, std::string(operation), std::move(handler), std::move(life), tied}));
  }
  void Unsubscribe(const void* object, std::string_view operation) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
      if ((*it)->object == object && (*it)->operation == operation) {
        listeners_.erase(std::next(it).base());
        return;
      }
  }
  bool HasListeners() const { return !listeners_.empty(); }
  std::size_t ListenerCount() const { return listeners_.size(); }

  void Raise(Args... args) const {
    if (listeners_.empty()) return;
    const auto snapshot = listeners_;
    for (const auto& l : snapshot) {
      if (l->tied && l->life.expired()) continue;
      l->handler(args...);
    }
  }

 private:
  struct Listener {
    const void* object;
    std::string operation;
    Handler handler;
    std::weak_ptr<char> life;
    bool tied;
  };
  std::vector<std::shared_ptr<Listener>> listeners_;
};

// Calls the event only when it has listeners.
template <typename... Args, typename... Values>
void CheckInNotNull(const Hub<Args...>& hub, Values&&... values) {
  if (hub.HasListeners()) hub.Raise(std::forward<Values>(values)...);
}

// A component's listener pairs: added when it becomes active, the same pairs removed when it becomes
// inactive.
class Listening {
 public:
  template <typename... Args>
  void Add(Hub<Args...>& hub, engine::Component& owner, std::string operation,
           typename Hub<Args...>::Handler handler) {
    hub.Subscribe(&owner, operation, std::move(handler), owner.Life());
    removers_.push_back([&hub, object = &owner, operation] { hub.Unsubscribe(object, operation); });
  }
  void RemoveAll() {
    for (auto& remove : removers_) remove();
    removers_.clear();
  }
  ~Listening() { RemoveAll(); }

 private:
  std::vector<std::function<void()>> removers_;
};

template <typename... T>
struct FootballEvents;

// The parameterless hub.
template <>
struct FootballEvents<> {
  inline static Hub<> restartGame, calculateScore, showSimpleTarget, showMovingTarget, destroyBalls,
      updateLevel, startCountDown, hideTrail, startGame, totalScoreAudio, gameOverAudio, targetShotAudio,
      simpleShotAudio, whistleScoreAudio, kickBallAudio, crowdChearAudio, livesIsOver, takeDamage, setLives,
      updateTimeUI, updateScoreUI, updateScoreReplayUI, gameStartedFirstTime, gameReplayed,
      gameInstructionsToggling;

  static void RestartGameAction() { CheckInNotNull(restartGame); }
  static void CalculateScore() { CheckInNotNull(calculateScore); }
  static void ShowSimpleTargetAction() { CheckInNotNull(showSimpleTarget); }
  static void ShowMovingTargetAction() { CheckInNotNull(showMovingTarget); }
  static void DestroyBallsAction() { CheckInNotNull(destroyBalls); }
  static void UpdateLevelAction() { CheckInNotNull(updateLevel); }
  static void StartCountDown() { CheckInNotNull(startCountDown); }
  static void HideTrailAction() { CheckInNotNull(hideTrail); }
  static void StartGame() { CheckInNotNull(startGame); }
  static void TotalScoreAudioAction() { CheckInNotNull(totalScoreAudio); }
  static void GameOverAudioAction() { CheckInNotNull(gameOverAudio); }
  static void TargetShotAudioAction() { CheckInNotNull(targetShotAudio); }
  static void SimpleShotAudioAction() { CheckInNotNull(simpleShotAudio); }
  static void WhistleScoreAudio() { CheckInNotNull(whistleScoreAudio); }
  static void KickBallAudio() { CheckInNotNull(kickBallAudio); }
  static void ShortCrowdChearAudio();
  static void LivesIsOverAction() { CheckInNotNull(livesIsOver); }
  static void TakeDamageAction() { CheckInNotNull(takeDamage); }
  static void SetLivesAction() { CheckInNotNull(setLives); }
  static void UpdateTimeUIAction() { CheckInNotNull(updateTimeUI); }
  static void UpdateScoreUIAction() { CheckInNotNull(updateScoreUI); }
  static void UpdateScoreReplayUIAction() { CheckInNotNull(updateScoreReplayUI); }
  static void GameStartedFirstTime() { CheckInNotNull(gameStartedFirstTime); }
  static void GameReplayed() { CheckInNotNull(gameReplayed); }
  static void GameInstructionsToggling() { CheckInNotNull(gameInstructionsToggling); }
};

// One set of nine events per type argument.
template <typename T>
struct FootballEvents<T> {
  inline static Hub<T> updateState, isStepBack, ballForce, showAddedScoreUI, endSliderInput, allowInput,
      updatePowerUI, gameRoundStarded;
  inline static Hub<T, T> gameRoundCompleted;

  static void UpdateState(T v) { CheckInNotNull(updateState, v); }
  static void IsStepBack(T v) { CheckInNotNull(isStepBack, v); }
  static void BallForceAction(T v) { CheckInNotNull(ballForce, v); }
  static void ShowAddedScoreUI(T v) { CheckInNotNull(showAddedScoreUI, v); }
  static void EndSliderInput(T v) { CheckInNotNull(endSliderInput, v); }
  static void AllowInput(T v) { CheckInNotNull(allowInput, v); }
  static void UpdatePowerUIAction(T v) { CheckInNotNull(updatePowerUI, v); }
  static void GameRoundStarded(T v) { CheckInNotNull(gameRoundStarded, v); }
  static void GameRoundCompleted(T v1, T v2) { CheckInNotNull(gameRoundCompleted, v1, v2); }
};

template <typename T1, typename T2>
struct FootballEvents<T1, T2> {
  inline static Hub<T1, T2, T2> gameExited;
  static void GameExited(T1 v0, T2 v1, T2 v2) { CheckInNotNull(gameExited, v0, v1, v2); }
};

}  // namespace FootballGame
