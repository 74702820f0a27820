#pragma once
// What a camera sees of the world: sprites, meshes lit by the scene's light, particles and trails, cut into
// pieces (a triangle, a sprite's quad, a particle) and put far to near piece by piece within each sorting
// layer and order, so a nearer triangle covers a farther one whichever object it belongs to. Worked out on
// the main thread, then drawn band by band on the compositor's threads: every piece is drawn the same way
// whatever band it falls in, so the bands never change a pixel.
#include <pixman.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "camera_view.hpp"
#include "pixman_draw.hpp"

namespace engine::render::detail {

class WorldPicture {
 public:
  enum class Kind : std::uint8_t { Solid, Quad, Shape, Textured };
  struct Piece {
    Kind kind = Kind::Solid;
    // Frame pixels the piece can draw on: [x0, x1) x [y0, y1).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Solid and Shape: premultiplied, in the frame's byte order.
    std::uint32_t colour = 0;
    // Solid and Textured: the triangles whose pixel centres it covers.
    int count = 0;
    pixman_triangle_t triangles[2]{};
    // Quad: the index of its prepared quad.
    int quad = -1;
    // Shape: the mask picture (its alpha, or with component alpha its colours) tinted by `colour`.
    // Textured: the source picture. Either is owned by the source cache or lives for the program.
    pixman_image_t* image = nullptr;
    bool componentAlpha = false;
    // Frame pixels to the picture's pixels.
    pixman_transform_t transform{};
    std::uint16_t fade = 0xffff;  // Textured: opacity
  };

  // Which of what a camera sees: all of it, or the part drawn under or over the screen's canvases.
  enum class Pass : std::uint8_t { All, UnderCanvases, OverCanvases };
  // Everything `view` sees in a frame of width x height (of `pass`), in drawing order.
  void Collect(const CameraView& view, int width, int height, Pass pass = Pass::All);
  bool empty() const { return pieces_.empty(); }
  // Rows [top, bottom) hold all the pieces can draw on.
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  // The rows of `frame` (kSourceFormat) in `rows`, as drawing them all would leave them.
  void Draw(pixman_image_t* frame, Rows rows) const;

 private:
  std::vector<Piece> pieces_;
  // Each piece's rows, apart: a band looks through them all, and most pieces are not in it.
  std::vector<std::pair<int, int>> rows_;
  std::vector<PreparedQuad> quads_;
  int top_ = 0;
  int bottom_ = 0;
};

}  // namespace engine::render::detail
