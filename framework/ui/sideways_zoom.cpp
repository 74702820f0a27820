/*
 * Refits an object to its parent when the screen changes shape, pairing a layout size with a local
 * scale. Upright, or without a parent rectangle, the two box classes stretch over the parent at
 * scale 1; SidewaysScale touches the scale alone.
 */
#include "framework/ui/sideways_zoom.hpp"

#include <algorithm>

#include "engine/ui/rect_transform.hpp"

namespace com::kelvane::ui {

void SidewaysZoom::Apply() {
  Seen();
  auto& rect = engine::ui::RectTransform::Ensure(gameObject());
  engine::Transform* parent = transform().parent();
  const auto* parentRect = parent != nullptr ? engine::ui::RectTransform::Of(parent->gameObject()) : nullptr;
  const float scale = com::kelvane::utils::ScreenUtils::IsLandscape() && parentRect != nullptr ? sidewaysScale : 1.0f;
  if (scale == 1.0f) {
    rect.pivot = engine::Vec2(0.5f, 0.5f);
    rect.Stretch();
  } else {
    const engine::Rect whole = parentRect->rect();
    rect.anchorMin = engine::Vec2(0.5f, 0.0f);
    rect.anchorMax = engine::Vec2(0.5f, 0.0f);
    rect.pivot = engine::Vec2(0.5f, 0.0f);
    // Dividing by the scale cancels the enlargement below: at scale 2 a 2000x1000 parent gives a
    // 1000x500 box, drawn at 2000x1000 again. The pivot on the foot keeps that edge in place.
    rect.sizeDelta = engine::Vec2(whole.width, whole.height) / scale;
    rect.SetAnchoredPosition(engine::Vec2(0.0f));
  }
  transform().localScale = engine::Vec3(scale, scale, 1.0f);
}

void SidewaysScale::Apply() {
  Seen();
  const float scale = com::kelvane::utils::ScreenUtils::IsLandscape() ? sidewaysScale : 1.0f;
  transform().localScale = engine::Vec3(scale, scale, 1.0f);
}

void SidewaysFitsBeside::Apply() {
  Seen();
  auto& rect = engine::ui::RectTransform::Ensure(gameObject());
  engine::Transform* parent = transform().parent();
  const auto* parentRect = parent != nullptr ? engine::ui::RectTransform::Of(parent->gameObject()) : nullptr;
  float scale = 1.0f;
  if (!com::kelvane::utils::ScreenUtils::IsLandscape() || parentRect == nullptr) {
    rect.pivot = engine::Vec2(0.5f, 0.5f);
    rect.Stretch();
  } else {
    const engine::Rect whole = parentRect->rect();
    rect.anchorMin = engine::Vec2(0.5f, 0.5f);
    rect.anchorMax = engine::Vec2(0.5f, 0.5f);
    rect.pivot = engine::Vec2(0.5f, 0.5f);
    rect.sizeDelta = engine::Vec2(sidewaysWidth, whole.height);
    // The middle of the free span, measured from the parent's middle: rooms of 300 left and 100
    // right put the row 100 units to the right.
    rect.SetAnchoredPosition(engine::Vec2((leftRoom - rightRoom) / 2.0f, 0.0f));
    // Half a unit of slack, so that the screen it was laid out for draws it at exactly its own size.
    const float room = whole.width - leftRoom - rightRoom;
    // A row 2000 wide with 1600 free is drawn at 0.8. Rooms that overlap give 0 rather than a
    // mirrored row, and a width of 0 skips the division.
    if (sidewaysWidth > 0.0f && room < sidewaysWidth - 0.5f) scale = std::max(room, 0.0f) / sidewaysWidth;
  }
  transform().localScale = engine::Vec3(scale, scale, 1.0f);
}

}  // namespace com::kelvane::ui
