/*
 * Maps a progress value to an eased one. Evaluate settles the ends itself and passes only values
 * strictly between 0 and 1 to Curve, which picks the formula. The back, elastic and bounce
 * families each rest on one helper: the opposite direction is its mirror, 1 - f(1 - t), and InOut
 * joins two half-size runs at t = 0.5. Back and elastic curves leave the 0 to 1 range on the way.
 */
#include "engine/ease.hpp"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at height 1: at t = 1/2.75 the first gives 7.5625 / 7.5625 = 1. The
// later ones dip to 0.75, 0.9375 and 0.984375 at their middles.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Goes below 0 while t < s / (s + 1): with s = 1, t = 0.25 gives 0.0625 * (0.5 - 1) = -0.03125.
float InBack(float t, float s) { return t * t * ((s + 1.0f) * t - s); }

float InElastic(float t, float period) {
  // Sine phase chosen so the curve is 0 at t = 0 and -1 times the envelope at t = 1.
  const float shift = period / 4.0f;
  // At t = 1 the sine's argument is a quarter turn back, so the sine is -1 and the leading minus
  // makes the result 1.
  return -std::exp2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - shift) * (2.0f * kPi) / period);
}

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Both branches give 0.5 at t = 0.5: 2 * 0.25 and -1 + 3 * 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float f = t - 1.0f; return f * f * f + 1.0f; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float f = 2.0f * t - 2.0f;
      return 0.5f * f * f * f + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { const float f = t - 1.0f; return 1.0f - f * f * f * f; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float f = t - 1.0f;
      return 1.0f - 8.0f * f * f * f * f;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { const float f = t - 1.0f; return 1.0f + f * f * f * f * f; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float f = t - 1.0f;
      return 1.0f + 16.0f * f * f * f * f * f;
    }
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    // At t = 0 this would still be 2^-10, about 0.001; Evaluate returns an exact 0 there instead.
    case Ease::InExpo: return std::exp2(10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { const float f = t - 1.0f; return std::sqrt(1.0f - f * f); }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      const float f = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - f * f) + 1.0f);
    }
    case Ease::InBack: return InBack(t, kBackOvershoot);
    case Ease::OutBack: return 1.0f - InBack(1.0f - t, kBackOvershoot);
    case Ease::InOutBack: {
      constexpr float s = kBackOvershoot * 1.525f;
      return t < 0.5f ? 0.5f * InBack(2.0f * t, s) : 1.0f - 0.5f * InBack(2.0f - 2.0f * t, s);
    }
    case Ease::InElastic: return InElastic(t, kElasticPeriod);
    case Ease::OutElastic: return 1.0f - InElastic(1.0f - t, kElasticPeriod);
    case Ease::InOutElastic: {
      // Each half is an elastic run of its own over half the time, with the usual 1.5x period.
      constexpr float p = kElasticPeriod * 1.5f;
      return t < 0.5f ? 0.5f * InElastic(2.0f * t, p) : 1.0f - 0.5f * InElastic(2.0f - 2.0f * t, p);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
  }
  // Reached by an ease value that matches no case; it runs linearly.
  return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Written as a negated test so that NaN also gives 0.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

}  // namespace engine
