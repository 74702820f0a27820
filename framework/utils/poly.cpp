/*
 * Counts the polygon edges crossed to the right of the point; an odd count means inside.
 */
#include "framework/utils/poly.hpp"

bool Poly::ContainsPoint(std::span<const glm::vec2> polyPoints, const glm::vec2& p) {
  if (polyPoints.size() < 3) return false;
  bool inside = false;
  // Starting j at the last point includes the closing edge.
  std::size_t j = polyPoints.size() - 1;
  for (std::size_t i = 0; i < polyPoints.size(); ++i) {
    const glm::vec2& a = polyPoints[i];
    const glm::vec2& b = polyPoints[j];
    // The y test also rules out a.y == b.y before the division.
    if (((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)) &&
        p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
      inside = !inside;
    j = i;
  }
  return inside;
}
