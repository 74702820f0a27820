/*
 * Keeps RGBA images in plain memory with straight alpha and draws, blends, halves and copies them
 * on the CPU. Rows are stored from the top; GetPixel, SetPixel and ReadPixels count y from the
 * bottom, while DrawTexture and BlendOver count it from the top. Scaled drawing goes through
 * pixman, with conversion to and from premultiplied alpha around it where pixels are translucent.
 * Halve and BlendOver work on the bytes directly, and their SSE2 loops round exactly as the scalar
 * ones do. One shared state holds the active target, which ReadPixels copies from, and the pool of
 * temporary targets.
 */
#include "engine/render/texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "band_workers.hpp"
#include "pixman_draw.hpp"

namespace engine::render {

namespace {

struct TargetState {
  std::vector<TextureRef> pool;
  TextureRef active;
};

// Both statics are built on the first call, which also registers the reset handler exactly once.
// The handler drops the pooled textures and the active target, so neither outlives a runtime
// reset.
TargetState& Targets() {
  static TargetState state;
  static const bool reset_registered = [] {
    Runtime::AddResetHandler([] {
      state.pool.clear();
      state.active.reset();
    });
    return true;
  }();
  (void)reset_registered;
  return state;
}

constexpr std::size_t kMaxPooled = 8;

// Clamps before scaling, so values outside 0 to 1 saturate instead of wrapping in the byte. The
// result is rounded to the nearest: 0.5 gives 127.5 and so 128.
std::uint8_t Unit(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool Inside(const image::Texture& t, int x, int y) { return x >= 0 && y >= 0 && x < t.width && y < t.height; }

// Byte offset of a pixel that must already have passed Inside. In a texture 10 wide and 4 high,
// (2, 0) lies in the last stored row: (3 * 10 + 2) * 4 = 128.
std::size_t Offset(const image::Texture& t, int x, int y) {
  // Rows are stored from the top; y counts from the bottom.
  return (static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4;
}

}  // namespace

// A width or height below 1 gives an empty texture, not an error. The size is computed in size_t,
// so that large dimensions do not overflow int.
image::Texture MakeTexture(int width, int height, Color fill) {
  image::Texture t;
  if (width < 1 || height < 1) return t;
  t.width = width;
  t.height = height;
  t.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  const std::uint8_t px[4] = {Unit(fill.r), Unit(fill.g), Unit(fill.b), Unit(fill.a)};
  // The four channel bytes are packed once and copied as a unit; memcpy keeps their order in
  // memory whatever the byte order of the machine.
  std::uint32_t word;
  std::memcpy(&word, px, 4);
  std::uint8_t* out = t.pixels.data();
  for (std::size_t i = 0; i < t.pixels.size(); i += 4) std::memcpy(out + i, &word, 4);
  return t;
}

TextureRef NewTexture(int width, int height, Color fill) {
  return std::make_shared<image::Texture>(MakeTexture(width, height, fill));
}

// Reading outside the texture gives transparent black, and SetPixel ignores writes there, so
// callers may step over the edges.
Color GetPixel(const image::Texture& t, int x, int y) {
  if (!Inside(t, x, y)) return {0, 0, 0, 0};
  const std::uint8_t* p = &t.pixels[Offset(t, x, y)];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void SetPixel(image::Texture& t, int x, int y, Color c) {
  if (!Inside(t, x, y)) return;
  std::uint8_t* p = &t.pixels[Offset(t, x, y)];
  p[0] = Unit(c.r), p[1] = Unit(c.g), p[2] = Unit(c.b), p[3] = Unit(c.a);
}

// SetPixel and ReadPixels change pixels without calling ForgetSource, so a caller that has
// finished writing with them calls this once. Halve, DrawTexture and BlendOver make the call
// themselves.
void Apply(const image::Texture& texture) { detail::ForgetSource(texture); }

// The rectangle is in texture pixels, must have a positive size and must lie wholly inside the
// texture; otherwise the reason is logged and null is returned. A pixelsPerUnit that is not
// positive falls back to the default.
std::shared_ptr<Sprite> Sprite::Create(TextureRef texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  if (!texture || texture->Empty()) {
    log::Error("Sprite::Create: no texture");
    return nullptr;
  }
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > texture->width ||
      rect.yMax() > texture->height) {
    log::Error("Sprite::Create: the rectangle (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
               std::to_string(rect.width) + ", " + std::to_string(rect.height) +
               ") does not lie inside the texture " + std::to_string(texture->width) + "x" +
               std::to_string(texture->height));
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
  return sprite;
}

// Takes the longest-pooled texture of exactly this size out of the pool, so it cannot be handed
// out twice. A reused texture still holds its old pixels; callers must clear it or overwrite it
// fully.
TextureRef GetTemporary(int width, int height) {
  auto& pool = Targets().pool;
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if ((*it)->width == width && (*it)->height == height) {
      TextureRef t = std::move(*it);
      pool.erase(it);
      return t;
    }
  }
  return NewTexture(width, height);
}

// Null is ignored, and so is a texture already in the pool: a second entry would let two
// GetTemporary calls return the same pixels. When a ninth texture arrives, the one at the front,
// the oldest, is dropped from the pool.
void ReleaseTemporary(const TextureRef& texture) {
  if (!texture) return;
  auto& pool = Targets().pool;
  if (std::find(pool.begin(), pool.end(), texture) != pool.end()) return;
  pool.push_back(texture);
  if (pool.size() > kMaxPooled) pool.erase(pool.begin());
}

int TemporaryPoolCount() { return static_cast<int>(Targets().pool.size()); }

void SetActive(TextureRef target) { Targets().active = std::move(target); }

const TextureRef& Active() { return Targets().active; }

namespace {
// A box of whole pixels: columns [x0, x1), rows [y0, y1) from the top.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

PixelBox WholeOf(const image::Texture& t) { return {0, 0, t.width, t.height}; }

bool Opaque(const image::Texture& t, const PixelBox& box) {
  // A row at a time, without a branch per pixel, so that the loop is vectorised.
  const std::uint8_t* p = t.pixels.data();
  for (int y = box.y0; y < box.y1; ++y) {
    const std::uint8_t* row = p + (static_cast<std::size_t>(y) * t.width + box.x0) * 4;
    // ANDing the whole row keeps the top byte at 255 only if each pixel has it there; a single
    // lower alpha clears at least one bit.
    std::uint32_t all = 0xff000000u;
    for (int i = 0; i < box.x1 - box.x0; ++i) {
      std::uint32_t px;
      std::memcpy(&px, row + static_cast<std::size_t>(i) * 4, 4);
      all &= px;
    }
    if ((all & 0xff000000u) != 0xff000000u) return false;
  }
  return true;
}

template <typename PerPixel>
void ForEachPixel(image::Texture& t, const PixelBox& box, PerPixel per) {
  for (int y = box.y0; y < box.y1; ++y) {
    std::uint8_t* row = t.pixels.data() + (static_cast<std::size_t>(y) * t.width + box.x0) * 4;
    for (int i = 0; i < box.x1 - box.x0; ++i) per(row + static_cast<std::size_t>(i) * 4);
  }
}

// Targets hold straight alpha; pixman blends premultiplied pixels.
void Premultiply(image::Texture& t, const PixelBox& box) {
  ForEachPixel(t, box, [](std::uint8_t* px) {
    const std::uint32_t a = px[3];
    if (a == 255) return;
    // The added 127 rounds to the nearest: 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
    // Unpremultiply turns that into (25500 + 64) / 128 = 199, so a round trip can shift a colour
    // by a step or more.
    for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>((px[k] * a + 127) / 255);
  });
}

void Unpremultiply(image::Texture& t, const PixelBox& box) {
  ForEachPixel(t, box, [](std::uint8_t* px) {
    const std::uint32_t a = px[3];
    // Alpha 0 would divide by zero and has no colour to recover; alpha 255 needs no change. Below,
    // the cap at 255 covers a channel that is larger than its alpha.
    if (a == 0 || a == 255) return;
    for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(std::min(255u, (px[k] * 255u + a / 2) / a));
  });
}
}  // namespace

// Stretches the whole source over the whole destination, replacing what was there. An empty
// destination takes the source's size; an empty source leaves the destination untouched.
void Blit(const image::Texture& source, image::Texture& destination) {
  if (source.Empty()) return;
  if (destination.Empty()) destination = MakeTexture(source.width, source.height);
  const detail::Source src = detail::SourceOf(source);
  // Zeroed pixels are the same in straight and premultiplied form, so no Premultiply is needed
  // before drawing.
  std::fill(destination.pixels.begin(), destination.pixels.end(), 0);
  detail::PixImage dst = detail::Wrap(destination);
  const float w = static_cast<float>(destination.width), h = static_cast<float>(destination.height);
  detail::DrawQuad(dst.get(), src, Rect{0, 0, float(source.width), float(source.height)},
                   {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}, 1.0f, true);
  if (!src.opaque) Unpremultiply(destination, WholeOf(destination));
}

namespace {
// One row of Halve: `top` and `bottom` hold 2 * width pixels.
void HalveRow(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
  // Eight source pixels of each row give four.
  auto pairs = [&](__m128i t, __m128i b) {
    const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero));
    // Regrouping puts the left pixel of each pair in one register and the right in the other, so
    // one addition completes the sum of four. That sum plus 2 is at most 1022, well within 16
    // bits.
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
    return _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
  };
  for (; x + 4 <= width; x += 4, top += 32, bottom += 32, out += 16) {
    const auto* t = reinterpret_cast<const __m128i*>(top);
    const auto* b = reinterpret_cast<const __m128i*>(bottom);
    const __m128i low = pairs(_mm_loadu_si128(t), _mm_loadu_si128(b));
    const __m128i high = pairs(_mm_loadu_si128(t + 1), _mm_loadu_si128(b + 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
  }
#endif
  // Handles the last pixels of the row, or all of them without SSE2. Adding 2 rounds halves up:
  // 10, 11, 12 and 13 give 48 / 4 = 12.
  for (; x < width; ++x, top += 8, bottom += 8, out += 4)
    for (int c = 0; c < 4; ++c)
      out[c] = static_cast<std::uint8_t>((top[c] + top[c + 4] + bottom[c] + bottom[c + 4] + 2) / 4);
}
}  // namespace

// Each destination pixel is the mean of a 2 by 2 source block. Sizes that are not exactly double,
// or buffers that do not match their dimensions, return false with nothing written; the row loops
// use raw pointers and rely on this check.
bool Halve(const image::Texture& source, image::Texture& destination) {
  if (destination.Empty() || source.width != 2 * destination.width || source.height != 2 * destination.height ||
      source.pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4 ||
      destination.pixels.size() != static_cast<std::size_t>(destination.width) * destination.height * 4)
    return false;
  const std::size_t in = static_cast<std::size_t>(source.width) * 4;
  const std::size_t out = static_cast<std::size_t>(destination.width) * 4;
  constexpr int kRowsPerBand = 32;
  // Rounded up so the last band may be short: 70 rows make 3 bands, covering 0 to 31, 32 to 63 and
  // 64 to 69. Bands write separate rows, so they need no locking between them.
  const int bands = (destination.height + kRowsPerBand - 1) / kRowsPerBand;
  detail::ForEachBand(bands, [&](int band) {
    const int last = std::min(destination.height, (band + 1) * kRowsPerBand);
    for (int y = band * kRowsPerBand; y < last; ++y) {
      const std::uint8_t* top = &source.pixels[2 * static_cast<std::size_t>(y) * in];
      HalveRow(top, top + in, &destination.pixels[static_cast<std::size_t>(y) * out], destination.width);
    }
  });
  detail::ForgetSource(destination);
  return true;
}

void DrawTexture(image::Texture& target, const Rect& rect, const image::Texture& texture) {
  if (target.Empty() || texture.Empty()) return;
  // Only the pixels the rectangle can reach (with a pixel for its softened edges) are looked at and
  // converted: the rest of the target is neither read nor rounded through premultiplied alpha.
  constexpr float kEdge = 2.0f;
  auto clampTo = [](float v, int size) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size))); };
  // The min and max accept a rectangle with negative width or height. With x from 10.5 to 14.5 the
  // columns are [8, 17) before the limits of the target cut them.
  const PixelBox box{clampTo(std::floor(std::min(rect.x, rect.xMax())) - kEdge, target.width),
                     clampTo(std::floor(std::min(rect.y, rect.yMax())) - kEdge, target.height),
                     clampTo(std::ceil(std::max(rect.x, rect.xMax())) + kEdge, target.width),
                     clampTo(std::ceil(std::max(rect.y, rect.yMax())) + kEdge, target.height)};
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
  // Drawing over opaque pixels leaves them opaque, and there both alpha forms are equal, so the
  // two conversions can be skipped.
  const bool opaque = Opaque(target, box);
  if (!opaque) Premultiply(target, box);
  {
    detail::PixImage dst = detail::Wrap(target);
    pixman_region32_t clip;
    // The clip must match the converted box: pixels outside it still hold straight alpha, and
    // pixman would blend them as if premultiplied.
    pixman_region32_init_rect(&clip, box.x0, box.y0, static_cast<unsigned>(box.x1 - box.x0),
                              static_cast<unsigned>(box.y1 - box.y0));
    pixman_image_set_clip_region32(dst.get(), &clip);
    detail::DrawQuad(dst.get(), detail::SourceOf(texture), Rect{0, 0, float(texture.width), float(texture.height)},
                     {Vec2(rect.x, rect.y), Vec2(rect.xMax(), rect.y), Vec2(rect.xMax(), rect.yMax()),
                      Vec2(rect.x, rect.yMax())},
                     1.0f);
    pixman_region32_fini(&clip);
  }
  if (!opaque) Unpremultiply(target, box);
  detail::ForgetSource(target);
}

