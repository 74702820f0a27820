/*
 * Moves the game from state to state by events and keeps the clock, score and level in step. A
 * request goes out as the updateState event and comes back through the listener added in OnEnable
 * to SetCurrentState, which runs the old state's exit actions, stores the new state and runs its
 * entry actions. State, time, score and level live in Common, which the goal and target classes
 * also use. Balling begins at level 0, and a level whose time runs out leads to the next one or to
 * totalScore.
 */
#include "games/football/game_controller.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/time.hpp"

namespace FootballGame {

using Events = FootballEvents<>;

void GameController::OnEnable() {
  listening_.Add(Events::calculateScore, *this, "CalculateScore", [this] { CalculateScore(); });
  listening_.Add(Events::restartGame, *this, "RestartGame",
                 [] { FootballEvents<int>::UpdateState(static_cast<int>(State::tutorial)); });
  listening_.Add(Events::livesIsOver, *this, "LivesIsOver",
                 [] { FootballEvents<int>::UpdateState(static_cast<int>(State::gameOver)); });
  listening_.Add(Events::startCountDown, *this, "StartCountDown", [] { Common::isTimer = true; });
  listening_.Add(FootballEvents<float>::endSliderInput, *this, "EndSliderInput",
                 [this](float v) { EndSliderInput(v); });
  listening_.Add(FootballEvents<int>::updateState, *this, "UpdateState", [this](int s) { UpdateState(s); });
}

// Some handlers capture this, so they must not stay registered once the component is disabled.
void GameController::OnDisable() { listening_.RemoveAll(); }

void GameController::Start() { FootballEvents<int>::UpdateState(static_cast<int>(State::tutorial)); }

void GameController::OnDestroy() { Common::ResetCommon(); }

void GameController::Update() {
  // UpdateLevel clears isTimer, so a new level's clock stands still until startCountDown sets it
  // again.
  if (CurrentState() == State::balling && Common::isTimer)
    SetCurrentTime(CurrentTime() - static_cast<float>(engine::time::DeltaTime()));
}

void GameController::SetCurrentState(State state) {
  const State old = Common::currentState;
  if (state == old) return;
  // Exit actions still see the old state in Common. The new one is stored before the entry step,
  // so a further request raised there starts from the right state.
  StateMachine_Out(old);
  Common::currentState = state;
  StateMachine_In(state);
}

void GameController::Run(const std::vector<std::function<void()>>& actions) {
  for (const auto& action : actions)
    if (action) action();
}

void GameController::StateMachine_Out(State state) {
  engine::log::Info("StateMachine_Out " + std::string(StateName(state)));
  switch (state) {
    case State::setPoint:
      Run(setPointState.stateOUT);
      break;
    case State::tutorial:
      Run(tutorialState.stateOUT);
      break;
    case State::balling:
      Run(ballingState.stateOUT);
      break;
    case State::gameOver:
      Run(gameOverState.stateOUT);
      break;
    case State::totalScore:
      Run(totalScoreState.stateOUT);
      break;
    case State::empty:
      break;
  }
}

void GameController::StateMachine_In(State state) {
  engine::log::Info("StateMachine_In " + std::string(StateName(state)));
  switch (state) {
    case State::setPoint:
      Run(setPointState.stateIN);
      break;
    case State::tutorial:
      engine::log::Info("Tutorial_In");
      engine::log::Info(std::string("Common.isSkiped") + (Common::isSkiped ? "True" : "False"));
      // On a skip the tutorial's entry actions do not run, but its exit actions do once balling
      // takes over.
      if (Common::isSkiped)
        FootballEvents<int>::UpdateState(static_cast<int>(State::balling));
      else
        Run(tutorialState.stateIN);
      break;
    case State::balling:
      Common::SetScore(0);
      Common::SetLives();
      Events::UpdateTimeUIAction();
      Events::UpdateScoreUIAction();
      Common::isTimer = false;
      UpdateLevel(0);
      Run(ballingState.stateIN);
      break;
    case State::gameOver:
      Events::GameOverAudioAction();
      StartRoutine(UpdateStateDelay(State::totalScore, 2.0f), "UpdateStateDelay");
      Run(gameOverState.stateIN);
      break;
    case State::totalScore:
      Events::TotalScoreAudioAction();
      Events::UpdateScoreReplayUIAction();
      Run(totalScoreState.stateIN);
      break;
    case State::empty:
      break;
  }
}

engine::Routine GameController::UpdateStateDelay(State state, float delay) {
  co_await engine::WaitForSeconds(delay);
  FootballEvents<int>::UpdateState(static_cast<int>(state));
}

void GameController::SetCurrentTime(float time) {
  Common::currentTime = time;
  // A level ends at zero or below: with 0.01 s left and a 0.016 s frame, time becomes -0.006 and
  // UpdateLevel() runs in place of the UI event.
  if (time <= 0.0f)
    UpdateLevel();
  else
    Events::UpdateTimeUIAction();
}

void GameController::CalculateScore() {
  // ScoreTemp has to be set before the event is raised, as GateTrigger::GetCollision does.
  const int points = Common::ScoreTemp();
  Common::SetScore(Common::Score() + points);
  FootballEvents<float>::ShowAddedScoreUI(static_cast<float>(points));
}

void GameController::EndSliderInput(float value) {
  if (Common::IsStepBack()) {
    engine::log::Info("Common.IsStepBack = true");
    return;
  }
  // Maps the slider linearly: with powerV2 (4, 10), 0 gives 4, 0.5 gives 7 and 1 gives 10.
  FootballEvents<float>::BallForceAction(powerV2.x + (powerV2.y - powerV2.x) * value);
}

void GameController::UpdateLevel(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= lvlHolder.levels.size()) {
    engine::log::Error("GameController: no level " + std::to_string(i));
    return;
  }
  Common::isTimer = false;
  FootballEvents<int>::GameRoundStarded(i + 1);
  const Level level = lvlHolder.levels[static_cast<std::size_t>(i)];
  Common::SetCurrentLevel(level);
  // levelTime must be above zero, or SetCurrentTime would end the level at once.
  SetCurrentTime(static_cast<float>(level.levelTime));
  powerV2 = level.powerV2;
}

void GameController::UpdateLevel() {
  // The index is the level's own levelIndex, so it must match the level's place in
  // lvlHolder.levels. With three levels, index 2 gives 3 >= 3 and the game goes to totalScore.
  const int index = Common::CurrentLevel().levelIndex;
  FootballEvents<int>::GameRoundCompleted(Common::Score(), index + 1);
  if (index + 1 >= static_cast<int>(lvlHolder.levels.size())) {
    FootballEvents<int>::UpdateState(static_cast<int>(State::totalScore));
    FootballEvents<std::string, int>::GameExited("game end", index + 1, Common::Score());
    return;
  }
  Events::WhistleScoreAudio();
  UpdateLevel(index + 1);
}

}  // namespace FootballGame
