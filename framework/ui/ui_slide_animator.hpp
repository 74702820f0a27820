#pragma once
// Shows by sliding the rectangle's anchored position to 0 on one axis, hides by sliding it out past
// the chosen edge (by its size plus `paddingHidden`; the bottom edge 100 units further).
#include "engine/ui/rect_transform.hpp"
#include "framework/ui/animator_base.hpp"

namespace com::kelvane::animation {

class UISlideAnimator : public AnimatorBase {
 public:
  enum class Aligment { Top = 0, Bottom = 1, Left = 2, Right = 3 };

  Aligment aligment = Aligment::Top;
  float paddingHidden = 20.0f;
  // Looked up on the object at every show, hide and reset.
  engine::Weak<engine::ui::RectTransform> rectTransform;

  void ShowWithDelay(float delay) override;
  void ResetState() override;
  void HideWithDelay(float delay) override;

  // From the rectangle's current anchored position and size.
  engine::Vec2 HiddenPosition(const engine::ui::RectTransform& rect) const;

 private:
  engine::ui::RectTransform* FindRect();
  bool Vertical() const { return aligment == Aligment::Top || aligment == Aligment::Bottom; }
};

}  // namespace com::kelvane::animation
