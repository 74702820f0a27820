#pragma once
// A fly-through player for trying scenes in the editor. On a device an editor-only player leaves at
// once: it hands its camera back to the scene and destroys its own object.
//
// The engine has no keyboard, mouse, cursor or rigid bodies yet: the editor host feeds this frame's
// controls through `controls`, the cursor lock is the player's own flag, and the body moves by its
// transform.
#include <functional>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace Wickerfield {

struct EditorControls {
  bool toggleCursorLock = false;  // the back-quote key went down this frame
  engine::Vec2 mouseDelta{0.0f};  // horizontal, vertical
  engine::Vec2 movement{0.0f};    // horizontal and vertical movement axes
  bool fast = false;              // left shift held
};

class TestEditorPlayer : public engine::Component {
 public:
  // camera: the camera object below the player (the engine has no camera type to search for).
  explicit TestEditorPlayer(engine::GameObject* camera = nullptr, bool editorOnly_ = true)
      : editorOnly(editorOnly_), camera_(camera) {}

  bool editorOnly = true;
  float rotationSensitivity = 1.0f;
  float movementSpeed = 1.0f;
  engine::Vec3 rotationVelocity{0.0f};  // pitch, yaw of the last frame, degrees
  std::function<EditorControls()> controls;

  engine::Transform* eyes() const { return camera_ ? &camera_->transform() : nullptr; }
  bool cursorLocked() const { return cursorLocked_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Weak<engine::GameObject> camera_;
  bool cursorLocked_ = false;
};

}  // namespace Wickerfield
