/*
 * Turns each frame's controls into rotation and movement, after Awake has decided whether the
 * player stays. Yaw turns the body but pitch only the camera, so looking up or down does not tilt
 * the direction of travel.
 */
#include "framework/wickerfield/test_editor_player.hpp"

#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace Wickerfield {

void TestEditorPlayer::Awake() {
  if (camera_ && !camera_->transform().IsChildOf(&transform())) {
    engine::log::Warning("TestEditorPlayer: the camera " + camera_->name + " is not below " + gameObject().name);
    camera_.reset();
  }
  if (editorOnly && !engine::host::IsEditor()) {
    // Must come before the destruction below, so the camera is no longer part of this object's
    // hierarchy.
    if (camera_) camera_->transform().SetParent(nullptr, true);
    SetEnabled(false);
    engine::World::Destroy(&gameObject());
  }
}

void TestEditorPlayer::Update() {
  const EditorControls input = controls ? controls() : EditorControls{};
  if (input.toggleCursorLock) cursorLocked_ = !cursorLocked_;

  engine::Transform& body = transform();
  if (cursorLocked_) {
    // A mouse delta of (3, 2) at sensitivity 1 gives pitch -2 and yaw 3.
    rotationVelocity = engine::Vec3(-input.mouseDelta.y, input.mouseDelta.x, 0.0f) * rotationSensitivity;
    if (engine::Transform* camera = eyes()) camera->Rotate(engine::Vec3(rotationVelocity.x, 0.0f, 0.0f));
    body.Rotate(engine::Vec3(0.0f, rotationVelocity.y, 0.0f));
  }
  const float speed = movementSpeed * (input.fast ? 2.0f : 1.0f);
  body.Translate(body.rotation() * engine::Vec3(input.movement.x, 0.0f, input.movement.y) * speed);
}

}  // namespace Wickerfield
