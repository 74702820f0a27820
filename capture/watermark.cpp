/*
 * Decodes the watermark once, when it is first asked for, and shares that one texture with the
 * sprite shown in the camera's image.
 */
#include "capture/watermark.hpp"

#include "engine/image.hpp"
#include "engine/render/renderer.hpp"

namespace com::kelvane::glowtide {

const engine::render::TextureRef& Watermark::Texture() {
  if (!texture_) texture_ = std::make_shared<engine::image::Texture>(engine::image::DecodeFile(file_));
  return texture_;
}

void WatermarkPicture::OnEnable() {
  // Comes before the early returns, so a later showing still moves the object although its sprite
  // already exists.
  PlaceInView(transform(), spot);
  auto* renderer = gameObject().GetComponent<engine::render::SpriteRenderer>();
  if (!watermark || renderer == nullptr || renderer->sprite) return;
  const engine::render::TextureRef& picture = watermark->Texture();
  if (picture->Empty()) return;
  const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
  // A picture 512 pixels wide at width 2 gets 256 pixels per unit.
  renderer->sprite = engine::render::Sprite::Create(picture, engine::Rect{0, 0, w, h}, pivot, w / width);
}

}  // namespace com::kelvane::glowtide
