#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

#include "../state.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"

namespace engine::ui {

RectTransform* RectTransform::Of(const GameObject& go) { return go.GetComponent<RectTransform>(); }

RectTransform& RectTransform::Ensure(GameObject& go) {
  if (auto* rt = Of(go)) return *rt;
  return *go.AddComponent<RectTransform>();
}

Vec2 RectTransform::ParentSize() const {
  const Transform* parent = transform().parent();
  if (!parent) return Vec2(0.0f);
  const RectTransform* p = Of(parent->gameObject());
  if (!p) return Vec2(0.0f);
  Rect r = p->rect();
  return {r.width, r.height};
}

namespace layout {
RectValue& RectValue::operator=(const Vec2& value) {
  if (!(static_cast<const Vec2&>(*this) == value)) {
    static_cast<Vec2&>(*this) = value;
    if (owner_)
      owner_->OwnValueChanged();
    else
      ++layout_changes;
  }
  return *this;
}
}  // namespace layout

void RectTransform::OwnValueChanged() {
  ++own_changes_;
  // Its children are measured from it; with none, no other rectangle is.
  if (!transform().children().empty()) ++layout::layout_changes;
}

RectTransform::Inputs RectTransform::Now() {
  // The layout shape covers new parents and rectangles, canvases and scalers added, destroyed, enabled or
  // disabled, where they may move a rectangle already measured.
  return {layout::layout_changes, State().layout_shape, screen::Width(), screen::Height()};
}

Rect RectTransform::rect() const {
  if (measured_at_ == Now() && measured_own_ == own_changes_) {
    // A root canvas is laid out at each measure, as it always was: that also puts back its transform,
    // should something have moved it.
    if (root_canvas_) root_canvas_->Layout();
    return rect_;
  }
  rect_ = Measure();
  // Read after measuring: a root canvas laying itself out may have changed a layout value.
  measured_at_ = Now();
  measured_own_ = own_changes_;
  return rect_;
}

Rect RectTransform::Measure() const {
  // A root canvas sizes itself from the screen before anyone measures it.
  root_canvas_ = gameObject().GetComponent<Canvas>();
  if (root_canvas_ && !root_canvas_->isRootCanvas()) root_canvas_ = nullptr;
  if (root_canvas_) root_canvas_->Layout();
  Vec2 size = ParentSize() * (anchorMax - anchorMin) + sizeDelta;
  return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
  const Transform* parent = transform().parent();
  const RectTransform* p = parent ? Of(parent->gameObject()) : nullptr;
  if (!p) return Vec2(0.0f);
  Rect pr = p->rect();
  Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return Vec2(pr.x, pr.y) + Vec2(pr.width, pr.height) * anchor;
}

void RectTransform::SyncSelf() const {
  const Vec3 local = transform().localPosition;
  Vec2 now(local.x, local.y);
  Vec2 ref = AnchorReference();
  if (!synced_once_) {
    written_ = now;
    synced_once_ = true;
  }
  // Someone moved the transform itself: the layout follows.
  if (now != written_) anchored_ = now - (written_ - anchored_);
  written_ = ref + anchored_;
  transform().localPosition = Vec3(written_, local.z);
}

// Top-down, so every parent is placed before its children read it; recursion keeps the chain on the stack
// rather than in a list made at every call (several a frame for each rectangle read on the screen).
void RectTransform::SyncFromTop(const Transform* t) {
  if (!t) return;
  SyncFromTop(t->parent());
  if (const RectTransform* rt = Of(t->gameObject())) {
    rt->rect();  // lays out a root canvas
    rt->SyncSelf();
  }
}

void RectTransform::SyncTransform() const { SyncFromTop(&transform()); }

Vec2 RectTransform::anchoredPosition() const {
  SyncSelf();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  // The new position overrides whatever moved the transform itself since the last layout, so there is
  // nothing to take in from it first: one placement, one measure of the parent.
  const Vec3 local = transform().localPosition;
  written_ = Vec2(local.x, local.y);
  synced_once_ = true;
  anchored_ = p;
  SyncSelf();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1.0f) - pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - offsetMin();
  sizeDelta -= offset;
  SetAnchoredPosition(anchoredPosition() + offset * (Vec2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  sizeDelta += offset;
  SetAnchoredPosition(anchoredPosition() + offset * pivot);
}

void RectTransform::Stretch() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  sizeDelta = Vec2(0.0f);
  SetAnchoredPosition(Vec2(0.0f));
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  SyncTransform();
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint(Vec3(r.x, r.y, 0)), t.TransformPoint(Vec3(r.x, r.yMax(), 0)),
          t.TransformPoint(Vec3(r.xMax(), r.yMax(), 0)), t.TransformPoint(Vec3(r.xMax(), r.y, 0))};
}

Rect RectTransform::ScreenRect() const {
  auto c = GetWorldCorners();
  Vec2 lo(c[0]), hi(c[0]);
  for (const Vec3& p : c) {
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::ScreenPointToLocal(Vec2 screen) const {
  SyncTransform();
  // Screen-space canvases: the screen is the world's z = 0 plane seen straight on.
  Vec3 origin = transform().InverseTransformPoint(Vec3(screen, 0.0f));
  Vec3 along = transform().InverseTransformPoint(Vec3(screen, 1.0f)) - origin;
  if (std::abs(along.z) > 1e-6f) origin -= along * (origin.z / along.z);
  return Vec2(origin);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Rect r = rect();
  if (r.width <= 0 || r.height <= 0) return false;
  // A rectangle scaled to nothing (a screen hidden by scaling) has no inside.
  const Rect on_screen = ScreenRect();
  if (!(on_screen.width > 0.0f) || !(on_screen.height > 0.0f)) return false;
  Vec2 p = ScreenPointToLocal(screen);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

}  // namespace engine::ui
