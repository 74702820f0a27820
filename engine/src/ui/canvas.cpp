/*
 * Fits root canvases to the screen and works out how many pixels one canvas unit covers. The
 * outermost enabled canvas decides: its scaler sets the factor for the canvases nested in it, and
 * it alone writes its rectangle and transform in Layout. Both read the screen size at each call
 * and keep nothing, so a resize shows at the next layout.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform& Canvas::rectTransform() const { return RectTransform::Ensure(gameObject()); }

Canvas* Canvas::Of(GameObject& go) {
  for (Transform* t = &go.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  const auto* scaler = root->gameObject().GetComponent<CanvasScaler>();
  float s = scaler && scaler->enabled() ? scaler->ComputeScale() : 1.0f;
  // Layout divides by this factor, so zero, negative and NaN scales all become 1.
  return s > 0.0f ? s : 1.0f;
}

void Canvas::Layout() {
  if (!isRootCanvas()) return;
  const float s = scaleFactor();
  const float w = static_cast<float>(screen::Width());
  const float h = static_cast<float>(screen::Height());
  RectTransform& rt = rectTransform();
  rt.anchorMin = rt.anchorMax = Vec2(0.0f);
  rt.pivot = Vec2(0.5f);
  // With both anchors equal, sizeDelta is the whole size: a 1920-pixel width at scale 2 makes 960
  // units.
  rt.sizeDelta = Vec2(w / s, h / s);
  Transform& t = transform();
  t.SetRotation(QuatIdentity());
  Vec3 parent_scale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
  // Dividing out the parent's scale leaves a world scale of s: under a parent scaled by 2, s = 3
  // is stored as 1.5. A zero axis can't be divided out and takes s itself.
  t.localScale = Vec3(parent_scale.x != 0 ? s / parent_scale.x : s, parent_scale.y != 0 ? s / parent_scale.y : s,
                      parent_scale.z != 0 ? s / parent_scale.z : s);
  t.SetPosition(Vec3(w * 0.5f, h * 0.5f, 0.0f));
}

float CanvasScaler::ComputeScale() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const float w = static_cast<float>(screen::Width());
  const float h = static_cast<float>(screen::Height());
  if (w <= 0 || h <= 0) return 1.0f;
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(w / referenceResolution.x, h / referenceResolution.y);
  // Blending in log space keeps a half-way match symmetric between widening and heightening.
  const float log_w = std::log2(w / referenceResolution.x);
  const float log_h = std::log2(h / referenceResolution.y);
  // With ratios of 2 and 0.5 and a match of 0.5, the logs 1 and -1 blend to 0, giving scale 1,
  // where a plain average would give 1.25.
  return std::exp2(log_w + (log_h - log_w) * matchWidthOrHeight);
}

}  // namespace engine::ui
