#include "framework/ui/sideways_zoom.hpp"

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

}  // namespace com::kelvane::ui
