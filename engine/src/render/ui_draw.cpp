// UI images in their modes, raw images and texts as pieces the frame draws.
#include "ui_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <numbers>

#include "engine/object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"

namespace engine::render::detail {

namespace {

// Turns the graphics on a UI object, and the 3D texts in the world, into pieces appended to a list
// in drawing order. AddUiPieces places an object's rectangle on the frame and hands each enabled
// graphic to the routine for its kind. Images end up as parts of a picture on quads or as coloured
// triangles, while both sorts of text meet in PlaceText. Pieces point at pictures without owning
// them: radial fills and turned texts are held in a list shared by the whole file. TrimUiPictures
// empties that list, so it must run only after the frame's pieces have been drawn.
std::uint64_t g_generation = 1;
// Pictures made for one frame only (radially filled images): kept until the frame is drawn.
std::vector<MadePicture>& FramePictures() {
  // Pieces keep raw pointers to these images. Growing the vector moves the owning handles but not
  // the pixman images, so pointers taken earlier in the frame stay valid.
  static std::vector<MadePicture> pictures;
  return pictures;
}

// An element's rectangle (its local space, y up) on the frame.
struct Placement {
  // Held by reference, so a Placement must not outlive the object whose transform it reads.
  const Transform& transform;
  CanvasToFrame map;
  Vec2 at(float x, float y) const { return map(transform.TransformPoint(Vec3(x, y, 0.0f))); }
  // Top-left, top-right, bottom-right and bottom-left corners of a local rectangle.
  std::array<Vec2, 4> quad(const Rect& r) const {
    return {at(r.x, r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.y), at(r.x, r.y)};
  }
};

void AddColour(const Placement& p, const Rect& r, Color colour, std::vector<UiPiece>& out) {
  const auto q = p.quad(r);
  UiPiece piece;
  piece.color = colour;
  // Two triangles sharing the diagonal from top-left to bottom-right, which also holds when the
  // rectangle is turned on the frame.
  piece.triangles = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
  out.push_back(std::move(piece));
}

// The part of `r` (local) that is `part` (local, inside r) shows the same part of a picture of w x h spread over r.
Rect PartOf(const Rect& r, const Rect& part, float w, float h) {
  // Local y runs up and picture rows run down, so the top row comes from the part's yMax. For r
  // 100 x 50 at the origin and a picture 200 high, the lower half (y 0 to 25) gives top 100 and
  // bottom 200. Divides by r's size, so a zero-sized r gives no usable numbers.
  const float x = (part.x - r.x) / r.width * w, right = (part.xMax() - r.x) / r.width * w;
  const float top = (r.yMax() - part.yMax()) / r.height * h, bottom = (r.yMax() - part.y) / r.height * h;
  return {x, top, right - x, bottom - top};
}

void AddPart(const Placement& p, const Source& source, const Rect& from, const Rect& to, float opacity,
             std::vector<UiPiece>& out) {
  // Callers rely on this to drop empty cells, such as the slices of a border that is zero on one
  // side.
  if (from.width <= 0.0f || from.height <= 0.0f || to.width <= 0.0f || to.height <= 0.0f) return;
  UiPiece piece;
  piece.source = source;
  piece.from = from;
  piece.quad = p.quad(to);
  piece.opacity = opacity;
  const auto& q = piece.quad;
  // True when all four sides run along the frame's axes to within a thousandth of a pixel; a
  // turned or skewed quad keeps soft edges.
  piece.hardEdges = std::abs(q[0].y - q[1].y) < 1e-3f && std::abs(q[0].x - q[3].x) < 1e-3f &&
                    std::abs(q[2].y - q[3].y) < 1e-3f && std::abs(q[1].x - q[2].x) < 1e-3f;
  out.push_back(std::move(piece));
}

// Three spans of a length: a fixed start and end (shrunk alike when they do not fit) around the rest.
std::array<float, 4> Spans(float start, float length, float first, float last) {
  const float fixed = first + last;
  // With length 30, first 20 and last 40 the two shrink by half to 10 and 20, leaving the middle
  // span empty. Without this the start and end would overlap.
  if (fixed > length && fixed > 0.0f) first *= length / fixed, last *= length / fixed;
  return {start, start + first, start + length - last, start + length};
}

void AddSliced(const Placement& p, const Source& s, const Vec4& border, const Rect& r, float opacity,
               std::vector<UiPiece>& out) {
  const float w = float(s.width), h = float(s.height);
  // Source columns and rows (rows from the top), and the rectangle's (rows from the bottom).
  const std::array<float, 4> sx = {0.0f, border.x, w - border.z, w}, sy = {0.0f, border.w, h - border.y, h};
  // The border is read as left, bottom, right, top (x, y, z, w). One border unit is one source
  // pixel and one local unit, so corners keep their size while the middle cells stretch.
  const std::array<float, 4> dx = Spans(r.x, r.width, border.x, border.z);
  const std::array<float, 4> dy = Spans(r.y, r.height, border.y, border.w);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      // Source row 0 is the top; rectangle row 0 is the bottom.
      const Rect from{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      // Source row 0 pairs with the span from dy[2] to dy[3], the top of the rectangle, and source
      // row 2 with dy[0] to dy[1].
      const Rect to{dx[col], dy[2 - row], dx[col + 1] - dx[col], dy[3 - row] - dy[2 - row]};
      AddPart(p, s, from, to, opacity, out);
    }
}

void AddTiled(const Placement& p, const Source& s, Vec2 tile, const Rect& r, float opacity,
              std::vector<UiPiece>& out) {
  // A very small tile against a large rectangle is drawn larger rather than as thousands of pieces.
  constexpr float kMaxTiles = 64.0f;
  // Caps the count at about 64 tiles each way: a 640-wide rectangle with 5-wide tiles is drawn
  // with 10-wide ones.
  tile.x = std::max(tile.x, r.width / kMaxTiles);
  tile.y = std::max(tile.y, r.height / kMaxTiles);
  // The small margin keeps rounding in the running sum from adding a sliver of a tile at the far
  // edge.
  for (float y = r.y; y < r.yMax() - 1e-3f; y += tile.y)
    for (float x = r.x; x < r.xMax() - 1e-3f; x += tile.x) {
      // Tiles at the right and top are cut to what is left. If 8 units remain of a 32-high tile of
      // a 32-row picture, the part shown is rows 24 to 32, its bottom.
      const float tw = std::min(tile.x, r.xMax() - x), th = std::min(tile.y, r.yMax() - y);
      // A cut tile shows its lower-left part: the tiling runs from the lower-left corner.
      const Rect from{0.0f, float(s.height) * (1.0f - th / tile.y), float(s.width) * tw / tile.x,
                      float(s.height) * th / tile.y};
      AddPart(p, s, from, {x, y, tw, th}, opacity, out);
    }
}

// The filled part of the unit square (y up) as a fan of triangles, for radial fills.
std::vector<std::array<Vec2, 3>> RadialFan(ui::Image::FillMethod method, int origin, bool clockwise, float amount) {
  constexpr float kPi = std::numbers::pi_v<float>;
  // Brings any origin, negative ones too, into 0 to 3 so it can index the tables: -1 becomes 3.
  const int o = ((origin % 4) + 4) % 4;
  Vec2 centre(0.5f);
  float range = 2.0f * kPi, start = 0.0f;
  // Angles grow counterclockwise because y runs up here, so a clockwise sweep subtracts.
  const float direction = clockwise ? -1.0f : 1.0f;
  if (method == ui::Image::FillMethod::Radial360) {
    const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
    start = starts[o];
  } else {
    // The centre and the direction into the square; the sweep runs across it.
    Vec2 inward;
    if (method == ui::Image::FillMethod::Radial180) {
      range = kPi;
      const Vec2 centres[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};  // bottom, left, top, right
      centre = centres[o];
      inward = Vec2(0.5f) - centre;
    } else {
      range = 0.5f * kPi;
      const Vec2 corners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
      centre = corners[o];
      inward = Vec2(0.5f) - centre;
    }
    // Centres the full range on the inward direction. For Radial90 at the lower-left corner,
    // inward is 45 degrees, so a clockwise sweep starts at 90 degrees, along the left side, and
    // ends at 0, along the bottom.
    start = std::atan2(inward.y, inward.x) - direction * range * 0.5f;
  }
  const float sweep = range * amount;
  // Where a ray from the centre leaves the unit square: the nearer of the vertical and the
  // horizontal side it heads for.
  auto hit = [&](float angle) {
    const Vec2 d(std::cos(angle), std::sin(angle));
    float t = std::numeric_limits<float>::infinity();
    // Nearly zero components are skipped. With a centre on a side, rounding could point the ray
    // slightly outwards, making t zero and collapsing the point onto the centre. A unit direction
    // has at least one large component, so t ends up finite.
    if (std::abs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? 1.0f : 0.0f) - centre.x) / d.x);
    if (std::abs(d.y) > 1e-6f) t = std::min(t, ((d.y > 0 ? 1.0f : 0.0f) - centre.y) / d.y);
    return centre + d * t;
  };
  std::vector<std::pair<float, Vec2>> rim;
  // Square corners inside the sweep must become fan points, or the fan would cut straight across
  // them.
  for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    const Vec2 d = corner - centre;
    // A Radial90 centre is itself a corner and has no direction from itself.
    if (glm::length(d) < 1e-6f) continue;
    float along = (std::atan2(d.y, d.x) - start) * direction;
    along = std::fmod(along, 2.0f * kPi);
    if (along < 0) along += 2.0f * kPi;
    // Corners at the very start or end are left out, since hit() already gives those points. A
    // half-filled Radial360 clockwise from the bottom keeps the lower-left corner at 45 degrees
    // and the upper-left at 135, so three triangles cover the left half.
    if (along > 1e-5f && along < sweep - 1e-5f) rim.push_back({along, corner});
  }
  std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Vec2> points{hit(start)};
  for (const auto& r : rim) points.push_back(r.second);
  points.push_back(hit(start + direction * sweep));
  std::vector<std::array<Vec2, 3>> fan;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) fan.push_back({centre, points[i], points[i + 1]});
  return fan;
}

