/*
 * Places rectangles for an upright or a sideways screen in two ways. ShapeLayout overwrites each
 * piece with the full place stored for the current shape; a piece added after Start waits for the
 * next Apply. The other two move a rectangle from wherever it stands and remember their share in
 * applied_, so other code may place it as well.
 */
#include "framework/ui/shape_layout.hpp"

#include <algorithm>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::ui {

RectPlace RectPlace::Centred(engine::Vec2 position, engine::Vec2 size, int fontSize) {
  RectPlace place;
  place.position = position;
  place.size = size;
  place.fontSize = fontSize;
  return place;
}

RectPlace RectPlace::TopStrip(float height) {
  RectPlace place;
  place.anchorMin = engine::Vec2(0.0f, 1.0f);
  place.anchorMax = engine::Vec2(1.0f, 1.0f);
  place.pivot = engine::Vec2(0.5f, 1.0f);
  // The anchors already span the parent's width, so a width of 0 here means exactly as wide as the
  // parent.
  place.size = engine::Vec2(0.0f, height);
  return place;
}

void ShapeLayout::Add(engine::GameObject* piece, const RectPlace& upright, const RectPlace& sideways) {
  if (piece != nullptr) pieces_.push_back({piece, upright, sideways});
}

void ShapeLayout::Apply() {
  Seen();
  const bool sideways = com::kelvane::utils::ScreenUtils::IsLandscape();
  for (const Piece& piece : pieces_) {
    engine::GameObject* go = piece.go.get();
    if (go == nullptr) continue;
    const RectPlace& place = sideways ? piece.sideways : piece.upright;
    auto& rect = engine::ui::RectTransform::Ensure(*go);
    rect.anchorMin = place.anchorMin;
    rect.anchorMax = place.anchorMax;
    rect.pivot = place.pivot;
    rect.sizeDelta = place.size;
    rect.SetAnchoredPosition(place.position);
    if (auto* text = go->GetComponent<engine::ui::Text>(); text != nullptr && place.fontSize > 0)
      text->fontSize = place.fontSize;
  }
}

void SidewaysShift::Apply() {
  Seen();
  const engine::Vec2 wanted = com::kelvane::utils::ScreenUtils::IsLandscape() ? sidewaysOffset : engine::Vec2(0.0f);
  engine::GameObject* go = target.get();
  if (go == nullptr) return;
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  // Only the change is added: with an offset of 100, a target at 20 goes to 120 sideways, stays
  // there if applied again, and returns to 20 upright.
  rect.SetAnchoredPosition(rect.anchoredPosition() + wanted - applied_);
  applied_ = wanted;
}

void KeepsUnderTheTop::Apply() {
  Seen();
  const engine::Transform* parent = transform().parent();
  const auto* screen = parent != nullptr ? engine::ui::RectTransform::Of(parent->gameObject()) : nullptr;
  if (screen == nullptr) return;
  // With top 900, margin 40 and a height of 1800 this gives 940 - 900 = 40 units. room must not be
  // negative, as std::clamp needs its bounds in order.
  const float lower = std::clamp(top + margin - screen->rect().height / 2.0f, 0.0f, room);
  auto& rect = engine::ui::RectTransform::Ensure(gameObject());
  rect.SetAnchoredPosition(rect.anchoredPosition() - engine::Vec2(0.0f, lower - applied_));
  applied_ = lower;
}

}  // namespace com::kelvane::ui
