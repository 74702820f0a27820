/*
 * Checks Poly::ContainsPoint on small shapes given as vertex lists: a square for boundary points,
 * a diamond and a concave outline for crossings at corners, and lists too short to enclose an
 * area.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/utils/poly.hpp"

namespace {

TEST(Poly, UnitSquareEdgesAndVerticesFollowTheHalfOpenRule) {
  const std::vector<glm::vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct Case {
    glm::vec2 p;
    bool inside;
  };
  // The low x and low y edges are inside and the high ones outside, so squares laid side by side
  // claim a shared point once: (1, 0.5) belongs to the right neighbour.
  const Case cases[] = {
      {{0.5f, 0.5f}, true},   {{1.5f, 0.5f}, false}, {{0.5f, 1.5f}, false}, {{-0.5f, 0.5f}, false},
      {{0.0f, 0.5f}, true},   // left edge
      {{1.0f, 0.5f}, false},  // right edge
      {{0.5f, 0.0f}, true},   // bottom edge
      {{0.5f, 1.0f}, false},  // top edge
      {{0.0f, 0.0f}, true},   {{1.0f, 0.0f}, false}, {{1.0f, 1.0f}, false}, {{0.0f, 1.0f}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Poly::ContainsPoint(square, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Poly, RayThroughASharedVertexCountsOnce) {
  const std::vector<glm::vec2> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // At y = 0 two edges meet at each side corner; counting both would give an even total and put
  // the centre outside.
  EXPECT_TRUE(Poly::ContainsPoint(diamond, {0.0f, 0.0f}));
  EXPECT_FALSE(Poly::ContainsPoint(diamond, {-2.0f, 0.0f}));
  // Concave: the notch between the two arms is outside.
  const std::vector<glm::vec2> vee = {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {4, -1}, {0, -1}};
  EXPECT_FALSE(Poly::ContainsPoint(vee, {2.0f, 1.0f}));
  EXPECT_TRUE(Poly::ContainsPoint(vee, {1.0f, 1.0f}));
  EXPECT_TRUE(Poly::ContainsPoint(vee, {2.0f, -0.5f}));
}

TEST(Poly, FewerThanThreePointsContainNothing) {
  const std::vector<glm::vec2> none, one = {{0, 0}}, two = {{0, 0}, {0, 2}};
  EXPECT_FALSE(Poly::ContainsPoint(none, {0, 0}));
  EXPECT_FALSE(Poly::ContainsPoint(one, {0, 0}));
  // (0, 1) lies on the segment itself, yet is still outside.
  EXPECT_FALSE(Poly::ContainsPoint(two, {0, 1}));
}

}  // namespace
