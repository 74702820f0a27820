/*
 * Evaluates easing curves as pure functions of progress p; Interpolate picks one by enum value.
 * Within a family, Out is the In curve turned about its centre, 1 - In(1 - p). InOut plays In at
 * half size up to p = 0.5 and Out at half size after it, so a change to one formula usually has to
 * be carried into the other two.
 */
#include "framework/wickerfield/easings.hpp"

#include <cmath>

namespace Wickerfield::Easings {

float Linear(float p) { return p; }

float QuadraticEaseIn(float p) { return p * p; }
// Equals 1 - (1 - p)^2; p = 0.5 gives -(0.5 * -1.5) = 0.75.
float QuadraticEaseOut(float p) { return -(p * (p - 2.0f)); }
float QuadraticEaseInOut(float p) {
  // The halves meet at p = 0.5: 2 * 0.25 = 0.5 and -0.5 + 2 - 1 = 0.5.
  return p < 0.5f ? 2.0f * p * p : (-2.0f * p * p) + (4.0f * p) - 1.0f;
}

float CubicEaseIn(float p) { return p * p * p; }
float CubicEaseOut(float p) {
  const float f = p - 1.0f;
  return f * f * f + 1.0f;
}
float CubicEaseInOut(float p) {
  if (p < 0.5f) return 4.0f * p * p * p;
  // f runs from -1 to 0 over the second half, taking the result from 0.5 to 1; p = 0.75 gives f =
  // -0.5 and 0.9375.
  const float f = 2.0f * p - 2.0f;
  return 0.5f * f * f * f + 1.0f;
}

float QuarticEaseIn(float p) { return p * p * p * p; }
float QuarticEaseOut(float p) {
  const float f = p - 1.0f;
  // An even power loses the sign of f, so one factor is written as 1 - p to make the product
  // -(f^4); p = 0.5 gives 1 - 0.0625 = 0.9375.
  return f * f * f * (1.0f - p) + 1.0f;
}
float QuarticEaseInOut(float p) {
  if (p < 0.5f) return 8.0f * p * p * p * p;
  const float f = p - 1.0f;
  return -8.0f * f * f * f * f + 1.0f;
}

float QuinticEaseIn(float p) { return p * p * p * p * p; }
float QuinticEaseOut(float p) {
  const float f = p - 1.0f;
  return f * f * f * f * f + 1.0f;
}
float QuinticEaseInOut(float p) {
  if (p < 0.5f) return 16.0f * p * p * p * p * p;
  const float f = 2.0f * p - 2.0f;
  return 0.5f * f * f * f * f * f + 1.0f;
}

float SineEaseIn(float p) { return std::sin((p - 1.0f) * HALFPI) + 1.0f; }
float SineEaseOut(float p) { return std::sin(p * HALFPI); }
float SineEaseInOut(float p) { return 0.5f * (1.0f - std::cos(p * PI)); }

// p above 1 makes the root's argument negative and the result NaN, so callers must keep p in
// range.
float CircularEaseIn(float p) { return 1.0f - std::sqrt(1.0f - p * p); }
float CircularEaseOut(float p) { return std::sqrt((2.0f - p) * p); }
float CircularEaseInOut(float p) {
  if (p < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p));
  return 0.5f * (std::sqrt(-(2.0f * p - 3.0f) * (2.0f * p - 1.0f)) + 1.0f);
}

// The power is 2^-10, about 0.001, at p = 0, so the start is returned as it is to make it exactly
// 0.
float ExponentialEaseIn(float p) { return p == 0.0f ? p : std::pow(2.0f, 10.0f * (p - 1.0f)); }
float ExponentialEaseOut(float p) { return p == 1.0f ? p : 1.0f - std::pow(2.0f, -10.0f * p); }
float ExponentialEaseInOut(float p) {
  // Both ends are returned exactly, since the powers below would miss them by about 0.0005.
  if (p == 0.0f || p == 1.0f) return p;
  if (p < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * p - 10.0f);
  return -0.5f * std::pow(2.0f, -20.0f * p + 10.0f) + 1.0f;
}

// Thirteen quarter turns of a sine under a growing exponential: the last one ends on a peak, so p
// = 1 gives 1. On the way the value also swings below 0.
float ElasticEaseIn(float p) { return std::sin(13.0f * HALFPI * p) * std::pow(2.0f, 10.0f * (p - 1.0f)); }
float ElasticEaseOut(float p) {
  return std::sin(-13.0f * HALFPI * (p + 1.0f)) * std::pow(2.0f, -10.0f * p) + 1.0f;
}
float ElasticEaseInOut(float p) {
  if (p < 0.5f) return 0.5f * std::sin(13.0f * HALFPI * (2.0f * p)) * std::pow(2.0f, 10.0f * (2.0f * p - 1.0f));
  // The 2 inside the bracket holds the Out curve's own 1 plus the 0.5 shift of the second half,
  // doubled because the whole is halved.
  return 0.5f * (std::sin(-13.0f * HALFPI * ((2.0f * p - 1.0f) + 1.0f)) * std::pow(2.0f, -10.0f * (2.0f * p - 1.0f)) +
                 2.0f);
}

