#pragma once
// Shows its first child only in the device orientations it is ticked for. Several of these on
// alternative canvases (one per orientation) hand the shown panels over: when one becomes active
// it takes over the active flags of the one that was active before, matched by object name.
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Wickerfield {

class OrientationActivator : public engine::Component {
 public:
  bool portrait = false;
  bool portraitUpsideDown = false;
  bool landscapeLeft = false;
  bool landscapeRight = false;

  // The rectangle of the last canvas whose first child became active; none at first.
  static engine::ui::RectTransform* lastActiveCanvas() { return lastActiveCanvas_.get(); }

  // Activates or deactivates the first child for the current orientation and, when it is now
  // active, takes over the flags of the last active canvas.
  void Apply();

 protected:
  void Awake() override;
  void Start() override { Apply(); }
  // The engine reports no rectangle size changes; they are noticed here, after the frame's updates.
  void LateUpdate() override;

 private:
  bool Wanted() const;

  static inline engine::Weak<engine::ui::RectTransform> lastActiveCanvas_;
  engine::ui::RectTransform* rect_ = nullptr;
  engine::Vec2 lastSize_{0.0f};
};

}  // namespace Wickerfield
