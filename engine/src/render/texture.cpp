#include "engine/render/texture.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "pixman_draw.hpp"

namespace engine::render {

namespace {

struct TargetState {
  std::vector<TextureRef> pool;
  TextureRef active;
};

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

std::uint8_t Unit(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool Inside(const image::Texture& t, int x, int y) { return x >= 0 && y >= 0 && x < t.width && y < t.height; }

std::size_t Offset(const image::Texture& t, int x, int y) {
  // Rows are stored from the top; y counts from the bottom.
  return (static_cast<std::size_t>(t.height - 1 - y) * t.width + x) * 4;
}

}  // namespace

image::Texture MakeTexture(int width, int height, Color fill) {
  image::Texture t;
  if (width < 1 || height < 1) return t;
  t.width = width;
  t.height = height;
  t.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  const std::uint8_t px[4] = {Unit(fill.r), Unit(fill.g), Unit(fill.b), Unit(fill.a)};
  for (std::size_t i = 0; i < t.pixels.size(); i += 4) std::copy(px, px + 4, &t.pixels[i]);
  return t;
}

TextureRef NewTexture(int width, int height, Color fill) {
  return std::make_shared<image::Texture>(MakeTexture(width, height, fill));
}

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

void Apply(const image::Texture& texture) { detail::ForgetSource(texture); }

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

void Blit(const image::Texture& source, image::Texture& destination) {
  if (source.Empty()) return;
  if (destination.Empty()) destination = MakeTexture(source.width, source.height);
  const detail::Source src = detail::SourceOf(source);
  detail::PixImage dst = detail::Wrap(destination);
  const float w = static_cast<float>(destination.width), h = static_cast<float>(destination.height);
  const pixman_color_t none = {0, 0, 0, 0};
  const pixman_rectangle16_t all = {0, 0, static_cast<std::uint16_t>(destination.width),
                                    static_cast<std::uint16_t>(destination.height)};
  pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst.get(), &none, 1, &all);
  detail::DrawQuad(dst.get(), src, Rect{0, 0, float(source.width), float(source.height)},
                   {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}, 1.0f, true);
  if (src.opaque) return;
  // Back to straight alpha, the way textures hold their pixels.
  for (std::size_t i = 0; i < destination.pixels.size(); i += 4) {
    const std::uint32_t a = destination.pixels[i + 3];
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k)
      destination.pixels[i + k] = static_cast<std::uint8_t>(std::min(255u, (destination.pixels[i + k] * 255u + a / 2) / a));
  }
}

void DrawTexture(image::Texture& target, const Rect& rect, const image::Texture& texture) {
  if (target.Empty() || texture.Empty()) return;
  detail::PixImage dst = detail::Wrap(target);
  detail::DrawQuad(dst.get(), detail::SourceOf(texture), Rect{0, 0, float(texture.width), float(texture.height)},
                   {Vec2(rect.x, rect.y), Vec2(rect.xMax(), rect.y), Vec2(rect.xMax(), rect.yMax()),
                    Vec2(rect.x, rect.yMax())},
                   1.0f);
}

std::vector<std::uint8_t> EncodeToJPG(const image::Texture& texture, int quality) {
  return image::EncodeJpeg(texture, quality);
}

std::vector<std::uint8_t> EncodeToPNG(const image::Texture& texture) { return image::EncodePng(texture); }

}  // namespace engine::render
