#pragma once
// Even-odd point-in-polygon test. The half-open y test counts a shared vertex
// once and a horizontal edge never: a point on a left edge is inside, on a
// right edge outside.
#include <span>

#include <glm/glm.hpp>

class Poly {
 public:
  // False for fewer than three points.
  static bool ContainsPoint(std::span<const glm::vec2> polyPoints, const glm::vec2& p);
};
