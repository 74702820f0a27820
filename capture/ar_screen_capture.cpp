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

const ARScreenCapture::ScaledOverlay& ARScreenCapture::OverlayFor(const TextureRef& markRef, const engine::Rect& rect) {
  const engine::image::Texture& mark = *markRef;
  ScaledOverlay& cached = scaledOverlay_;
  if (cached.from.lock() == markRef && cached.fromWidth == mark.width && cached.fromHeight == mark.height &&
      cached.rect.x == rect.x && cached.rect.y == rect.y && cached.rect.width == rect.width &&
      cached.rect.height == rect.height && !cached.picture.Empty())
    return cached;
  // A pixel of room on each side for the softened edges; the fraction of the place is kept inside.
  cached.x = static_cast<int>(std::floor(rect.x)) - 1;
  cached.y = static_cast<int>(std::floor(rect.y)) - 1;
  const int w = static_cast<int>(std::ceil(rect.xMax())) + 1 - cached.x;
  const int h = static_cast<int>(std::ceil(rect.yMax())) + 1 - cached.y;
  cached.picture = engine::render::MakeTexture(w, h);
  engine::render::DrawTexture(cached.picture,
                              engine::Rect{rect.x - float(cached.x), rect.y - float(cached.y), rect.width, rect.height},
                              mark);
  cached.from = markRef;
  cached.fromWidth = mark.width;
  cached.fromHeight = mark.height;
  cached.rect = rect;
  return cached;
}

void ARScreenCapture::OnRenderImage(const engine::image::Texture& source, engine::image::Texture& destination) {
  if (target) {
    // Usually the view was drawn into the target already. Otherwise straight into the target, which is
    // what scaling into a temporary target of the target's size and reading it all back gives, without the
    // two copies.
    if (&source != target.get() && !CopyAtWholeOrHalfSize(source, *target)) engine::render::Blit(source, *target);
    if (overlay && !overlay->Empty()) {
      // Screen pixels projected onto the target, so a half-size capture keeps the watermark's place and
      // relative size.
      const int sw = engine::screen::Width(), sh = engine::screen::Height();
      const engine::Rect r =
          OverlayRect(sw, sh, static_cast<float>(overlay->width) / static_cast<float>(overlay->height));
      const float sx = static_cast<float>(target->width) / static_cast<float>(sw);
      const float sy = static_cast<float>(target->height) / static_cast<float>(sh);
      const ScaledOverlay& mark = OverlayFor(overlay, engine::Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy});
      engine::render::BlendOver(*target, mark.x, mark.y, mark.picture);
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
