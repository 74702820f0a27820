#pragma once
// The one random number generator of the process: a Mersenne twister seeded by the device (--seed,
// @seed) or a fixed default, so every run draws the same numbers. The mappings from the generator's
// 32-bit words to values are written out here, not left to the standard distributions, whose results
// differ between library versions. Main thread only.
#include <cstdint>
#include <random>

#include "engine/math.hpp"

namespace engine::random {

inline constexpr std::uint32_t kDefaultSeed = 5489u;

// Starts the sequence again from `seed`.
void InitState(std::uint32_t seed);
std::uint32_t Seed();
// The generator itself, for shuffles and other algorithms that take one.
std::mt19937& Generator();

// An integer in [min, max): the upper end is never drawn; an empty range gives `min`.
int Range(int min, int max);
// A float in [min, max], both ends included.
float Range(float min, float max);
// A float in [0, 1].
float value();
// A point in the disc of radius 1, uniform over its area.
Vec2 insideUnitCircle();
// A rotation uniform over all rotations.
Quat rotationUniform();

// The mappings, one 32-bit word each.
// Integer of [min, max): the word scaled by the range's length (multiply and shift); `min` when empty.
int IntFromBits(std::uint32_t bits, int min, int max);
// Word 0 gives `min`, word 0xffffffff gives `max`.
float FloatFromBits(std::uint32_t bits, float min, float max);

}  // namespace engine::random
