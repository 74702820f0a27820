#include "ar/collider_pointer.hpp"

#include <vector>

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "framework/boot/application_controller.hpp"

namespace com::kelvane::ar {

namespace {
// What the rays of this frame's new touches hit first. Every sticker's handlers ask the same question of the
// same touches, so the first to ask in a frame syncs the colliders and casts one ray per touch that began,
// and the rest only compare their collider with the few hits kept.
struct TouchHit {
  int finger = 0;
  const engine::physics::Collider* collider = nullptr;  // compared before `life` is looked at
  engine::Weak<engine::physics::Collider> life;
};

// Made by the first handler to ask in a frame; a hook marks it stale as each frame begins. Kept for the
// program's life (hooks and reset handlers hold it), so the per-handler check is two plain loads.
bool g_current = false;
std::vector<TouchHit>* g_hits = nullptr;

[[gnu::noinline]] void CastBeganTouches() {
  if (g_hits == nullptr) {
    g_hits = new std::vector<TouchHit>();
    engine::Runtime::AddHook(engine::Phase::BeginFrame, [] { g_current = false; });
    engine::Runtime::AddResetHandler([] {
      g_current = false;
      g_hits->clear();
    });
  }
  g_hits->clear();
  g_current = true;
  engine::Camera* camera = nullptr;
  bool synced = false;
  for (const engine::input::Touch& touch : engine::input::Touches()) {
    if (touch.phase != engine::input::TouchPhase::Began) continue;
    if (!synced) {
      auto* app = utils::ApplicationController::Instance();
      camera = app != nullptr ? app->cameraMain() : nullptr;
      if (camera == nullptr) return;
      engine::physics::Physics::SyncTransforms();
      synced = true;
    }
    engine::physics::RaycastHit hit;
    if (engine::physics::Physics::Raycast(camera->ScreenPointToRay({touch.position.x, touch.position.y, 0.0f}), &hit) &&
        hit.collider != nullptr)
      g_hits->push_back({touch.fingerId, hit.collider, hit.collider});
  }
}

}  // namespace

ColliderPointer::Notice ColliderPointer::Poll(const engine::physics::Collider* collider) {
  // Kept small: on nearly every frame, and for all but a pressed or newly touched collider, this is all.
  if (pressed_) return PollHeld();
  if (collider == nullptr) return Notice::None;
  if (!g_current) return PollBegan(collider);
  for (const TouchHit& hit : *g_hits)
    if (hit.collider == collider) return PollBegan(collider);
  return Notice::None;
}

ColliderPointer::Notice ColliderPointer::PollBegan(const engine::physics::Collider* collider) {
  if (!g_current) CastBeganTouches();
  // In the touches' order, so of two new touches on one collider the first presses it.
  for (const TouchHit& hit : *g_hits)
    // The same address may be a new collider by now: `life` tells.
    if (hit.collider == collider && hit.life.get() == collider && collider->IsActiveAndEnabled()) {
      pressed_ = true;
      finger_ = hit.finger;
      return Notice::Down;
    }
  return Notice::None;
}

ColliderPointer::Notice ColliderPointer::PollHeld() {
  using engine::input::TouchPhase;
  for (const engine::input::Touch& touch : engine::input::Touches())
    if (touch.fingerId == finger_ && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
      return Notice::None;
  pressed_ = false;
  return Notice::Up;
}

}  // namespace com::kelvane::ar
