#include "ar/collider_pointer.hpp"

#include <vector>

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "framework/boot/application_controller.hpp"

namespace com::kelvane::ar {

namespace {
// What the ray of one touch that began this frame hit: every sticker's handlers ask the same question of
// the same touch, so the colliders are synced and the ray cast once per touch and frame, not once per handler.
struct TouchHit {
  long frame = -1;
  int finger = 0;
  engine::Vec2 at{};
  engine::Weak<engine::physics::Collider> hit;
};

std::vector<TouchHit>& TouchHits() {
  static std::vector<TouchHit>* hits = [] {
    auto* v = new std::vector<TouchHit>();
    engine::Runtime::AddResetHandler([v] { v->clear(); });
    return v;
  }();
  return *hits;
}

const engine::physics::Collider* FirstHit(const engine::input::Touch& touch) {
  auto& hits = TouchHits();
  const long frame = engine::time::FrameCount();
  if (!hits.empty() && hits.front().frame != frame) hits.clear();
  for (const TouchHit& h : hits)
    if (h.finger == touch.fingerId && h.at == touch.position) return h.hit.get();
  engine::physics::Collider* first = nullptr;
  auto* app = utils::ApplicationController::Instance();
  if (engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr) {
    engine::physics::Physics::SyncTransforms();
    engine::physics::RaycastHit hit;
    if (engine::physics::Physics::Raycast(camera->ScreenPointToRay({touch.position.x, touch.position.y, 0.0f}), &hit))
      first = hit.collider;
  }
  hits.push_back({frame, touch.fingerId, touch.position, first});
  return first;
}

bool Hits(const engine::physics::Collider* collider, const engine::input::Touch& touch) {
  // The shared answer first: it rules out all but one of the stickers' handlers without looking at them.
  return collider != nullptr && FirstHit(touch) == collider && collider->IsActiveAndEnabled();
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
    if (touch.phase == TouchPhase::Began && Hits(collider, touch)) {
      pressed_ = true;
      finger_ = touch.fingerId;
      return Notice::Down;
    }
  return Notice::None;
}

}  // namespace com::kelvane::ar
