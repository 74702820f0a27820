#include "engine/random.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime.hpp"

namespace engine::random {

namespace detail {
Engine g_engine{kDefaultSeed};
}  // namespace detail

namespace {
std::uint32_t g_seed = kDefaultSeed;
// A reset is a fresh process: the default seed again.
[[maybe_unused]] const bool kResetRegistered = (Runtime::AddResetHandler([] { InitState(kDefaultSeed); }), true);

constexpr double kWordMax = 4294967295.0;
std::uint32_t Word() { return detail::g_engine(); }
}  // namespace

void Engine::seed(std::uint32_t seed) {
  std::uint64_t x = seed;
  for (int i = 0; i < 2; ++i) {
    x += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    s_[2 * i] = static_cast<std::uint32_t>(z);
    s_[2 * i + 1] = static_cast<std::uint32_t>(z >> 32);
  }
  // The all-zero state would repeat zero for ever; splitmix64 never gives it for two outputs, but be sure.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

void InitState(std::uint32_t seed) {
  g_seed = seed;
  detail::g_engine.seed(seed);
}

std::uint32_t Seed() { return g_seed; }

Vec2 insideUnitCircle() {
  // Radius from the square root keeps the density uniform over the area.
  const double r = std::sqrt(Word() / kWordMax);
  const double angle = 2.0 * std::numbers::pi * (Word() / kWordMax);
  return Vec2(static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)));
}

Quat rotationUniform() {
  // Shoemake's method: three uniform numbers give a uniform unit quaternion.
  const double u1 = Word() / kWordMax;
  const double u2 = 2.0 * std::numbers::pi * (Word() / kWordMax);
  const double u3 = 2.0 * std::numbers::pi * (Word() / kWordMax);
  const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(static_cast<float>(b * std::cos(u3)), static_cast<float>(a * std::sin(u2)),
                             static_cast<float>(a * std::cos(u2)), static_cast<float>(b * std::sin(u3))));
}

}  // namespace engine::random
