/*
 * Tweens the local scale both ways, flipping isHidden as a move is requested rather than when it
 * ends, so a repeated request is dropped and an opposite one replaces the running tween.
 */
#include "framework/ui/scale_animator.hpp"

namespace com::kelvane::animation {

void ScaleAnimator::ShowWithDelay(float delay) {
  if (!isHidden) return;
  isHidden = false;
  gameObject().SetActive(true);
  CancelTweens();
  // Drawn at its small scale while the show waits for its delay.
  TakeTouchesAfter(0.0f);
  engine::tween::LocalScale(transform(), 1.0f, speedShow).SetEase(easeShow).SetDelay(delay).OnComplete(ShowDone());
}

void ScaleAnimator::HideWithDelay(float delay) {
  if (isHidden) return;
  isHidden = true;
  // Touches stop at once, without waiting for the delay or the tween.
  StopTouches();
  CancelTweens();
  engine::tween::LocalScale(transform(), scaleDown, speedHide).SetEase(easeHide).SetDelay(delay).OnComplete(HideDone());
}

void ScaleAnimator::ResetState() {
  AnimatorBase::ResetState();
  transform().localScale = engine::Vec3(scaleDown);
}

}  // namespace com::kelvane::animation
