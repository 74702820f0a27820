/*
 * Moves the mallet between its resting place on the camera and the tapped point, and announces
 * what it struck. A tap is taken only while the mallet is idle: Aim stores the hole, the verdict
 * and the point, and the Swinging state carries the mallet there and triggers the animation. The
 * animation calls back, HitTarget at impact to raise the result and SwingComplete to return to
 * Idle. StartRound and EndRound bracket this, so between rounds the mallet is hidden and taps do
 * nothing.
 */
#include "games/whackamole/mallet.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/whackamole/game_board.hpp"
#include "games/whackamole/mole_motion.hpp"
#include "games/whackamole/sound_manager.hpp"
#include "scenes/scene_names.hpp"

namespace Tessaloom::Whack_A_Mole {

namespace {
std::string Text(const engine::Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
float Dt() { return static_cast<float>(engine::time::DeltaTime()); }
}  // namespace

// Where the mallet's own origin must be for its sweet spot to land on the target. With the origin
// at 0, the sweet spot at z 1 and the target at z 5, the answer is z 4. Scale and rotation change
// the offset, so ask again after either changes.
engine::Vec3 Mallet::adjustedTargetPosition() const {
  const engine::Vec3 own = transform().position();
  const engine::Vec3 sweet = sweetSpot ? sweetSpot->transform().position() : own;
  return targetPosition + (own - sweet);
}

void Mallet::Awake() {
  for (auto* r : gameObject().GetComponentsInChildren<engine::render::Renderer>(true)) renderers.emplace_back(r);
  trail = gameObject().GetComponentInChildren<engine::render::TrailRenderer>(true);
}

void Mallet::Start() {
  holeHit_ = MoleHole::RaiseHoleHitEvent.Connect(Life(), [this](MoleHole* s, const HoleHitEventArgs& e) { OnHoleHitEvent(s, e); });
  missed_ = GameBoard::RaiseMissedHitEvent.Connect(Life(), [this](engine::Vec3 at) { OnMissedTargetsEvent(at); });
  fsm = std::make_unique<engine::StateMachine<States>>(*this);
  fsm->Configure(States::Init, {.Enter = [this] { InitEnter(); }});
  fsm->Configure(States::Hidden, {.Enter = [this] { SetRenderers(false); }, .Exit = [this] { SetRenderers(true); }});
  fsm->Configure(States::Idle, {.Enter = [this] { IdleEnter(); }, .Update = [this] { IdleUpdate(); }});
  fsm->Configure(States::Swinging,
                 {.EnterRoutine = [this] { return SwingingEnter(); },
                  .Update = [this] { transform().SetRotation(engine::QuatFromEuler({0, hittingYrotation, 0})); },
                  .Exit =
                      [this] {
                        // Runs for a completed swing and for one cut short by EndRound, so the
                        // hole is told either way. There is none after a swing at the bare board.
                        if (targetHole) targetHole->HitComplete();
                      }});
  fsm->ChangeState(States::Init);
}

void Mallet::InitEnter() {
  engine::log::Info("Mallet State: Init");
  activator = gameObject().GetComponent<AnimationActivator>();
  if (engine::Camera* camera = engine::Camera::main()) {
    transform().SetParent(&camera->transform(), true);
    engine::log::Info("Camera position: " + Text(camera->transform().position()) +
                      " rotation: " + Text(camera->transform().eulerAngles()));
  }
  fsm->ChangeState(States::Hidden);
  SetMalletPlacement();
}

void Mallet::SetRenderers(bool enabled) {
  for (auto& r : renderers)
    if (r) r->SetEnabled(enabled);
}

void Mallet::StartRound() {
  if (fsm) fsm->ChangeState(States::Idle);
}

void Mallet::EndRound() {
  if (fsm) fsm->ChangeState(States::Hidden);
}

void Mallet::InitializeScales() { ScaleBy(GameBoard::Instance() ? GameBoard::Instance()->boardScaleFactor : 1.0f); }

// Factors multiply up: a hitting scale of 2 becomes 3 after 1.5, and 1.5 after a further 0.5. Pass
// the change since the last call, not the total. The resting scale stays, as it belongs to the
// camera view.
void Mallet::ScaleBy(float factor) {
  hittingScale *= factor;
  if (trail) trail->widthMultiplier *= factor;
}

void Mallet::OnHoleHitEvent(MoleHole* sender, const HoleHitEventArgs& e) {
  if (State() != States::Idle || sender == nullptr) return;
  // The hole is marked, and its target made to wait, only for a swing that starts.
  sender->BeginHit();
  Aim(sender, e.goodHit, sender->PointToHit());
}

void Mallet::OnMissedTargetsEvent(engine::Vec3 missPosition) {
  if (State() != States::Idle) return;
  Aim(nullptr, false, missPosition);
}

void Mallet::Aim(MoleHole* hole, bool good, engine::Vec3 at) {
  // SwingingEnter reads the target, so these fields are set before the state changes.
  targetHole = hole;
  goodHit = good;
  targetPosition = at;
  StartHammerSwing();
}

void Mallet::StartHammerSwing() {
  if (fsm) fsm->ChangeState(States::Swinging);
}

void Mallet::HitTarget() {
  PlayMoleSound(SoundType::hammerStrike);
  // A hole destroyed during the swing reads as null and counts as a swing at the bare board. A
  // good hit raises one event; a bad hit on a hole, or a bare-board swing, also raises
  // RaiseMissedAllCharactersEvent with the point struck.
  MoleHole* hole = targetHole.get();
  if (hole != nullptr)
    RaiseHitTargetEvent.Raise(this, HoleHitEventArgs(hole, goodHit));
  else
    RaiseMissedHitCompleteEvent.Raise();
  if (hole == nullptr || !goodHit) RaiseMissedAllCharactersEvent.Raise(targetPosition);
}

void Mallet::SwingComplete() {
  // A swing that ends after the round was over leaves the mallet hidden.
  if (State() == States::Swinging) fsm->ChangeState(States::Idle);
}

void Mallet::TestMallet() {
  auto* hole = engine::World::FindFirst<MoleHole>();
  if (hole == nullptr || !hole->hitSpotCenter) return;
  Aim(hole, false, hole->hitSpotCenter->transform().position());
}

bool Mallet::TabletCheck() {
  const float w = static_cast<float>(engine::screen::Width());
  const float h = static_cast<float>(engine::screen::Height());
  const float shorter = std::min(w, h);
  // Works for either orientation: 2048 by 1536 gives 1.33, a tablet; 1920 by 1080 gives 1.78, not
  // one. A zero size is no tablet and is never divided by.
  return shorter > 0 && std::max(w, h) / shorter < 1.4f;
}

engine::Vec2 Mallet::RestingScreenPoint() {
  return {static_cast<float>(engine::screen::Width()) * (TabletCheck() ? 1.2f : 0.75f),
          static_cast<float>(engine::screen::Height()) * 0.1f};
}

void Mallet::SetMalletPlacement() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  engine::log::Info("Camera FOV: " + std::to_string(camera->fieldOfView));
  const bool tablet = TabletCheck();
  engine::log::Info(std::string("isTablet? ") + (tablet ? "True" : "False"));
  placementSet = true;
  restingPosition = camera->ScreenToWorldPoint(engine::Vec3(RestingScreenPoint(), camera->nearClipPlane));
  transform().localScale = restingScale;
  engine::GameObject* rest =
      engine::World::Create(std::string(com::kelvane::glowtide::scene_names::kMalletRestingPositionObject));
  rest->transform().SetParent(&camera->transform(), false);
  rest->transform().SetPosition(restingPosition);
  rest->transform().localRotation = engine::QuatIdentity();
  const float half = camera->fieldOfView * 0.5f;
  // 1 / tan(90° - half) equals tan(half), so the sideways shift grows with the field of view: at
  // 60 degrees it is 0.06 * 0.577, about 0.035. The z shift moves the mallet off the near plane.
  rest->transform().localPosition += engine::Vec3(0.06f / std::tan(glm::radians(90.0f - half)), 0.0f, 0.06f);
  restingTransform = rest;
  transform().SetPosition(rest->transform().position());
}

void Mallet::IdleEnter() {
  engine::log::Info("Mallet State: Idle");
  if (activator) activator->RunAnimationTrigger(AnimationTrigger::Idle);
  const engine::Vec3 rest = restingTransform ? restingTransform->transform().position() : transform().position();
  // Speeds are fixed on entry from the distance left to cover: 0.5 units over a set-up time of 0.1
  // seconds gives 5 units a second. Without a resting place the distance, and so the speed, is 0.
  returnSpeed = glm::length(transform().position() - rest) / hitSetupTime;
  returnScaleSpeed = 2.0f * std::fabs(restingScale.x - transform().localScale.x) / hitSetupTime;
}

void Mallet::IdleUpdate() {
  if (restingTransform)
    transform().SetPosition(MoveTowards(transform().position(), restingTransform->transform().position(), returnSpeed * Dt()));
  transform().localScale = MoveTowards(transform().localScale, restingScale, returnScaleSpeed * Dt());
  // Local rotation, so the idle mallet turns with the camera; a swing sets world rotation instead.
  transform().localRotation = engine::QuatFromEuler({0, idleYrotation, 0});
}

engine::Routine Mallet::SwingingEnter() {
  engine::log::Info("Mallet State: Swinging");
  if (activator) activator->RunAnimationTrigger(AnimationTrigger::Poise);
  float distance = glm::length(transform().position() - adjustedTargetPosition());
  const float speed = distance / hitSetupTime;
  const float scaleSpeed = std::fabs(hittingScale.x - transform().localScale.x) / hitSetupTime * 1.2f;
  // The goal is worked out anew on each pass, because growing and turning the mallet shifts its
  // sweet spot. The speed keeps its starting value. A mallet already within 0.01 of the goal skips
  // the approach.
  while (distance > 0.01f) {
    transform().localScale = MoveTowards(transform().localScale, hittingScale, scaleSpeed * Dt());
    transform().SetPosition(MoveTowards(transform().position(), adjustedTargetPosition(), speed * Dt()));
    distance = glm::length(transform().position() - adjustedTargetPosition());
    transform().SetRotation(engine::QuatFromEuler({0, hittingYrotation, 0}));
    co_await engine::NextFrame{};
  }
  // Closes the last 0.01 and any growth still missing. The scale is set first because the adjusted
  // position depends on it.
  transform().localScale = hittingScale;
  transform().SetPosition(adjustedTargetPosition());
  if (activator) activator->RunAnimationTrigger(AnimationTrigger::Swing);
}

}  // namespace Tessaloom::Whack_A_Mole
