/*
 * Decides whether a ball has reached the mitt and what that does to score and lives, and places
 * the mitt on the camera. During play the controller switches the trigger's CouldCatch by camera
 * height, and the trigger reads that flag on a hit, so the same hit either scores or costs a life.
 * Init hangs the mitt on the camera for a new game, and SetInGameplayState bounds the time in
 * which height counts.
 */
#include "games/baseball/mitt.hpp"

#include <algorithm>

#include "engine/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routine.hpp"
#include "engine/world.hpp"

namespace BaseballGame::MittLogic {

bool MittTrigger::CheckBallCollision(engine::Vec3 ballPosition) {
  if (!trigger || !trigger->bounds().Contains(ballPosition)) return false;
  Catch();
  return true;
}

// Tests the whole step from p1 to p2, so a fast ball cannot jump over the box between two
// positions. The ray's direction has unit length, which makes distance comparable with length: on
// a step of 0.3, a box first met at 0.5 is not reached yet.
bool MittTrigger::CheckBallCollision(engine::Vec3 p1, engine::Vec3 p2) {
  if (!trigger) return false;
  const engine::Vec3 move = p2 - p1;
  const float length = glm::length(move);
  // Without movement there is no direction, and the division below would be by zero.
  if (length <= 0.0f) return CheckBallCollision(p1);
  float distance = 0.0f;
  const engine::Ray ray{p1, move / length};
  if (!trigger->bounds().IntersectRay(ray, &distance) || distance > length) return false;
  Catch();
  return true;
}

void MittTrigger::Catch() {
  if (!CouldCatch) {
    // The collision tests still return true after this, so a true result does not mean a point was
    // scored.
    if (lifesHolder) lifesHolder->SetLifes(lifesHolder->Lifes() - 1);
    return;
  }
  engine::log::Info("Catch ball with success");
  if (scoreHolder) scoreHolder->SetScore(scoreHolder->Score() + 1);
  if (catchEffect) catchEffect->Play();
  if (trigger) StartRoutine(engine::RunSteps(CatchMoveAnimation()), "CatchMoveAnimation");
}

engine::StepSequence MittTrigger::CatchMoveAnimation() {
  engine::Weak<engine::GameObject> moved = trigger ? &trigger->gameObject() : nullptr;
  if (!moved) co_return;
  const engine::Vec3 start = moved->transform().localPosition;
  // Both ends are local positions, so endCatchPoint needs the same parent as the moved object for
  // the move to end on it.
  const engine::Vec3 end = endCatchPoint ? endCatchPoint->transform().localPosition : start;
  auto move = Helper::RoutineHelper::TimerRoutine(catchAnimationTime, [this, moved, start, end](float p) {
    if (moved) moved->transform().localPosition = glm::mix(start, end, catchMovement.Evaluate(p));
  });
  co_yield std::move(move);
  if (moved) moved->transform().localPosition = start;
}

void MittController::Start() {
  if (warningScreen) warningScreen->SetActive(false);
  if (mittTrigger) mittTrigger->CouldCatch = true;
}

void MittController::Init() {
  engine::Camera* camera = engine::Camera::main();
  if (!mitt || camera == nullptr) {
    engine::log::Error("=>MittController::Init, no mitt or no main camera");
    return;
  }
  mitt->SetActive(true);
  mitt->transform().SetParent(&camera->transform(), false);
  // Set after the parent, because position and rotation are relative to the camera.
  mitt->transform().localPosition = GetBallPosition(*camera);
  mitt->transform().localRotation = engine::QuatIdentity();
}

void MittController::OnDestroy() {
  if (mitt && mitt->transform().root() != transform().root()) engine::World::Destroy(mitt.get());
}

// Blends two calibrated positions by field of view and holds the nearer one outside their range.
// With calibrations at 40 and 60, a view of 50 gives t = 0.5 and 70 gives 1. Swapped calibrations
// work too: the clamp sorts its bounds, and the signs cancel in the division.
engine::Vec3 MittController::GetBallPosition(const engine::Camera& cam) const {
  const MittPosition& low = mittPositionsScope.MinValue();
  const MittPosition& high = mittPositionsScope.MaxValue();
  const float span = high.CameraFOV() - low.CameraFOV();
  // Equal calibrations leave nothing to blend: the first one holds.
  if (span == 0.0f) return low.Position();
  const float f = std::clamp(cam.fieldOfView, std::min(low.CameraFOV(), high.CameraFOV()),
                             std::max(low.CameraFOV(), high.CameraFOV()));
  const float t = std::clamp((f - low.CameraFOV()) / span, 0.0f, 1.0f);
  return glm::mix(low.Position(), high.Position(), t);
}

void MittController::SetInGameplayState(bool value) {
  inGameplayState = value;
  if (value) return;
  if (warningScreen) warningScreen->SetActive(false);
  if (mittTrigger) mittTrigger->CouldCatch = true;
}

void MittController::Update() {
  if (!inGameplayState || !mittTrigger) return;
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  // The phone's height above the level the game stands on (the controller's, the floor it was placed on).
  const float height = camera->transform().position().y - transform().position().y;
  // Acts only when the camera crosses the limit, not on every frame. At the default 0.7, a height
  // of 0.69 blocks catching and exactly 0.7 allows it.
  if (height < warningHeight && mittTrigger->CouldCatch) {
    mittTrigger->CouldCatch = false;
    if (warningScreen) warningScreen->SetActive(true);
  } else if (height >= warningHeight && !mittTrigger->CouldCatch) {
    mittTrigger->CouldCatch = true;
    if (warningScreen) warningScreen->SetActive(false);
  }
}

}  // namespace BaseballGame::MittLogic