// Reached only with a fill amount strictly between 0 and 1, which AddImage checks. A null source
// means a plain colour fill; with a source, its pixels already carry the tint and only the opacity
// is applied.
void AddFilled(const Placement& p, const ui::Image& image, const Source* source, const Rect& r, float opacity,
               Color colour, std::vector<UiPiece>& out) {
  const float amount = image.fillAmount();
  using Method = ui::Image::FillMethod;
  if (image.fillMethod == Method::Horizontal || image.fillMethod == Method::Vertical) {
    Rect part = r;
    if (image.fillMethod == Method::Horizontal) {
      part.width = r.width * amount;
      // Origin 1 anchors the fill at the right, or at the top for vertical fills; other values
      // leave it at the left or bottom.
      if (image.fillOrigin == 1) part.x = r.xMax() - part.width;
    } else {
      part.height = r.height * amount;
      if (image.fillOrigin == 1) part.y = r.yMax() - part.height;
    }
    // The picture is cropped to match the filled part, not squeezed into it.
    if (source)
      AddPart(p, *source, PartOf(r, part, float(source->width), float(source->height)), part, opacity, out);
    else
      AddColour(p, part, colour, out);
    return;
  }
  const auto fan = RadialFan(image.fillMethod, image.fillOrigin, image.fillClockwise, amount);
  if (!source) {
    UiPiece piece;
    piece.color = colour;
    for (const auto& t : fan) {
      auto at = [&](Vec2 u) { return p.at(r.x + u.x * r.width, r.y + u.y * r.height); };
      piece.triangles.push_back({at(t[0]), at(t[1]), at(t[2])});
    }
    out.push_back(std::move(piece));
    return;
  }
  // The picture through the fan's shape, made for this frame and spread over the rectangle.
  const int w = source->width, h = source->height;
  MadePicture made;
  // With no buffer given, pixman allocates the pixels cleared, so everything outside the fan stays
  // transparent.
  made.image.reset(pixman_image_create_bits(kSourceFormat, w, h, nullptr, 0));
  std::vector<pixman_triangle_t> triangles;
  auto fixed = [&](Vec2 u) {
    // Flips y, because the fan's y = 1 is the picture's row 0.
    return pixman_point_fixed_t{pixman_double_to_fixed(double(u.x) * w), pixman_double_to_fixed((1.0 - u.y) * h)};
  };
  for (const auto& t : fan) triangles.push_back({fixed(t[0]), fixed(t[1]), fixed(t[2])});
  if (!triangles.empty())
    pixman_composite_triangles(PIXMAN_OP_OVER, source->image, made.image.get(), PIXMAN_a8, 0, 0, 0, 0,
                               static_cast<int>(triangles.size()), triangles.data());
  made.source = {made.image.get(), w, h, false};
  AddPart(p, made.source, {0, 0, float(w), float(h)}, r, opacity, out);
  // The piece already holds the raw image pointer; moving the owner here keeps that image alive
  // without changing its address.
  FramePictures().push_back(std::move(made));
}

