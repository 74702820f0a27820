/*
 * Fits the power slider to the screen's orientation: Apply places the bar, direction and marker,
 * then PlaceHandle sets the handle. Both query the orientation afresh, so after a turn the bar
 * keeps its old placement until Apply runs again.
 */
#include "games/football/power_slider_layout.hpp"

#include "engine/ui/rect_transform.hpp"
#include "framework/utils/screen_utils.hpp"

namespace FootballGame {

void PowerSliderLayout::Apply() {
  Seen();
  const bool turned = com::kelvane::utils::ScreenUtils::IsLandscape();
  const com::kelvane::ui::RectPlace& place = turned ? sideways : upright;
  auto& rect = engine::ui::RectTransform::Ensure(gameObject());
  rect.anchorMin = place.anchorMin;
  rect.anchorMax = place.anchorMax;
  rect.pivot = place.pivot;
  rect.sizeDelta = place.size;
  rect.SetAnchoredPosition(place.position);
  if (slider)
    slider->direction = turned ? engine::ui::Slider::Direction::LeftToRight : engine::ui::Slider::Direction::BottomToTop;
  // The marker lies across the bar, as thick as the bar is.
  if (marker) {
    auto& mark = engine::ui::RectTransform::Ensure(*marker);
    mark.sizeDelta = turned ? engine::Vec2(markerThickness, place.size.y) : engine::Vec2(place.size.x, markerThickness);
  }
  if (drag) drag->Relayout();
  // Without a slider the handle goes to the zero end.
  PlaceHandle(slider ? slider->normalizedValue() : 0.0f);
}

void PowerSliderLayout::PlaceHandle(float value) {
  if (!handle) return;
  auto* rect = engine::ui::RectTransform::Of(*handle);
  if (rect == nullptr) return;
  const bool turned = com::kelvane::utils::ScreenUtils::IsLandscape();
  const engine::Vec2 size = turned ? sideways.size : upright.size;
  // Offsets are measured from the middle, so 0.5 gives 0; with length 400 and handleTravel 0.5,
  // value 1 gives 100 and value 0 gives -100.
  const float along = (turned ? size.x : size.y) * handleTravel * (value - 0.5f);
  rect->SetAnchoredPosition(turned ? engine::Vec2(along, 0.0f) : engine::Vec2(0.0f, along));
}

}  // namespace FootballGame
