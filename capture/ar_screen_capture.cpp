#include "capture/ar_screen_capture.hpp"

#include <cmath>

#include "engine/screen.hpp"
#include "framework/kit/singleton.hpp"
#include "framework/kit/singleton_sqs.hpp"

namespace com::kelvane::ar {

using engine::render::TextureRef;

ARScreenCapture* ARScreenCapture::Instance() {
  static engine::Weak<ARScreenCapture> instance;
  static const bool reset = (engine::Runtime::AddResetHandler([] { instance.reset(); }), true);
  (void)reset;
  return KelvaneKit::detail::FindOrCreate<ARScreenCapture>(instance, KelvaneKit::detail::SqsPrefix(),
                                                           "there should never be more than 1 SingletonSQS!");
}

namespace {
// The frame at its own size or halved, the two sizes a capture takes, straight from the pixels: each pixel
// of a half-size copy is the mean of the four it covers. False for any other size.
bool CopyAtWholeOrHalfSize(const engine::image::Texture& source, engine::image::Texture& target) {
  if (source.width == target.width && source.height == target.height) {
    target.pixels = source.pixels;
    return true;
  }
  return engine::render::Halve(source, target);
}
}  // namespace

void ARScreenCapture::Capture(TextureRef targetTexture, TextureRef overlayTexture, std::function<void()> done) {
  target = std::move(targetTexture);
  overlay = std::move(overlayTexture);
  onComplete = std::move(done);
}

engine::Rect ARScreenCapture::OverlayRect(int screenWidth, int screenHeight, float ratio) {
  overlayWidth = static_cast<int>(std::lround(static_cast<float>(screenWidth) * overlayScale));
  overlayRatio = ratio;
  overlaySize = engine::Vec2(static_cast<float>(overlayWidth), static_cast<float>(overlayWidth) / overlayRatio);
  const float x = horizontalAlignment == HorizontalAlignment::Left
                      ? static_cast<float>(overlayMarginLeft)
                      : static_cast<float>(screenWidth) - overlaySize.x - static_cast<float>(overlayMarginRight);
  const float y = static_cast<float>(screenHeight) - overlaySize.y - static_cast<float>(overlayMarginBottom);
  return engine::Rect{x, y, overlaySize.x, overlaySize.y};
}

void ARScreenCapture::OnRenderImage(const engine::image::Texture& source, engine::image::Texture& destination) {
  if (target) {
    // Straight into the target, which is what scaling into a temporary target of the target's size and
    // reading it all back gives, without the two copies.
    if (!CopyAtWholeOrHalfSize(source, *target)) engine::render::Blit(source, *target);
    if (overlay && !overlay->Empty()) {
      // Screen pixels projected onto the target, so a half-size capture keeps the watermark's place and
      // relative size.
      const int sw = engine::screen::Width(), sh = engine::screen::Height();
      const engine::Rect r =
          OverlayRect(sw, sh, static_cast<float>(overlay->width) / static_cast<float>(overlay->height));
      const float sx = static_cast<float>(target->width) / static_cast<float>(sw);
      const float sy = static_cast<float>(target->height) / static_cast<float>(sh);
      engine::render::DrawTexture(*target, engine::Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy}, *overlay);
    }
    engine::render::Apply(*target);
    target.reset();
    overlay.reset();
    if (onComplete) {
      const std::function<void()> done = onComplete;
      done();
    }
  }
  // Nothing draws on after this step, so the frame is not copied on into `destination`.
  (void)destination;
}

}  // namespace com::kelvane::ar
