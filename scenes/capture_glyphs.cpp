#include "scenes/capture_glyphs.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace com::kelvane::glowtide::capture_glyphs {

namespace {

// Drawn once per process, when first shown: the shutter's round parts show at up to 220 points, the icons
// at 150.
constexpr int kRound = 128, kIcon = 96;

// A point of the picture, (0, 0) top left and (1, 1) bottom right.
struct P {
  float x, y;
};

// Signed distances in picture units: negative inside.
float Length(float x, float y) { return std::sqrt(x * x + y * y); }
float Circle(P p, P c, float r) { return Length(p.x - c.x, p.y - c.y) - r; }
float Box(P p, P min, P max, float corner) {
  const float hx = (max.x - min.x) * 0.5f - corner, hy = (max.y - min.y) * 0.5f - corner;
  const float dx = std::abs(p.x - (min.x + max.x) * 0.5f) - hx, dy = std::abs(p.y - (min.y + max.y) * 0.5f) - hy;
  return Length(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - corner;
}
// The triangle a, b, c, given clockwise or not.
float Triangle(P p, P a, P b, P c) {
  auto edge = [&p](P u, P v) {
    const float ex = v.x - u.x, ey = v.y - u.y, len = Length(ex, ey);
    return ((p.x - u.x) * ey - (p.y - u.y) * ex) / len;
  };
  const float e1 = edge(a, b), e2 = edge(b, c), e3 = edge(c, a);
  const bool clockwise = e1 + e2 + e3 < 0.0f;
  return clockwise ? std::max({e1, e2, e3}) : std::max({-e1, -e2, -e3});
}
float Union(float a, float b) { return std::min(a, b); }
float Cut(float shape, float hole) { return std::max(shape, -hole); }

// Which halves of a shape mirror each other: those are drawn once and copied.
enum class Mirror { None, LeftRight, Both };

// White where the distance is negative, its edge smoothed over one pixel; `side` pixels square.
template <typename Shape>
std::shared_ptr<const engine::image::Texture> Paint(int side, Mirror mirror, const Shape& shape) {
  auto texture = std::make_shared<engine::image::Texture>();
  texture->width = texture->height = side;
  texture->pixels.assign(static_cast<std::size_t>(side) * side * 4, 255);
  const auto alpha = [&](int x, int y) -> std::uint8_t& {
    return texture->pixels[(static_cast<std::size_t>(y) * side + x) * 4 + 3];
  };
  const int columns = mirror == Mirror::None ? side : (side + 1) / 2;
  const int rows = mirror == Mirror::Both ? (side + 1) / 2 : side;
  const float unit = 1.0f / static_cast<float>(side);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const float d = shape(P{(static_cast<float>(x) + 0.5f) * unit, (static_cast<float>(y) + 0.5f) * unit}) * side;
      const auto a = static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f);
      alpha(x, y) = a;
      if (mirror != Mirror::None) alpha(side - 1 - x, y) = a;
      if (mirror == Mirror::Both) alpha(x, side - 1 - y) = alpha(side - 1 - x, side - 1 - y) = a;
    }
  return texture;
}

// The sprite is made with the screen; its pixels wait for the first frame that draws it, so building the AR
// scene on the way to the lobby draws none of them.
template <typename Shape>
std::shared_ptr<engine::ui::Sprite> Draw(std::string name, int side, Mirror mirror, Shape shape) {
  auto sprite = std::make_shared<engine::ui::Sprite>();
  sprite->name = std::move(name);
  sprite->width = sprite->height = side;
  sprite->drawOnFirstUse = [side, mirror, shape] { return Paint(side, mirror, shape); };
  return sprite;
}

constexpr P kCentre{0.5f, 0.5f};

}  // namespace

std::shared_ptr<engine::ui::Sprite> Ring() {
  static const auto sprite = Draw("Ring", kRound, Mirror::Both, [](P p) {
    constexpr float kOuter = 0.5f - 1.0f / kRound, kInner = kOuter * 0.69f;
    return Cut(Circle(p, kCentre, kOuter), Circle(p, kCentre, kInner));
  });
  return sprite;
}

std::shared_ptr<engine::ui::Sprite> PhotoCamera() {
  static const auto sprite = Draw("PhotoIcon", kIcon, Mirror::LeftRight, [](P p) {
    // The body with the viewfinder's hump on top, the lens a ring with its glass in the middle.
    const float body = Union(Box(p, {0.16f, 0.34f}, {0.84f, 0.76f}, 0.06f), Box(p, {0.38f, 0.26f}, {0.62f, 0.38f}, 0.03f));
    const float lens = Cut(body, Circle(p, {0.5f, 0.56f}, 0.15f));
    return Union(lens, Circle(p, {0.5f, 0.56f}, 0.08f));
  });
  return sprite;
}

std::shared_ptr<engine::ui::Sprite> MovieCamera() {
  static const auto sprite = Draw("VideoIcon", kIcon, Mirror::None, [](P p) {
    // Two film reels over the body, and the lens's cone ahead of it.
    const float reels = Union(Circle(p, {0.30f, 0.30f}, 0.09f), Circle(p, {0.52f, 0.30f}, 0.09f));
    const float body = Box(p, {0.16f, 0.42f}, {0.64f, 0.72f}, 0.05f);
    const float cone = Triangle(p, {0.62f, 0.57f}, {0.86f, 0.42f}, {0.86f, 0.72f});
    return Union(Union(reels, body), cone);
  });
  return sprite;
}

}  // namespace com::kelvane::glowtide::capture_glyphs
