#pragma once
// A placed 2D sticker: invisible when placed, popping up one second later to the size the user last
// pinched any sticker to; tinted while it is being moved.
#include "ar/ar_object.hpp"
#include <vector>

#include "engine/render/renderer.hpp"

namespace com::kelvane::glowtide {

class ARSticker : public com::kelvane::ar::ARObject {
 public:
  engine::Color repositionTint{1, 1, 1, 1};
  engine::Weak<engine::render::SpriteRenderer> sprite;
  float speedIn = 0.3f;
  float speedOut = 0.1f;
  float delayIn = 1.0f;
  float delayOut = 0.01f;
  float posYInit = 0.0f;
  // The last uniform scale a pinch set in this run of the app; -1 until then, and again after a reset.
  static float StickerSessionScale;
  BundleMetaRef meta;

  void OnStateChange(State state) override;
  void PositionAtAnchor() override;
  void PlayIntro() override;
  void PlayOutro() override;
  engine::Vec3 GetVerticalMiddlePoint() override;
  void ResetAnimation(const BundleMetaRef& m) override;
  void SetToRepositionTint();
  void SetToDefaultTint();
  void OnMoveUpdate(float val) {
    engine::Vec3 p = transform().localPosition;
    p.y = val;
    transform().localPosition = p;
  }
  // The sticker's alpha: every sprite on it (the drop shadow's too) shows its own alpha times this one.
  void SetAlpha(float alpha);
  float Alpha() const;

 private:
  void SetTint(engine::Color tint);
  // Each sprite's own alpha, as it was when the sticker first set an alpha over it.
  struct OwnAlpha {
    engine::Weak<engine::render::SpriteRenderer> renderer;
    float alpha = 1;
  };
  std::vector<OwnAlpha> ownAlphas_;
  float alpha_ = 1;
};

}  // namespace com::kelvane::glowtide
