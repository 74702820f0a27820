#pragma once
// Shows, hides and resets every animator under a screen's object, with one completion callback.
// The callback goes to the last animator in hierarchy order whose delays add up to more than 0
// (for a hide: its hide delay plus its hide duration) — not to the one that ends last — and is never
// called when none qualifies. An animator already in the asked state does nothing, callback included.
#include <functional>
#include <vector>

#include "engine/object.hpp"
#include "framework/ui/animator_base.hpp"

namespace com::kelvane::animation {

class AnimatorUtils {
 public:
  using Callback = std::function<void()>;

  static void ShowAnimatonsInObject(engine::GameObject* go, Callback callback);
  static void HideAnimationsInObject(engine::GameObject* go, Callback callback);
  // Hides all but `exception`, which is then shown.
  static void HideAnimationsInObjectWithException(engine::GameObject* go, Callback callback, AnimatorBase* exception);
  static void ResetAnimationsInObject(engine::GameObject* go);

  // Every animator on the object and below it, inactive ones included, object first then depth first.
  static std::vector<AnimatorBase*> GetAnimators(engine::GameObject* go, AnimatorBase* leftOut = nullptr);
  static AnimatorBase* GetLongest(const std::vector<AnimatorBase*>& animators, bool show);
  static void ShowAnimatons(const std::vector<AnimatorBase*>& animators, Callback callback);
  static void HideAnimations(const std::vector<AnimatorBase*>& animators, Callback callback);
};

}  // namespace com::kelvane::animation
