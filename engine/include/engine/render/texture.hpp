#pragma once
// Textures, sprites cut from them and render targets. Pixels are engine::image::Texture values (RGBA8,
// straight alpha, rows top to bottom in memory); the functions here address them the engine's way, with
// (0, 0) the bottom-left pixel. The compositor keeps converted copies of the textures it draws: after
// changing pixels in place, Apply makes the change visible to it. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "engine/math.hpp"

namespace engine::render {

using TextureRef = std::shared_ptr<image::Texture>;

inline constexpr float kDefaultPixelsPerUnit = 100.0f;
inline constexpr int kDefaultJpegQuality = 75;

// A texture of that size filled with `fill`; sides below 1 give an empty texture.
image::Texture MakeTexture(int width, int height, Color fill = {0, 0, 0, 0});
TextureRef NewTexture(int width, int height, Color fill = {0, 0, 0, 0});

// Outside the texture: GetPixel gives transparent black, SetPixel does nothing.
Color GetPixel(const image::Texture& texture, int x, int y);
void SetPixel(image::Texture& texture, int x, int y, Color color);
// Hands changed pixels to the compositor.
void Apply(const image::Texture& texture);

// A rectangle of a texture shown as a picture in the world.
struct Sprite {
  std::string name;
  TextureRef texture;
  // In texture pixels, origin bottom-left.
  Rect rect;
  // Inside `rect`, (0, 0) bottom-left, (1, 1) top-right.
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = kDefaultPixelsPerUnit;

  // None (logged) without a texture, or when the rectangle does not lie inside it.
  static std::shared_ptr<Sprite> Create(TextureRef texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);
  // World units.
  Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};
using SpriteRef = std::shared_ptr<Sprite>;

// Temporary render textures: a pool that hands out a released texture of the same size before making one.
// The pixels of a texture taken from the pool are not cleared.
TextureRef GetTemporary(int width, int height);
void ReleaseTemporary(const TextureRef& texture);
// Textures waiting in the pool.
int TemporaryPoolCount();

// The render target the drawing calls below default to; none means the screen.
void SetActive(TextureRef target);
const TextureRef& Active();

// `source` scaled (bilinear) to fill `destination` whole; an empty destination takes the source's size.
void Blit(const image::Texture& source, image::Texture& destination);
// `destination` (keeping its size) becomes `source` at half size: each pixel the mean of the two by two it
// covers, (a + b + c + d + 2) / 4 in every channel. False, with nothing changed, unless the source is
// exactly twice the destination's width and height.
bool Halve(const image::Texture& source, image::Texture& destination);
// Draws `texture` blended over `target` into `rect`, given in target pixels with y going down from the
// top-left corner, as a pixel projection of the target does.
void DrawTexture(image::Texture& target, const Rect& rect, const image::Texture& texture);
// Blends `picture` over `target` unscaled, its top-left corner at pixel (x, y) counted from the target's
// top-left corner; what falls outside the target is skipped. Both hold straight alpha.
void BlendOver(image::Texture& target, int x, int y, const image::Texture& picture);
// Copies the part `from` (pixels, origin bottom-left) of the active render target into `destination` with
// its bottom-left corner at (x, y); what falls outside either is skipped. Without an active target nothing
// is read (logged): the screen is drawn only on request.
void ReadPixels(image::Texture& destination, const Rect& from, int x, int y);

// Encoded straight from the texture's pixels (empty, logged, when it cannot be encoded).
std::vector<std::uint8_t> EncodeToJPG(const image::Texture& texture, int quality = kDefaultJpegQuality);
std::vector<std::uint8_t> EncodeToPNG(const image::Texture& texture);

}  // namespace engine::render
