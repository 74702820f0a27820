/*
 * Holds a number within a range and lets the pointer set it. Changes to the value, the limits or
 * whole-number mode all end in Set, which limits and stores the value and raises onValueChanged
 * only if it differs. Pointer presses and drags reach it through FollowPointer as a 0..1 fraction.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  whole_ = whole;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (max_ == min_) return 0.0f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { Set(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f), true); }

void Slider::Set(float v, bool notify) {
  // The limits may be reversed, while std::clamp needs them in order. With min 10 and max 0, a
  // value of 2.5 still has the normalized value 0.75.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  float next = std::clamp(v, lo, hi);
  if (whole_) next = std::round(next);
  if (next == value_) return;
  value_ = next;
  if (notify) onValueChanged.Raise(value_);
}

void Slider::FollowPointer(const PointerEventData& data) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  RectTransform& rt = rectTransform();
  Rect r = rt.rect();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const float length = vertical ? r.height : r.width;
  if (length <= 0) return;
  Vec2 local = rt.ScreenPointToLocal(data.position);
  float t = vertical ? (local.y - r.y) / length : (local.x - r.x) / length;
  // These directions count from the far end: at 150 along a width of 200, RightToLeft turns 0.75
  // into 0.25. Pointers beyond the ends are clamped by SetNormalizedValue.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  FollowPointer(data);
}

void Slider::OnDrag(PointerEventData& data) { FollowPointer(data); }

// The handle follows the finger from the first movement.
void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

}  // namespace engine::ui
