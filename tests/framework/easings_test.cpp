/*
 * Checks a set of easing functions that can be called directly or chosen by an enumeration value
 * through Interpolate. One test walks a table pairing each value with its function, to prove that
 * the choice reaches the right one and that the curves start at 0 and end at 1. Another compares
 * results with fixed numbers, since agreement between the two routes says nothing about the
 * formulas themselves.
 */
#include <gtest/gtest.h>

#include "framework/wickerfield/easings.hpp"

namespace {

namespace E = Wickerfield::Easings;
using F = E::Functions;

// Pairs an enumeration value with the function that Interpolate must reach for it.
struct Row {
  F function;
  float (*direct)(float);
};

// In enumeration order: row i must name value i.
const Row kAll[] = {
    {F::Linear, E::Linear},
    {F::QuadraticEaseIn, E::QuadraticEaseIn},     {F::QuadraticEaseOut, E::QuadraticEaseOut},
    {F::QuadraticEaseInOut, E::QuadraticEaseInOut}, {F::CubicEaseIn, E::CubicEaseIn},
    {F::CubicEaseOut, E::CubicEaseOut},           {F::CubicEaseInOut, E::CubicEaseInOut},
    {F::QuarticEaseIn, E::QuarticEaseIn},         {F::QuarticEaseOut, E::QuarticEaseOut},
    {F::QuarticEaseInOut, E::QuarticEaseInOut},   {F::QuinticEaseIn, E::QuinticEaseIn},
    {F::QuinticEaseOut, E::QuinticEaseOut},       {F::QuinticEaseInOut, E::QuinticEaseInOut},
    {F::SineEaseIn, E::SineEaseIn},               {F::SineEaseOut, E::SineEaseOut},
    {F::SineEaseInOut, E::SineEaseInOut},         {F::CircularEaseIn, E::CircularEaseIn},
    {F::CircularEaseOut, E::CircularEaseOut},     {F::CircularEaseInOut, E::CircularEaseInOut},
    {F::ExponentialEaseIn, E::ExponentialEaseIn}, {F::ExponentialEaseOut, E::ExponentialEaseOut},
    {F::ExponentialEaseInOut, E::ExponentialEaseInOut}, {F::ElasticEaseIn, E::ElasticEaseIn},
    {F::ElasticEaseOut, E::ElasticEaseOut},       {F::ElasticEaseInOut, E::ElasticEaseInOut},
    {F::BackEaseIn, E::BackEaseIn},               {F::BackEaseOut, E::BackEaseOut},
    {F::BackEaseInOut, E::BackEaseInOut},         {F::BounceEaseIn, E::BounceEaseIn},
    {F::BounceEaseOut, E::BounceEaseOut},         {F::BounceEaseInOut, E::BounceEaseInOut},
};

TEST(Easings, ThirtyOneFunctionsInterpolateByNameAndRunFromZeroToOne) {
  ASSERT_EQ(std::size(kAll), 31u);
  // Values run from 0 to 30, matching the 31 rows; a value added at the end needs a row here as
  // well.
  EXPECT_EQ(static_cast<int>(F::BounceEaseInOut), 30);
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<std::size_t>(kAll[i].function), i);
    // The samples cover both halves and the midpoint, because the in-out curves change formula
    // halfway.
    for (float p : {0.1f, 0.3f, 0.5f, 0.8f})
      EXPECT_FLOAT_EQ(E::Interpolate(p, kAll[i].function), kAll[i].direct(p));
    // An absolute tolerance is used at the ends: EXPECT_FLOAT_EQ allows only a few representable
    // steps, which are tiny around zero, and sine or power terms may not cancel exactly.
    EXPECT_NEAR(E::Interpolate(0.0f, kAll[i].function), 0.0f, 1e-5f);
    EXPECT_NEAR(E::Interpolate(1.0f, kAll[i].function), 1.0f, 1e-5f);
  }
}

TEST(Easings, KnownValues) {
  struct Case {
    F function;
    float p;
    float expected;
  };
  // Some rows worked out: QuadraticEaseInOut at 0.75 is 1 - 2 * 0.25^2 = 0.875, ExponentialEaseIn
  // at 0.5 is 2^-5 = 0.03125, and BounceEaseIn is 1 - BounceEaseOut(0.5) = 1 - 0.71875. The back
  // and elastic curves may leave the range 0 to 1, so callers cannot rely on it between the ends.
  const Case cases[] = {
      {F::QuadraticEaseOut, 0.5f, 0.75f},      // -p(p - 2)
      {F::QuadraticEaseInOut, 0.75f, 0.875f},
      {F::CubicEaseInOut, 0.25f, 0.0625f},
      {F::QuarticEaseOut, 0.5f, 0.9375f},
      {F::QuinticEaseInOut, 0.75f, 0.984375f},
      {F::SineEaseIn, 0.5f, 0.2928932f},
      {F::CircularEaseOut, 0.5f, 0.8660254f},
      {F::ExponentialEaseIn, 0.5f, 0.03125f},
      {F::ExponentialEaseInOut, 0.75f, 0.984375f},
      {F::BackEaseIn, 0.5f, -0.375f},          // p^3 - p sin(p pi)
      {F::BackEaseOut, 0.5f, 1.375f},
      {F::ElasticEaseIn, 0.5f, -0.0220971f},
      {F::BounceEaseOut, 0.5f, 0.71875f},
      {F::BounceEaseIn, 0.5f, 0.28125f},
      {F::BounceEaseInOut, 0.5f, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(E::Interpolate(c.p, c.function), c.expected, 1e-5f) << static_cast<int>(c.function);
}

TEST(Easings, UnknownFunctionIsLinear) {
  // A value outside the enumeration returns the progress unchanged.
  EXPECT_FLOAT_EQ(E::Interpolate(0.4f, static_cast<F>(99)), 0.4f);
}

}  // namespace
