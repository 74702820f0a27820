/*
 * Turns the object by the finger's movement since the last frame. Update switches the collider,
 * polls it for a press and, while isMouseDown holds, passes the offset from touchReference to
 * RotateWithVector. The start of a reposition clears isMouseDown, so one finger does not both turn
 * and move the object.
 */
#include "ar/ar_object_rotator.hpp"

#include "ar/ar_object_pinch_scaler.hpp"
#include "ar/ar_object_repositioner.hpp"
#include "engine/input.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::ar {

using utils::ScreenUtils;

ARObjectRotator::ARObjectRotating ARObjectRotator::OnARObjectRotating;

engine::Vec2 SingleTouchOrMouse() {
  return engine::input::TouchCount() == 1 ? engine::input::GetTouch(0).position : engine::input::MousePosition();
}

void ARObjectRotator::Awake() {
  colider = gameObject().GetComponent<engine::physics::Collider>();
  if (colider) colider->SetEnabled(false);
  dragStartConnection_ = ARObjectRepositioner::OnDragStart.Connect([this] { OnRepositionStart(); });
}

void ARObjectRotator::OnPointerDown() {
  if (ScreenUtils::IsPointerOverUIObject()) return;
  touchReference = SingleTouchOrMouse();
  isMouseDown = true;
}

void ARObjectRotator::Update() {
  // Set before the poll, because a press counts only on an enabled collider.
  if (colider) colider->SetEnabled(TakesTouches());
  switch (pointer_.Poll(colider.get())) {
    case ColliderPointer::Notice::Down: OnPointerDown(); break;
    case ColliderPointer::Notice::Up: OnPointerUp(); break;
    case ColliderPointer::Notice::None: break;
  }
  if (!colider || !colider->enabled() || !isMouseDown || ScreenUtils::IsPointerOverUIObject()) return;
  // Two fingers belong to the pinch, so turning stops until a new press, even if one finger stays
  // down.
  if (engine::input::TouchCount() > 1) {
    isMouseDown = false;
    return;
  }
  const engine::Vec2 p = SingleTouchOrMouse();
  touchOffset = p - touchReference;
  RotateWithVector(touchOffset);
  // Moving the reference makes each offset a single frame's step; otherwise the whole drag would
  // be applied again every frame.
  touchReference = p;
  DispatchOnARObjectRotating();
}

void ARObjectRotator::RotateWithVector(engine::Vec2 offset) {
  // Both turns go about the object's own position, so it stays in place. At a sensitivity of 0.3
  // an offset of (100, 50) gives -30 about world up and 15 about the camera's right axis; without
  // a camera the second turn is left out.
  const engine::Vec3 at = transform().position();
  if (hasHorizontalRotation) transform().RotateAround(at, engine::Vec3(0, 1, 0), -(offset.x * rotationSensitivity));
  if (!hasVerticalRotation) return;
  auto* app = utils::ApplicationController::Instance();
  if (engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr)
    transform().RotateAround(at, camera->transform().right(), offset.y * rotationSensitivity);
}

void ARObjectRotator::DispatchOnARObjectRotating() {
  if (OnARObjectRotating.HasListeners()) OnARObjectRotating.Raise();
}

}  // namespace com::kelvane::ar
