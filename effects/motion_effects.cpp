/*
 * Time-driven motion for scene objects. The flight builds its path once in Start from the camera's
 * place at that moment, hands it to tweens, and Update stays idle until the completion callback
 * sets _isFinished. The sweep and the look-at work out a fresh rotation in each Update, and the
 * wobble is a plain value that its owner steps and reads. Phases and turn steps advance per frame,
 * while fades, curves and flights run on clock time.
 */
#include "effects/motion_effects.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bridge/zizedarurer.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/tween.hpp"

namespace com::kelvane::glowtide {

using engine::Vec3;

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr float kLookAhead = 0.001f;
const Vec3 kUp(0.0f, 1.0f, 0.0f);

float Now() { return static_cast<float>(engine::time::Time()); }

// Null when there is no main camera; callers then leave the object where it is.
engine::Transform* MainCamera() {
  engine::Camera* camera = engine::Camera::main();
  return camera != nullptr ? &camera->transform() : nullptr;
}

// A zero vector comes back as zero instead of dividing by its length, so an end point built from
// it falls on the camera itself.
Vec3 Normalised(const Vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : Vec3(0.0f);
}

// A Catmull-Rom path through `points` (the first is the start), each segment taking an equal share of t.
Vec3 CatmullRom(const std::vector<Vec3>& points, float t) {
  // Four points make three segments: t = 0.5 scales to 1.5, which is segment 1 at u = 0.5. At t =
  // 1 the index is held at the last segment with u = 1, which lands exactly on the final point.
  const int segments = static_cast<int>(points.size()) - 1;
  if (segments <= 0) return points.empty() ? Vec3(0.0f) : points.front();
  const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
  const int i = std::min(static_cast<int>(scaled), segments - 1);
  const float u = scaled - static_cast<float>(i);
  // Neighbours beyond either end repeat the end point, so the first and last segments need no
  // extra control points.
  const auto at = [&](int k) { return points[static_cast<std::size_t>(std::clamp(k, 0, segments))]; };
  const Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u * u +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u * u);
}

// The remainder takes the sign of the dividend.
float Wrap(float value) { return std::fmod(value, kTwoPi); }
}  // namespace

SineWobbler::SineWobbler(float fadeTime_, float increment_, const engine::render::AnimationCurve* fadeCurve_)
    : fadeTime(fadeTime_), increment(increment_), fadeCurve(fadeCurve_) {}

void SineWobbler::Start() {
  startTime = Now();
  sinValue = 0.0f;
  isActive = true;
}

// The phase steps by increment per call, so the default π/3 gives one full swing in six calls,
// while the fade is measured in seconds since Start. Wrapping keeps the phase small without
// changing its sine.
void SineWobbler::Update() {
  sinValue = Wrap(sinValue + increment);
  if (Now() - startTime > fadeTime) isActive = false;
}

// Without a curve the envelope falls linearly: with fadeTime 2, half a second in, the sine is
// scaled by 0.75. A curve is read over the same 0 to 1 share of the fade.
float SineWobbler::currentvalue() const {
  const float t = (Now() - startTime) / fadeTime;
  const float envelope = fadeCurve != nullptr ? fadeCurve->Evaluate(t) : 1.0f - t;
  return envelope * std::sin(sinValue);
}

void TravelToViewer::Start() {
  if (auto* tracker = Zizedarurer::Instance()) tracker->Track("RU Devo Interaction", {{"contentName", "RUDevo_blimpunlockdos"}});
  if (travelType == TravelTypes::WAVEY)
    TravelWavey();
  else if (travelType == TravelTypes::PROJECTILE)
    TravelProjectile();
}

void TravelToViewer::TravelWavey() {
  engine::Transform* cam = MainCamera();
  if (cam == nullptr) return;
  const Vec3 p0 = transform().position();
  const Vec3 d = (cam->position() - p0) + endDistance * cam->forward();
  // Left unnormalised, so its length is the horizontal distance covered by d and AmplitudeX acts
  // as a fraction of it: 0.1 over 5 units swings 0.5 to the side.
  const Vec3 side = glm::cross(d, kUp);
  auto points = std::make_shared<std::vector<Vec3>>();
  points->push_back(p0);
  // Each wave adds one crest at the middle of its share of the way, on alternating sides: two
  // waves give crests at 1/4 and 3/4. With zero waves the path is a straight line between start
  // and end.
  for (int i = 0; i < waves; ++i) {
    const float s = i % 2 == 0 ? AmplitudeX : -AmplitudeX;
    points->push_back(p0 + ((static_cast<float>(i) + 0.5f) / static_cast<float>(waves)) * d + s * side);
  }
  points->push_back(cam->position() - endDistance * Normalised(d));
  // The tween callbacks outlive this call, so the points are shared with them and the component is
  // held weakly; if it is destroyed in mid-flight the remaining steps do nothing.
  const engine::Weak<TravelToViewer> self(this);
  engine::tween::Value(0.0f, 1.0f, travelTime,
                       [self, points](float t) {
                         TravelToViewer* me = self.get();
                         if (me == nullptr) return;
                         const Vec3 here = CatmullRom(*points, t);
                         me->transform().SetPosition(here);
                         // Looking ahead along the path, turning only about the vertical.
                         Vec3 ahead = CatmullRom(*points, std::min(1.0f, t + kLookAhead)) - here;
                         ahead.y = 0.0f;
                         // At t = 1 the look-ahead is clamped to the current point and the
                         // difference is zero, so the last heading is kept. The same holds for a
                         // purely vertical stretch.
                         if (glm::length(ahead) > 0.0f) me->transform().SetRotation(engine::LookRotation(ahead));
                       })
      .SetEase(waveyEase)
      .SetTarget(gameObject())
      .OnComplete([self] {
        if (self) self->OnPathComplete();
      });
}

