/*
 * Backs drawable UI elements with their rectangle, their canvas and sprite pixels that can be made
 * on demand.
 */
#include "engine/ui/graphic.hpp"

#include <algorithm>

#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

const image::Texture* Sprite::Pixels() {
  if (!texture && drawOnFirstUse) {
    texture = drawOnFirstUse();
    // Dropped after one call, so even a null result is not asked for again.
    drawOnFirstUse = nullptr;
  }
  return texture.get();
}

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform& Graphic::rectTransform() const { return RectTransform::Ensure(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

void Image::SetFillAmount(float amount) { fill_amount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  if (!sprite) return;
  // This is the full size only while the anchors coincide; stretched anchors add a share of the
  // parent.
  rectTransform().sizeDelta = Vec2(static_cast<float>(sprite->width), static_cast<float>(sprite->height));
}

}  // namespace engine::ui
