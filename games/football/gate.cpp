/*
 * Places the field, moves the goal from marker to marker and turns the ball's contacts into points
 * and effects. ObjectInterpolation sets the field up once from the main camera, then follows the
 * level events and compares the camera's distance to the goal with the level's limit. A ball in
 * the goal mouth leaves its points in Common and raises CalculateScore, on which GameController
 * adds them to the score. LevelTargetsController activates the target set of the current level,
 * and TargetsController shows one target of a set at a time and records it in Common.
 */
#include "games/football/gate.hpp"

#include <string>

#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/routine.hpp"
#include "games/football/ball.hpp"
#include "games/football/football_common.hpp"

namespace FootballGame {

using Events = FootballEvents<>;
using engine::GameObject;
using engine::Vec3;
using engine::Weak;

// ---- ObjectInterpolation ----

void ObjectInterpolation::OnEnable() {
  // The goal stays hidden until startGame calls ChangeGateChield.
  if (childGate) childGate->SetActive(false);
  listening_.Add(Events::updateLevel, *this, "MoveToTextPoint", [this] { MoveToTextPoint(); });
  listening_.Add(Events::restartGame, *this, "RestartGame", [this] { RestartGame(); });
  listening_.Add(Events::startGame, *this, "ChangeGateChield", [this] { ChangeGateChield(); });
}

void ObjectInterpolation::OnDisable() { listening_.RemoveAll(); }

void ObjectInterpolation::Start() { StartRoutine(StartField(), "StartField"); }

engine::Routine ObjectInterpolation::StartField() {
  // The set-up waits for the end of the frame and then keeps this order: InitCamera stores
  // cameraAR, which LookAtCamera needs.
  co_await engine::EndOfFrame{};
  InitCamera();
  LookAtCamera();
  InitField();
}

void ObjectInterpolation::InitCamera() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::log::Error("ObjectInterpolation: no main camera, the field stays where it is");
    return;
  }
  cameraAR = &camera->gameObject();
  // The offset is along the world axes, whatever way the camera faces: a camera at (0, 1.6, 0)
  // puts the parent at (0, 0.6, 2).
  if (myParent) myParent->transform().SetPosition(camera->transform().position() + Vec3(0.0f, -1.0f, 2.0f));
}

void ObjectInterpolation::LookAtCamera() {
  if (!cameraAR) return;
  const Vec3 own = transform().position();
  const Vec3 cam = cameraAR->transform().position();
  // Taking the camera's x and z but the field's own height keeps the direction level, so the field
  // turns about the vertical axis and never tilts.
  const Vec3 toward = Vec3(cam.x, own.y, cam.z) - own;
  transform().SetRotation(engine::LookRotation(toward, Vec3(0.0f, 1.0f, 0.0f)));
}

std::vector<Weak<GameObject>> ObjectInterpolation::GetChildList(GameObject* parent) {
  std::vector<Weak<GameObject>> out;
  if (parent == nullptr) return out;
  for (engine::Transform* child : parent->transform().children()) out.emplace_back(&child->gameObject());
  return out;
}

void ObjectInterpolation::InitField() {
  pointsList = GetChildList(pointObj.get());
  linesObjList = GetChildList(linesObj.get());
  numbersObjList = GetChildList(numbersObj.get());
  // SetField adds to the positions it finds, so a second InitField would push lines and numbers
  // out again.
  SetField(distanceBtwLine, linesObjList);
  SetField(distanceBtwLine, numbersObjList);
}

void ObjectInterpolation::SetField(float spacing, const std::vector<Weak<GameObject>>& list) {
  // Child k moves by k + 1 steps: with a spacing of 1.5 the first three move by 1.5, 3.0 and 4.5
  // along local z.
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k]) list[k]->transform().localPosition += Vec3(0.0f, 0.0f, static_cast<float>(k + 1) * spacing);
}

void ObjectInterpolation::Update() {
  if (!cameraAR || !childGate) return;
  const float distance = glm::distance(cameraAR->transform().position(), childGate->transform().position());
  // Coming nearer than distToGate sets the flag that makes GameController::EndSliderInput refuse
  // the kick, so it is refreshed every frame.
  Common::SetIsStepBack(distance < Common::CurrentLevel().distToGate);
}

