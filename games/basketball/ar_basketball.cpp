/*
 * Carries one ball from the hand to the hoop. SetToHoldingState parents it to the camera with
 * physics off, Update keeps it placed in the viewport mode, and Launch hands it over to the
 * physics body. From then on the contact callbacks take over: two trigger volumes, entered in
 * order, make a score, and rim and floor hits are raised as events with the ball's speed.
 */
#include "games/basketball/ar_basketball.hpp"

#include <glm/geometric.hpp>

#include "engine/camera.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/tween.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/boot/application_controller.hpp"
#include "games/basketball/basketball_names.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = basketball_names;

const engine::Vec3 kHeldTurn{-10.9f, 58.8f, 38.4f};
constexpr float kHeldScale = 0.22f;
constexpr float kLaunchedScale = 0.5f;

// Null while there is no application controller; callers then skip the camera placement.
engine::Camera* MainCamera() {
  auto* app = com::kelvane::utils::ApplicationController::Instance();
  return app != nullptr ? app->cameraMain() : nullptr;
}

void Play(std::string_view sound) {
  if (auto* audio = AudioManager::Instance()) audio->PlayOneShot(sound);
}

void ShowAt(const engine::Weak<fx::SimpleBoardFX>& fx, engine::Vec3 at) {
  if (fx) fx->ShowFX(at);
}
}  // namespace

void ARBasketball::Awake() { rb_projectile = gameObject().GetComponent<engine::physics::Rigidbody>(); }

// Looks the body up again when the cached handle is empty, so it also works before Awake has run.
engine::physics::Rigidbody* ARBasketball::Body() {
  if (!rb_projectile) rb_projectile = gameObject().GetComponent<engine::physics::Rigidbody>();
  return rb_projectile.get();
}

float ARBasketball::Speed() {
  engine::physics::Rigidbody* body = Body();
  return body != nullptr ? glm::length(body->velocity()) : 0.0f;
}

void ARBasketball::SetToHoldingState(float cameraDistance, float yOffset, bool useViewportPositioning) {
  _cameraDistance = cameraDistance;
  _lockToCamera = useViewportPositioning;
  engine::Camera* camera = MainCamera();
  // Kinematic while held, so that gravity and collisions do not pull the ball away from the
  // camera.
  if (engine::physics::Rigidbody* body = Body()) body->isKinematic = true;
  if (camera != nullptr) transform().SetParent(&camera->transform(), true);
  if (useViewportPositioning) {
    // Starts from the tutorial offset, which Update then eases towards 0; yOffset is not used in
    // this mode.
    _currentYOffset = _tutorialModeYOffset;
    if (camera != nullptr) {
      _targetPosition = camera->ViewportToWorldPoint({0.5f, _currentYOffset, cameraDistance});
      transform().SetPosition(_targetPosition);
    }
  } else if (camera != nullptr) {
    // Here the distance runs along the camera's view, but yOffset is added on the vertical axis
    // whatever the camera's tilt.
    const engine::Transform& c = camera->transform();
    transform().SetPosition(c.localPosition + c.forward() * cameraDistance +
                            engine::Vec3(0.0f, yOffset, 0.0f));
  }
  // Each ball starts at a random rotation and turns to the same held pose, overshooting slightly
  // before it settles.
  transform().localRotation = engine::random::rotationUniform();
  engine::tween::LocalRotate(transform(), kHeldTurn, 1.0f).SetEase(engine::Ease::OutBack);
  transform().localScale = engine::Vec3(kHeldScale);
  _inHoldingState = true;
}

void ARBasketball::Update() {
  // Only the viewport mode needs placing each frame; otherwise the ball follows as the camera's
  // child.
  if (!_inHoldingState || !_lockToCamera) return;
  engine::Camera* camera = MainCamera();
  if (camera == nullptr) return;
  _targetPosition = camera->ViewportToWorldPoint({0.5f, _currentYOffset, _cameraDistance});
  transform().SetPosition(_targetPosition);
  // Moves a share of the remaining way each frame: at 0.02 s the share is 0.2, so -0.3 becomes
  // -0.24, then -0.192. The new offset is used in the next frame.
  _currentYOffset = glm::mix(_currentYOffset, 0.0f, static_cast<float>(engine::time::DeltaTime()) * 10.0f);
}

void ARBasketball::Launch(engine::Vec3 launchVelocity) {
  transform().localScale = engine::Vec3(kLaunchedScale);
  _inHoldingState = false;
  // Ends the turn started while holding, which would otherwise go on setting the rotation of a
  // ball in flight.
  engine::tween::Kill(gameObject());
  if (engine::physics::Rigidbody* body = Body()) {
    // Must come before the velocity, since a kinematic body is not moved by it.
    body->isKinematic = false;
    body->SetVelocity(launchVelocity);
  }
  transform().SetParent(nullptr, true);
  Play(sound_ids::kBasketballWhoosh);
}

void ARBasketball::ScoreUpdate() {
  ShowBasketFX();
  didScore = true;
  // Listeners run with didScore already set. Clearing the flags afterwards means another score
  // needs a fresh entry into the first volume.
  OnScoreUpdate.Raise(this);
  isPointCollider1Triggered = false;
  isPointCollider2Triggered = false;
}

void ARBasketball::ShowBoardFX() { ShowAt(boardFx, transform().position()); }
void ARBasketball::ShowBasketFX() { ShowAt(basketFx, transform().position()); }
void ARBasketball::ShowPuffFX() { ShowAt(puffFx, transform().position()); }
void ARBasketball::ShowExtraLifeFX() {
  if (extraLifeFx) extraLifeFx->ShowFXLocal(engine::Vec3(0.0f));
}

void ARBasketball::OnCollisionEnter(const engine::physics::Collision& collision) {
  const engine::GameObject* other = collision.gameObject;
  if (other != nullptr && other->CompareTag(names::kFloor)) {
    Play(sound_ids::kBasketballBounce);
    // The bounce sounds on every floor hit, but the event is raised only while didFireEvent is
    // false. The return keeps the thud for other surfaces.
    if (OnFloorCollide.HasListeners() && !didFireEvent) OnFloorCollide.Raise(this, Speed());
    return;
  }
  if (other != nullptr && other->CompareTag(names::kObstacle)) ShowBoardFX();
  Play(sound_ids::kBasketballThud);
}

void ARBasketball::OnTriggerEnter(engine::physics::Collider& other) {
  const engine::GameObject& go = other.gameObject();
  // A ball dropping through enters volume 1, then 2, and scores. One coming from below meets
  // volume 2 first, with the flag still unset, and does not.
  if (go.CompareTag(names::kPointCollider2) && isPointCollider1Triggered) ScoreUpdate();
  if (go.CompareTag(names::kPointCollider1)) isPointCollider1Triggered = true;
  if (go.CompareTag(names::kRim) && OnRimCollide.HasListeners()) OnRimCollide.Raise(this, Speed());
}

void ARBasketball::OnTriggerExit(engine::physics::Collider& other) {
  // Leaving the first volume cancels the attempt, so both must be occupied at once to score.
  if (other.gameObject().CompareTag(names::kPointCollider1)) isPointCollider1Triggered = false;
}

}  // namespace com::kelvane::glowtide
