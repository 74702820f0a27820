#pragma once
// The two-button toggle between photo and video. It keeps no mode of its own: every tap, also one on the
// mode already chosen, is announced and each listener keeps its own copy.
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "framework/ui/button_animator.hpp"

namespace engine::ui {
class RectTransform;
}

namespace com::kelvane::glowtide {

class CaptureModeSelector : public engine::Component {
 public:
  enum class CaptureMode { Photo = 0, Video = 1 };
  using CaptureModeChanged = engine::Event<CaptureMode>;

  static constexpr float kSlideX = 100.0f;
  static constexpr float kSlideSeconds = 0.2f;

  inline static CaptureModeChanged OnCaptureModeChanged;

  engine::Weak<animation::ButtonAnimator> photoButton;
  engine::Weak<animation::ButtonAnimator> videoButton;
  engine::Color photoColor{1, 1, 1, 1};
  engine::Color videoColor{1, 0.2f, 0.2f, 1};
  engine::Weak<engine::GameObject> colorBackground;
  engine::Weak<engine::ui::RectTransform> colorBackgroundTrans;

  static void DispatchModeChanged(CaptureMode mode);
  void OnPhoto();
  void OnVideo();

 protected:
  // The scene sets the buttons after creating the component: they are bound before the first frame.
  void Start() override;
  void OnDestroy() override;

 private:
  void Slide(float x, engine::Color color);
  engine::Connection photo_;
  engine::Connection video_;
};

}  // namespace com::kelvane::glowtide