void AddImage(const Placement& p, const ui::Image& image, Rect r, float group, std::vector<UiPiece>& out) {
  const float alpha = image.color.a * group;
  // A fill of 1 or more counts as not filled and takes the cheaper whole-picture path.
  const bool filled = image.type == ui::Image::Type::Filled && image.fillAmount() < 1.0f;
  if (alpha <= 0.0f || (filled && image.fillAmount() <= 0.0f)) return;
  const image::Texture* texture = image.sprite ? image.sprite->Pixels() : nullptr;
  if (texture && texture->Empty()) texture = nullptr;
  if (texture && image.preserveAspect && r.width > 0 && r.height > 0) {
    // The rectangle shrunk about its centre to the picture's aspect.
    const float aspect = float(texture->width) / float(texture->height);
    // Fits inside both sides: a square picture in a 200 x 100 rectangle becomes 100 x 100, moved
    // 50 to the right.
    const float w = std::min(r.width, r.height * aspect), h = std::min(r.height, r.width / aspect);
    r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
  }
  Color colour = image.color;
  colour.a = alpha;
  if (!texture) {
    if (filled)
      AddFilled(p, image, nullptr, r, alpha, colour, out);
    else
      AddColour(p, r, colour, out);
    return;
  }
  // Only red, green and blue go into the tinted source. Alpha travels separately as the piece's
  // opacity, so it is not applied twice.
  const Source source = SourceOf(*texture, Vec3(image.color.r, image.color.g, image.color.b));
  const Rect whole{0, 0, float(source.width), float(source.height)};
  const Vec4 border = image.sprite->border;
  switch (image.type) {
    case ui::Image::Type::Sliced:
      // Without a border there is nothing to slice, and the image is stretched whole like a simple
      // one.
      if (border.x + border.y + border.z + border.w > 0.0f) return AddSliced(p, source, border, r, alpha, out);
      break;
    case ui::Image::Type::Tiled:
      return AddTiled(p, source, Vec2(float(source.width), float(source.height)), r, alpha, out);
    case ui::Image::Type::Filled:
      if (filled) return AddFilled(p, image, &source, r, alpha, colour, out);
      break;
    case ui::Image::Type::Simple:
      break;
  }
  AddPart(p, source, whole, r, alpha, out);
}

