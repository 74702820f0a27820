/*
 * Changes to the shared game state become hub events here, and the setters store their values
 * before raising them, so listeners read the new state. A hit runs from IsTargetShot through
 * BlimpDeath to SetGoalCounter, which calls for the next target. Damage runs through
 * SetCurrentLives, which also announces the end of the lives. ResetCommon prepares a new game
 * through these setters, whereas ResetProcess writes the fields directly.
 */
#include "games/football/football_common.hpp"

#include <cmath>
#include <string>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "games/football/football_events.hpp"
#include "games/football/gate.hpp"
#include "games/football/moving_target.hpp"

namespace FootballGame {

using Events = FootballEvents<>;

namespace detail {
// The list is built on first use, so it exists even for a hub that registers during static
// initialization.
std::vector<std::pair<const void*, std::function<void()>>>& HubClearers() {
  static std::vector<std::pair<const void*, std::function<void()>>> clearers;
  return clearers;
}
}  // namespace detail

void FootballEvents<>::ShortCrowdChearAudio() {
  engine::log::Info("CROWD CHEER ");
  CheckInNotNull(crowdChearAudio);
}

std::string_view StateName(State state) {
  switch (state) {
    case State::setPoint:
      return "setPoint";
    case State::balling:
      return "balling";
    case State::gameOver:
      return "gameOver";
    case State::empty:
      return "empty";
    case State::totalScore:
      return "totalScore";
    case State::tutorial:
      return "tutorial";
  }
  return "unknown";
}

// With goalCount 2, values 0 and 1 call for a fixed target and 2 for the moving one. Setting the
// same value again raises the event again.
void Common::SetGoalCounter(int value) {
  goalCounter = value;
  if (goalCounter == goalCount)
    Events::ShowMovingTargetAction();
  else
    Events::ShowSimpleTargetAction();
}

void Common::SetCurrentLevel(const Level& level) {
  currentLevel = level;
  Events::UpdateLevelAction();
}

void Common::SetCurrentLives(int value) {
  currentLives = value < 0 ? 0 : value;
  if (currentLives == 0) Events::LivesIsOverAction();
}

void Common::SetIsStepBack(bool value) {
  isStepBack = value;
  FootballEvents<bool>::IsStepBack(value);
}

void Common::SetScore(int value) {
  score = value;
  // Pending points are dropped, so a caller that wants them counted must include them in value.
  scoreTemp = 0;
  Events::UpdateScoreUIAction();
}

// The pointer is good only while the target lives, so fetch it anew rather than keep it.
engine::Transform* Common::CurrentTarget() { return currentTarget ? &currentTarget->transform() : nullptr; }

void Common::SetCurrentTarget(engine::Transform* target) {
  currentTarget = target != nullptr ? &target->gameObject() : nullptr;
}

void Common::SetLives() {
  SetCurrentLives(maxLives);
  Events::SetLivesAction();
}

void Common::TakeDamage() {
  if (!isTimer) return;
  // On the last life, livesIsOver is raised before the damage event below.
  SetCurrentLives(currentLives - 1);
  Events::TakeDamageAction();
}

void Common::ResetCommon() {
  engine::log::Info("ResetCommon");
  scoreTemp = 0;
  SetScore(0);
  SetIsStepBack(false);
  isSkiped = false;
  SetLives();
  SetGoalCounter(0);
  // Comes after SetGoalCounter, so a target chosen during that call's event is cleared too.
  SetCurrentTarget(nullptr);
  currentState = State::empty;
}

// Wraps at both ends: in a list of 3, next from 2 gives 0 and back from 0 gives 2. For an empty
// list, back from 0 gives -1.
int Common::UpdateSelectedIndexInList(int index, int listCount, bool isNext) {
  if (isNext) return index + 1 < listCount ? index + 1 : 0;
  return index - 1 >= 0 ? index - 1 : listCount - 1;
}

// Moves forward whatever the flag says and stays on the last index.
int Common::UpdateSelectedIndexInListNotLoop(int index, int listCount, bool /*isNext*/) {
  return index + 1 < listCount ? index + 1 : index;
}

Target Common::IsTargetShot(engine::Vec3 ballPos) {
  if (!isTimer) return Target::empty;
  engine::Transform* target = CurrentTarget();
  if (target == nullptr) {
    engine::log::Error("Common.IsTargetShot: no current target");
    return Target::empty;
  }
  const engine::Vec3 at = target->position();
  // Taking the target's z leaves depth out of the distance, so only the offset in x and y counts.
  const engine::Vec3 p(ballPos.x, ballPos.y, at.z);
  const float d = glm::distance(at, p);
  // A blimp mirrored to face its way keeps its size: the radius follows the scale's magnitude.
  const float threshold = std::abs(target->localScale.x) * distanceCoeff;
  auto* trigger = target->gameObject().GetComponent<GateAdditionalTrigger>();
  if (d < threshold && trigger != nullptr) {
    engine::log::Info("Dist: " + std::to_string(d) + " " + std::to_string(threshold));
    Events::TargetShotAudioAction();
    engine::input::Vibrate();
    engine::log::Info("Vibrate");
    // The points are added before BlimpDeath, whose event calls for the next target, so its
    // listeners already see them.
    SetScoreTemp(scoreTemp + trigger->scoreValue);
    return BlimpDeath();
  }
  Events::SimpleShotAudioAction();
  return Target::empty;
}

// A moving target sends the counter back to 0, and a fixed one adds 1: with goalCount 2, a second
// fixed hit in a row brings the moving target.
Target Common::BlimpDeath() {
  engine::Transform* target = CurrentTarget();
  if (target != nullptr)
    if (auto* blimp = target->gameObject().GetComponent<BlimpController>()) {
      blimp->SetRotation();
      SetGoalCounter(0);
      return Target::moving;
    }
  SetGoalCounter(goalCounter + 1);
  return Target::target;
}

void Common::ResetProcess() {
  // Listeners are cleared first, and the assignments below bypass the setters, so the reset raises
  // no game events.
  for (auto& entry : detail::HubClearers()) entry.second();
  currentState = State::empty;
  currentTime = 0;
  isTimer = false;
  distanceCoeff = 0.4f;
  isSkiped = false;
  goalCounter = 0;
  goalCount = 2;
  currentTarget.reset();
  currentLevel = Level{};
  maxLives = 3;
  currentLives = 0;
  isStepBack = false;
  score = 0;
  scoreTemp = 0;
}

}  // namespace FootballGame
