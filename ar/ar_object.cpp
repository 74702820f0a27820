/*
 * Ties placed content to the anchor and state events for its lifetime and turns it to the main
 * camera whenever the anchor changes. The subscriptions call virtual methods, so a derived class
 * reacts by overriding them.
 */
#include "ar/ar_object.hpp"

#include <glm/geometric.hpp>

#include "ar/ar_anchor_controller.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::ar {

void ARObject::Awake() {
  anchorConnection_ = ARAnchorController::OnAnchorChanged.Connect(
      [this](engine::GameObject* anchor) { OnAnchorChanged(anchor); });
  stateConnection_ = utils::StateMachine::OnStateChange.Connect([this](State state) { OnStateChange(state); });
}

void ARObject::OnDestroy() {
  anchorConnection_.Reset();
  stateConnection_.Reset();
}

void ARObject::OnAnchorChanged(engine::GameObject*) { FaceCamera(); }

void ARObject::OnStateChange(State) {}

void ARObject::FaceCamera() {
  utils::ApplicationController* app = utils::ApplicationController::Instance();
  engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr;
  if (camera == nullptr) return;
  FaceHorizontally(transform(), camera->transform().position());
}

void FaceHorizontally(engine::Transform& t, const engine::Vec3& target) {
  const engine::Vec3 own = t.position();
  // Keeping the own height leaves only a turn about the vertical: from (0, 1, 0), a camera at (3,
  // 5, 4) is looked at as (3, 1, 4).
  const engine::Vec3 level(target.x, own.y, target.z);
  if (glm::length(level - own) < 1e-6f) return;
  t.LookAt(level);
}

}  // namespace com::kelvane::ar
