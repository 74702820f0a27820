#include "pixman_draw.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace engine::render::detail {

static_assert(std::endian::native == std::endian::little, "texture bytes are read as little-endian pixels");

namespace {

struct Entry {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::uint64_t sample = 0;
  std::uint64_t revision = 0;
  std::uint64_t lastUsed = 0;
  std::vector<std::uint32_t> premultiplied;
  PixImage image;
  Source source;
};

using Key = std::pair<const image::Texture*, std::uint32_t>;
std::map<Key, Entry>& Cache() {
  static std::map<Key, Entry> cache;
  return cache;
}
std::uint64_t g_generation = 1;
constexpr std::uint64_t kKeepGenerations = 120;

// A few pixels spread over the texture: a texture replaced in place by another one reads as changed.
std::uint64_t Sample(const image::Texture& t) {
  std::uint64_t h = 1469598103934665603ull;
  const std::size_t n = t.pixels.size() / 4;
  if (n == 0) return h;
  for (std::size_t i = 0; i < 16; ++i) {
    std::uint32_t px;
    std::memcpy(&px, &t.pixels[(i * (n - 1) / 15) * 4], 4);
    h = (h ^ px) * 1099511628211ull;
  }
  return h;
}

std::uint8_t Unit(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::uint32_t PackTint(Vec3 tint) {
  return std::uint32_t(Unit(tint.r)) | std::uint32_t(Unit(tint.g)) << 8 | std::uint32_t(Unit(tint.b)) << 16;
}

void Build(Entry& e, const image::Texture& t, std::uint32_t tint) {
  e.data = t.pixels.data();
  e.size = t.pixels.size();
  e.sample = Sample(t);
  e.revision = t.revision;
  e.premultiplied.clear();
  const std::size_t n = static_cast<std::size_t>(t.width) * t.height;
  bool opaque = true;
  for (std::size_t i = 0; i < n && opaque; ++i) opaque = t.pixels[i * 4 + 3] == 255;
  const std::uint32_t tr = tint & 0xff, tg = (tint >> 8) & 0xff, tb = (tint >> 16) & 0xff;
  e.premultiplied.resize(n);
  const std::uint8_t* p = t.pixels.data();
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const std::uint32_t a = p[3];
    const std::uint32_t r = (p[0] * a * tr + 32512) / 65025;
    const std::uint32_t g = (p[1] * a * tg + 32512) / 65025;
    const std::uint32_t b = (p[2] * a * tb + 32512) / 65025;
    e.premultiplied[i] = b | g << 8 | r << 16 | a << 24;
  }
  e.image.reset(pixman_image_create_bits(kSourceFormat, t.width, t.height, e.premultiplied.data(), t.width * 4));
  e.source = {e.image.get(), t.width, t.height, opaque};
}

struct FixedTransform {
  pixman_transform_t value;
  pixman_f_transform_t exact;
  bool ok = false;
  bool projective = false;
};

// Tiles of a quad under perspective are drawn with the affine transform that matches the projective one at
// the tile's centre: the affine paths are many times faster, and over this size the two differ by well under
// a pixel for the perspectives of objects in front of a camera.
constexpr int kTile = 32;

// False when the tile lies wholly outside one edge of the convex quad.
bool TouchesQuad(const std::array<Vec2, 4>& q, float x0, float y0, float x1, float y1) {
  double area = 0;
  for (int i = 0; i < 4; ++i) area += double(q[i].x) * q[(i + 1) % 4].y - double(q[(i + 1) % 4].x) * q[i].y;
  const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = q[i], b = q[(i + 1) % 4];
    bool allOutside = true;
    for (const Vec2& c : corners) {
      const double side = double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
      if (side * area >= 0) allOutside = false;
    }
    if (allOutside) return false;
  }
  return true;
}

double W(const pixman_f_transform_t& m, double x, double y) { return m.m[2][0] * x + m.m[2][1] * y + m.m[2][2]; }