namespace {
// Source over one pixel, in straight alpha; each channel rounded to the nearest.
inline void BlendPixel(const std::uint8_t* s, std::uint8_t* d) {
  const std::uint32_t a = s[3];
  if (a == 0) return;
  const std::uint32_t da = d[3];
  if (da == 255) {
    // With 200 at alpha 128 over 100: (25600 + 12700 + 127) / 255 = 150.
    for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>((s[k] * a + d[k] * (255 - a) + 127) / 255);
    return;
  }
  // Under a translucent pixel: the straight-alpha form of source over destination.
  const std::uint32_t below = da * (255 - a);  // destination's share, scaled by 255 * 255
  const std::uint32_t out = a * 255 + below;    // resulting alpha, scaled by 255 * 255
  // Because alpha 0 returned early, out is at least 255 and the division is defined. Over a fully
  // transparent pixel, below is 0 and the source colour comes through unchanged. Alpha 128 over
  // 128 gives out = 32640 + 16256 = 48896, stored as 192.
  for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>((s[k] * a * 255 + d[k] * below + out / 2) / out);
  d[3] = static_cast<std::uint8_t>((out + 127) / 255);
}

#if defined(__SSE2__)
// Two pixels' channels as 16-bit lanes: (s * a + d * (255 - a) + 127) / 255 in each, exactly as BlendPixel
// rounds over an opaque pixel (x / 255 is (x + 1 + (x >> 8)) >> 8 for every x this sum can take).
inline __m128i BlendTwoOverOpaque(__m128i s, __m128i d) {
  // Copies lane 3 of each pixel, its alpha, into all four of that pixel's lanes.
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
  // The two products add up to at most 65025, so even with the rounding terms each lane stays
  // within unsigned 16 bits. The shifts must therefore be logical, not arithmetic.
  __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, alpha), _mm_mullo_epi16(d, _mm_sub_epi16(full, alpha)));
  x = _mm_add_epi16(x, half);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}
