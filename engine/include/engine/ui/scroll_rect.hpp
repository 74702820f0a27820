#pragma once
// A scroll view: drags move the content inside the viewport, with inertia after release and an
// elastic pull back inside the bounds. Movement runs in unscaled time in the late-update phase,
// where value changes are reported (once per frame, with the normalised position).
#include <vector>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Weak<RectTransform> content;
  Weak<RectTransform> viewport;  // none: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second
  Event<Vec2> onValueChanged;

  // 0 at the left/bottom end, 1 at the right/top end.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);

  // Canvas units per second.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vec2(0.0f); }
  bool isDragging() const { return dragging_; }

  RectTransform& viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vec2 min{}, max{};
    Vec2 size() const { return max - min; }
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalized(float value, int axis);

  void RememberPrevious();
  bool ChangedSincePrevious() const;
  // What the view's and the content's rectangles are made from: the screen, the settings that decide the
  // offset, and every pose and rectangle field up the view's and the content's chains.
  void ReadInputs(std::vector<float>& out) const;

  Vec2 velocity_{0.0f};
  bool dragging_ = false;
  Vec2 pointer_start_{0.0f};
  Vec2 content_start_{0.0f};
  // The screen's size when the drag's start was taken: a turn under a finger re-bases the drag.
  int drag_width_ = 0, drag_height_ = 0;
  Vec2 prev_position_{0.0f};
  Bounds prev_view_{};
  Bounds prev_content_{};
  bool has_prev_ = false;
  // At rest (not dragged, no speed, inside the bounds) with these inputs: until one changes, a frame has
  // nothing to move or report.
  bool settled_ = false;
  std::vector<float> settled_inputs_;
  std::vector<float> inputs_;  // this frame's, kept for its storage
};

}  // namespace engine::ui
