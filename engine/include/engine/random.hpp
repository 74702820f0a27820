#pragma once
// The one random number generator of the process: xoshiro128++ seeded by the device (--seed, @seed) or
// a fixed default, so every run draws the same numbers. It is several times cheaper per word than a
// Mersenne twister, and games draw every frame. The mappings from the generator's
// 32-bit words to values are written out here, not left to the standard distributions, whose results
// differ between library versions. Main thread only.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/math.hpp"

namespace engine::random {

inline constexpr std::uint32_t kDefaultSeed = 5489u;

// A uniform random bit generator (usable with std::shuffle and the standard distributions).
class Engine {
 public:
  using result_type = std::uint32_t;
  explicit Engine(std::uint32_t seed = kDefaultSeed) { this->seed(seed); }
  // The 128-bit state is spread from the seed by splitmix64, so nearby seeds start far apart.
  void seed(std::uint32_t seed);
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
  result_type operator()() {
    const std::uint32_t result = Rotl(s_[0] + s_[3], 7) + s_[0];
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
  }

 private:
  static constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  std::uint32_t s_[4];
};

namespace detail {
// Reached inline by the draws below, which are hot.
extern Engine g_engine;
}  // namespace detail

// Starts the sequence again from `seed`.
void InitState(std::uint32_t seed);
std::uint32_t Seed();
// The generator itself, for shuffles and other algorithms that take one.
inline Engine& Generator() { return detail::g_engine; }

// The mappings, one 32-bit word each.
// Integer of [min, max): the word scaled by the range's length (multiply and shift); `min` when empty.
inline int IntFromBits(std::uint32_t bits, int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  const auto offset = static_cast<std::int64_t>((bits * span) >> 32);
  return static_cast<int>(min + offset);
}
// Word 0 gives `min`, word 0xffffffff gives `max`.
inline float FloatFromBits(std::uint32_t bits, float min, float max) {
  constexpr float kUnitPerWord = static_cast<float>(1.0 / 4294967295.0);
  // Rounding must not step past either end; the ends themselves come out exactly.
  if (bits == 0) return min;
  if (bits == 0xffffffffu) return max;
  const float v = min + (max - min) * (static_cast<float>(bits) * kUnitPerWord);
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

// An integer in [min, max): the upper end is never drawn; an empty range gives `min`.
inline int Range(int min, int max) { return max <= min ? min : IntFromBits(detail::g_engine(), min, max); }
// A float in [min, max], both ends included.
inline float Range(float min, float max) { return FloatFromBits(detail::g_engine(), min, max); }
// A float in [0, 1].
inline float value() { return FloatFromBits(detail::g_engine(), 0.0f, 1.0f); }
// A point in the disc of radius 1, uniform over its area.
Vec2 insideUnitCircle();
// A rotation uniform over all rotations.
Quat rotationUniform();


}  // namespace engine::random