// The affine transform for tile-relative target pixels equal to `m` (relative to the quad's box) at (cx, cy).
bool TileTransform(const pixman_f_transform_t& m, double ox, double oy, double cx, double cy, pixman_transform_t& out) {
  const double w = W(m, cx, cy);
  const double u = (m.m[0][0] * cx + m.m[0][1] * cy + m.m[0][2]) / w;
  const double v = (m.m[1][0] * cx + m.m[1][1] * cy + m.m[1][2]) / w;
  pixman_f_transform_t a;
  a.m[0][0] = (m.m[0][0] - u * m.m[2][0]) / w, a.m[0][1] = (m.m[0][1] - u * m.m[2][1]) / w;
  a.m[1][0] = (m.m[1][0] - v * m.m[2][0]) / w, a.m[1][1] = (m.m[1][1] - v * m.m[2][1]) / w;
  a.m[0][2] = u + a.m[0][0] * (ox - cx) + a.m[0][1] * (oy - cy);
  a.m[1][2] = v + a.m[1][0] * (ox - cx) + a.m[1][1] * (oy - cy);
  a.m[2][0] = 0, a.m[2][1] = 0, a.m[2][2] = 1;
  return pixman_transform_from_pixman_f_transform(&out, &a);
}

// Maps target pixels (relative to `origin`) to source pixels of a `w` x `h` picture placed on `corners`.
FixedTransform QuadTransform(const std::array<Vec2, 4>& c, Vec2 origin, double w, double h) {
  // Unit square to quadrilateral (Heckbert), corners in the order (0,0), (1,0), (1,1), (0,1).
  const double x0 = c[0].x - origin.x, y0 = c[0].y - origin.y, x1 = c[1].x - origin.x, y1 = c[1].y - origin.y;
  const double x2 = c[2].x - origin.x, y2 = c[2].y - origin.y, x3 = c[3].x - origin.x, y3 = c[3].y - origin.y;
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  pixman_f_transform_t q;
  if (std::abs(sx) < 1e-9 && std::abs(sy) < 1e-9) {
    q.m[0][0] = x1 - x0, q.m[0][1] = x3 - x0, q.m[0][2] = x0;
    q.m[1][0] = y1 - y0, q.m[1][1] = y3 - y0, q.m[1][2] = y0;
    q.m[2][0] = 0, q.m[2][1] = 0, q.m[2][2] = 1;
  } else {
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double den = dx1 * dy2 - dx2 * dy1;
    if (std::abs(den) < 1e-12) return {};
    const double g = (sx * dy2 - dx2 * sy) / den, hh = (dx1 * sy - sx * dy1) / den;
    q.m[0][0] = x1 - x0 + g * x1, q.m[0][1] = x3 - x0 + hh * x3, q.m[0][2] = x0;
    q.m[1][0] = y1 - y0 + g * y1, q.m[1][1] = y3 - y0 + hh * y3, q.m[1][2] = y0;
    q.m[2][0] = g, q.m[2][1] = hh, q.m[2][2] = 1;
  }
  pixman_f_transform_t inv;
  if (!pixman_f_transform_invert(&inv, &q)) return {};
  pixman_f_transform_t scale;
  pixman_f_transform_init_scale(&scale, w, h);
  pixman_f_transform_t m;
  pixman_f_transform_multiply(&m, &scale, &inv);
  if (std::abs(m.m[2][2]) > 1e-12) {
    const double k = 1.0 / m.m[2][2];
    for (auto& row : m.m)
      for (double& v : row) v *= k;
  }
  FixedTransform out;
  out.exact = m;
  out.ok = pixman_transform_from_pixman_f_transform(&out.value, &m);
  out.projective = std::abs(m.m[2][0]) > 1e-12 || std::abs(m.m[2][1]) > 1e-12;
  return out;
}

// The tiles of a quad under perspective with their transforms; false when some tile reaches the quad's
// horizon: the quad is then drawn exactly.
bool PlanTiles(const pixman_f_transform_t& m, const std::array<Vec2, 4>& corners, int x0, int y0, int x1, int y1,
               std::vector<QuadTile>& tiles) {
  for (int ty = y0; ty < y1; ty += kTile) {
    for (int tx = x0; tx < x1; tx += kTile) {
      const int tw = std::min(kTile, x1 - tx), th = std::min(kTile, y1 - ty);
      if (!TouchesQuad(corners, float(tx), float(ty), float(tx + tw), float(ty + th))) continue;
      // Relative to the quad's box, as the exact transform is.
      const double lx = tx - x0, ly = ty - y0;
      for (double cx : {lx, lx + tw})
        for (double cy : {ly, ly + th})
          if (W(m, cx, cy) <= 1e-6) return false;
      QuadTile tile{tx, ty, tw, th, {}};
      if (!TileTransform(m, lx, ly, lx + tw * 0.5, ly + th * 0.5, tile.transform)) return false;
      tiles.push_back(tile);
    }
  }
  return true;
}

