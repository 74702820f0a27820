/*
 * Turns one call on an object into a call on each animator found under it. The object-level
 * functions first check the object, logging an error and doing nothing when it is null, then
 * gather the list and pass it on. Shows and hides share one loop that attaches the callback to the
 * picked animator and plays the list in order; a reset walks the list without any callback. Each
 * loop runs over weak references, because a call on one animator can destroy the next.
 */
#include "framework/ui/animator_utils.hpp"

#include "engine/log.hpp"

namespace com::kelvane::animation {
namespace {
// Showing one animator may activate objects and so run others' hooks: hold them weakly.
std::vector<engine::Weak<AnimatorBase>> Hold(const std::vector<AnimatorBase*>& animators) {
  return {animators.begin(), animators.end()};
}

bool Present(engine::GameObject* go, const char* what) {
  if (go) return true;
  engine::log::Error(std::string("AnimatorUtils.") + what + " was given no object");
  return false;
}
}  // namespace

std::vector<AnimatorBase*> AnimatorUtils::GetAnimators(engine::GameObject* go, AnimatorBase* leftOut) {
  if (!go) return {};
  // Inactive objects have to be included: a hidden animator ends with its object deactivated, so a
  // later show would not find it otherwise.
  std::vector<AnimatorBase*> all = go->GetComponentsInChildren<AnimatorBase>(true);
  if (leftOut) std::erase(all, leftOut);
  return all;
}

// Every entry is dereferenced, so the list must hold live, non-null animators. With the default
// fields a hide sums 0.0 + 0.2 and qualifies, while a show sums 0.0 + 0.0 and does not.
AnimatorBase* AnimatorUtils::GetLongest(const std::vector<AnimatorBase*>& animators, bool show) {
  AnimatorBase* picked = nullptr;
  for (AnimatorBase* a : animators) {
    const float sum = a->delayHide + (show ? a->delayShow : a->speedHide);
    if (sum > 0.0f) picked = a;
  }
  return picked;
}

namespace {
// The picked animator gets the callback (an empty one clears its earlier callback); all play.
void PlayAll(const std::vector<AnimatorBase*>& animators, AnimatorBase* picked, const AnimatorUtils::Callback& callback,
             void (AnimatorBase::*attach)(AnimatorBase::Callback), void (AnimatorBase::*play)()) {
  for (auto& a : Hold(animators)) {
    if (!a) continue;
    // Attached before playing, since a hide can end at once and call back from inside the play
    // call. `picked` is only compared by address, so it may already be destroyed.
    if (a.get() == picked) (a.get()->*attach)(callback);
    (a.get()->*play)();
  }
}
}  // namespace

void AnimatorUtils::ShowAnimatons(const std::vector<AnimatorBase*>& animators, Callback callback) {
  PlayAll(animators, GetLongest(animators, true), callback, &AnimatorBase::SetOnShowComplete,
          &AnimatorBase::ShowDelayed);
}

void AnimatorUtils::HideAnimations(const std::vector<AnimatorBase*>& animators, Callback callback) {
  PlayAll(animators, GetLongest(animators, false), callback, &AnimatorBase::SetOnHideComplete,
          &AnimatorBase::HideDelayed);
}

void AnimatorUtils::ShowAnimatonsInObject(engine::GameObject* go, Callback callback) {
  if (Present(go, "ShowAnimatonsInObject")) ShowAnimatons(GetAnimators(go), std::move(callback));
}

void AnimatorUtils::HideAnimationsInObject(engine::GameObject* go, Callback callback) {
  if (Present(go, "HideAnimationsInObject")) HideAnimations(GetAnimators(go), std::move(callback));
}

void AnimatorUtils::HideAnimationsInObjectWithException(engine::GameObject* go, Callback callback,
                                                        AnimatorBase* exception) {
  if (!Present(go, "HideAnimationsInObjectWithException")) return;
  // Held weakly before the hides start, as their callbacks may destroy it. It is not in the hidden
  // list, so it never receives the callback.
  engine::Weak<AnimatorBase> kept(exception);
  HideAnimations(GetAnimators(go, exception), std::move(callback));
  if (kept) kept->ShowDelayed();
}

void AnimatorUtils::ResetAnimationsInObject(engine::GameObject* go) {
  if (!Present(go, "ResetAnimationsInObject")) return;
  for (auto& a : Hold(GetAnimators(go)))
    if (a) a->ResetState();
}

}  // namespace com::kelvane::animation
