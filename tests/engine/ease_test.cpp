/*
 * Checks the easing curves behind engine::Evaluate, each a map from progress to a shaped value.
 * Two tests run over the whole enum by casting integers to Ease: one pins the ends and the
 * clamping exactly, the other steps through each curve looking for jumps. Two more compare chosen
 * points with values worked out by hand and the midpoints of the InOut curves. The tests share
 * only the curve count and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ease.hpp"

namespace {

using engine::Ease;

// Relies on InOutBounce being the last enumerator and on the values running from 0 without gaps. A
// curve added after it would be left out of both loops.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(Ease, EveryCurveStartsAndEndsExactlyAndClampsProgress) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto e = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    // The ends are compared without tolerance, so rounding in a formula must not show at 0 or 1.
    EXPECT_EQ(engine::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(engine::Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(engine::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(engine::Evaluate(e, 3.0f), 1.0f);
    // NaN fails every ordered comparison, so a plain clamp can let it through; the rule here is
    // that it counts as no progress.
    EXPECT_EQ(engine::Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The points exercise different branches: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, while
  // InOutCubic at 0.75 lies in the second half, 1 - 0.5^3 / 2 = 0.9375. OutBounce at 0.2 is 7.5625
  // * 0.2^2 = 0.3025, and InBounce at 0.5 mirrors OutBounce, 1 - 0.765625.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},    {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},  {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},  {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InBounce, 0.5f, 0.234375f},    {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << "t=" << c.t;
  }
}

// InOutElastic has no row in the table above, so this midpoint is its only exact value between the
// ends.
TEST(Ease, InOutCurvesPassHalfwayAtHalfTime) {
  for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutSine, Ease::InOutExpo,
                 Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce})
    EXPECT_NEAR(engine::Evaluate(e, 0.5f), 0.5f, 1e-5f) << static_cast<int>(e);
}

// A wrong constant in one branch of a piecewise curve shows up as a jump.
TEST(Ease, CurvesHaveNoJumps) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto e = static_cast<Ease>(i);
    float previous = engine::Evaluate(e, 0.0f);
    for (int k = 1; k <= 1000; ++k) {
      const float value = engine::Evaluate(e, static_cast<float>(k) / 1000.0f);
      // A limit of 0.05 over a step of 0.001 allows slopes up to 50, so steep curves pass and a
      // break between branches does not. The assertion ends the whole test, so later curves go
      // unchecked after a failure.
      ASSERT_LT(std::fabs(value - previous), 0.05f) << "ease " << i << " at step " << k;
      previous = value;
    }
  }
}

}  // namespace
