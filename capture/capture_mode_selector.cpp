/*
 * Turns taps on two buttons into a static mode event, and moves and tints a shared background to
 * match. Start binds the buttons; a tap raises the mode before it starts the tweens, so the
 * announcement does not depend on the background being set.
 */
#include "capture/capture_mode_selector.hpp"

#include "engine/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace com::kelvane::glowtide {

void CaptureModeSelector::Start() {
  if (colorBackground) colorBackgroundTrans = engine::ui::RectTransform::Of(*colorBackground);
  if (photoButton) photo_ = photoButton->OnClickFinished.Connect(Life(), [this] { OnPhoto(); });
  if (videoButton) video_ = videoButton->OnClickFinished.Connect(Life(), [this] { OnVideo(); });
}

void CaptureModeSelector::OnDestroy() {
  photo_.Reset();
  video_.Reset();
}

void CaptureModeSelector::DispatchModeChanged(CaptureMode mode) {
  if (OnCaptureModeChanged.HasListeners()) OnCaptureModeChanged.Raise(mode);
}

void CaptureModeSelector::OnPhoto() {
  DispatchModeChanged(CaptureMode::Photo);
  Slide(-kSlideX, photoColor);
}

void CaptureModeSelector::OnVideo() {
  DispatchModeChanged(CaptureMode::Video);
  Slide(kSlideX, videoColor);
}

// The x is a target position, not an offset: photo goes to -100 and video to 100, so tapping the
// same mode twice does not push the background further.
void CaptureModeSelector::Slide(float x, engine::Color color) {
  if (!colorBackground) return;
  engine::tween::LocalMove(colorBackground->transform(),
                           engine::Vec3(x, colorBackground->transform().localPosition.y, 0.0f), kSlideSeconds);
  if (auto* image = colorBackground->GetComponent<engine::ui::Image>()) {
    // The tween runs on after this call, so it holds the image weakly and skips the write once
    // that is gone.
    const engine::Weak<engine::ui::Image> weak(image);
    engine::tween::Value(image->color, color, kSlideSeconds, [weak](engine::Color c) {
      if (weak) weak->color = c;
    }).SetTarget(*colorBackground);
  }
}

}  // namespace com::kelvane::glowtide
