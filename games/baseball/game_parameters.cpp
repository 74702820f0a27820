/*
 * Runs the frame-by-frame timer that other routines wait on, and the setters that store a counter
 * and then announce it to its subscribers.
 */
#include "games/baseball/game_parameters.hpp"

#include "engine/time.hpp"

namespace BaseballGame::Helper {

engine::StepSequence RoutineHelper::TimerRoutine(float duration, std::function<void(float)> process) {
  float t = 0.0f;
  // Progress can stop short of 1: with 0.25 s frames and a duration of 0.6 s it reports 0, 0.42
  // and 0.83, then t is 0.75 and the loop ends. Callers that need the end value set it themselves.
  while (t <= duration) {
    // A zero duration reports the start alone rather than dividing by it.
    NullChecker::ActionCheckAndFire<float>(process, duration > 0.0f ? t / duration : 0.0f);
    t += static_cast<float>(engine::time::DeltaTime());
    co_yield nullptr;
  }
}

}  // namespace BaseballGame::Helper

namespace BaseballGame::GameParameters {

void ScoreHolder::SetScore(int value) {
  currentScore = value;
  OnScoreUpdated.Raise(value);
}

void LifesHolder::SetLifes(int value) {
  if (value >= 0 && value <= maxLifes) lifes = value;
  OnLifeChange.Raise();
}

void InningsData::SetInningNumber(int value) {
  inningNumber = value;
  OnInningChange.Raise(value);
}

const InningData* InningsData::GetCurrentInningData() const {
  if (inningNumber < 0 || inningNumber >= InningsCount()) return nullptr;
  return &roundsData[static_cast<std::size_t>(inningNumber)];
}

}  // namespace BaseballGame::GameParameters
