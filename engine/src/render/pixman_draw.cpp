#include "pixman_draw.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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
  std::uint64_t lastUsed = 0;
  std::vector<std::uint32_t> premultiplied;  // empty when the texture is wrapped as it is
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
  e.premultiplied.clear();
  const std::size_t n = static_cast<std::size_t>(t.width) * t.height;
  bool opaque = true;
  for (std::size_t i = 0; i < n && opaque; ++i) opaque = t.pixels[i * 4 + 3] == 255;
  const std::uint32_t tr = tint & 0xff, tg = (tint >> 8) & 0xff, tb = (tint >> 16) & 0xff;
  std::uint32_t* bits;
  if (opaque && tint == 0xffffff) {
    // Straight and premultiplied are the same picture: no copy.
    bits = reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(t.pixels.data()));
  } else {
    e.premultiplied.resize(n);
    const std::uint8_t* p = t.pixels.data();
    for (std::size_t i = 0; i < n; ++i, p += 4) {
      const std::uint32_t a = p[3];
      const std::uint32_t r = (p[0] * a * tr + 32512) / 65025;
      const std::uint32_t g = (p[1] * a * tg + 32512) / 65025;
      const std::uint32_t b = (p[2] * a * tb + 32512) / 65025;
      e.premultiplied[i] = r | g << 8 | b << 16 | a << 24;
    }
    bits = e.premultiplied.data();
  }
  e.image.reset(pixman_image_create_bits(kTextureFormat, t.width, t.height, bits, t.width * 4));
  e.source = {e.image.get(), t.width, t.height, opaque};
}

struct FixedTransform {
  pixman_transform_t value;
  bool ok = false;
  bool projective = false;
};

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
  out.ok = pixman_transform_from_pixman_f_transform(&out.value, &m);
  out.projective = std::abs(m.m[2][0]) > 1e-12 || std::abs(m.m[2][1]) > 1e-12;
  return out;
}

}  // namespace

pixman_color_t Premultiplied(Color c) {
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  auto ch = [a](float v) { return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * a * 65535.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint16_t>(std::lround(a * 65535.0f))};
}

PixImage Wrap(image::Texture& t) {
  return PixImage(pixman_image_create_bits(kTextureFormat, t.width, t.height,
                                           reinterpret_cast<std::uint32_t*>(t.pixels.data()), t.width * 4));
}

Source SourceOf(const image::Texture& t, Vec3 tint) {
  if (t.Empty() || t.pixels.size() != static_cast<std::size_t>(t.width) * t.height * 4) return {};
  const std::uint32_t packed = PackTint(tint);
  Entry& e = Cache()[{&t, packed}];
  if (!e.image || e.data != t.pixels.data() || e.size != t.pixels.size() || e.sample != Sample(t))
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

void DrawQuad(pixman_image_t* target, const Source& source, const Rect& from, const std::array<Vec2, 4>& corners,
              float opacity, bool fills) {
  if (!source.image || opacity <= 0.0f) return;
  const int tw = pixman_image_get_width(target), th = pixman_image_get_height(target);
  // The part of the source as an image of its own, so that the filter never reaches its neighbours.
  const int fx = std::clamp(static_cast<int>(std::lround(from.x)), 0, source.width);
  const int fy = std::clamp(static_cast<int>(std::lround(from.y)), 0, source.height);
  const int fw = std::clamp(static_cast<int>(std::lround(from.width)), 0, source.width - fx);
  const int fh = std::clamp(static_cast<int>(std::lround(from.height)), 0, source.height - fy);
  if (fw <= 0 || fh <= 0) return;
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec2& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int x1 = std::min(tw, static_cast<int>(std::ceil(maxX)));
  const int y1 = std::min(th, static_cast<int>(std::ceil(maxY)));
  if (x1 <= x0 || y1 <= y0) return;
  const FixedTransform transform = QuadTransform(corners, Vec2(x0, y0), fw, fh);
  if (!transform.ok) return;

  std::uint32_t* bits = pixman_image_get_data(source.image);
  const int stride = pixman_image_get_stride(source.image);
  PixImage part(pixman_image_create_bits(kTextureFormat, fw, fh,
                                         bits + static_cast<std::ptrdiff_t>(fy) * (stride / 4) + fx, stride));
  pixman_image_set_transform(part.get(), &transform.value);
  pixman_image_set_filter(part.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(part.get(), fills ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
  PixImage mask;
  const pixman_color_t fade = {0, 0, 0, static_cast<std::uint16_t>(std::lround(std::min(opacity, 1.0f) * 65535.0f))};
  if (transform.projective) {
    // Beyond the quad a projective transform can fold back into the picture: draw through the quad's own
    // shape (with the fade in it).
    mask.reset(pixman_image_create_bits(PIXMAN_a8, x1 - x0, y1 - y0, nullptr, 0));
    PixImage coverage(pixman_image_create_solid_fill(&fade));
    auto at = [&](const Vec2& p) {
      return pixman_point_fixed_t{pixman_double_to_fixed(p.x - x0), pixman_double_to_fixed(p.y - y0)};
    };
    const pixman_triangle_t halves[2] = {{at(corners[0]), at(corners[1]), at(corners[2])},
                                         {at(corners[0]), at(corners[2]), at(corners[3])}};
    pixman_composite_triangles(PIXMAN_OP_ADD, coverage.get(), mask.get(), PIXMAN_a8, 0, 0, 0, 0, 2, halves);
  } else if (opacity < 1.0f) {
    mask.reset(pixman_image_create_solid_fill(&fade));
  }
  // Over, also for opaque sources: outside the quad the transformed part reads as transparent.
  pixman_image_composite32(PIXMAN_OP_OVER, part.get(), mask.get(), target, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
}

void FillTriangles(pixman_image_t* target, Color color, std::span<const Triangle> triangles) {
  if (triangles.empty() || color.a <= 0.0f) return;
  const pixman_color_t c = Premultiplied(color);
  PixImage solid(pixman_image_create_solid_fill(&c));
  std::vector<pixman_triangle_t> tris;
  tris.reserve(triangles.size());
  auto fixed = [](Vec2 p) { return pixman_point_fixed_t{pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)}; };
  for (const Triangle& t : triangles) tris.push_back({fixed(t.a), fixed(t.b), fixed(t.c)});
  pixman_composite_triangles(PIXMAN_OP_OVER, solid.get(), target, PIXMAN_a8, 0, 0, 0, 0,
                             static_cast<int>(tris.size()), tris.data());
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