void AddRawImage(const Placement& p, const ui::RawImage& image, const Rect& r, float group, std::vector<UiPiece>& out) {
  const float alpha = image.color.a * group;
  if (alpha <= 0.0f) return;
  const image::Texture* texture = image.texture.get();
  if (!texture || texture->Empty()) {
    Color colour = image.color;
    colour.a = alpha;
    return AddColour(p, r, colour, out);
  }
  const Source source = SourceOf(*texture, Vec3(image.color.r, image.color.g, image.color.b));
  // A uvRect with y 0.5 and height 0.5 selects the upper half, which is rows 0 to h / 2 of the
  // picture.
  const Rect& uv = image.uvRect;
  const float w = float(source.width), h = float(source.height);
  // uv counts rows from the bottom; pictures from the top.
  AddPart(p, source, {uv.x * w, (1.0f - uv.yMax()) * h, uv.width * w, uv.height * h}, r, alpha, out);
}

// The lines a placed text shows, in its pixels from the box's top.
struct LinesBlock {
  float top = 0.0f, height = 0.0f;
};
LinesBlock PlaceText(const std::string& text, const TextStyle& style, Vec2 origin, Vec2 ex, Vec2 ey, float group,
                     std::vector<UiPiece>& out, Color outline = {0.0f, 0.0f, 0.0f, 0.0f});