void ObjectInterpolation::MoveToTextPoint() {
  index = Common::CurrentLevel().levelIndex;
  // The markers are gathered here too, in case a level event comes before StartField has done so.
  if (pointsList.empty()) pointsList = GetChildList(pointObj.get());
  if (index < 0 || static_cast<std::size_t>(index) >= pointsList.size() || !pointsList[index] || !childGate) {
    engine::log::Error("ObjectInterpolation: no goal marker for level " + std::to_string(index));
    return;
  }
  StartRoutine(
      MovingToNextPoint(childGate->transform().position(), pointsList[index]->transform().position()),
      "MovingToNextPoint");
}

engine::Routine ObjectInterpolation::MovingToNextPoint(Vec3 start, Vec3 end) {
  // Fifty steps of 2 % each, 0.04 s apart, take about two seconds. Only z changes: from z = 2 to z
  // = 6, step 25 stands at 4. The goal is tested at each step because it may go away during a
  // wait.
  for (int k = 0; k < 50; ++k) {
    if (childGate)
      childGate->transform().SetPosition(Vec3(start.x, start.y, start.z + (end.z - start.z) * 0.02f * k));
    co_await engine::WaitForSeconds(0.04);
  }
}

void ObjectInterpolation::ChangeGateChield() {
  if (childGate) childGate->SetActive(true);
}

void ObjectInterpolation::RestartGame() {
  index = 0;
  if (pointsList.empty()) pointsList = GetChildList(pointObj.get());
  // A restart puts the goal on the first marker in one jump, taking x and y as well as z, unlike
  // the glide between levels.
  if (!pointsList.empty() && pointsList[0] && childGate)
    childGate->transform().SetPosition(pointsList[0]->transform().position());
}

// ---- GateTrigger ----

void GateTrigger::OnEnable() {
  listening_.Add(Events::updateLevel, *this, "UpdateLevel", [this] { UpdateLevel(); });
}

void GateTrigger::OnDisable() { listening_.RemoveAll(); }

void GateTrigger::Start() {
  if (splashObj) splashObj->SetActive(false);
}

void GateTrigger::UpdateLevel() { scoreValue = Common::CurrentLevel().simpleScore; }

void GateTrigger::OnTriggerEnter(engine::physics::Collider& other) {
  if (Names::Has(other.gameObject(), Names::BALL_NAME)) GetCollision(other.gameObject());
}

void GateTrigger::GetCollision(GameObject& ball) {
  // The points must be in Common before CalculateScore is raised below, because the listener reads
  // them from there.
  Common::SetScoreTemp(scoreValue);
  if (auto* controller = ball.GetComponentInParent<BallController>()) controller->gotGate = true;
  const Vec3 at = ball.transform().position();
  // The three cases all score. Only hits on a target bring the particles and the crowd, and only
  // Target::moving leaves no marker at the spot.
  switch (Common::IsTargetShot(at)) {
    case Target::moving:
      ParticleCelebration();
      Events::ShortCrowdChearAudio();
      Events::CalculateScore();
      break;
    case Target::target:
      SetSplash(splashObj.get(), at);
      ParticleCelebration();
      Events::ShortCrowdChearAudio();
      Events::CalculateScore();
      break;
    case Target::empty:
      SetSplash(circleObj.get(), at);
      Events::CalculateScore();
      break;
  }
}

void GateTrigger::SetSplash(GameObject* marker, Vec3 position) {
  if (marker == nullptr) return;
  marker->SetActive(true);
  marker->transform().SetPosition(position);
}

void GateTrigger::ParticleCelebration() {
  for (auto& system : celebrationStart)
    if (system) system->Play();
}

// ---- TargetsController ----

void TargetsController::OnEnable() {
  listening_.Add(Events::showMovingTarget, *this, "SetMovingTarget", [this] { SetMovingTarget(); });
  listening_.Add(Events::showSimpleTarget, *this, "SetSimpleTarget", [this] { SetSimpleTarget(); });
  // This runs at each enable, so the target lists are built afresh and the goal counter goes back
  // to zero.
  InitTargets();
}

void TargetsController::OnDisable() { listening_.RemoveAll(); }

