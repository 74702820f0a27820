#pragma once
// The goal-kicking game's enumerations, object-name words, level records and the process-wide shared state
// `Common`, whose setters raise the hubs' events. `Common` outlives every game object: a later game starts
// with the last one's level, level time and timer flag.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace FootballGame {

enum class State { setPoint = 0, balling = 1, gameOver = 2, empty = 3, totalScore = 4, tutorial = 5 };
std::string_view StateName(State state);

// The result of the target test.
enum class Target { empty = 0, target = 1, moving = 2 };

// Words the names of the ball, the ground and the goal frame contain.
struct Names {
  static constexpr std::string_view BALL_NAME = "Ball";
  static constexpr std::string_view GROUND_NAME = "Ground";
  static constexpr std::string_view GATE_NAME = "Gate";
  static bool Has(const engine::GameObject& go, std::string_view word) {
    return go.name.find(word) != std::string::npos;
  }
};

struct Level {
  std::string levelName;
  int levelIndex = 0;
  int levelTime = 0;
  int simpleScore = 0;
  float distToGate = 0;
  engine::Vec2 powerV2{0.0f, 0.0f};
};

// The levels in play order; every entry's levelIndex is its position.
struct LevelsHolder {
  std::vector<Level> levels;
};

struct Common {
  inline static State currentState = State::empty;
  inline static float currentTime = 0;
  inline static bool isTimer = false;
  inline static float distanceCoeff = 0.4f;
  inline static bool isSkiped = false;
  inline static int goalCounter = 0;
  inline static int goalCount = 2;
  inline static engine::Weak<engine::GameObject> currentTarget;
  inline static Level currentLevel;
  inline static int maxLives = 3;
  inline static int currentLives = 0;
  inline static bool isStepBack = false;
  inline static int score = 0;
  inline static int scoreTemp = 0;

  static int GoalCounter() { return goalCounter; }
  // Brings the moving target at goalCount, else the next fixed one.
  static void SetGoalCounter(int value);
  static const Level& CurrentLevel() { return currentLevel; }
  static void SetCurrentLevel(const Level& level);
  static int MaxLives() { return maxLives; }
  static int CurrentLives() { return currentLives; }
  // A negative value stores 0; every stored 0 raises livesIsOver.
  static void SetCurrentLives(int value);
  static bool IsStepBack() { return isStepBack; }
  static void SetIsStepBack(bool value);
  static int Score() { return score; }
  static void SetScore(int value);
  static engine::Transform* CurrentTarget();
  static void SetCurrentTarget(engine::Transform* target);
  static int ScoreTemp() { return scoreTemp; }
  static void SetScoreTemp(int value) { scoreTemp = value; }

  static void SetLives();
  // Only while the timer flag is set.
  static void TakeDamage();
  // Keeps the level, the level time and the timer flag.
  static void ResetCommon();
  static int UpdateSelectedIndexInList(int index, int listCount, bool isNext);
  static int UpdateSelectedIndexInListNotLoop(int index, int listCount, bool isNext);
  static Target IsTargetShot(engine::Vec3 ballPos);
  static Target BlimpDeath();

  // The values of a fresh process, with no listener on any hub; Runtime::Reset runs it.
  static void ResetProcess();
};

}  // namespace FootballGame
