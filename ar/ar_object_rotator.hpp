#pragma once
// Turns the placed object while one finger that went down on it drags: about world up by the horizontal
// movement, about the camera's right axis by the vertical one.
#include "ar/collider_pointer.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/physics/physics.hpp"

namespace com::kelvane::ar {

class ARObjectRotator : public engine::Component {
 public:
  using ARObjectRotating = engine::Event<>;

  bool hasHorizontalRotation = true;
  bool hasVerticalRotation = true;
  float rotationSensitivity = 0.3f;
  engine::Weak<engine::physics::Collider> colider;
  engine::Vec2 touchReference{0.0f};
  engine::Vec2 touchOffset{0.0f};
  bool isMouseDown = false;
  static ARObjectRotating OnARObjectRotating;

  void RotateWithVector(engine::Vec2 offset);
  void OnRepositionStart() { isMouseDown = false; }
  void OnPointerDown();
  void OnPointerUp() { isMouseDown = false; }
  void DispatchOnARObjectRotating();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override { dragStartConnection_.Reset(); }

 private:
  ColliderPointer pointer_;
  engine::Connection dragStartConnection_;
};

// The pointer: the single touch's position when exactly one finger is down, else the mouse position.
engine::Vec2 SingleTouchOrMouse();

}  // namespace com::kelvane::ar
