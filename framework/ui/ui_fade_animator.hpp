#pragma once
// Shows by fading the object's canvas group in (and optionally scaling up), hides by fading out.
#include "engine/ui/canvas_group.hpp"
#include "framework/ui/animator_base.hpp"

namespace com::kelvane::animation {

class UIFadeAnimator : public AnimatorBase {
 public:
  bool useScale = false;
  float scaleDown = 0.5f;
  // Looked up on the object at every show, hide and reset.
  engine::Weak<engine::ui::CanvasGroup> canvasGroup;

  void ShowWithDelay(float delay) override;
  void ResetState() override;
  void HideWithDelay(float delay) override;

 private:
  engine::ui::CanvasGroup* FindGroup();
  // The fade's tween; none without a group.
  engine::tween::Handle Run(float alpha, float scale, float delay, float duration, engine::Ease ease, Callback done);
};

}  // namespace com::kelvane::animation
