/*
 * Turns knots into one flat array of cubic control points and samples it. Neighbouring segments
 * share their end knot, so segment s uses entries 3s to 3s + 3, with knots at multiples of 3 and
 * handles between them. InterpolatePoints must fill the array before GetPoint picks a segment and
 * evaluates it.
 */
#include "framework/utils/cubic_bezier_path.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.hpp"

namespace {

constexpr float kMinDirection = 0.00001f;

struct Handles {
  glm::vec3 before, after;
};

// Both handles lie on one line through the knot, which keeps the direction continuous there. For
// neighbours 4 units away on either side of a straight line, len is (4 + 4) * 0.125 = 1.
Handles HandlesFor(const glm::vec3& prev, const glm::vec3& cur, const glm::vec3& next) {
  const glm::vec3 a = prev - cur;
  const glm::vec3 b = next - cur;
  const float la = glm::length(a);
  const float lb = glm::length(b);
  // A neighbour on the same spot gives no direction to normalise, so both handles collapse onto
  // the knot. The negated tests catch NaN lengths too.
  if (!(la > 0.0f) || !(lb > 0.0f)) return {cur, cur};
  const glm::vec3 diff = b / lb - a / la;
  const float ld = glm::length(diff);
  // The difference vanishes when both neighbours lie in the same direction; dividing by it would
  // blow up, so the handles stay on the knot.
  const glm::vec3 d = ld < kMinDirection ? glm::vec3(0.0f) : diff / ld;
  const float len = (la + lb) * 0.125f;
  return {cur - d * len, cur + d * len};
}

}  // namespace

glm::vec3 CubicBezierCurve::GetPoint(float u) const {
  const float v = 1.0f - u;
  const auto& p = controlVerts_;
  return v * v * v * p[0] + 3.0f * u * v * v * p[1] + 3.0f * u * u * v * p[2] + u * u * u * p[3];
}

CubicBezierPath::CubicBezierPath(std::span<const glm::vec3> knots, Type t) { InterpolatePoints(knots, t); }

void CubicBezierPath::InterpolatePoints(std::span<const glm::vec3> knots, Type t) {
  type_ = t;
  numCurveSegments_ = 0;
  numControlVerts_ = 0;
  controlVerts_.clear();
  const int n = static_cast<int>(knots.size());

  if (t != Type::Open && t != Type::Closed) {
    engine::log::Error("=>CubicBezierPath::InterpolatePoints, unknown type[" + std::to_string(static_cast<int>(t)) + "]");
    return;
  }
  const int needed = t == Type::Open ? 2 : 1;
  if (n < needed) {
    engine::log::Error("=>CubicBezierPath::InterpolatePoints, too few knots[" + std::to_string(n) + "]");
    // Keep what there is, so a one-knot path still answers its knot.
    controlVerts_.assign(knots.begin(), knots.end());
    numControlVerts_ = n;
    return;
  }

  // Three knots give 3 segments and 10 control points when closed, but 2 segments and 7 points
  // when open.
  if (t == Type::Closed) {
    numCurveSegments_ = n;
    numControlVerts_ = 3 * n + 1;
  } else {
    numCurveSegments_ = n - 1;
    numControlVerts_ = 3 * n - 2;
  }
  controlVerts_.assign(static_cast<std::size_t>(numControlVerts_), glm::vec3(0.0f));
  for (int i = 0; i < n; ++i) controlVerts_[3 * i] = knots[i];

  if (t == Type::Closed) {
    controlVerts_[3 * n] = knots[0];
    // The last pass, k = n, handles the first knot. With n = 3 it writes its incoming handle at 8
    // and its outgoing one at 10 % 9 = 1.
    for (int k = 1; k <= n; ++k) {
      const Handles h = HandlesFor(knots[k - 1], knots[k % n], knots[(k + 1) % n]);
      controlVerts_[3 * k - 1] = h.before;
      controlVerts_[(3 * k + 1) % (3 * n)] = h.after;
    }
    return;
  }

  controlVerts_[1] = knots[0] + (knots[1] - knots[0]) * 0.25f;
  controlVerts_[numControlVerts_ - 2] = knots[n - 1] + (knots[n - 2] - knots[n - 1]) * 0.25f;
  for (int k = 1; k <= n - 2; ++k) {
    const Handles h = HandlesFor(knots[k - 1], knots[k], knots[k + 1]);
    controlVerts_[3 * k - 1] = h.before;
    controlVerts_[3 * k + 1] = h.after;
  }
}

glm::vec3 CubicBezierPath::GetPoint(float t) const {
  if (numCurveSegments_ < 1) return controlVerts_.empty() ? glm::vec3(0.0f) : controlVerts_.front();
  const float segments = static_cast<float>(numCurveSegments_);
  // NaN has no place on the path: the first knot. An open path clamps the infinities to its ends; a closed
  // one would never finish its laps, so it starts from the first knot too.
  if (std::isnan(t) || (type_ == Type::Closed && std::isinf(t))) t = 0.0f;

  if (type_ == Type::Closed) {
    // Wraps as repeated adding or subtracting of whole laps would, without a loop per lap.
    if (t < 0.0f) {
      t = std::fmod(t, segments);
      // fmod keeps the sign: on 3 segments -0.5 stays -0.5 and becomes 2.5.
      if (t < 0.0f) t += segments;
    } else if (t > segments) {
      t = std::fmod(t, segments);
      // A whole number of laps lands on the end of the last segment, not on 0; on a closed path
      // both are the same point.
      if (t == 0.0f) t = segments;
    }
  } else {
    t = std::clamp(t, 0.0f, segments);
  }

  int s = static_cast<int>(t);
  // At t equal to the segment count the index would be one too high; the clamp keeps the last
  // segment, sampled at u = 1.
  s = std::clamp(s, 0, numCurveSegments_ - 1);
  const std::size_t i = static_cast<std::size_t>(3 * s);
  const CubicBezierCurve curve({controlVerts_[i], controlVerts_[i + 1], controlVerts_[i + 2], controlVerts_[i + 3]});
  return curve.GetPoint(t - static_cast<float>(s));
}

glm::vec3 CubicBezierPath::GetPointNorm(float t) const { return GetPoint(t * static_cast<float>(numCurveSegments_)); }
