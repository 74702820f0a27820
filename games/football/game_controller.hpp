#pragma once
// Runs the goal-kicking game: its six states with their authored entry and exit actions, the levels one
// after another with a timer each, the end on lost lives or the last level's time, and the kick power.
#include <functional>
#include <vector>

#include "engine/object.hpp"
#include "games/football/football_common.hpp"
#include "games/football/football_events.hpp"

namespace FootballGame {

// Actions authored with the game's content; stateRUN is never run.
struct StatesAction {
  std::vector<std::function<void()>> stateIN, stateOUT, stateRUN;
};

class GameController : public engine::Component {
 public:
  StatesAction setPointState, tutorialState, ballingState, gameOverState, totalScoreState;
  engine::Vec2 powerV2{0.0f, 0.0f};
  LevelsHolder lvlHolder;

  State CurrentState() const { return Common::currentState; }
  // Asking for the current state again runs nothing.
  void SetCurrentState(State state);
  float CurrentTime() const { return Common::currentTime; }
  void SetCurrentTime(float time);

  void UpdateState(int state) { SetCurrentState(static_cast<State>(state)); }
  void CalculateScore();
  void EndSliderInput(float value);
  // The beginning of level i, and the end of the current one.
  void UpdateLevel(int i);
  void UpdateLevel();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StateMachine_Out(State state);
  void StateMachine_In(State state);
  static void Run(const std::vector<std::function<void()>>& actions);
  engine::Routine UpdateStateDelay(State state, float delay);
  Listening listening_;
};

}  // namespace FootballGame