// The sine term pulls the curve below 0 first: p = 0.5 gives 0.125 - 0.5 = -0.375.
float BackEaseIn(float p) { return p * p * p - p * std::sin(p * PI); }
float BackEaseOut(float p) {
  const float f = 1.0f - p;
  return 1.0f - (f * f * f - f * std::sin(f * PI));
}
float BackEaseInOut(float p) {
  if (p < 0.5f) {
    const float f = 2.0f * p;
    return 0.5f * (f * f * f - f * std::sin(f * PI));
  }
  // f falls from 1 to 0 over the second half, the mirrored progress that BackEaseOut uses.
  const float f = 1.0f - (2.0f * p - 1.0f);
  return 0.5f * (1.0f - (f * f * f - f * std::sin(f * PI))) + 0.5f;
}

float BounceEaseOut(float p) {
  // Four parabolas that meet at the value 1, at p = 4/11, 8/11 and 9/10; the second dips to 0.7 at
  // p = 6/11. Changing a coefficient or a limit alone opens a jump.
  if (p < 4.0f / 11.0f) return (121.0f * p * p) / 16.0f;
  if (p < 8.0f / 11.0f) return (363.0f / 40.0f * p * p) - (99.0f / 10.0f * p) + 17.0f / 5.0f;
  if (p < 9.0f / 10.0f) return (4356.0f / 361.0f * p * p) - (35442.0f / 1805.0f * p) + 16061.0f / 1805.0f;
  return (54.0f / 5.0f * p * p) - (513.0f / 25.0f * p) + 268.0f / 25.0f;
}
float BounceEaseIn(float p) { return 1.0f - BounceEaseOut(1.0f - p); }
float BounceEaseInOut(float p) {
  return p < 0.5f ? 0.5f * BounceEaseIn(p * 2.0f) : 0.5f * BounceEaseOut(p * 2.0f - 1.0f) + 0.5f;
}

float Interpolate(float p, Functions function) {
  using F = Functions;
  // Without a default label, a compiler's switch warning can point at an enumerator that has no
  // case.
  switch (function) {
    case F::Linear: return Linear(p);
    case F::QuadraticEaseIn: return QuadraticEaseIn(p);
    case F::QuadraticEaseOut: return QuadraticEaseOut(p);
    case F::QuadraticEaseInOut: return QuadraticEaseInOut(p);
    case F::CubicEaseIn: return CubicEaseIn(p);
    case F::CubicEaseOut: return CubicEaseOut(p);
    case F::CubicEaseInOut: return CubicEaseInOut(p);
    case F::QuarticEaseIn: return QuarticEaseIn(p);
    case F::QuarticEaseOut: return QuarticEaseOut(p);
    case F::QuarticEaseInOut: return QuarticEaseInOut(p);
    case F::QuinticEaseIn: return QuinticEaseIn(p);
    case F::QuinticEaseOut: return QuinticEaseOut(p);
    case F::QuinticEaseInOut: return QuinticEaseInOut(p);
    case F::SineEaseIn: return SineEaseIn(p);
    case F::SineEaseOut: return SineEaseOut(p);
    case F::SineEaseInOut: return SineEaseInOut(p);
    case F::CircularEaseIn: return CircularEaseIn(p);
    case F::CircularEaseOut: return CircularEaseOut(p);
    case F::CircularEaseInOut: return CircularEaseInOut(p);
    case F::ExponentialEaseIn: return ExponentialEaseIn(p);
    case F::ExponentialEaseOut: return ExponentialEaseOut(p);
    case F::ExponentialEaseInOut: return ExponentialEaseInOut(p);
    case F::ElasticEaseIn: return ElasticEaseIn(p);
    case F::ElasticEaseOut: return ElasticEaseOut(p);
    case F::ElasticEaseInOut: return ElasticEaseInOut(p);
    case F::BackEaseIn: return BackEaseIn(p);
    case F::BackEaseOut: return BackEaseOut(p);
    case F::BackEaseInOut: return BackEaseInOut(p);
    case F::BounceEaseIn: return BounceEaseIn(p);
    case F::BounceEaseOut: return BounceEaseOut(p);
    case F::BounceEaseInOut: return BounceEaseInOut(p);
  }
  return Linear(p);
}

}  // namespace Wickerfield::Easings
