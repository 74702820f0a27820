#pragma once
// Sits on the camera that renders the AR view. Asked to capture, it copies that camera's next rendered
// frame into a texture, drawing the watermark into the copy only (never on screen), and calls back.
#include <functional>
#include <memory>

#include "engine/math.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/texture.hpp"

namespace com::kelvane::ar {

class ARScreenCapture : public engine::render::ImageEffect {
 public:
  enum class HorizontalAlignment { Right = 0, Left = 1 };

  HorizontalAlignment horizontalAlignment = HorizontalAlignment::Right;
  int overlayMarginBottom = 15;
  int overlayMarginRight = 15;
  int overlayMarginLeft = 15;
  float overlayScale = 0.3f;
  engine::render::TextureRef target;
  engine::render::TextureRef overlay;
  std::function<void()> onComplete;
  engine::Vec2 overlaySize{0.0f, 0.0f};
  int overlayWidth = 0;
  float overlayRatio = 0.0f;

  // The live instance; one is created on an object of its own when none exists (it then sits on no
  // camera, so its captures never complete).
  static ARScreenCapture* Instance();

  // A second call before the next frame replaces the first request, whose callback never comes.
  void Capture(engine::render::TextureRef target, engine::render::TextureRef overlay, std::function<void()> done);

  bool WantsImage() const override { return static_cast<bool>(target); }
  // The view is drawn at the target's size straight into it: a half-size photo never draws, copies or
  // halves a frame at the screen's size.
  engine::image::Texture* ImageTarget() override { return target.get(); }
  void OnRenderImage(const engine::image::Texture& source, engine::image::Texture& destination) override;

  // Where the watermark lands, in screen pixels with y down from the top, for a screen of that size and a
  // watermark of that aspect (width / height).
  engine::Rect OverlayRect(int screenWidth, int screenHeight, float ratio);

 private:
  // The watermark scaled for the last photo's place and size, on a transparent picture whose top-left
  // corner lies on a whole pixel: the next photo of that size only blends it in. It is made again when the
  // watermark texture, its size or the place changes.
  struct ScaledOverlay {
    std::weak_ptr<const engine::image::Texture> from;
    int fromWidth = 0, fromHeight = 0;
    engine::Rect rect;
    int x = 0, y = 0;
    engine::image::Texture picture;
  };
  const ScaledOverlay& OverlayFor(const engine::render::TextureRef& mark, const engine::Rect& rect);
  ScaledOverlay scaledOverlay_;
};

}  // namespace com::kelvane::ar