void TargetsController::InitTargets() {
  simpleTergets = GetTatgets(simpleTargetT.get());
  movingTergets = GetTatgets(movingTargetT.get());
  Common::SetGoalCounter(0);
}

std::vector<Weak<GameObject>> TargetsController::GetTatgets(GameObject* parent) {
  std::vector<Weak<GameObject>> out;
  if (parent == nullptr) return out;
  // Children without a GateAdditionalTrigger are not targets and are left out, so they are never
  // hidden or shown by this class.
  for (engine::Transform* child : parent->transform().children())
    if (child->gameObject().GetComponent<GateAdditionalTrigger>() != nullptr)
      out.emplace_back(&child->gameObject());
  return out;
}

void TargetsController::HideTargets(const std::vector<Weak<GameObject>>& list) {
  for (const auto& target : list)
    if (target) target->SetActive(false);
}

void TargetsController::SetSimpleTarget() {
  // Hiding the whole list first means that the target shown before needs no separate record.
  HideTargets(simpleTergets);
  if (simpleTergets.empty()) {
    engine::log::Error("TargetsController " + gameObject().name + ": no fixed target to show");
    // Clearing the current target keeps Common from pointing at one that is no longer on show.
    Common::SetCurrentTarget(nullptr);
    return;
  }
  // The index is replaced before it is used, so the target shown is the one that follows from the
  // old index.
  indexSimple = Common::UpdateSelectedIndexInList(indexSimple, static_cast<int>(simpleTergets.size()), true);
  GameObject* shown = simpleTergets[indexSimple].get();
  if (shown == nullptr) return;
  shown->SetActive(true);
  Common::SetCurrentTarget(&shown->transform());
}

void TargetsController::SetMovingTarget() {
  // A set without moving targets falls back to a fixed one, so such a level still gets a target.
  if (movingTergets.empty()) {
    SetSimpleTarget();
    return;
  }
  HideTargets(movingTergets);
  // Fixed targets are hidden too, which leaves the moving one alone on show.
  HideTargets(simpleTergets);
  indexMoving = Common::UpdateSelectedIndexInList(indexMoving, static_cast<int>(movingTergets.size()), true);
  GameObject* shown = movingTergets[indexMoving].get();
  if (shown == nullptr) return;
  shown->SetActive(true);
  Common::SetCurrentTarget(&shown->transform());
}

// ---- LevelTargetsController ----

void LevelTargetsController::OnEnable() {
  // Called at once as well as on the event, so the right set is active even if updateLevel was
  // raised before this component was enabled.
  UpdateLevel();
  listening_.Add(Events::updateLevel, *this, "UpdateLevel", [this] { UpdateLevel(); });
}

void LevelTargetsController::OnDisable() { listening_.RemoveAll(); }

void LevelTargetsController::UpdateLevel() {
  // Every set is switched off first; with a bad index or an empty entry none is switched on again
  // and the current target is cleared.
  for (auto& set : listOfLevelTargets)
    if (set) set->gameObject().SetActive(false);
  const int index = Common::CurrentLevel().levelIndex;
  if (index < 0 || static_cast<std::size_t>(index) >= listOfLevelTargets.size() ||
      !listOfLevelTargets[index]) {
    engine::log::Error("LevelTargetsController: no target set for level " + std::to_string(index));
    Common::SetCurrentTarget(nullptr);
    return;
  }
  listOfLevelTargets[index]->gameObject().SetActive(true);
}

// ---- Outside volumes ----

void OutsideTriggerController::Start() {
  if (crossObj) crossObj->SetActive(false);
}

void OutsideTriggerController::GetCollision(Vec3 position) {
  if (!crossObj) return;
  // There is one cross, so a later ball entry moves it to the new spot instead of adding another.
  crossObj->SetActive(true);
  crossObj->transform().SetPosition(position);
}

void OutsideGateTrigger::Awake() {
  controller = gameObject().GetComponentInParent<OutsideTriggerController>();
}

void OutsideGateTrigger::OnTriggerEnter(engine::physics::Collider& other) {
  // The ball's position at the moment of entry is used, not the point of contact on the volume.
  if (Names::Has(other.gameObject(), Names::BALL_NAME) && controller)
    controller->GetCollision(other.gameObject().transform().position());
}

}  // namespace FootballGame
