/*
 * Turns a still press on the object's collider into a stream of drag positions. Update polls the
 * pointer first, then either runs the hold timer or, once isHolding is set, sends the position on.
 * A press over the UI never sets isMouseDown, so nothing follows from it until the next press.
 */
#include "ar/ar_object_repositioner.hpp"

#include <glm/geometric.hpp>

#include "ar/ar_object_rotator.hpp"
#include "engine/input.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::ar {

using utils::ScreenUtils;
using utils::State;
using utils::StateMachine;

ARObjectRepositioner::DragTo ARObjectRepositioner::OnDragTo;
ARObjectRepositioner::DragStart ARObjectRepositioner::OnDragStart;
ARObjectRepositioner::DragEnd ARObjectRepositioner::OnDragEnd;

void ARObjectRepositioner::OnPointerDown() {
  if (ScreenUtils::IsPointerOverUIObject()) return;
  isMouseDown = true;
  isHolding = false;
  holdTime = 0.0f;
  touchReference = touchHoldReference = SingleTouchOrMouse();
}

void ARObjectRepositioner::OnPointerUp() {
  // A plain tap ends here too, so the state steps back only if a drag entered Reposition. The end
  // event goes out either way, and listeners can get it without a start.
  if (auto* machine = StateMachine::Loaded())
    if (machine->IsCurrentState(State::Reposition)) machine->ChangeToPreviousState();
  isMouseDown = false;
  isHolding = false;
  DispatchOnDragEnd();
}

void ARObjectRepositioner::StartReposition() {
  // The rotator listens to this event and drops its own press, so the finger that now moves the
  // object no longer turns it.
  DispatchOnDragStart();
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(State::Reposition);
  isHolding = true;
}

void ARObjectRepositioner::ResetTouchAndHold() {
  isMouseDown = false;
  holdTime = 0.0f;
}

void ARObjectRepositioner::Update() {
  switch (pointer_.Poll(gameObject().GetComponent<engine::physics::Collider>())) {
    case ColliderPointer::Notice::Down: OnPointerDown(); break;
    case ColliderPointer::Notice::Up:
      OnPointerUp();
      return;
    case ColliderPointer::Notice::None: break;
  }
  if (!isMouseDown) return;
  if (!isHolding) {
    if (ScreenUtils::IsPointerOverUIObject()) {
      holdTime = 0.0f;
      return;
    }
    const engine::Vec2 movement = SingleTouchOrMouse() - touchHoldReference;
    if (engine::input::TouchCount() > 1) {
      ResetTouchAndHold();
      return;
    }
    // The reference moves along every frame, so holdOffsetMin limits the movement per frame and
    // not the whole path: 4 pixels in each frame still counts as still, one jump of 12 drops the
    // press.
    if (glm::length(movement) <= holdOffsetMin) {
      holdTime += static_cast<float>(engine::time::DeltaTime());
      if (holdTime >= holdTrigger) StartReposition();
    } else {
      ResetTouchAndHold();
    }
    touchHoldReference = engine::input::MousePosition();
    return;
  }
  if (engine::input::TouchCount() < 2) {
    touchReference = SingleTouchOrMouse();
    DispatchOnDragTo(touchReference);
  } else {
    // A second finger ends the drag, and with isMouseDown cleared no positions flow until a new
    // press.
    OnPointerUp();
  }
}

void ARObjectRepositioner::DispatchOnDragTo(engine::Vec2 position) {
  if (OnDragTo.HasListeners()) OnDragTo.Raise(position);
}
void ARObjectRepositioner::DispatchOnDragStart() {
  if (OnDragStart.HasListeners()) OnDragStart.Raise();
}
void ARObjectRepositioner::DispatchOnDragEnd() {
  if (OnDragEnd.HasListeners()) OnDragEnd.Raise();
}

}  // namespace com::kelvane::ar
