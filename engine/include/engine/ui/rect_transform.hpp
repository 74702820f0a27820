#pragma once
// UI rectangles: anchors in the parent's rectangle, a pivot, an anchored position and a size delta.
// The anchored position is the layout's truth; the object's transform follows it (and a direct
// change of the transform's local position moves the anchored position by the same amount), so the
// transform maths, moves and scales of UI objects all see one consistent pose. Screen-space canvases
// put their world space in screen pixels, origin bottom-left.
#include <array>
#include <cstdint>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::ui {

class Canvas;

namespace layout {
// Ticks when a value some rectangle is worked out from changes (sizes, anchors, pivots, a canvas scaler's
// settings): with the world's own counters and the screen size it tells when a remembered rectangle may
// be stale.
inline std::uint64_t layout_changes = 1;

// A layout value: it reads as the plain value, and a write that changes it ticks `layout_changes`.
// A copy is a plain value. Write whole values: a write through a component (`.x = `) is not seen.
template <typename V>
class LayoutValue : public V {
 public:
  LayoutValue(const V& value) : V(value) {}
  LayoutValue(const LayoutValue& other) = default;
  LayoutValue& operator=(const LayoutValue& other) { return *this = static_cast<const V&>(other); }
  LayoutValue& operator=(const V& value) {
    if (!(static_cast<const V&>(*this) == value)) {
      static_cast<V&>(*this) = value;
      ++layout_changes;
    }
    return *this;
  }
  template <typename U>
  LayoutValue& operator+=(const U& u) { return *this = V(*this) + u; }
  template <typename U>
  LayoutValue& operator-=(const U& u) { return *this = V(*this) - u; }
  template <typename U>
  LayoutValue& operator*=(const U& u) { return *this = V(*this) * u; }
  // Read only: a component is written by writing the whole value.
  auto operator[](int i) const { return static_cast<const V&>(*this)[i]; }
};

// The same for a number or a choice.
template <typename V>
class LayoutSetting {
 public:
  LayoutSetting(V value) : value_(value) {}
  LayoutSetting(const LayoutSetting& other) = default;
  LayoutSetting& operator=(const LayoutSetting& other) { return *this = other.value_; }
  LayoutSetting& operator=(V value) {
    if (!(value_ == value)) {
      value_ = value;
      ++layout_changes;
    }
    return *this;
  }
  operator V() const { return value_; }

 private:
  V value_;
};
}  // namespace layout

class RectTransform;

namespace layout {
// One of a rectangle's own layout values. A change re-measures that rectangle, and everything measured
// from the layout only when the rectangle has children: a rectangle being built moves no other. A copy is
// a plain value that belongs to no rectangle.
class RectValue : public Vec2 {
 public:
  RectValue(RectTransform* owner, Vec2 value) : Vec2(value), owner_(owner) {}
  RectValue(const RectValue& other) : Vec2(other) {}
  RectValue& operator=(const RectValue& other) { return *this = static_cast<const Vec2&>(other); }
  RectValue& operator=(const Vec2& value);
  template <typename U>
  RectValue& operator+=(const U& u) { return *this = Vec2(*this) + u; }
  template <typename U>
  RectValue& operator-=(const U& u) { return *this = Vec2(*this) - u; }
  template <typename U>
  RectValue& operator*=(const U& u) { return *this = Vec2(*this) * u; }
  // Read only: a component is written by writing the whole value.
  auto operator[](int i) const { return static_cast<const Vec2&>(*this)[i]; }

 private:
  RectTransform* owner_ = nullptr;
};
}  // namespace layout

class RectTransform : public Component {
 public:
  layout::RectValue anchorMin{this, Vec2(0.5f, 0.5f)};
  layout::RectValue anchorMax{this, Vec2(0.5f, 0.5f)};
  layout::RectValue pivot{this, Vec2(0.5f, 0.5f)};
  layout::RectValue sizeDelta{this, Vec2(100.0f, 100.0f)};

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  // Lower-left and upper-right corners relative to the anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Fills the parent: anchors (0,0)-(1,1), zero offsets.
  void Stretch();

  // In local space, relative to the pivot. Remembered until something it is worked out from may have
  // changed: its own or a parent's size, anchors or pivot, the parents themselves, the canvases, the screen.
  Rect rect() const;

 protected:
  LayoutRole layoutRole() const override { return LayoutRole::Children; }

 public:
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
  static void SyncFromTop(const Transform* t);
  Rect Measure() const;
  friend class layout::RectValue;
  void OwnValueChanged();
  struct Inputs {
    std::uint64_t layout = 0, shape = 0;
    int width = 0, height = 0;
    bool operator==(const Inputs&) const = default;
  };
  static Inputs Now();

  mutable Vec2 anchored_{0.0f, 0.0f};
  mutable Vec2 written_{0.0f, 0.0f};  // local position last written from the layout
  mutable bool synced_once_ = false;
  mutable Inputs measured_at_;  // never current before the first measure: `layout_changes` starts above 0
  std::uint64_t own_changes_ = 0;  // changes of its own values
  mutable std::uint64_t measured_own_ = 0;
  mutable Rect rect_;
  mutable Canvas* root_canvas_ = nullptr;  // its own canvas, when that is a root one, as last measured
};

}  // namespace engine::ui
