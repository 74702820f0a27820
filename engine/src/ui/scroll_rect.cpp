/*
 * Scrolls a content rectangle inside a view by dragging, with inertia and with free, elastic or
 * clamped edges. OnBeginDrag notes where finger and content start and OnDrag places the content
 * relative to that; LateUpdate measures the speed during a drag, carries the motion on afterwards
 * and raises onValueChanged. Both rectangles are compared in the view's local space, where
 * CalculateOffset gives the correction that dragging and free motion share. Once at rest,
 * LateUpdate does nothing until one of its recorded inputs changes.
 */
#include "engine/ui/scroll_rect.hpp"

#include <cmath>
#include <limits>

#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {
namespace {
// How far a drag past the edge moves the content: less and less the further it goes.
float RubberDelta(float over, float view_size) {
  if (view_size <= 0) return 0.0f;
  // The result stays below view_size and keeps the sign of over. With a view of 550, going 100
  // over moves the content 50, and 1000 over moves it 275.
  return (1.0f - 1.0f / (std::abs(over) * 0.55f / view_size + 1.0f)) * view_size * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target`, reaching it in about `smooth_time`.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  // The floor keeps a smoothing time of zero from dividing by zero.
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  // Approximates exp(-x), so a long frame damps more instead of blowing up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when the step has passed the target from either side; the value then stops on it with no
  // speed left.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0.0f;
  }
  return out;
}
}  // namespace

void ScrollRect::Awake() { RectTransform::Ensure(gameObject()); }

// A drag or throw does not resume on re-enabling; OnDrag ignores the finger until another
// OnBeginDrag.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vec2(0.0f);
}

RectTransform& ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return *v;
  return RectTransform::Ensure(gameObject());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect r = viewRect().rect();
  return Bounds{Vec2(r.x, r.y), Vec2(r.xMax(), r.yMax())};
}

// Takes the content's corners into the view's local space, so that they compare directly with
// ViewBounds.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = content.get();
  if (!c) return {};
  RectTransform& view = viewRect();
  view.SyncTransform();
  Bounds b{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
  for (const Vec3& corner : c->GetWorldCorners()) {
    Vec2 p(view.transform().InverseTransformPoint(corner));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  // Content smaller than the view counts as the view's size, grown around its pivot.
  const Vec2 excess = ViewBounds().size() - b.size();
  // For a view 400 high and content 100 high with pivot y = 1, the excess of 300 all goes below:
  // the content rests at the top.
  for (int axis = 0; axis < 2; ++axis)
    if (excess[axis] > 0) {
      b.min[axis] -= excess[axis] * c->pivot[axis];
      b.max[axis] += excess[axis] * (1.0f - c->pivot[axis]);
    }
  return b;
}

// Returns what must be added, after moving the content by delta, to cover the view again. With a
// view of -200..200 and content of -300..250, a delta of 120 gives -180..370, so the offset is
// -20. ContentBounds is at least as large as the view, so one edge per axis is enough to correct.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0.0f);
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const Bounds view = ViewBounds();
  const Bounds c = ContentBounds();
  const bool enabled[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!enabled[axis]) continue;
    const float lo = c.min[axis] + delta[axis], hi = c.max[axis] + delta[axis];
    if (lo > view.min[axis])
      offset[axis] = view.min[axis] - lo;
    else if (hi < view.max[axis])
      offset[axis] = view.max[axis] - hi;
  }
  return offset;
}

// An axis that does not scroll keeps its present position, whatever the caller asks.
void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vec2 now = c->anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p != now) c->SetAnchoredPosition(p);
}

// 0 means the lower edges meet, 1 the upper ones. With a view of 0..400 and content of -150..850,
// 600 is hidden and the result is 150 / 600 = 0.25.
Vec2 ScrollRect::normalizedPosition() const {
  if (!content) return Vec2(0.0f);
  const Bounds view = ViewBounds();
  const Bounds c = ContentBounds();
  Vec2 out;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = c.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    if (hidden <= 1e-4f)
      out[axis] = view.min[axis] > c.min[axis] ? 1.0f : 0.0f;
    else
      out[axis] = (view.min[axis] - c.min[axis]) / hidden;
  }
  return out;
}

// The inverse of normalizedPosition: 0.25 with 600 hidden and the view starting at 0 wants the
// content to start at -150. The value is not clamped, so one outside 0..1 puts the content past an
// edge.
void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  const Bounds view = ViewBounds();
  const Bounds b = ContentBounds();
  const float hidden = b.size()[axis] - view.size()[axis];
  const float wanted_min = view.min[axis] - value * hidden;
  Vec2 p = c->anchoredPosition();
  const float next = p[axis] + wanted_min - b.min[axis];
  if (std::abs(next - p[axis]) > 0.01f) {
    p[axis] = next;
    c->SetAnchoredPosition(p);
  }
  velocity_[axis] = 0.0f;
}

// The second call reads the position afresh, so it keeps what the first one set.
void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalized(p.x, 0);
  SetNormalized(p.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

// Touching moving content stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsActiveAndEnabled() || !content) return;
  pointer_start_ = viewRect().ScreenPointToLocal(data.position);
  content_start_ = content->anchoredPosition();
  drag_width_ = screen::Width();
  drag_height_ = screen::Height();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !IsActiveAndEnabled() || !content) return;
  const Vec2 local = viewRect().ScreenPointToLocal(data.position);
  // The screen turned under the finger: its pixels no longer map where the drag's start did, and measured
  // from that start the content leapt to an end. The drag goes on from where finger and content are now.
  if (screen::Width() != drag_width_ || screen::Height() != drag_height_) {
    pointer_start_ = local;
    content_start_ = content->anchoredPosition();
    drag_width_ = screen::Width();
    drag_height_ = screen::Height();
  }
  // Counted from the start of the drag rather than added up move by move, so the content comes
  // back exactly when the finger does.
  Vec2 pos = content_start_ + (local - pointer_start_);
  const Vec2 offset = CalculateOffset(pos - content->anchoredPosition());
  pos += offset;
  // The offset has just put the content back at the edge; elastic movement returns part of the
  // overshoot. An offset of -100 in a view of 550 leaves it 50 past the edge.
  if (movementType == MovementType::Elastic) {
    const Vec2 view_size = ViewBounds().size();
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0) pos[axis] -= RubberDelta(offset[axis], view_size[axis]);
  }
  SetContentAnchoredPosition(pos);
}

// The velocity stays, so LateUpdate carries the throw on.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::RememberPrevious() {
  prev_position_ = content ? content->anchoredPosition() : Vec2(0.0f);
  prev_view_ = ViewBounds();
  prev_content_ = ContentBounds();
  has_prev_ = true;
}

// Needs content to be set. Comparing the bounds as well makes a resized view or content count as a
// change.
bool ScrollRect::ChangedSincePrevious() const {
  const Bounds v = ViewBounds(), c = ContentBounds();
  return content->anchoredPosition() != prev_position_ || v.min != prev_view_.min || v.max != prev_view_.max ||
         c.min != prev_content_.min || c.max != prev_content_.max;
}

// Needs content to be set. Both chains run up to the root, because a change in any ancestor can
// move either rectangle; the -1 and 0 markers keep chains of different shape apart.
void ScrollRect::ReadInputs(std::vector<float>& out) const {
  out.clear();
  out.insert(out.end(), {static_cast<float>(screen::Width()), static_cast<float>(screen::Height()),
                         static_cast<float>(movementType), horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f});
  auto chain = [&out](const Transform* t) {
    for (; t; t = t->parent()) {
      const Vec3& p = t->localPosition;
      const Quat& r = t->localRotation;
      const Vec3& s = t->localScale;
      out.insert(out.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z});
      if (const RectTransform* rt = RectTransform::Of(t->gameObject()))
        out.insert(out.end(), {rt->anchorMin.x, rt->anchorMin.y, rt->anchorMax.x, rt->anchorMax.y, rt->pivot.x,
                               rt->pivot.y, rt->sizeDelta.x, rt->sizeDelta.y});
      else
        out.push_back(-1.0f);
    }
    out.push_back(0.0f);  // the end of a chain
  };
  chain(&viewRect().transform());
  chain(&content->transform());
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  // A position set from code is noticed too, since it ends up in localPosition, which is among the
  // inputs.
  if (settled_ && !dragging_ && velocity_ == Vec2(0.0f)) {
    ReadInputs(inputs_);
    if (inputs_ == settled_inputs_) return;
  }
  settled_ = false;
  if (!has_prev_) RememberPrevious();
  const float dt = static_cast<float>(time::UnscaledDeltaTime());
  if (dt > 0) {
    const Vec2 offset = CalculateOffset(Vec2(0.0f));
    if (!dragging_ && (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f))) {
      const Vec2 start = content->anchoredPosition();
      Vec2 pos = start;
      for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && offset[axis] != 0) {
          float speed = velocity_[axis];
          pos[axis] = SmoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity, dt);
          // Speeds below 1 are dropped to zero; otherwise the motion would fade without ever
          // settling.
          velocity_[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
        } else if (inertia) {
          // The power makes the slowing independent of frame rate: at a rate of 0.135, a speed of
          // 1000 becomes 135 after one second, however many frames that took.
          velocity_[axis] *= std::pow(decelerationRate, dt);
          if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
          pos[axis] += velocity_[axis] * dt;
        } else {
          velocity_[axis] = 0.0f;
        }
      }
      if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - start);
      SetContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia) {
      const Vec2 measured = (content->anchoredPosition() - prev_position_) / dt;
      // Blends towards the measured speed: at dt = 0.02 the weight is 0.2, so 0 and 500 give 100.
      // From 0.1 seconds upwards the measured speed replaces the old one.
      velocity_ = glm::mix(velocity_, measured, std::min(1.0f, dt * 10.0f));
    }
  }
  if (ChangedSincePrevious()) {
    // Raised before the state is remembered, so a move made by a listener is taken in without an
    // event of its own. A listener may also clear content, hence the null tests that follow.
    onValueChanged.Raise(normalizedPosition());
    RememberPrevious();
  }
  if (!content || dragging_ || velocity_ != Vec2(0.0f) || CalculateOffset(Vec2(0.0f)) != Vec2(0.0f)) return;
  settled_ = true;
  // Recorded last, from the final position, so that the next frame compares against the state at
  // rest.
  ReadInputs(settled_inputs_);
}

}  // namespace engine::ui