// Rows of a flat quad are drawn in strips, each only across the columns the picture can reach there:
// beyond them the transformed picture reads as transparent, which leaves the target as it is.
constexpr int kStrip = 16;

// The columns of the convex polygon `p` between rows y0 and y1; false when it misses those rows.
bool ColumnsOf(const std::array<Vec2, 4>& p, double y0, double y1, double& lo, double& hi) {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % 4];
    if (a.y >= y0 && a.y <= y1) lo = std::min(lo, double(a.x)), hi = std::max(hi, double(a.x));
    for (double y : {y0, y1}) {
      if ((a.y - y) * (b.y - y) >= 0) continue;
      const double x = a.x + (y - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
  }
  return lo <= hi;
}

// The strips of a flat quad whose picture is `fw` x `fh`: the quad grown by a source pixel on every side
// (as far as the filter reads), cut into rows.
void PlanStrips(const std::array<Vec2, 4>& c, int fw, int fh, int x0, int y0, int x1, int y1,
                std::vector<QuadStrip>& strips) {
  const Vec2 across = (c[1] - c[0]) / float(fw), down = (c[3] - c[0]) / float(fh);
  const std::array<Vec2, 4> grown = {c[0] - across - down, c[1] + across - down, c[2] + across + down,
                                     c[3] - across + down};
  for (int sy = y0; sy < y1; sy += kStrip) {
    const int sh = std::min(kStrip, y1 - sy);
    double lo, hi;
    if (!ColumnsOf(grown, sy, sy + sh, lo, hi)) continue;
    const int sx0 = std::max(x0, static_cast<int>(std::floor(lo)) - 1);
    const int sx1 = std::min(x1, static_cast<int>(std::ceil(hi)) + 1);
    if (sx1 > sx0) strips.push_back({sx0, sy, sx1 - sx0, sh});
  }
}

}  // namespace

pixman_color_t Premultiplied(Color c) {
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  auto ch = [a](float v) { return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * a * 65535.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint16_t>(std::lround(a * 65535.0f))};
}

void SwapRedBlue(image::Texture& t, int firstRow, int lastRow) {
  auto* px = reinterpret_cast<std::uint32_t*>(t.pixels.data());
  const std::size_t width = static_cast<std::size_t>(std::max(0, t.width));
  const int last = std::min(lastRow, t.height), first = std::clamp(firstRow, 0, last);
  const std::size_t n = width * static_cast<std::size_t>(last);
  std::size_t i = width * static_cast<std::size_t>(first);
  // Four pixels at a time in vector registers: this runs over every pixel of every frame.
  using Four = std::uint32_t __attribute__((vector_size(16)));
  for (; i + 4 <= n; i += 4) {
    Four p;
    std::memcpy(&p, px + i, sizeof p);
    p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    std::memcpy(px + i, &p, sizeof p);
  }
  for (; i < n; ++i) {
    const std::uint32_t p = px[i];
    px[i] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
  }
}

PixImage Wrap(image::Texture& t, pixman_format_code_t format) {
  return PixImage(pixman_image_create_bits(format, t.width, t.height,
                                           reinterpret_cast<std::uint32_t*>(t.pixels.data()), t.width * 4));
}

Source SourceOf(const image::Texture& t, Vec3 tint) {
  if (t.Empty() || t.pixels.size() != static_cast<std::size_t>(t.width) * t.height * 4) return {};
  const std::uint32_t packed = PackTint(tint);
  Entry& e = Cache()[{&t, packed}];
  if (!e.image || e.data != t.pixels.data() || e.size != t.pixels.size() || e.revision != t.revision ||
      e.sample != Sample(t))
    Build(e, t, packed);
  e.lastUsed = g_generation;
  return e.source;
}

void ForgetSource(const image::Texture& t) {
  auto& cache = Cache();
  for (auto it = cache.lower_bound({&t, 0}); it != cache.end() && it->first.first == &t;) it = cache.erase(it);
}

void TrimSources() {
  ++g_generation;
  std::erase_if(Cache(), [](const auto& kv) { return kv.second.lastUsed + kKeepGenerations < g_generation; });
}