#endif

// One row of `count` pixels of the picture over the target's.
void BlendRow(const std::uint8_t* s, std::uint8_t* d, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time where all four below are opaque, which a photo's pixels are; their alpha stays.
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= count; i += 4, s += 16, d += 16) {
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    // Colour bytes are masked to zero on both sides and so always match; the full mask 0xFFFF
    // means all four alphas are 255. Otherwise the group goes through BlendPixel, which also
    // updates alpha.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(below, alphaBytes), alphaBytes)) != 0xFFFF) {
      for (int k = 0; k < 4; ++k) BlendPixel(s + 4 * k, d + 4 * k);
      continue;
    }
    const __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i low = BlendTwoOverOpaque(_mm_unpacklo_epi8(over, zero), _mm_unpacklo_epi8(below, zero));
    const __m128i high = BlendTwoOverOpaque(_mm_unpackhi_epi8(over, zero), _mm_unpackhi_epi8(below, zero));
    const __m128i mixed = _mm_packus_epi16(low, high);
    // The blend also ran on the alpha lanes, where source alpha 128 over 255 would yield 191, so
    // the target's own alpha is put back.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_or_si128(_mm_andnot_si128(alphaBytes, mixed), _mm_and_si128(alphaBytes, below)));
  }
#endif
  for (; i < count; ++i, s += 4, d += 4) BlendPixel(s, d);
}
}  // namespace

