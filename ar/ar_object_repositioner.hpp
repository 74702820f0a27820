#pragma once
// Moves the placed object over the floor: a finger held still on it for half a second enters Reposition
// and streams its positions, which the anchor controller turns into new anchors.
#include "ar/collider_pointer.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/physics/physics.hpp"

namespace com::kelvane::ar {

class ARObjectRepositioner : public engine::Component {
 public:
  using DragTo = engine::Event<engine::Vec2>;
  using DragStart = engine::Event<>;
  using DragEnd = engine::Event<>;

  engine::Vec2 touchReference{0.0f};
  engine::Vec2 touchHoldReference{0.0f};
  bool isMouseDown = false;
  static DragTo OnDragTo;
  static DragStart OnDragStart;
  static DragEnd OnDragEnd;
  bool isHolding = false;
  float holdTrigger = 0.5f;
  float holdTime = 0.0f;
  float holdOffsetMin = 10.0f;

  void StartReposition();
  void ResetTouchAndHold();
  void OnPointerDown();
  void OnPointerUp();
  void DispatchOnDragTo(engine::Vec2 position);
  void DispatchOnDragStart();
  void DispatchOnDragEnd();

 protected:
  void Update() override;

 private:
  ColliderPointer pointer_;
};

}  // namespace com::kelvane::ar
