#pragma once
// UI rectangles: anchors in the parent's rectangle, a pivot, an anchored position and a size delta.
// The anchored position is the layout's truth; the object's transform follows it (and a direct
// change of the transform's local position moves the anchored position by the same amount), so the
// transform maths, moves and scales of UI objects all see one consistent pose. Screen-space canvases
// put their world space in screen pixels, origin bottom-left.
#include <array>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::ui {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  // Lower-left and upper-right corners relative to the anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Fills the parent: anchors (0,0)-(1,1), zero offsets.
  void Stretch();

  // In local space, relative to the pivot.
  Rect rect() const;
  // Corners in world (for screen-space canvases: screen) space: lower-left, upper-left, upper-right, lower-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  // Axis-aligned bounds of the world corners.
  Rect ScreenRect() const;
  // The screen point in this rectangle's local space (relative to the pivot).
  Vec2 ScreenPointToLocal(Vec2 screen) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Brings this rectangle's transform (and its parents') up to date with the layout.
  void SyncTransform() const;

  static RectTransform* Of(const GameObject& go);
  // The rectangle of `go`, added when missing.
  static RectTransform& Ensure(GameObject& go);

 private:
  Vec2 ParentSize() const;
  Vec2 AnchorReference() const;
  void SyncSelf() const;

  mutable Vec2 anchored_{0.0f, 0.0f};
  mutable Vec2 written_{0.0f, 0.0f};  // local position last written from the layout
  mutable bool synced_once_ = false;
};

}  // namespace engine::ui
