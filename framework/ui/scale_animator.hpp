#pragma once
// Shows by scaling the object up to 1, hides by scaling it down to `scaleDown`.
#include "framework/ui/animator_base.hpp"

namespace com::kelvane::animation {

class ScaleAnimator : public AnimatorBase {
 public:
  float scaleDown = 0.5f;

  void ShowWithDelay(float delay) override;
  void ResetState() override;
  void HideWithDelay(float delay) override;
};

}  // namespace com::kelvane::animation
