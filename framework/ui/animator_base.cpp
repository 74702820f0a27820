#include "framework/ui/animator_base.hpp"

#include <vector>

namespace com::kelvane::animation {

void AnimatorBase::FirstFrameReset() {
  if (!resetOnInit || hasInit) return;
  hasInit = true;
  std::vector<engine::Weak<AnimatorBase>> below;
  for (AnimatorBase* a : gameObject().GetComponentsInChildren<AnimatorBase>()) below.emplace_back(a);
  for (auto& a : below)
    if (a && a.get() != this) a->FirstFrameReset();
  ResetState();
}

void AnimatorBase::ShowDelayed() {
  hasInit = true;
  ShowWithDelay(delayShow);
}

void AnimatorBase::Show() {
  hasInit = true;
  ShowWithDelay(0.0f);
}

void AnimatorBase::ShowWithDelay(float) {
  if (isHidden) isHidden = false;
}

void AnimatorBase::OnShow() {
  if (OnShowComplete) OnShowComplete();
}

void AnimatorBase::SetOnShowComplete(Callback callback) { OnShowComplete = std::move(callback); }

void AnimatorBase::ResetState() {
  isHidden = true;
  CancelTweens();
  gameObject().SetActive(false);
}

void AnimatorBase::HideDelayed() {
  hasInit = true;
  HideWithDelay(delayHide);
}

void AnimatorBase::Hide() {
  hasInit = true;
  HideWithDelay(0.0f);
}

void AnimatorBase::HideWithDelay(float) {
  if (!isHidden) isHidden = true;
}

void AnimatorBase::OnHide() {
  gameObject().SetActive(false);
  if (OnHideComplete) OnHideComplete();
}

void AnimatorBase::SetOnHideComplete(Callback callback) { OnHideComplete = std::move(callback); }

void AnimatorBase::CancelTweens() { engine::tween::Kill(gameObject()); }

AnimatorBase::Callback AnimatorBase::ShowDone() {
  return [self = engine::Weak<AnimatorBase>(this)] {
    if (self) self->OnShow();
  };
}

AnimatorBase::Callback AnimatorBase::HideDone() {
  return [self = engine::Weak<AnimatorBase>(this)] {
    if (self) self->OnHide();
  };
}

engine::tween::Handle AnimatorBase::Wait(float delay, float duration, Callback done) {
  return engine::tween::Timer(duration).SetDelay(delay).SetTarget(gameObject()).OnComplete(std::move(done));
}

}  // namespace com::kelvane::animation
