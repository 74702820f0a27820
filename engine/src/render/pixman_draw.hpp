#pragma once
// Drawing on pixman: premultiplied views of textures, quads under a projective transform, filled
// triangles and rectangles. Target coordinates are pixels with y going down from the top-left corner.
#include <pixman.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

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
// The cached source pictures: pixman's fast scaling and rotating paths read this layout.
inline constexpr pixman_format_code_t kSourceFormat = PIXMAN_a8r8g8b8;

// The texture's own pixels as a pixman image; the texture must outlive it and keep its size. Frames are
// drawn with their bytes in kSourceFormat's order (the fast paths need source and target alike) and put
// back in the texture's order by SwapRedBlue once drawn.
PixImage Wrap(image::Texture& texture, pixman_format_code_t format = kTextureFormat);
// Rows [firstRow, lastRow) only, when given.
void SwapRedBlue(image::Texture& texture, int firstRow = 0, int lastRow = std::numeric_limits<int>::max());

// A premultiplied picture of a texture (kSourceFormat), owned by the cache; valid until the next TrimSources.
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

// Rows [first, last) of a target: the band of a frame that one thread draws.
struct Rows {
  int first = 0;
  int last = std::numeric_limits<int>::max();
};

struct QuadTile {
  int x, y, w, h;
  pixman_transform_t transform;
};
struct QuadStrip {
  int x, y, w, h;
};
enum class QuadMode { Nothing, Whole, Strips, Tiles, Masked };

// A quad worked out once (its transform, and the tiles or strips it is drawn in) and then drawn band by
// band; it reads the source picture, which must outlive it.
struct PreparedQuad {
  QuadMode mode = QuadMode::Nothing;
  pixman_image_t* image = nullptr;
  int fx = 0, fy = 0, fw = 0, fh = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  pixman_transform_t transform{};
  std::array<Vec2, 4> corners{};
  bool fills = false;
  bool faded = false;
  std::uint16_t fade = 0xffff;
  std::vector<QuadTile> tiles;
  std::vector<QuadStrip> strips;
};

// Draws the part `from` of `source` (source pixels, y down) onto the quadrilateral `corners` of `target`,
// whose corners match the part's top-left, top-right, bottom-right and bottom-left, faded by `opacity`.
// The filter softens the quad's edges; `fills` (for a quad that covers the whole target) keeps them hard.
void DrawQuad(pixman_image_t* target, const Source& source, const Rect& from, const std::array<Vec2, 4>& corners,
              float opacity, bool fills = false);
// The same in two steps, for a target of that size; DrawPrepared draws only the given rows.
PreparedQuad PrepareQuad(int targetWidth, int targetHeight, const Source& source, const Rect& from,
                         const std::array<Vec2, 4>& corners, float opacity, bool fills = false);
void DrawPrepared(pixman_image_t* target, const PreparedQuad& quad, Rows rows);

struct Triangle {
  Vec2 a, b, c;
};
// Only the given rows are drawn; what they hold is what drawing the whole target gives there.
void FillTriangles(pixman_image_t* target, Color color, std::span<const Triangle> triangles, Rows rows = {});
// Axis-aligned boxes: x, y, width, height.
void FillRects(pixman_image_t* target, Color color, std::span<const Rect> rects);

pixman_color_t Premultiplied(Color color);

}  // namespace engine::render::detail
