/*
 * Carries a kick from the slider to the ball's end, mostly through the FootballEvents hubs. A
 * slider release sends its value out, and the launcher turns it into the aim point's height. A
 * ballForce event then detaches the waiting ball, hands it direction and power, and schedules the
 * next one. The ball flies by its own Update, and its first contact with ground or gate costs a
 * life. Balls appear only while Common::currentState is balling, and kicks count only while
 * Common::isTimer is set. The destroyBalls event clears balls and aim point alike.
 */
#include "games/football/ball.hpp"

#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/football/football_common.hpp"

namespace FootballGame {

using engine::GameObject;
using engine::Vec3;
using Events = FootballEvents<>;

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ---- SliderDrag ----

void SliderDrag::OnEnable() {
  slider = gameObject().GetComponent<engine::ui::Slider>();
  if (previousShotPoint) previousShotPoint->SetActive(false);
  listening_.Add(FootballEvents<bool>::allowInput, *this, "UpdateSlider",
                 [this](bool v) { UpdateSlider(v); });
}

void SliderDrag::OnDisable() { listening_.RemoveAll(); }

void SliderDrag::Start() { InitWidth(); }

// Without a slider the bar counts as lying flat.
bool SliderDrag::Upright() const {
  using Direction = engine::ui::Slider::Direction;
  return slider && (slider->direction == Direction::BottomToTop || slider->direction == Direction::TopToBottom);
}

// Half of 95% of the length, so the marker stops short of both ends: a bar 200 long gives 95, and
// the marker runs from -95 to 95.
void SliderDrag::InitWidth() {
  if (auto* rect = engine::ui::RectTransform::Of(gameObject()))
    widthHalf = (Upright() ? rect->rect().height : rect->rect().width) * 0.95f * 0.5f;
}

void SliderDrag::UpdateSlider(bool value) {
  if (!slider) slider = gameObject().GetComponent<engine::ui::Slider>();
  // Kept apart from the slider's own flag because OnPointerUp checks it before it reports a shot.
  accepting_ = value;
  if (slider) slider->interactable = value;
}

void SliderDrag::OnPointerUp(engine::ui::PointerEventData& /*data*/) {
  if (!accepting_ || !slider) return;
  engine::log::Info("Sliding finished");
  const float value = slider->value();
  FootballEvents<float>::EndSliderInput(value);
  SetPreviousShotPoint(value);
}

// Expects a value from 0 to 1, as Lerp does not clamp. With widthHalf 95, a value of 0.75 lands at
// -95 + 190 × 0.75 = 47.5 from the middle. The value is remembered so that Relayout can place the
// marker again.
void SliderDrag::SetPreviousShotPoint(float value) {
  if (!previousShotPoint) return;
  lastShot_ = value;
  previousShotPoint->SetActive(true);
  const float along = Lerp(-widthHalf, widthHalf, value);
  const engine::Vec2 at = Upright() ? engine::Vec2(0.0f, along) : engine::Vec2(along, 0.0f);
  if (auto* rect = engine::ui::RectTransform::Of(*previousShotPoint))
    rect->SetAnchoredPosition(at);
  else
    previousShotPoint->transform().localPosition = Vec3(at, 0.0f);
}

void SliderDrag::Relayout() {
  InitWidth();
  // Placing the marker also activates it, so a hidden one is left alone here.
  if (previousShotPoint && previousShotPoint->activeSelf()) SetPreviousShotPoint(lastShot_);
}

void SliderDrag::OnValueChanged() {
  if (!sliderIcon || !slider) return;
  sliderIcon->transform().localScale = Vec3(Lerp(1.0f, 1.4f, slider->value()));
}

// ---- BallLauncher ----

void BallLauncher::OnEnable() {
  listening_.Add(FootballEvents<float>::endSliderInput, *this, "SetDirection",
                 [this](float v) { SetDirection(v); });
  listening_.Add(FootballEvents<float>::ballForce, *this, "OnEndSwipe", [this](float p) { OnEndSwipe(p); });
}

void BallLauncher::OnDisable() { listening_.RemoveAll(); }

// The waiting ball and the aim point hang under the camera, outside the game's object.
void BallLauncher::OnDestroy() { Events::DestroyBallsAction(); }

// The camera comes first because aim point and ball are both created as its children, and neither
// is made without it. A ball already kicked is not touched, since OnEndSwipe has let go of it.
void BallLauncher::Init() {
  GetCamera();
  // A second start replaces the aim point and the ball it left waiting.
  if (directionTrans) engine::World::DestroyImmediate(directionTrans.get());
  SetUpDirectionPoint();
  if (ballRgb) {
    engine::log::Info("BallLauncher: removing the ball left waiting");
    engine::World::DestroyImmediate(&ballRgb->gameObject());
    ballRgb.reset();
  }
  InstantiateBall();
}

void BallLauncher::GetCamera() {
  engine::Camera* main = engine::Camera::main();
  cam = main;
  cameraTrans = main != nullptr ? &main->gameObject() : nullptr;
  if (main == nullptr) engine::log::Error("BallLauncher: no main camera");
}

void BallLauncher::SetUpDirectionPoint() {
  if (!cameraTrans) return;
  GameObject* point = engine::Templates::Instantiate(directionTemplate, cameraTrans.get());
  if (point == nullptr) {
    engine::log::Error("BallLauncher: no aim-point template " + directionTemplate);
    return;
  }
  directionTrans = point;
  point->SetActive(true);
  // Replaces the default height of 0.6 with the lowest one, 0.5.
  SetDirection(0.0f);
}

// Only the height follows the slider: 0 gives 0.5, 0.5 gives 0.7 and 1 gives 0.9. The result is
// stored even when there is no aim point to move.
void BallLauncher::SetDirection(float value) {
  balldirection.y = Lerp(0.5f, 0.9f, value);
  if (directionTrans) directionTrans->transform().localPosition = balldirection;
}

// Blends the two spawn positions by field of view, holding the end positions outside camFoV. At
// 47.5 degrees t is 0.5, giving (0, -0.0535, 0.1515). camFoV.x must stay below camFoV.y, or the
// division fails.
Vec3 BallLauncher::GetBallPosition(const engine::Camera& camera) const {
  const float f = std::clamp(camera.fieldOfView, camFoV.x, camFoV.y);
  const float t = (f - camFoV.x) / (camFoV.y - camFoV.x);
  return ballSpawnPos_35 + (ballSpawnPos_60 - ballSpawnPos_35) * t;
}

void BallLauncher::InstantiateBall() {
  if (Common::currentState != State::balling || !cameraTrans || !cam) return;
  GameObject* ball = engine::Templates::Instantiate(ballTemplate, cameraTrans.get());
  if (ball == nullptr) {
    engine::log::Error("BallLauncher: no ball template " + ballTemplate);
    return;
  }
  auto* body = ball->GetComponent<engine::physics::Rigidbody>();
  // A ball without a rigidbody leaves this empty, and OnEndSwipe then ignores the kick.
  ballRgb = body;
  ball->SetActive(true);
  if (body != nullptr) {
    // Kinematic and weightless, the ball hangs under the camera until OnEndSwipe and
    // BallController undo these two settings.
    body->isKinematic = true;
    body->useGravity = false;
  }
  ball->transform().localPosition = GetBallPosition(*cam);
  ball->transform().SetLocalEulerAngles(ballSpawnRot);
}

void BallLauncher::OnEndSwipe(float power) {
  if (!Common::isTimer || !ballRgb || !cameraTrans || !directionTrans) return;
  engine::physics::Rigidbody* body = ballRgb.get();
  // Letting go here makes a second ballForce do nothing until the next ball is waiting.
  ballRgb.reset();
  FootballEvents<bool>::AllowInput(false);
  body->isKinematic = false;
  body->collisionDetectionMode = engine::physics::CollisionDetectionMode::Continuous;
  const Vec3 direction = directionTrans->transform().position() - cameraTrans->transform().position();
  GameObject& ball = body->gameObject();
  // Set before the ball leaves the camera, so the angles are relative to the camera.
  ball.transform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  ball.transform().SetParent(nullptr, true);
  Events::KickBallAudio();
  // Every enabled ball hears this, including the one being kicked, so it must come before
  // InitBallFly turns this ball's trail on.
  Events::HideTrailAction();
  if (auto* flight = ball.GetComponent<BallController>())
    flight->InitBallFly(true, glm::length(direction) > 0.0f ? glm::normalize(direction) : direction, power);
  if (kickSprite) kickSprite->SetActive(true);
  StartRoutine(NextBall(), "NextBall");
}

// Input comes back after the delay even if the state has changed and no ball was made.
engine::Routine BallLauncher::NextBall() {
  co_await engine::WaitForSeconds(setBallDelay);
  InstantiateBall();
  FootballEvents<bool>::AllowInput(true);
}

// ---- BallController ----

void BallController::OnEnable() {
  _animator = gameObject().GetComponent<engine::render::Animator>();
  _meshRenderer = gameObject().GetComponent<engine::render::MeshRenderer>();
  _rigidbody = gameObject().GetComponent<engine::physics::Rigidbody>();
  trailRenderer = gameObject().GetComponentInChildren<engine::render::TrailRenderer>(true);
  // Hides the trail at once, and again after trailHideDelay.
  trailRoutine_ = StartRoutine(ShowTrail(false), "ShowTrail");
  listening_.Add(Events::destroyBalls, *this, "SelfDestroy", [this] { SelfDestroy(); });
  listening_.Add(Events::hideTrail, *this, "HideTrail", [this] { HideTrail(); });
  if (_animator) _animator->SetEnabled(false);
}

void BallController::OnDisable() { listening_.RemoveAll(); }

void BallController::InitBallFly(bool fly, Vec3 direction, float power) {
  if (!fly) {
    engine::log::Info("BallController InitBallFly: no flight");
    return;
  }
  std::ostringstream text;
  text << "VEL: (" << direction.x << ", " << direction.y << ", " << direction.z << ")";
  engine::log::Info(text.str());
  _vel = direction;
  _power = power;
  if (_rigidbody) _rigidbody->AddTorque(Vec3(25.0f, 0.0f, 0.0f), engine::physics::ForceMode::Impulse);
  // The routine begun in OnEnable would otherwise hide the trail in mid-flight when its delay ran
  // out.
  StopRoutine(trailRoutine_);
  trailRoutine_ = StartRoutine(ShowTrail(true), "ShowTrail");
  isMoving = true;
  // The lifetime counts from the kick, whether or not the ball hits something.
  engine::World::Destroy(&gameObject(), selfDestroyTime);
}

// Flies in two phases. While _timer lasts, the velocity is rewritten each frame, so the ball goes
// straight at _velCoeff times the direction. Then gravity comes on, one impulse scaled by _power
// is added, and physics takes over. With frames of 0.1 s, 0.27 falls to 0.17, 0.07 and -0.03, so
// the fourth Update gives the impulse.
void BallController::Update() {
  if (!isMoving || !_rigidbody) return;
  if (_timer > 0.0f) {
    _rigidbody->SetVelocity(_vel * _velCoeff);
    _timer -= static_cast<float>(engine::time::DeltaTime());
    return;
  }
  _rigidbody->useGravity = true;
  _rigidbody->AddForce(_vel * _power, engine::physics::ForceMode::Impulse);
  isMoving = false;
}

void BallController::StartFadeOut() {
  // Each ball gets its own copy, so a change to its material does not reach fadeOutMat or other
  // balls.
  if (_meshRenderer && fadeOutMat)
    _meshRenderer->SetMaterials({std::make_shared<engine::render::Material>(*fadeOutMat)});
  if (_animator) _animator->SetEnabled(true);
}

engine::Routine BallController::ShowTrail(bool value) {
  if (trailRenderer) trailRenderer->gameObject().SetActive(value);
  co_await engine::WaitForSeconds(trailHideDelay);
  HideTrail();
}

void BallController::HideTrail() {
  if (trailRenderer) trailRenderer->gameObject().SetActive(false);
}

void BallController::SelfDestroy() {
  engine::log::Info("BallController SelfDestroy");
  engine::World::Destroy(&gameObject());
}

// Ground and gate are told by words within the object's name; other contacts are ignored. The fade
// may be started again by later hits, but gotGate lets only the first one take a life, and none if
// GetGate was called before.
void BallController::OnCollisionEnter(const engine::physics::Collision& collision) {
  if (collision.gameObject == nullptr) return;
  if (!Names::Has(*collision.gameObject, Names::GROUND_NAME) &&
      !Names::Has(*collision.gameObject, Names::GATE_NAME))
    return;
  StartFadeOut();
  if (gotGate) return;
  gotGate = true;
  Common::TakeDamage();
}

// ---- Aim point and kick marker ----

void BallDirection::OnEnable() {
  listening_.Add(Events::destroyBalls, *this, "SelfDestroy",
                 [this] { engine::World::Destroy(&gameObject()); });
}

void BallDirection::OnDisable() { listening_.RemoveAll(); }

void KickBallSprite::OnEnable() {
  // Hiding the object also disables this component and drops the listener; the launcher's
  // SetActive(true) adds it again through OnEnable.
  listening_.Add(FootballEvents<float>::ballForce, *this, "ObjectDisable",
                 [this](float) { gameObject().SetActive(false); });
}

void KickBallSprite::OnDisable() { listening_.RemoveAll(); }

}  // namespace FootballGame
