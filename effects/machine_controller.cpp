/*
 * Drives a slime machine that drops in, opens its streams and then spins at a speed set by a
 * slider. Start tweens the body down and its completion calls Landed, which turns on drawing,
 * shadows and floor, opens each stream and slides the control in; further completions start the
 * particles and set sliderIsVisible. Meanwhile Update turns the slider value into rotation, hum
 * pitch, wobble and the crossed-stream spray, and eases a released slider back to zero.
 */
#include "effects/machine_controller.hpp"

#include <cmath>
#include <string>

#include "effects/slime_lighting.hpp"
#include "effects/slime_tube.hpp"
#include "effects/spray_path.hpp"
#include "engine/log.hpp"
#include "engine/render/lighting.hpp"
#include "engine/tween.hpp"

namespace com::kelvane::glowtide {

using engine::Vec2;
using engine::Vec3;

namespace {
// Used both as length and as delay of the drop tweens, so body and shadow start after 1 second and
// finish together at 2.
constexpr float kDropTime = 1;
constexpr float kShadowScale = 7;
constexpr float kStreamOpenTime = 0.35f;
constexpr float kSliderInTime = 0.7f;
constexpr float kSliderInDelay = 0.25f;
using slime::SceneLight;
}  // namespace

// The pitch rises linearly from kRestPitch at standstill to twice that at maxSpeed. A zero
// maxSpeed gives the rest pitch instead of a division by zero.
float MachineController::HumPitch(float velocity, float maxSpeed) {
  return maxSpeed != 0.0f ? velocity / maxSpeed * kRestPitch + kRestPitch : kRestPitch;
}

void MachineController::Start() {
  if (engine::Light* light = SceneLight()) light->transform().SetLocalEulerAngles(Vec3(90, 0, 0));
  if (auto* slider = speedControl.get()) sliderRect = engine::ui::RectTransform::Of(slider->gameObject());
  defaultPos = kDefaultSliderPos;
  engine::log::Info("Anchored Position: (" + std::to_string(defaultPos.x) + ", " + std::to_string(defaultPos.y) + ")");
  if (auto* base = sprinklerBase.get()) defaultBasePos = base->transform().position();
  // The clip height is written to the shared material of the first spout, so it reaches every
  // renderer using that material and stays set on it.
  if (!spouts.empty() && spouts.front())
    if (auto* renderer = spouts.front()->gameObject().GetComponent<engine::render::Renderer>();
        renderer && renderer->sharedMaterial())
      renderer->sharedMaterial()->SetFloat("_ClipPos", transform().position().y);
  if (auto* shadow = machineShadow.get())
    engine::tween::LocalScale(shadow->transform(), kShadowScale, kDropTime)
        .SetEase(engine::Ease::OutBounce)
        .SetDelay(kDropTime);
  if (auto* body = machineRootTransform.get()) {
    // The completion can fire after the machine is gone, so it holds a weak reference and checks
    // it first.
    const engine::Weak<MachineController> self(this);
    engine::tween::LocalMove(body->transform(), Vec3(0, kLandedHeight, 0), kDropTime)
        .SetEase(engine::Ease::OutBounce)
        .SetDelay(kDropTime)
        .OnComplete([self] {
          if (self) self->Landed();
        });
  }
}

// The machine-wide steps repeat once per spout, as the content was authored.
void MachineController::Landed() {
  const engine::Weak<MachineController> self(this);
  for (auto& weak : spouts) {
    SprayPath* spout = weak.get();
    if (!spout) continue;
    StartMeshDrawing();
    if (engine::Light* light = SceneLight()) engine::render::SetShadows(*light, engine::render::LightShadows::Hard);
    const engine::Weak<SprayPath> stream(spout);
    // Runs endPos from its present value to 1. The stream is held weakly, as the setter is called
    // over many frames.
    engine::tween::Value(spout->endPos, 1.0f, kStreamOpenTime, [stream](float v) {
      if (stream) stream->endPos = v;
    })
        .SetEase(engine::Ease::InQuart)
        .SetTarget(spout->gameObject())
        .OnComplete([self] {
          if (self) self->StartParticles();
        });
    if (auto* rect = sliderRect.get())
      engine::tween::AnchorPosX(*rect, kDefaultSliderPos.x, kSliderInTime)
          .SetDelay(kSliderInDelay)
          .SetEase(engine::Ease::OutQuart)
          .OnComplete([self] {
            if (self) self->sliderIsVisible = true;
          });
    if (auto* floor = fakeFloor.get()) floor->SetActive(true);
  }
}

// Switches on the mesh of every spout at once and plays the one particle system that goes with
// drawing, if the spout has that many.
void MachineController::StartMeshDrawing() {
  for (auto& weak : spouts)
    if (SprayPath* spout = weak.get()) {
      spout->meshDrawActive = true;
      if (static_cast<int>(spout->particleSystems.size()) > SprayPath::kDrawingParticleSystem)
        if (auto* p = spout->particleSystems[SprayPath::kDrawingParticleSystem].get()) p->Play();
    }
}

void MachineController::StartParticles() {
  for (auto& weak : spouts)
    if (SprayPath* spout = weak.get()) spout->StartParticles();
}

// Moves the velocity towards the slider's target by one fixed step a call, clamped so it cannot
// overshoot: from 4.9 with a step of 0.2 and a target of 5 it becomes 5, not 5.1. The velocity is
// then added to the angle as degrees per call.
void MachineController::UpdateSpeed(float sliderValue) {
  targetVelocity = sliderValue * maxSpeed;
  if (currentVelocity < targetVelocity)
    currentVelocity = std::min(currentVelocity + accelerationSpeed, targetVelocity);
  else if (currentVelocity > targetVelocity)
    currentVelocity = std::max(currentVelocity - deccelerationSpeed, targetVelocity);
  currentRotation += currentVelocity;
  if (auto* audio = audioSource.get()) audio->pitch = HumPitch(currentVelocity, maxSpeed);
  if (auto* head = spinner.get()) head->transform().SetLocalEulerAngles(Vec3(-90, 0, currentRotation));
}

// Sine and cosine of one phase move the slider in a circle around defaultPos, with a radius of v *
// maxWobble. The base follows at 1/300 of that, so 30 units of slider offset become 0.1. At v = 0
// both rest at their centre.
void MachineController::UpdateWobble(float v) {
  sinVal = slime::AdvancePhase(sinVal, wobbleSpeed);
  const Vec2 wobble(std::sin(sinVal) * v * maxWobble, std::cos(sinVal) * v * maxWobble);
  if (auto* rect = sliderRect.get()) rect->SetAnchoredPosition(defaultPos + wobble);
  if (auto* base = sprinklerBase.get()) base->transform().localPosition = Vec3(wobble.x / 300.0f, 0, wobble.y / 300.0f);
}

void MachineController::UpdateCrossedStream() {
  // currentRotation is never wrapped, so it is reduced here: 725 becomes 5, and -30 counts as 30.
  const float a = std::fmod(std::abs(currentRotation), 360.0f);
  const bool inside = a >= kCrossedFrom && a <= kCrossedTo;
  // Play and Stop are called only on entering and leaving the range; crossedStreamOn remembers the
  // side.
  if (inside && !crossedStreamOn) {
    if (auto* spray = crossedStreamSpray.get()) spray->Play();
    crossedStreamOn = true;
  } else if (!inside && crossedStreamOn) {
    if (auto* spray = crossedStreamSpray.get()) spray->Stop();
    crossedStreamOn = false;
  }
}

void MachineController::Update() {
  engine::ui::Slider* slider = speedControl.get();
  UpdateSpeed(slider ? slider->value() : 0.0f);
  // Held back until the slide-in has finished, because the wobble sets the slider's position each
  // frame and would override that tween.
  if (sliderIsVisible) UpdateWobble(slider ? slider->value() : 0.0f);
  UpdateCrossedStream();
  if (isReturning && slider) {
    const float v = slider->value() * kReturnFactor;
    // Multiplying alone would only creep towards zero, so a small enough value is set to 0, which
    // also ends the return.
    if (v <= kReturnSnap) {
      slider->SetValue(0);
      isReturning = false;
    } else {
      slider->SetValue(v);
    }
  }
}

// Only raises the flag; Update then shrinks the slider frame by frame until it snaps to zero or
// CancelControllerRelease clears the flag.
void MachineController::ReleaseController() {
  engine::log::Info("RELEASE CONTROLLER");
  isReturning = true;
}

void MachineController::CancelControllerRelease() { isReturning = false; }

// Puts the scene light at a fixed angle without shadows, undoing Start and Landed by set values
// and not by saved ones.
void MachineController::OnDestroy() {
  if (engine::Light* light = SceneLight()) {
    engine::render::SetShadows(*light, engine::render::LightShadows::None);
    light->transform().SetLocalEulerAngles(Vec3(50, -30, 0));
  }
}

}  // namespace com::kelvane::glowtide
