#pragma once
// Steps toward a goal at a bounded rate, as the mole game's parts move, scale and turn.
#include <cmath>

#include "engine/math.hpp"

namespace Tessaloom::Whack_A_Mole {

inline engine::Vec3 MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxDelta) {
  const engine::Vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= maxDelta || length == 0.0f) return to;
  return from + d / length * maxDelta;
}

// Turns by at most `maxDegrees` toward `to`.
inline engine::Quat RotateTowards(const engine::Quat& from, const engine::Quat& to, float maxDegrees) {
  const float dot = std::fabs(glm::dot(from, to));
  const float angle = glm::degrees(2.0f * std::acos(std::fmin(dot, 1.0f)));
  if (angle <= maxDegrees || angle == 0.0f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace Tessaloom::Whack_A_Mole
