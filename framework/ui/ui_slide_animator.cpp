/*
 * Slides a rectangle along one axis: to 0 on show, to HiddenPosition on hide. The chosen edge
 * decides the axis, and the other coordinate is left as it is. Both directions flip `isHidden`
 * first, so a repeated call does nothing, and cancel running tweens before starting their own.
 * Without a rectangle they hand the same callback to Wait instead.
 */
#include "framework/ui/ui_slide_animator.hpp"

#include "engine/log.hpp"

namespace com::kelvane::animation {
namespace {
// The bottom edge hides further out than the others.
constexpr float kBottomExtra = 100.0f;
}  // namespace

engine::ui::RectTransform* UISlideAnimator::FindRect() {
  rectTransform = engine::ui::RectTransform::Of(gameObject());
  if (!rectTransform) engine::log::Error("UISlideAnimator on '" + name() + "' has no UI rectangle to slide");
  return rectTransform.get();
}

engine::Vec2 UISlideAnimator::HiddenPosition(const engine::ui::RectTransform& rect) const {
  const engine::Vec2 p = rect.anchoredPosition();
  const engine::Vec2 size = rect.sizeDelta;
  // With a height of 200 and `paddingHidden` 20, Top gives y = 220 and Bottom y = -320.
  switch (aligment) {
    case Aligment::Top: return {p.x, size.y + paddingHidden};
    case Aligment::Bottom: return {p.x, -size.y - paddingHidden - kBottomExtra};
    case Aligment::Left: return {-size.x - paddingHidden, p.y};
    case Aligment::Right: return {size.x + paddingHidden, p.y};
  }
  // Reached only by a value outside the enum: the rectangle's own position comes back.
  return p;
}

void UISlideAnimator::ShowWithDelay(float delay) {
  if (!isHidden) return;
  isHidden = false;
  gameObject().SetActive(true);
  CancelTweens();
  // Its edge may show while the slide waits for its delay.
  TakeTouchesAfter(0.0f);
  engine::ui::RectTransform* rect = FindRect();
  if (!rect) {
    Wait(delay, speedShow, ShowDone());
    return;
  }
  (Vertical() ? engine::tween::AnchorPosY(*rect, 0.0f, speedShow) : engine::tween::AnchorPosX(*rect, 0.0f, speedShow))
      .SetEase(easeShow)
      .SetDelay(delay)
      .OnComplete(ShowDone());
}

void UISlideAnimator::HideWithDelay(float delay) {
  if (isHidden) return;
  isHidden = true;
  StopTouches();
  CancelTweens();
  engine::ui::RectTransform* rect = FindRect();
  if (!rect) {
    Wait(delay, speedHide, HideDone());
    return;
  }
  // On the sliding axis this depends on size and padding, not on where the rectangle stands, so a
  // hide begun halfway through a show still has the same target.
  const engine::Vec2 hidden = HiddenPosition(*rect);
  (Vertical() ? engine::tween::AnchorPosY(*rect, hidden.y, speedHide)
              : engine::tween::AnchorPosX(*rect, hidden.x, speedHide))
      .SetEase(easeHide)
      .SetDelay(delay)
      .OnComplete(HideDone());
}

void UISlideAnimator::ResetState() {
  AnimatorBase::ResetState();
  if (engine::ui::RectTransform* rect = FindRect()) rect->SetAnchoredPosition(HiddenPosition(*rect));
}

}  // namespace com::kelvane::animation
