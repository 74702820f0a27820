/*
 * Fades a canvas group's alpha to 1 on show and to 0 on hide, with an optional scale tween beside
 * it. Show and hide flip `isHidden` first, so a repeated call does nothing, then cancel running
 * tweens before Run starts new ones. ResetState sets the hidden alpha and scale directly, without
 * a tween.
 */
#include "framework/ui/ui_fade_animator.hpp"

#include "engine/log.hpp"

namespace com::kelvane::animation {

engine::ui::CanvasGroup* UIFadeAnimator::FindGroup() {
  // The scene's group, not the one that keeps a leaving element from touches.
  canvasGroup = nullptr;
  for (engine::ui::CanvasGroup* group : gameObject().GetComponents<engine::ui::CanvasGroup>())
    if (!IsTouchGate(group)) {
      canvasGroup = group;
      break;
    }
  if (!canvasGroup) engine::log::Error("UIFadeAnimator on '" + name() + "' has no canvas group to fade");
  return canvasGroup.get();
}

engine::tween::Handle UIFadeAnimator::Run(float alpha, float scale, float delay, float duration, engine::Ease ease,
                                          Callback done) {
  // Stays empty without a group; `done` then goes to Wait with the same delay and duration.
  engine::tween::Handle fade;
  if (engine::ui::CanvasGroup* group = FindGroup())
    fade = engine::tween::Fade(*group, alpha, duration).SetEase(ease).SetDelay(delay).OnComplete(std::move(done));
  else
    Wait(delay, duration, std::move(done));
  // Carries no callback: `done` hangs on the fade or the wait alone, so it isn't handed over
  // twice.
  if (useScale) engine::tween::LocalScale(transform(), scale, duration).SetEase(ease).SetDelay(delay);
  return fade;
}

void UIFadeAnimator::ShowWithDelay(float delay) {
  if (!isHidden) return;
  isHidden = false;
  gameObject().SetActive(true);
  CancelTweens();
  const engine::tween::Handle fade = Run(1.0f, 1.0f, delay, speedShow, easeShow, ShowDone());
  // Run has just looked the group up again, so `canvasGroup` belongs to this show.
  if (canvasGroup && fade.IsActive())
    TakeTouchesOnceSeen(fade, *canvasGroup);
  else
    TakeTouchesAfter(delay);
}

void UIFadeAnimator::HideWithDelay(float delay) {
  if (isHidden) return;
  isHidden = true;
  StopTouches();
  CancelTweens();
  Run(0.0f, scaleDown, delay, speedHide, easeHide, HideDone());
}

void UIFadeAnimator::ResetState() {
  AnimatorBase::ResetState();
  if (engine::ui::CanvasGroup* group = FindGroup()) group->alpha = 0.0f;
  if (useScale) transform().localScale = engine::Vec3(scaleDown);
}

}  // namespace com::kelvane::animation
