#include "ar/collider_pointer.hpp"

#include "engine/input.hpp"
#include "framework/boot/application_controller.hpp"

namespace com::kelvane::ar {

namespace {
bool Hits(const engine::physics::Collider* collider, engine::Vec2 at) {
  auto* app = utils::ApplicationController::Instance();
  engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr;
  if (camera == nullptr || collider == nullptr || !collider->IsActiveAndEnabled()) return false;
  engine::physics::Physics::SyncTransforms();
  engine::physics::RaycastHit hit;
  return engine::physics::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0.0f}), &hit) &&
         hit.collider == collider;
}
}  // namespace

ColliderPointer::Notice ColliderPointer::Poll(const engine::physics::Collider* collider) {
  using engine::input::TouchPhase;
  if (pressed_) {
    for (const engine::input::Touch& touch : engine::input::Touches())
      if (touch.fingerId == finger_ && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
        return Notice::None;
    pressed_ = false;
    return Notice::Up;
  }
  for (const engine::input::Touch& touch : engine::input::Touches())
    if (touch.phase == TouchPhase::Began && Hits(collider, touch.position)) {
      pressed_ = true;
      finger_ = touch.fingerId;
      return Notice::Down;
    }
  return Notice::None;
}

}  // namespace com::kelvane::ar