PreparedQuad PrepareQuad(int targetWidth, int targetHeight, const Source& source, const Rect& from,
                         const std::array<Vec2, 4>& corners, float opacity, bool fills) {
  PreparedQuad q;
  if (!source.image || opacity <= 0.0f) return q;
  // The part of the source as an image of its own, so that the filter never reaches its neighbours.
  q.fx = std::clamp(static_cast<int>(std::lround(from.x)), 0, source.width);
  q.fy = std::clamp(static_cast<int>(std::lround(from.y)), 0, source.height);
  q.fw = std::clamp(static_cast<int>(std::lround(from.width)), 0, source.width - q.fx);
  q.fh = std::clamp(static_cast<int>(std::lround(from.height)), 0, source.height - q.fy);
  if (q.fw <= 0 || q.fh <= 0) return q;
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec2& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  q.x0 = std::max(0, static_cast<int>(std::floor(minX)));
  q.y0 = std::max(0, static_cast<int>(std::floor(minY)));
  q.x1 = std::min(targetWidth, static_cast<int>(std::ceil(maxX)));
  q.y1 = std::min(targetHeight, static_cast<int>(std::ceil(maxY)));
  if (q.x1 <= q.x0 || q.y1 <= q.y0) return q;
  const FixedTransform transform = QuadTransform(corners, Vec2(q.x0, q.y0), q.fw, q.fh);
  if (!transform.ok) return q;
  q.image = source.image;
  q.transform = transform.value;
  q.corners = corners;
  q.fills = fills;
  q.fade = static_cast<std::uint16_t>(std::lround(std::min(opacity, 1.0f) * 65535.0f));
  q.faded = opacity < 1.0f;
  if (!transform.projective)
    q.mode = fills ? QuadMode::Whole : QuadMode::Strips;
  else
    q.mode = PlanTiles(transform.exact, corners, q.x0, q.y0, q.x1, q.y1, q.tiles) ? QuadMode::Tiles
                                                                                : QuadMode::Masked;
  if (q.mode == QuadMode::Strips) PlanStrips(corners, q.fw, q.fh, q.x0, q.y0, q.x1, q.y1, q.strips);
  if (q.mode != QuadMode::Tiles) q.tiles.clear();
  return q;
}