struct TextLook {
  const std::string& text;
  float fontSize;
  ui::TextAnchor alignment;
  bool wrap, truncate, rich;
  float lineSpacing;
  float fitFontSize = 0.0f;  // above 0: the smallest size a best fit may take
  bool ellipsis = false;
  Color backdrop{0.0f, 0.0f, 0.0f, 0.0f};
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
};

TextLook LookOf(const ui::Text& text) {
  return {text.text,
          float(text.fontSize),
          text.alignment,
          text.horizontalOverflow == ui::HorizontalWrapMode::Wrap,
          text.verticalOverflow == ui::VerticalWrapMode::Truncate,
          text.supportRichText,
          text.lineSpacing,
          text.resizeTextForBestFit ? float(std::max(1, text.resizeTextMinSize)) : 0.0f,
          text.ellipsis,
          text.backdrop,
          text.outline};
}

TextLook LookOf(const ui::TextPro& text) {
  return {text.text, text.fontSize, text.alignment, text.enableWordWrapping, false, true, 1.0f};
}

// The look of a text whose rectangle `r` stands `k` frame pixels to its unit, in those pixels.
TextStyle StyleOf(const TextLook& look, const Rect& r, float k, Color colour) {
  TextStyle style;
  style.pixelSize = static_cast<int>(std::lround(look.fontSize * k));
  style.boxWidth = static_cast<int>(std::lround(r.width * k));
  style.boxHeight = static_cast<int>(std::lround(r.height * k));
  style.alignment = look.alignment;
  style.wrap = look.wrap;
  style.truncate = look.truncate;
  style.rich = look.rich;
  style.lineSpacing = look.lineSpacing;
  if (look.fitFontSize > 0.0f)
    style.fitPixelSize = std::max(1, static_cast<int>(std::lround(std::min(look.fitFontSize, look.fontSize) * k)));
  style.ellipsis = look.ellipsis && look.wrap;
  style.rgba = {colour.r, colour.g, colour.b, colour.a};
  return style;
}

void AddText(const Placement& p, const ui::Graphic& g, const TextLook& look, const Rect& r, float group,
             std::vector<UiPiece>& out) {
  if (look.text.empty() || group <= 0.0f || g.color.a <= 0.0f) return;
  // Frame pixels per canvas unit along the rectangle's sides.
  const Vec2 origin = p.at(r.x, r.yMax());
  const Vec2 across = p.at(r.x + 1.0f, r.yMax()) - origin, down = p.at(r.x, r.yMax() - 1.0f) - origin;
  const float k = glm::length(down);
  if (!(k > 1e-4f)) return;
  const TextStyle style = StyleOf(look, r, k, g.color);
  const std::size_t first = out.size();
  const LinesBlock lines = PlaceText(look.text, style, origin, across / k, down / k, group, out, look.outline);
  if (look.backdrop.a <= 0.0f || lines.height <= 0.0f || first == out.size()) return;
  // Under the glyphs: across the rectangle, as high as the lines drawn.
  std::vector<UiPiece> behind;
  Color colour = look.backdrop;
  colour.a *= group;
  AddColour(p, {r.x, r.yMax() - (lines.top + lines.height) / k, r.width, lines.height / k}, colour, behind);
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(behind.begin()),
             std::make_move_iterator(behind.end()));
}

