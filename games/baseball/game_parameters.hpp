#pragma once
// The catching game's tuning values and running counters, shared by reference between its components,
// and the two helpers behind its waits, fades and events.
#include <functional>
#include <vector>

#include "engine/event.hpp"
#include "engine/step_sequence.hpp"

namespace engine {
class GameObject;
}

namespace BaseballGame::Helper {

// What a copy of an authored object is built from: the builder puts the parts on a new object.
using ObjectTemplate = std::function<void(engine::GameObject& root)>;

struct NullChecker {
  static void ActionCheckAndFire(const std::function<void()>& action) {
    if (action) action();
  }
  template <typename T>
  static void ActionCheckAndFire(const std::function<void(T)>& action, T param) {
    if (action) action(param);
  }
};

struct RoutineHelper {
  // Calls `process` with the progress every frame from 0 while no more than `duration` seconds of scaled
  // time have passed, and ends once more have: at least one frame.
  static engine::StepSequence TimerRoutine(float duration, std::function<void(float)> process = nullptr);
};

}  // namespace BaseballGame::Helper

namespace BaseballGame::GameParameters {

class ScoreHolder {
 public:
  explicit ScoreHolder(int maxShots = 10) : maxShotPerRound(maxShots) {}
  int Score() const { return currentScore; }
  // Announced every time, also unchanged.
  void SetScore(int value);
  int ShotCounter() const { return shorCounter; }
  // A value above the balls per inning is refused.
  void SetShotCounter(int value) {
    if (value <= maxShotPerRound) shorCounter = value;
  }
  int MaxShotPerRound() const { return maxShotPerRound; }
  engine::Event<int> OnScoreUpdated;

 private:
  int maxShotPerRound;
  int currentScore = 0;
  int shorCounter = 0;
};

class LifesHolder {
 public:
  explicit LifesHolder(int max = 3) : maxLifes(max) {}
  int Lifes() const { return lifes; }
  // Stores only 0 to MaxLifes, and announces every call.
  void SetLifes(int value);
  int MaxLifes() const { return maxLifes; }
  engine::Event<> OnLifeChange;

 private:
  int maxLifes;
  int lifes = 0;
};

class InningData {
 public:
  InningData() = default;
  InningData(float speed, float height, float radius, float interval)
      : ballSpeed(speed), throwHeight(height), throwRadiusForEndPoint(radius), throwInterval(interval) {}
  float BallSpeed() const { return ballSpeed; }
  float ThrowHeight() const { return throwHeight; }
  float ThrowRadiusForEndPoint() const { return throwRadiusForEndPoint; }
  float ThrowInterval() const { return throwInterval; }

 private:
  float ballSpeed = 2.0f;
  float throwHeight = 0.9f;
  float throwRadiusForEndPoint = 0.2f;
  float throwInterval = 5.0f;
};

class InningsData {
 public:
  std::vector<InningData> roundsData;
  float throwDistance = 7.0f;
  int countOfPointsOnTrajectory = 100;
  int startIninning = 0;

  int InningNumber() const { return inningNumber; }
  // Stored and announced without a bounds check.
  void SetInningNumber(int value);
  int InningsCount() const { return static_cast<int>(roundsData.size()); }
  float ThrowDistance() const { return throwDistance; }
  int CountOfPointsOnTrajectory() const { return countOfPointsOnTrajectory; }
  int StartIninning() const { return startIninning; }
  // None when the inning number lies outside the list.
  const InningData* GetCurrentInningData() const;
  engine::Event<int> OnInningChange;

 private:
  int inningNumber = 0;
};

struct GameTimings {
  float waitTimeInInitState = 0.5f;
  float screensTransitionTime = 1.0f;
  float timeInEndInning = 3.0f;
  float timeForLoseLife = 0.3f;
  float WaitTimeInInitState() const { return waitTimeInInitState; }
  float ScreensTransitionTime() const { return screensTransitionTime; }
  float TimeInEndInning() const { return timeInEndInning; }
  float TimeForLoseLife() const { return timeForLoseLife; }
};

}  // namespace BaseballGame::GameParameters
