/*
 * Checks a path of cubic Bezier segments threaded through a list of knots, either open or closed
 * into a loop. Construction turns the knots into control points, and the tests then sample the
 * result through GetPoint, which counts in segments, or GetPointNorm, which runs from 0 to 1 over
 * the whole path. Open paths clamp a parameter outside their range, while closed ones wrap it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/log.hpp"
#include "framework/utils/cubic_bezier_path.hpp"

namespace {

using Type = CubicBezierPath::Type;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A square in the plane y = 0; its closing edge, from the last corner back to the first, lies on x
// = 0.
const std::vector<glm::vec3> kSquare = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
const std::vector<glm::vec3> kZigzag = {{0, 0, 0}, {1, 2, 0}, {3, -1, 1}, {4, 0, 5}, {6, 3, 2}};

TEST(CubicBezierPath, StraightOpenPathLayout) {
  const std::vector<glm::vec3> knots = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const CubicBezierPath path(knots, Type::Open);
  // An open path has one segment fewer than knots and 3 * segments + 1 control points, so 3 knots
  // give 2 segments and 7 points.
  ASSERT_EQ(path.numCurveSegments(), 2);
  ASSERT_EQ(path.numControlVerts(), 7);
  // Knots sit at indices 0, 3 and 6. The handles between them lie a quarter of the segment length
  // from their knot, hence 0.25 and 0.75.
  const std::vector<glm::vec3> expected = {{0, 0, 0},    {0.25f, 0, 0}, {0.75f, 0, 0}, {1, 0, 0},
                                           {1.25f, 0, 0}, {1.75f, 0, 0}, {2, 0, 0}};
  for (int i = 0; i < 7; ++i) ExpectNear(path.controlVerts()[i], expected[i]);
  ExpectNear(path.GetPoint(1.0f), {1, 0, 0});
  ExpectNear(path.GetPointNorm(0.5f), {1, 0, 0});
}

TEST(CubicBezierPath, PassesThroughEveryKnotOpenOrClosed) {
  for (Type type : {Type::Open, Type::Closed}) {
    const CubicBezierPath path(kZigzag, type);
    for (std::size_t i = 0; i < kZigzag.size(); ++i) ExpectNear(path.GetPoint(static_cast<float>(i)), kZigzag[i]);
  }
}

TEST(CubicBezierPath, ClosedPathReturnsToItsStartAndWraps) {
  const CubicBezierPath closed(kSquare, Type::Closed);
  // Closing adds a segment from the last knot to the first: 4 knots give 4 segments and 3 * 4 + 1
  // = 13 control points.
  EXPECT_EQ(closed.numCurveSegments(), 4);
  EXPECT_EQ(closed.numControlVerts(), 13);
  ExpectNear(closed.GetPoint(4.0f), kSquare[0]);
  ExpectNear(closed.GetPointNorm(1.0f), kSquare[0]);
  // Wrapping adds or removes whole loops of 4: -1 becomes 3, 5.5 becomes 1.5, and -6.5 + 8 is 1.5
  // too.
  ExpectNear(closed.GetPoint(-1.0f), closed.GetPoint(3.0f));
  ExpectNear(closed.GetPoint(5.5f), closed.GetPoint(1.5f));
  ExpectNear(closed.GetPoint(-6.5f), closed.GetPoint(1.5f));
  // Floats near 4000 are about 0.00024 apart, so rounding while wrapping may exceed the default
  // tolerance.
  ExpectNear(closed.GetPoint(4000.25f), closed.GetPoint(0.25f), 1e-3f);
  // The last segment leaves the last knot along a smooth tangent, not straight back.
  EXPECT_GT(closed.GetPoint(3.5f).x, -0.5f);
  // A negative x means that the curve bulges outside the closing edge on x = 0.
  EXPECT_LT(closed.GetPoint(3.5f).x, 0.0f);

  const CubicBezierPath open(kSquare, Type::Open);
  EXPECT_EQ(open.numCurveSegments(), 3);
  ExpectNear(open.GetPointNorm(1.0f), kSquare[3]);
  ExpectNear(open.GetPoint(-5.0f), kSquare[0]);
  ExpectNear(open.GetPoint(99.0f), kSquare[3]);
}

TEST(CubicBezierPath, RepeatedKnotGetsZeroLengthHandles) {
  const std::vector<glm::vec3> knots = {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}};
  const CubicBezierPath path(knots, Type::Open);
  // Indices 3 and 6 are the equal knots, 4 and 5 the handles between them, and 2 and 7 the handles
  // on their outer sides. The whole group must collapse onto one point without a division by zero
  // length spoiling it.
  for (int i : {2, 3, 4, 5, 6, 7}) ExpectNear(path.controlVerts()[i], {1, 1, 0});
}

TEST(CubicBezierPath, TooShortInputsGiveDefinedPoints) {
  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  const std::vector<glm::vec3> none;
  const std::vector<glm::vec3> one = {{3, 4, 5}};

  const CubicBezierPath emptyOpen(none, Type::Open);
  const CubicBezierPath emptyClosed(none, Type::Closed);
  const CubicBezierPath singleOpen(one, Type::Open);
  const CubicBezierPath unknownType(kSquare, static_cast<Type>(7));
  engine::log::SetSink(previous);
  // One message for each of the four paths built above, the single-knot open one included.
  EXPECT_EQ(sink->Count("=>CubicBezierPath::InterpolatePoints"), 4);

  // These have no points to fall back on and answer with the origin; the single-knot open path
  // answers with its knot and is checked apart.
  for (const auto* path : {&emptyOpen, &emptyClosed, &unknownType}) {
    EXPECT_EQ(path->numCurveSegments(), 0);
    ExpectNear(path->GetPoint(0.5f), {0, 0, 0});
    ExpectNear(path->GetPointNorm(0.5f), {0, 0, 0});
  }
  ExpectNear(singleOpen.GetPoint(0.7f), one[0]);

  // One knot is a valid closed path: a loop of one segment that stays put.
  const CubicBezierPath singleClosed(one, Type::Closed);
  EXPECT_EQ(singleClosed.numCurveSegments(), 1);
  ExpectNear(singleClosed.GetPoint(0.3f), one[0]);
}

TEST(CubicBezierPath, InfinitiesClampOnAnOpenPathAndOtherNonFiniteParametersSampleTheStart) {
  const CubicBezierPath closed(kSquare, Type::Closed);
  const CubicBezierPath open(kSquare, Type::Open);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  ExpectNear(open.GetPoint(kInf), kSquare.back());
  ExpectNear(open.GetPoint(-kInf), kSquare[0]);
  ExpectNear(open.GetPointNorm(kInf), kSquare.back());
  // An infinite parameter has no position within a loop, so a closed path cannot wrap it and uses
  // its start.
  for (float t : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf}) ExpectNear(closed.GetPoint(t), kSquare[0]);
  // Ordered comparisons with NaN are false, so a plain clamp would let it through; the start is
  // expected instead.
  ExpectNear(open.GetPoint(std::numeric_limits<float>::quiet_NaN()), kSquare[0]);
}

}  // namespace
