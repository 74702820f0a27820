#include "ar/sticker_animator_controller.hpp"

#include <cmath>

#include "engine/time.hpp"

namespace com::kelvane::glowtide {

void StickerAnimatorController::Start() {
  spriteRenderers.clear();
  for (auto* renderer : gameObject().GetComponentsInChildren<engine::render::SpriteRenderer>())
    if (renderer->enabled()) spriteRenderers.emplace_back(renderer);
}

void StickerAnimatorController::SetTextureAndMeta(engine::render::TextureRef sheet, BundleMetaRef data) {
  texture = std::move(sheet);
  meta = std::move(data);
  sprites.clear();
  currentIndex = -1;
  if (!meta) return;
  const int width = texture ? texture->width : 0;
  numColumns = meta->frameWidth > 0 ? width / meta->frameWidth : 0;
  // A frame rate of 0 keeps frame 0 up for ever instead of dividing by zero.
  secondsPerFrame = meta->framerate > 0 ? 1.0 / meta->framerate : 0.0;
  totalAnimationTime = secondsPerFrame * meta->numFrames;
  restart_ = true;
  if (transform().childCount() == 0) return;
  engine::Transform* first = transform().GetChild(0);
  const float frameHeight = static_cast<float>(meta->frameHeight);
  // The shadow lies at the frame's foot, half a frame (drawn at its default pixels per unit) below its
  // centre; the frame is lifted by that half, scaled as it is drawn, so its foot and shadow rest on the
  // floor at the placed point.
  const float halfFrame = frameHeight * 0.5f / engine::render::kDefaultPixelsPerUnit;
  if (first->childCount() > 0) first->GetChild(0)->localPosition = {0.0f, -halfFrame, -halfFrame};
  first->localPosition = {0.0f, halfFrame * first->localScale.y, 0.0f};
}

void StickerAnimatorController::Update() {
  if (!meta) return;
  const double now = engine::time::Time();
  double elapsed = now - prevTime;
  if (restart_ || elapsed > totalAnimationTime) {
    restart_ = false;
    prevTime = now;
    elapsed = 0;
  }
  const int index = secondsPerFrame > 0 ? static_cast<int>(std::floor(elapsed / secondsPerFrame)) : 0;
  if (index == currentIndex) return;
  currentIndex = index;
  const engine::render::SpriteRef frame = ExtractFrame(index);
  for (auto& renderer : spriteRenderers)
    if (renderer) renderer->sprite = frame;
}

engine::render::SpriteRef StickerAnimatorController::ExtractFrame(int index) {
  if (auto cached = sprites.find(index); cached != sprites.end()) return cached->second;
  if (!texture || !meta || numColumns <= 0 || meta->frameHeight <= 0 || index < 0) return nullptr;
  const int x = meta->frameWidth * (index % numColumns);
  const int y = texture->height - meta->frameHeight * (index / numColumns + 1);
  if (y < 0) return nullptr;
  engine::render::SpriteRef sprite = engine::render::Sprite::Create(
      texture, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(meta->frameWidth),
                static_cast<float>(meta->frameHeight)});
  sprites[index] = sprite;
  return sprite;
}

void StickerAnimatorController::OnDestroy() {
  sprites.clear();
  for (auto& renderer : spriteRenderers)
    if (renderer) renderer->sprite = nullptr;
  texture.reset();
  meta.reset();
}

}  // namespace com::kelvane::glowtide