// Draws the picture unscaled with its top left corner at (x, y), which may lie outside the target.
void BlendOver(image::Texture& target, int x, int y, const image::Texture& picture) {
  if (target.Empty() || picture.Empty()) return;
  // Visible columns, counted in the picture: at x = -3, a picture 10 wide on a target 5 wide shows
  // columns 3 to 7, landing on 0 to 4.
  const int left = std::max(0, -x), right = std::min(picture.width, target.width - x);
  const int top = std::max(0, -y), bottom = std::min(picture.height, target.height - y);
  for (int row = top; row < bottom; ++row) {
    const std::uint8_t* s = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + left) * 4];
    std::uint8_t* d = &target.pixels[(static_cast<std::size_t>(row + y) * target.width + x + left) * 4];
    if (right > left) BlendRow(s, d, right - left);
  }
  detail::ForgetSource(target);
}

// Copies pixels without blending from the active target. The rectangle is rounded to whole pixels,
// and parts outside either texture are skipped, leaving those destination pixels as they were.
void ReadPixels(image::Texture& destination, const Rect& from, int x, int y) {
  const TextureRef& active = Active();
  if (!active || active->Empty()) {
    log::Error("ReadPixels: no active render target to read from");
    return;
  }
  const image::Texture& src = *active;
  const int fx = static_cast<int>(std::lround(from.x)), fy = static_cast<int>(std::lround(from.y));
  const int fw = static_cast<int>(std::lround(from.width)), fh = static_cast<int>(std::lround(from.height));
  for (int row = 0; row < fh; ++row) {
    const int sy = fy + row, dy = y + row;  // rows from the bottom
    if (sy < 0 || sy >= src.height || dy < 0 || dy >= destination.height) continue;
    // Both bounds are offsets within the rectangle, limited by the rectangle itself, the source
    // and the destination, so a single memcpy per row stays inside both buffers.
    const int left = std::max({0, -fx, -x});
    const int right = std::min({fw, src.width - fx, destination.width - x});
    if (right <= left) continue;
    std::memcpy(&destination.pixels[(static_cast<std::size_t>(destination.height - 1 - dy) * destination.width + x + left) * 4],
                &src.pixels[(static_cast<std::size_t>(src.height - 1 - sy) * src.width + fx + left) * 4],
                static_cast<std::size_t>(right - left) * 4);
  }
}

std::vector<std::uint8_t> EncodeToJPG(const image::Texture& texture, int quality) {
  return image::EncodeJpeg(texture, quality);
}

std::vector<std::uint8_t> EncodeToPNG(const image::Texture& texture) { return image::EncodePng(texture); }

}  // namespace engine::render
