/*
 * Tints, fades and scales a placed sticker. ResetAnimation stores the record and takes scale and
 * alpha to zero, so it has to run before PlayIntro, which reads that record and brings both back
 * up. PlayOutro fades the alpha only and leaves the scale alone. Every fade goes through SetAlpha,
 * while tinting changes just the main sprite's colour.
 */
#include "ar/ar_sticker.hpp"

#include <algorithm>

#include "engine/runtime.hpp"
#include "engine/tween.hpp"
#include "framework/utils/float_utils.hpp"

namespace com::kelvane::glowtide {

float ARSticker::StickerSessionScale = -1.0f;

namespace {
// A reset is a fresh start of the app: no pinch made yet, so the next sticker comes in at its own size.
[[maybe_unused]] const bool kSessionScaleResets =
    (engine::Runtime::AddResetHandler([] { ARSticker::StickerSessionScale = -1.0f; }), true);
}  // namespace

void ARSticker::OnStateChange(State state) {
  if (state == State::Reposition)
    SetToRepositionTint();
  else
    SetToDefaultTint();
}

void ARSticker::SetTint(engine::Color tint) {
  if (!sprite) return;
  // The current alpha is kept, so a tint applied in mid-fade doesn't make the sprite jump to
  // opaque.
  tint.a = sprite->color.a;
  sprite->color = tint;
  sprite->sortingOrder = -1;
}

void ARSticker::SetToRepositionTint() { SetTint(repositionTint); }
void ARSticker::SetToDefaultTint() { SetTint({1, 1, 1, 1}); }

void ARSticker::PositionAtAnchor() {
  if (!sprite) return;
  posYInit = sprite->bounds().size().y;
  sprite->sortingOrder = -1;
}

void ARSticker::SetAlpha(float alpha) {
  alpha_ = alpha;
  for (auto* renderer : gameObject().GetComponentsInChildren<engine::render::SpriteRenderer>(true)) {
    auto own = std::find_if(ownAlphas_.begin(), ownAlphas_.end(),
                            [renderer](const OwnAlpha& o) { return o.renderer.get() == renderer; });
    // The renderer's alpha is recorded only at first sight. Multiplying the current value instead
    // would compound on each call, and after a fade to 0 nothing could bring it back. With an own
    // alpha of 0.5, SetAlpha(0.4) gives 0.2 and a later SetAlpha(1) gives 0.5 again.
    if (own == ownAlphas_.end()) own = ownAlphas_.insert(ownAlphas_.end(), {renderer, renderer->color.a});
    renderer->color.a = own->alpha * alpha;
  }
}

float ARSticker::Alpha() const { return sprite ? alpha_ : 1.0f; }

void ARSticker::ResetAnimation(const BundleMetaRef& m) {
  meta = m;
  engine::tween::Value(Alpha(), 0.0f, 0.0f, [self = engine::Weak<ARSticker>(this)](float a) {
    if (self) self->SetAlpha(a);
  }).SetTarget(gameObject());
  transform().localScale = engine::Vec3(0.0f);
}

void ARSticker::PlayIntro() {
  engine::tween::Kill(gameObject());
  // A record without an initial scale pops up at 1, not at an invisible 0.
  const float initial = meta ? utils::FloatUtils::GetValueIfNotZero(meta->scaleInit, 1.0f) : 1.0f;
  // A session scale of 1.4 wins over an initial 0.8; at -1 the test fails and 0.8 is used.
  const float s = StickerSessionScale > 0.0f ? StickerSessionScale : initial;
  engine::tween::LocalScale(transform(), s, speedIn).SetDelay(delayIn).SetEase(engine::Ease::OutBack);
  engine::tween::Value(0.0f, 1.0f, speedIn, [self = engine::Weak<ARSticker>(this)](float a) {
    if (self) self->SetAlpha(a);
  }).SetDelay(delayIn).SetEase(engine::Ease::OutBack).SetTarget(gameObject());
}

void ARSticker::PlayOutro() {
  engine::tween::Kill(gameObject());
  engine::tween::Value(Alpha(), 0.0f, speedOut, [self = engine::Weak<ARSticker>(this)](float a) {
    if (self) self->SetAlpha(a);
  }).SetDelay(delayOut).SetTarget(gameObject());
}

engine::Vec3 ARSticker::GetVerticalMiddlePoint() {
  if (!sprite) return engine::Vec3(0.0f);
  const engine::Vec3 local = transform().localPosition;
  return {local.x, sprite->bounds().size().y * 0.5f, local.z};
}

}  // namespace com::kelvane::glowtide
