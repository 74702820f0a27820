#pragma once
// Insets a UI rectangle to the screen's safe area (notches, curved corners, system bars); each side can be
// left alone.
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace com::kelvane::utils {

class UISafeArea : public engine::Component {
 public:
  bool ignoreTop = false;
  bool ignoreBottom = false;
  bool ignoreLeft = false;
  bool ignoreRight = false;
  engine::Weak<engine::ui::RectTransform> rectTransform;
  engine::Vec2 lastMin{0.0f};
  engine::Vec2 lastMax{0.0f};

  void UpdateSafeArea(bool force);

 protected:
  void Awake() override;
  void Start() override { UpdateSafeArea(false); }
  void OnEnable() override;
  // Follows the rectangle's size changes, at the end of the frame they happen in.
  void Update() override;

 private:
  engine::Routine FitAtEndOfFrame();
  engine::Vec2 lastSize_{0.0f};
};

}  // namespace com::kelvane::utils
