/*
 * Checks that the engine's random numbers repeat for a seed, keep to their ranges and spread
 * evenly. The bit-mapping functions are given chosen bits to reach exact ends, while the drawing
 * functions run many times from a fixed seed, so the statistical bounds give the same verdict on
 * each run. The draws share one generator, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/random.hpp"
#include "engine/runtime.hpp"

namespace rnd = engine::random;

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::Reset(); }
  void TearDown() override { engine::Runtime::Reset(); }
};

// Mixes the three kinds of draw, so equal results mean that each kind moves the shared generator
// on in the same way.
std::vector<float> Draws(int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(rnd::Range(-3.0f, 3.0f));
    out.push_back(static_cast<float>(rnd::Range(0, 100)));
    out.push_back(rnd::value());
  }
  return out;
}

}  // namespace

TEST_F(RandomTest, ASeedRepeatsItsDraws) {
  rnd::InitState(42);
  const auto first = Draws(50);
  rnd::InitState(42);
  EXPECT_EQ(Draws(50), first);
  rnd::InitState(43);
  EXPECT_NE(Draws(50), first);
  EXPECT_EQ(rnd::Seed(), 43u);
}

TEST_F(RandomTest, AResetStartsFromTheDefaultSeed) {
  rnd::InitState(rnd::kDefaultSeed);
  const auto fresh = Draws(10);
  rnd::InitState(7);
  // Moves the generator off its start, so the reset has to restore its position as well as the
  // seed.
  Draws(3);
  engine::Runtime::Reset();
  EXPECT_EQ(rnd::Seed(), rnd::kDefaultSeed);
  EXPECT_EQ(Draws(10), fresh);
}

TEST_F(RandomTest, FloatsReachBothEndsOfTheirRange) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(rnd::FloatFromBits(0, -0.5f, 0.5f), -0.5f);
  EXPECT_EQ(rnd::FloatFromBits(kMax, -0.5f, 0.5f), 0.5f);
  EXPECT_EQ(rnd::FloatFromBits(kMax, 0.0f, 1.0f), 1.0f);
  EXPECT_NEAR(rnd::FloatFromBits(kMax / 2, 0.0f, 1.0f), 0.5f, 1e-6f);
  // Drawn values stay inside, ends included.
  rnd::InitState(3);
  for (int i = 0; i < 10000; ++i) {
    const float v = rnd::Range(-500.0f, 500.0f);
    ASSERT_GE(v, -500.0f);
    ASSERT_LE(v, 500.0f);
  }
}

TEST_F(RandomTest, IntegersNeverReachTheUpperEnd) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    std::uint32_t bits;
    int min, max, expected;
  };
  // Bits scale across the width: 0x80000000 is half of the range, so [0, 2) gives 1. A reversed
  // range such as [5, 2) gives its lower end, and the last case has a width of 2^31, which does
  // not fit in an int.
  const std::vector<Case> cases = {
      {0, 0, 6, 0},     {kMax, 0, 6, 5},      {kMax, 1, 4, 3},    {0x80000000u, 0, 2, 1},
      {kMax, 5, 5, 5},  {kMax, 5, 2, 5},      {0, -3, 3, -3},     {kMax, std::numeric_limits<int>::min(), 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rnd::IntFromBits(c.bits, c.min, c.max), c.expected) << c.bits << " in [" << c.min << ", " << c.max << ")";
  // An empty range gives its lower end without drawing.
  rnd::InitState(9);
  // The first raw draw after the seed; had Range(4, 4) used one up, the later comparison would see
  // the second.
  const auto next = rnd::Generator()();
  rnd::InitState(9);
  EXPECT_EQ(rnd::Range(4, 4), 4);
  EXPECT_EQ(rnd::Generator()(), next);
  // Every value of a small range turns up.
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 600; ++i) ++seen[static_cast<std::size_t>(rnd::Range(0, 6))];
  // About 100 of each are expected, so 50 is a wide margin.
  for (int n : seen) EXPECT_GT(n, 50);
}

TEST_F(RandomTest, DiscPointsAndRotationsAreWellFormed) {
  rnd::InitState(11);
  double sum_x = 0;
  int outer = 0;
  for (int i = 0; i < 4000; ++i) {
    const engine::Vec2 p = rnd::insideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    sum_x += p.x;
    // A radius drawn evenly from 0 to 1 would crowd the centre and leave only about 29% of the
    // points out here.
    if (glm::length(p) > std::sqrt(0.5f)) ++outer;
  }
  EXPECT_NEAR(sum_x / 4000, 0.0, 0.05);
  // Uniform over the area: half the points lie outside the radius sqrt(1/2).
  EXPECT_NEAR(outer / 4000.0, 0.5, 0.05);
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(glm::length(rnd::rotationUniform()), 1.0f, 1e-5f);
}
