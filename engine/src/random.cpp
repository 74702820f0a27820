#include "engine/random.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime.hpp"

namespace engine::random {

namespace {
struct Source {
  std::uint32_t seed = kDefaultSeed;
  std::mt19937 engine{kDefaultSeed};
};

Source& G() {
  static Source g;
  // A reset is a fresh process: the default seed again.
  static const bool reset_registered = [] {
    Runtime::AddResetHandler([] { InitState(kDefaultSeed); });
    return true;
  }();
  (void)reset_registered;
  return g;
}

constexpr double kWordMax = 4294967295.0;
}  // namespace

void InitState(std::uint32_t seed) {
  G().seed = seed;
  G().engine.seed(seed);
}

std::uint32_t Seed() { return G().seed; }

std::mt19937& Generator() { return G().engine; }

int IntFromBits(std::uint32_t bits, int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  const auto offset = static_cast<std::int64_t>((bits * span) >> 32);
  return static_cast<int>(min + offset);
}

float FloatFromBits(std::uint32_t bits, float min, float max) {
  const double unit = bits / kWordMax;
  const double v = min + (static_cast<double>(max) - min) * unit;
  // Rounding to float must not step past either end.
  return std::clamp(static_cast<float>(v), std::min(min, max), std::max(min, max));
}

int Range(int min, int max) { return max <= min ? min : IntFromBits(G().engine(), min, max); }

float Range(float min, float max) { return FloatFromBits(G().engine(), min, max); }

float value() { return FloatFromBits(G().engine(), 0.0f, 1.0f); }

Vec2 insideUnitCircle() {
  // Radius from the square root keeps the density uniform over the area.
  const double r = std::sqrt(G().engine() / kWordMax);
  const double angle = 2.0 * std::numbers::pi * (G().engine() / kWordMax);
  return Vec2(static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)));
}

Quat rotationUniform() {
  // Shoemake's method: three uniform numbers give a uniform unit quaternion.
  const double u1 = G().engine() / kWordMax;
  const double u2 = 2.0 * std::numbers::pi * (G().engine() / kWordMax);
  const double u3 = 2.0 * std::numbers::pi * (G().engine() / kWordMax);
  const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(static_cast<float>(b * std::cos(u3)), static_cast<float>(a * std::sin(u2)),
                             static_cast<float>(a * std::cos(u2)), static_cast<float>(b * std::sin(u3))));
}

}  // namespace engine::random
