#pragma once
// The UI elements of a canvas as the frame draws them: images in their modes, raw images and texts,
// each as pieces (a part of a picture on a quad, or triangles in a colour) in frame pixels, y down.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/fonts.hpp"
#include "engine/ui/text.hpp"
#include "camera_view.hpp"
#include "pixman_draw.hpp"

namespace engine {
class GameObject;
}

namespace engine::render::detail {

// Canvas space (screen pixels, y up) to frame pixels (y down).
struct CanvasToFrame {
  float sx = 1.0f, sy = 1.0f, frameHeight = 0.0f;
  Vec2 operator()(const Vec3& p) const { return Vec2(p.x * sx, frameHeight - p.y * sy); }
};

struct UiPiece {
  // The part `from` of `source` on `quad` (top-left, top-right, bottom-right, bottom-left) when set.
  Source source;
  Rect from;
  std::array<Vec2, 4> quad{};
  float opacity = 1.0f;
  // An upright quad drawn with hard edges, as pieces that meet (slices, tiles) need.
  bool hardEdges = false;
  // Otherwise these triangles in this colour, or this colour through `coverage` (a8) on whole pixels.
  Color color;
  std::vector<Triangle> triangles;
  pixman_image_t* coverage = nullptr;
  int coverageX = 0, coverageY = 0;
};

// The pieces of the enabled graphics on `go` itself (not its children), in drawing order.
void AddUiPieces(GameObject& go, const CanvasToFrame& map, std::vector<UiPiece>& out);
// The 3D texts the camera sees, flat in their own plane, its anchor at the object's position.
void AddWorldTexts(const CameraView& view, std::vector<UiPiece>& out);

// A text's look, in the pixels it is drawn in.
struct TextStyle {
  int pixelSize = 14;  // the em
  int boxWidth = 0, boxHeight = 0;
  ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;
  bool rich = true;
  float lineSpacing = 1.0f;
  // Above 0: the em shrinks from pixelSize towards this until the text fits the box.
  int fitPixelSize = 0;
  // A word wider than a line breaks with a hyphen; words that cannot all show end in an ellipsis after the
  // last that fits.
  bool ellipsis = false;
  std::array<float, 4> rgba{1.0f, 1.0f, 1.0f, 1.0f};
  Color color() const { return {rgba[0], rgba[1], rgba[2], rgba[3]}; }
  auto operator<=>(const TextStyle&) const = default;
};
// A text laid out in its box: the coverage of its glyphs (a8) per colour, all of one size, lying at (x, y)
// from the box's top-left corner; no layers when nothing shows; kept while frames draw it. With `asPicture`,
// also the text drawn on a picture of its own (premultiplied, kSourceFormat), for a rectangle that is turned
// or scaled.
struct TextLayer {
  pixman_image_t* coverage;
  Color color;
};
struct TextPicture {
  std::vector<TextLayer> layers;
  int x = 0, y = 0, width = 0, height = 0;
  // The lines shown, from the box's top: where they start and how high they stand together.
  float linesTop = 0.0f, linesHeight = 0.0f;
  PixImage picture;
};
TextPicture DrawText(const std::string& text, const TextStyle& style, bool asPicture);
// How `text` lays out in the style's box, without drawing it.
TextLines LayOutText(const std::string& text, const TextStyle& style);
// Draws `color` through `coverage` with its top-left corner at (x, y), on the given rows only.
void DrawCoverage(pixman_image_t* target, Color color, pixman_image_t* coverage, int x, int y, Rows rows);

// A picture made for a frame (a text's, a radially filled image's), kept while frames ask for it.
struct MadePicture {
  PixImage image;
  Source source;
  int x = 0, y = 0;
  std::uint64_t lastUsed = 0;
};
std::uint64_t UiGeneration();
// Drops the pictures no frame has drawn in a while; once per composed frame.
void TrimUiPictures();
void TrimTextPictures(std::uint64_t generation);

}  // namespace engine::render::detail