// Two legs of half the travel time each, the second started by the first one's completion. Both
// targets are fixed here, so a camera that moves during the flight is not followed.
void TravelToViewer::TravelProjectile() {
  engine::Transform* cam = MainCamera();
  if (cam == nullptr) return;
  const Vec3 p0 = transform().position();
  const Vec3 d = cam->position() - p0;
  const Vec3 apex = p0 + 0.5f * d + (cam->position().y + heightAboveCamera) * kUp;
  const Vec3 end = cam->position() - endDistance * Normalised(d);
  const float half = travelTime / 2.0f;
  const engine::Weak<TravelToViewer> self(this);
  engine::tween::Move(transform(), apex, half).OnComplete([self, end, half] {
    TravelToViewer* me = self.get();
    if (me == nullptr) return;
    engine::tween::Move(me->transform(), end, half).SetEase(engine::Ease::InCubic).OnComplete([self] {
      if (self) self->OnPathComplete();
    });
  });
}

void TravelToViewer::OnPathComplete() {
  engine::log::Info("Path Complete");
  _isFinished = true;
}

void TravelToViewer::Update() {
  if (!_isFinished || !hoverWhenFinished) return;
  engine::Transform* cam = MainCamera();
  if (cam == nullptr) return;
  const Vec3 goal = cam->position() + endDistance * cam->forward();
  // A share of the remaining gap, not a speed: the default 0.2 at 60 frames a second closes about
  // 0.3% of it per frame. The clamp below stops a long frame from overshooting the goal.
  const float f = hoverLerpTimeModifier * static_cast<float>(engine::time::DeltaTime());
  transform().SetPosition(glm::mix(transform().position(), goal, std::clamp(f, 0.0f, 1.0f)));
}

void RotateAroundScreen::Start() { startTime = Now(); }

void RotateAroundScreen::Update() {
  sinVal = Wrap(sinVal + sinInc);
  // Time is held at totalTime, so the curve's final value stays in force afterwards.
  const float e = spinSeed.Evaluate(std::min(Now() - startTime, totalTime) / totalTime);
  const float a = std::sin(sinVal) * e * imaginaryWidth;
  const float r = a * kPi / 180.0f;
  // Since cos(r + π) is −cos r, pitch is 25·(1 − cos r) and never negative, while yaw swings both
  // ways. A 30 degree swing gives a pitch of about 3.3 and a yaw of 10.
  transform().SetLocalEulerAngles(Vec3(25.0f * std::cos(r + kPi) + 25.0f, 20.0f * std::sin(r), 0.0f));
}

void SmoothLookAt::Update() {
  if (!doRotation) return;
  engine::Transform* t = useCameraAsTargetInstead ? MainCamera() : (target ? &target->transform() : nullptr);
  if (t == nullptr) return;
  const Vec3 direction = t->position() - transform().position() + offset;
  // A zero direction has no look rotation, so the current one stays.
  if (glm::length(direction) <= 0.0f) return;
  const engine::Quat from = transform().rotation();
  const engine::Quat to = engine::LookRotation(direction);
  // Turned toward the look rotation by at most rotateSpeed degrees this frame.
  const float cosHalf = std::min(1.0f, std::fabs(glm::dot(from, to)));
  // A quaternion and its negative are the same rotation, hence the absolute dot product, and the
  // cap at 1 keeps rounding from making acos return NaN. With 10 degrees to go and rotateSpeed
  // 0.5, the slerp below takes a 0.05 share.
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  if (angle <= 0.0f) return;
  transform().SetRotation(glm::slerp(from, to, std::min(1.0f, rotateSpeed / angle)));
}

}  // namespace com::kelvane::glowtide
