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

// At namespace scope: draws are hot, and a function-local static would test its guard on every one.
Source g_source;
// A reset is a fresh process: the default seed again.
[[maybe_unused]] const bool kResetRegistered = (Runtime::AddResetHandler([] { InitState(kDefaultSeed); }), true);

Source& G() { return g_source; }

constexpr double kWordMax = 4294967295.0;
constexpr float kUnitPerWord = static_cast<float>(1.0 / kWordMax);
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
  const float v = min + (max - min) * (static_cast<float>(bits) * kUnitPerWord);
  // Rounding must not step past either end; the ends themselves come out exactly.
  if (bits == 0) return min;
  if (bits == 0xffffffffu) return max;
  return std::clamp(v, std::min(min, max), std::max(min, max));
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