// A laid-out text whose box's top-left corner is at `origin`; ex and ey: one of its pixels along and down.
// An outline that is not clear is the glyphs drawn in its colour under them, shifted each way round.
LinesBlock PlaceText(const std::string& text, const TextStyle& style, Vec2 origin, Vec2 ex, Vec2 ey, float group,
                     std::vector<UiPiece>& out, Color outline) {
  const bool upright = std::abs(ex.x - 1.0f) < 1e-3f && std::abs(ex.y) < 1e-3f && std::abs(ey.x) < 1e-3f &&
                       std::abs(ey.y - 1.0f) < 1e-3f;
  TextPicture drawn = DrawText(text, style, !upright);
  if (drawn.layers.empty()) return {};
  const LinesBlock lines{drawn.linesTop, drawn.linesHeight};
  static constexpr int kRound[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  const int edge = outline.a > 0.0f ? std::max(1, static_cast<int>(std::lround(style.pixelSize / 20.0f))) : 0;
  if (upright) {
    // On whole pixels, so the glyphs stay as sharp as they were drawn.
    const int x = static_cast<int>(std::lround(origin.x)) + drawn.x, y = static_cast<int>(std::lround(origin.y)) + drawn.y;
    const auto add = [&](const TextLayer& layer, Color colour, int dx, int dy) {
      UiPiece piece;
      piece.color = colour;
      piece.color.a *= group;
      piece.coverage = layer.coverage;
      piece.coverageX = x + dx;
      piece.coverageY = y + dy;
      out.push_back(std::move(piece));
    };
    if (edge > 0)
      for (const auto& [dx, dy] : kRound)
        for (const TextLayer& layer : drawn.layers)
          add(layer, {outline.r, outline.g, outline.b, outline.a * layer.color.a}, dx * edge, dy * edge);
    for (const TextLayer& layer : drawn.layers) add(layer, layer.color, 0, 0);
    return lines;
  }
  const auto place = [&](TextPicture& picture) {
    const float w = float(picture.width), h = float(picture.height);
    UiPiece piece;
    MadePicture made;
    made.image = std::move(picture.picture);
    piece.source = {made.image.get(), picture.width, picture.height, false};
    FramePictures().push_back(std::move(made));
    piece.from = {0, 0, w, h};
    piece.opacity = group;
    const Vec2 at = origin + ex * float(picture.x) + ey * float(picture.y);
    piece.quad = {at, at + ex * w, at + ex * w + ey * h, at + ey * h};
    return piece;
  };
  if (edge > 0) {
    TextStyle dark = style;
    dark.rgba = {outline.r, outline.g, outline.b, outline.a * style.rgba[3]};
    TextPicture ring = DrawText(text, dark, true);
    if (!ring.layers.empty()) {
      const UiPiece under = place(ring);
      for (const auto& [dx, dy] : kRound) {
        UiPiece piece = under;
        const Vec2 shift = (ex * float(dx) + ey * float(dy)) * float(edge);
        for (Vec2& corner : piece.quad) corner += shift;
        out.push_back(std::move(piece));
      }
    }
  }
  out.push_back(place(drawn));
  return lines;
}

}  // namespace

