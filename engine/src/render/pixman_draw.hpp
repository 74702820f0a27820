#pragma once
// Drawing on pixman: premultiplied views of textures, quads under a projective transform, filled
// triangles and rectangles. Target coordinates are pixels with y going down from the top-left corner.
#include <pixman.h>

#include <array>
#include <memory>
#include <span>

#include "engine/image.hpp"
#include "engine/math.hpp"

namespace engine::render::detail {

struct PixmanUnref {
  void operator()(pixman_image_t* image) const {
    if (image) pixman_image_unref(image);
  }
};
using PixImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

// Byte order R, G, B, A in memory: image::Texture's layout on a little-endian machine.
inline constexpr pixman_format_code_t kTextureFormat = PIXMAN_a8b8g8r8;

// The texture's own pixels as a pixman image; the texture must outlive it and keep its size.
PixImage Wrap(image::Texture& texture);

// A premultiplied picture of a texture, owned by the cache; valid until the next TrimSources.
struct Source {
  pixman_image_t* image = nullptr;
  int width = 0;
  int height = 0;
  bool opaque = false;
};
// Premultiplied and multiplied by `tint`; rebuilt when the texture's pixels move or after Apply.
Source SourceOf(const image::Texture& texture, Vec3 tint = Vec3(1.0f));
void ForgetSource(const image::Texture& texture);
// Drops the pictures that have not been asked for in a while; called once per composed frame.
void TrimSources();

// Draws the part `from` of `source` (source pixels, y down) onto the quadrilateral `corners` of `target`,
// whose corners match the part's top-left, top-right, bottom-right and bottom-left, faded by `opacity`.
// The filter softens the quad's edges; `fills` (for a quad that covers the whole target) keeps them hard.
void DrawQuad(pixman_image_t* target, const Source& source, const Rect& from, const std::array<Vec2, 4>& corners,
              float opacity, bool fills = false);

struct Triangle {
  Vec2 a, b, c;
};
void FillTriangles(pixman_image_t* target, Color color, std::span<const Triangle> triangles);
// Axis-aligned boxes: x, y, width, height.
void FillRects(pixman_image_t* target, Color color, std::span<const Rect> rects);

pixman_color_t Premultiplied(Color color);

}  // namespace engine::render::detail