void DrawPrepared(pixman_image_t* target, const PreparedQuad& q, Rows rows) {
  if (q.mode == QuadMode::Nothing) return;
  const int r0 = std::max(q.y0, rows.first), r1 = std::min(q.y1, rows.last);
  if (r1 <= r0) return;
  std::uint32_t* bits = pixman_image_get_data(q.image);
  const int stride = pixman_image_get_stride(q.image);
  PixImage part(pixman_image_create_bits(kSourceFormat, q.fw, q.fh,
                                         bits + static_cast<std::ptrdiff_t>(q.fy) * (stride / 4) + q.fx, stride));
  pixman_image_set_filter(part.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(part.get(), q.fills ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
  PixImage mask;
  const pixman_color_t fade = {0, 0, 0, q.fade};
  if (q.faded) mask.reset(pixman_image_create_solid_fill(&fade));
  // Over, also for opaque sources: outside the quad the transformed part reads as transparent. Parts of
  // the quad are drawn with the source offset by the part's place in the quad's box, as pixman does for
  // the rectangles of a clip.
  auto draw = [&](pixman_image_t* m, int x, int y, int w, int h) {
    const int top = std::max(y, r0), bottom = std::min(y + h, r1);
    if (bottom <= top || w <= 0) return;
    pixman_image_composite32(PIXMAN_OP_OVER, part.get(), m, target, x - q.x0, top - q.y0, x - q.x0, top - q.y0, x,
                             top, w, bottom - top);
  };
  switch (q.mode) {
    case QuadMode::Nothing:
      return;
    case QuadMode::Tiles:
      for (const QuadTile& t : q.tiles) {
        if (t.y + t.h <= r0 || t.y >= r1) continue;
        pixman_image_set_transform(part.get(), &t.transform);
        const int top = std::max(t.y, r0), bottom = std::min(t.y + t.h, r1);
        // Tile transforms are relative to the tile's own corner.
        pixman_image_composite32(PIXMAN_OP_OVER, part.get(), mask.get(), target, 0, top - t.y, 0, top - t.y, t.x,
                                 top, t.w, bottom - top);
      }
      return;
    case QuadMode::Whole:
      pixman_image_set_transform(part.get(), &q.transform);
      draw(mask.get(), q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0);
      return;
    case QuadMode::Strips:
      pixman_image_set_transform(part.get(), &q.transform);
      for (const QuadStrip& s : q.strips) draw(mask.get(), s.x, s.y, s.w, s.h);
      return;
    case QuadMode::Masked: {
      // Beyond the quad a projective transform can fold back into the picture: draw through the quad's own
      // shape (with the fade in it).
      pixman_image_set_transform(part.get(), &q.transform);
      PixImage shape(pixman_image_create_bits(PIXMAN_a8, q.x1 - q.x0, q.y1 - q.y0, nullptr, 0));
      PixImage coverage(pixman_image_create_solid_fill(&fade));
      auto at = [&](const Vec2& p) {
        return pixman_point_fixed_t{pixman_double_to_fixed(p.x - q.x0), pixman_double_to_fixed(p.y - q.y0)};
      };
      const auto& c = q.corners;
      const pixman_triangle_t halves[2] = {{at(c[0]), at(c[1]), at(c[2])}, {at(c[0]), at(c[2]), at(c[3])}};
      pixman_composite_triangles(PIXMAN_OP_ADD, coverage.get(), shape.get(), PIXMAN_a8, 0, 0, 0, 0, 2, halves);
      draw(shape.get(), q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0);
      return;
    }
  }
}

void DrawQuad(pixman_image_t* target, const Source& source, const Rect& from, const std::array<Vec2, 4>& corners,
              float opacity, bool fills) {
  DrawPrepared(target,
               PrepareQuad(pixman_image_get_width(target), pixman_image_get_height(target), source, from, corners,
                           opacity, fills),
               {});
}

void FillTriangles(pixman_image_t* target, Color color, std::span<const Triangle> triangles, Rows rows) {
  if (triangles.empty() || color.a <= 0.0f) return;
  const pixman_color_t c = Premultiplied(color);
  PixImage solid(pixman_image_create_solid_fill(&c));
  std::vector<pixman_triangle_t> tris;
  tris.reserve(triangles.size());
  auto fixed = [](Vec2 p) { return pixman_point_fixed_t{pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)}; };
  for (const Triangle& t : triangles) tris.push_back({fixed(t.a), fixed(t.b), fixed(t.c)});
  if (rows.first <= 0 && rows.last == Rows{}.last) {
    pixman_composite_triangles(PIXMAN_OP_OVER, solid.get(), target, PIXMAN_a8, 0, 0, 0, 0,
                               static_cast<int>(tris.size()), tris.data());
    return;
  }
  // What pixman_composite_triangles does, with its coverage mask made for these rows only: coverage does
  // not depend on where the mask starts, and beyond the triangles it is nothing, which leaves the target
  // as it is.
  pixman_fixed_t minX = tris[0].p1.x, maxX = minX, minY = tris[0].p1.y, maxY = minY;
  for (const pixman_triangle_t& t : tris)
    for (const pixman_point_fixed_t& p : {t.p1, t.p2, t.p3}) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  const int x0 = std::max(0, pixman_fixed_to_int(minX));
  const int x1 = std::min(pixman_image_get_width(target), pixman_fixed_to_int(pixman_fixed_ceil(maxX)));
  const int y0 = std::max({0, rows.first, pixman_fixed_to_int(minY)});
  const int y1 = std::min({pixman_image_get_height(target), rows.last, pixman_fixed_to_int(pixman_fixed_ceil(maxY))});
  if (x1 <= x0 || y1 <= y0) return;
  PixImage coverage(pixman_image_create_bits(PIXMAN_a8, x1 - x0, y1 - y0, nullptr, 0));
  pixman_add_triangles(coverage.get(), -x0, -y0, static_cast<int>(tris.size()), tris.data());
  pixman_image_composite32(PIXMAN_OP_OVER, solid.get(), coverage.get(), target, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
}

void FillRects(pixman_image_t* target, Color color, std::span<const Rect> rects) {
  if (rects.empty() || color.a <= 0.0f) return;
  const int tw = pixman_image_get_width(target), th = pixman_image_get_height(target);
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(rects.size());
  for (const Rect& r : rects) {
    const int x0 = std::max(0, static_cast<int>(std::lround(r.x)));
    const int y0 = std::max(0, static_cast<int>(std::lround(r.y)));
    const int x1 = std::min(tw, static_cast<int>(std::lround(r.xMax())));
    const int y1 = std::min(th, static_cast<int>(std::lround(r.yMax())));
    if (x1 > x0 && y1 > y0) boxes.push_back({x0, y0, x1, y1});
  }
  if (boxes.empty()) return;
  const pixman_color_t c = Premultiplied(color);
  pixman_image_fill_boxes(color.a >= 1.0f ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, target, &c,
                          static_cast<int>(boxes.size()), boxes.data());
}

}  // namespace engine::render::detail