void AddUiPieces(GameObject& go, const CanvasToFrame& map, std::vector<UiPiece>& out) {
  const ui::RectTransform* rt = ui::RectTransform::Of(go);
  if (!rt) return;
  bool any = false;
  for (const ui::Graphic* g : go.GetComponents<ui::Graphic>()) any = any || g->enabled();
  if (!any) return;
  rt->SyncTransform();
  const Placement place{go.transform(), map};
  const Rect r = rt->rect();
  const float group = ui::CanvasGroup::AlphaAt(go);
  for (ui::Graphic* g : go.GetComponents<ui::Graphic>()) {
    if (!g->enabled()) continue;
    if (const auto* image = As<ui::Image>(g)) {
      AddImage(place, *image, r, group, out);
    } else if (const auto* raw = As<ui::RawImage>(g)) {
      AddRawImage(place, *raw, r, group, out);
    } else if (const auto* text = As<ui::Text>(g)) {
      AddText(place, *text, LookOf(*text), r, group, out);
    } else if (const auto* pro = As<ui::TextPro>(g)) {
      AddText(place, *pro, LookOf(*pro), r, group, out);
    }
  }
}

void AddWorldTexts(const CameraView& view, std::vector<UiPiece>& out) {
  for (const ui::TextMesh* t : World::FindAll<ui::TextMesh>()) {
    const GameObject& go = t->gameObject();
    if (!t->enabled() || !go.activeInHierarchy() || t->text.empty() || t->color.a <= 0.0f) continue;
    if ((view.cullingMask() & (1u << (go.layer & 31))) == 0) continue;
    // The em in the text's own space, along its right and up.
    const float em = t->characterSize * float(t->fontSize > 0 ? t->fontSize : 13) * 0.1f;
    const Transform& tr = go.transform();
    const Vec3 o = view.ToFrame(tr.TransformPoint(Vec3(0.0f)));
    const Vec3 right = view.ToFrame(tr.TransformPoint(Vec3(em, 0.0f, 0.0f)));
    const Vec3 up = view.ToFrame(tr.TransformPoint(Vec3(0.0f, em, 0.0f)));
    if (!view.InFront(o) || !view.InFront(right) || !view.InFront(up)) continue;
    const Vec2 origin(o), across = Vec2(right) - origin, down = origin - Vec2(up);
    const float k = glm::length(down);
    if (!(k >= 1.0f)) continue;
    TextStyle style;
    style.pixelSize = static_cast<int>(std::lround(k));
    style.alignment = t->anchor;
    style.wrap = false;
    style.rgba = {t->color.r, t->color.g, t->color.b, t->color.a};
    PlaceText(t->text, style, origin, across / k, down / k, 1.0f, out, t->outline);
  }
}

std::uint64_t UiGeneration() { return g_generation; }

void TrimUiPictures() {
  // Advanced first, so the text pictures are trimmed against the new generation.
  ++g_generation;
  FramePictures().clear();
  TrimTextPictures(g_generation);
}

}  // namespace engine::render::detail

namespace engine::render {

namespace {
// `truncate` set: the lines counted as shown are those the rectangle holds.
TextLines Measure(const ui::Graphic& text, detail::TextLook look, bool truncate) {
  const ui::RectTransform* rt = ui::RectTransform::Of(text.gameObject());
  if (rt == nullptr) return {};
  rt->SyncTransform();
  // Screen pixels per unit of the rectangle, as a frame of the screen's size draws it.
  const Transform& transform = text.gameObject().transform();
  const Vec3 down = transform.TransformPoint(Vec3(0.0f, 1.0f, 0.0f)) - transform.TransformPoint(Vec3(0.0f));
  const float k = glm::length(Vec2(down));
  if (!(k > 1e-4f)) return {};
  look.truncate = look.truncate || truncate;
  return detail::LayOutText(look.text, detail::StyleOf(look, rt->rect(), k, text.color));
}
}  // namespace

TextLines LinesOnScreen(const ui::Text& text) { return Measure(text, detail::LookOf(text), false); }

TextLines LinesOnScreen(const ui::TextPro& text) { return Measure(text, detail::LookOf(text), true); }

}  // namespace engine::render
