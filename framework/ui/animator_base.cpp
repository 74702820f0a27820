#include "framework/ui/animator_base.hpp"

#include <vector>

#include "engine/world.hpp"

namespace com::kelvane::animation {

void AnimatorBase::FirstFrameReset() {
  // Showing or hiding sets hasInit too, so a late first-frame reset cannot switch off an animator
  // that has already been told to show.
  if (!resetOnInit || hasInit) return;
  hasInit = true;
  // Weak handles let the loop skip a child that is gone by its turn.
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
  StopTouches();
  CancelTweens();
  gameObject().SetActive(false);
}

namespace {
// A count and not a flag, so scopes can nest: with two open it is 2, and after the inner one ends
// the remaining 1 still counts as active.
int g_startHidden = 0;
}  // namespace

AnimatorBase::StartHidden::StartHidden() { ++g_startHidden; }
AnimatorBase::StartHidden::~StartHidden() { --g_startHidden; }
bool AnimatorBase::StartHidden::Active() { return g_startHidden > 0; }

// True means the hide is already complete and the caller must not start an animation. When the
// animator is already marked hidden and its object is off, nothing is repeated, so OnHideComplete
// is not called again.
bool AnimatorBase::HiddenAtStart() {
  // Only a new scene's screens have never been drawn; a kept one the user may be looking at still animates.
  if (!StartHidden::Active() || engine::World::IsKeptAcrossLoads(&gameObject())) return false;
  // A hide begun before (as the screen was created) ends now too.
  if (!isHidden || gameObject().activeSelf()) {
    ResetState();
    if (OnHideComplete) OnHideComplete();
  }
  return true;
}

void AnimatorBase::HideDelayed() {
  hasInit = true;
  if (HiddenAtStart()) return;
  HideWithDelay(delayHide);
}

void AnimatorBase::Hide() {
  hasInit = true;
  if (HiddenAtStart()) return;
  HideWithDelay(0.0f);
}

void AnimatorBase::HideWithDelay(float) {
  if (!isHidden) isHidden = true;
}

void AnimatorBase::OnHide() {
  // The object goes off before the callback runs, so a callback that shows it again is not undone.
  gameObject().SetActive(false);
  if (OnHideComplete) OnHideComplete();
}

void AnimatorBase::SetOnHideComplete(Callback callback) { OnHideComplete = std::move(callback); }

void AnimatorBase::CancelTweens() { engine::tween::Kill(gameObject()); }

void AnimatorBase::StopTouches() {
  if (!touchGate_) touchGate_ = engine::Weak<engine::ui::CanvasGroup>(gameObject().AddComponent<engine::ui::CanvasGroup>());
  // Drawn on until the hide ends, it stops a touch over what it draws, so nothing it covers is pressed.
  touchGate_->deliversEvents = false;
}

void AnimatorBase::OnEnable() {
  if (!touchGate_) return;
  touchGate_->blocksRaycasts = true;
  touchGate_->deliversEvents = true;
}

void AnimatorBase::TakeTouchesAfter(float delay) {
  if (!touchGate_) return;
  touchGate_->deliversEvents = true;
  // Without a delay it is drawn from the next frame, the first a finger can answer.
  touchGate_->blocksRaycasts = delay <= 0.0f;
  if (delay <= 0.0f) return;
  // Ends on the same tween step as the show tween's delay, the step that first draws it.
  engine::tween::Timer(delay).SetTarget(gameObject()).OnComplete([gate = touchGate_] {
    if (gate) gate->blocksRaycasts = true;
  });
}

void GateTouchesUntilSeen(engine::tween::Handle fade, engine::ui::CanvasGroup& gate, engine::ui::CanvasGroup& seen) {
  constexpr float kSeenAlpha = 0.5f;
  gate.deliversEvents = true;
  // Already drawn that opaque (a hide turned back part way): no wait.
  gate.blocksRaycasts = seen.alpha >= kSeenAlpha;
  if (gate.blocksRaycasts) return;
  // The step that sets the alpha comes before the frame is drawn, so the next touch meets what was drawn.
  fade.OnUpdate([gate = engine::Weak<engine::ui::CanvasGroup>(&gate), seen = engine::Weak<engine::ui::CanvasGroup>(&seen)] {
    if (gate && seen && seen->alpha >= kSeenAlpha) gate->blocksRaycasts = true;
  });
}

void AnimatorBase::TakeTouchesOnceSeen(engine::tween::Handle fade, engine::ui::CanvasGroup& group) {
  if (touchGate_) GateTouchesUntilSeen(fade, *touchGate_, group);
}

AnimatorBase::Callback AnimatorBase::ShowDone() {
  return [self = engine::Weak<AnimatorBase>(this)] {
    if (self) self->OnShow();
  };
}

// Holds the animator weakly, so a tween that finishes after its destruction does nothing.
AnimatorBase::Callback AnimatorBase::HideDone() {
  return [self = engine::Weak<AnimatorBase>(this)] {
    if (self) self->OnHide();
  };
}

// The timer is tied to this object, the same target CancelTweens kills.
engine::tween::Handle AnimatorBase::Wait(float delay, float duration, Callback done) {
  return engine::tween::Timer(duration).SetDelay(delay).SetTarget(gameObject()).OnComplete(std::move(done));
}

}  // namespace com::kelvane::animation
