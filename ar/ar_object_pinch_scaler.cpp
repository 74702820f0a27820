/*
 * Scales content by a two-finger pinch. Init takes the limits and the sensitivity from the record
 * or, without one, from the current scale. Update measures the pinch each frame and starts
 * ApplyScale with the clamped result, which sets the scale at once and, a frame later, stores it
 * for the session and raises the event. The collider doubles as the switch: while it is off,
 * pinches are ignored.
 */
#include "ar/ar_object_pinch_scaler.hpp"

#include <glm/geometric.hpp>

#include "ar/ar_sticker.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/utils/float_utils.hpp"

namespace com::kelvane::ar {

using utils::FloatUtils;
using utils::State;

ARObjectPinchScaler::ARObjectScaled ARObjectPinchScaler::OnARObjectScaled;

bool TakesTouches() {
  auto* machine = utils::StateMachine::Loaded();
  // With no state machine loaded, no state accepts touches.
  if (machine == nullptr) return false;
  const State s = machine->currentState();
  return s == State::Stickers || s == State::Sticker || s == State::PictureEnd;
}

void ARObjectPinchScaler::Awake() {
  colider = gameObject().GetComponent<engine::physics::Collider>();
  if (colider) colider->SetEnabled(false);
}

void ARObjectPinchScaler::Init() {
  const float scaleX = transform().localScale.x;
  if (meta) {
    // A limit the record leaves out falls back to the scale at hand; a scale of 0 (a 2D sticker before its
    // intro) is no limit: the limits found before, else the record's initial scale, stand instead.
    const float initial = FloatUtils::GetValueIfNotZero(meta->scaleInit, 1.0f);
    // With a scale at hand of 0, an earlier limit of 0.3 is kept; were that 0 too, the record's
    // initial scale would serve.
    const float fallbackMin = FloatUtils::GetValueIfNotZero(scaleX, FloatUtils::GetValueIfNotZero(scaleMin, initial));
    const float fallbackMax = FloatUtils::GetValueIfNotZero(scaleX, FloatUtils::GetValueIfNotZero(scaleMax, initial));
    scaleMin = FloatUtils::GetValueIfNotZero(meta->scaleMin, fallbackMin);
    scaleMax = FloatUtils::GetValueIfNotZero(meta->scaleMax, fallbackMax);
    scaleSensitivity = initial * scaleIncrementRate;
    return;
  }
  // Without a record the range follows the current scale: 2 gives limits of 1 and 4 and a
  // sensitivity of 0.2.
  scaleMin = 0.5f * scaleX;
  scaleMax = 2.0f * scaleX;
  scaleSensitivity = 0.1f * scaleX;
}

void ARObjectPinchScaler::InitWithBundleMeta(const com::kelvane::glowtide::BundleMetaRef& data) {
  meta = data;
  Init();
}

void ARObjectPinchScaler::Update() {
  // An object without a parent takes touches in every state.
  if (colider) colider->SetEnabled(TakesTouches() || transform().parent() == nullptr);
  if (!colider || !colider->enabled()) return;
  isScaling = false;
  using engine::input::TouchPhase;
  if (engine::input::TouchCount() != 2) return;
  const engine::input::Touch a = engine::input::GetTouch(0);
  const engine::input::Touch b = engine::input::GetTouch(1);
  // A finger that has just landed has no movement to measure yet.
  if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) return;
  // Position minus delta is where a finger was before. Fingers going from 100 to 120 apart give
  // -20, and subtracting that below enlarges the object, given a positive correction and
  // sensitivity.
  const float previous = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  const float delta = (previous - glm::length(a.position - b.position)) * scalePinchSensitivityCorrection;
  isScaling = true;
  engine::Vec3 scale = transform().localScale - engine::Vec3(delta) * scaleSensitivity;
  // Only x is tested, and a limit that is hit sets all three axes alike.
  if (scale.x < scaleMin) scale = engine::Vec3(scaleMin);
  if (scale.x > scaleMax) scale = engine::Vec3(scaleMax);
  StartRoutine(ApplyScale(scale), "ApplyScale");
}

engine::Routine ARObjectPinchScaler::ApplyScale(engine::Vec3 scale) {
  transform().localScale = scale;
  co_await engine::NextFrame{};
  com::kelvane::glowtide::ARSticker::StickerSessionScale = scale.x;
  DispatchOnARObjectScaled(scale);
}

void ARObjectPinchScaler::DispatchOnARObjectScaled(engine::Vec3 scale) {
  if (OnARObjectScaled.HasListeners()) OnARObjectScaled.Raise(scale);
}

}  // namespace com::kelvane::ar
