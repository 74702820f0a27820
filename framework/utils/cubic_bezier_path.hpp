#pragma once
// Smooth piecewise cubic Bezier path through a list of knots, open or closed.
// Inner knots get tangents along the bisector of their neighbour directions,
// with handles an eighth of the summed neighbour distances long; an open
// path's end handles point a quarter of the way at their neighbours.
#include <array>
#include <span>
#include <vector>

#include <glm/glm.hpp>

class CubicBezierCurve {
 public:
  explicit CubicBezierCurve(const std::array<glm::vec3, 4>& controlVerts) : controlVerts_(controlVerts) {}
  glm::vec3 GetPoint(float u) const;
  const std::array<glm::vec3, 4>& controlVerts() const { return controlVerts_; }

 private:
  std::array<glm::vec3, 4> controlVerts_;
};

class CubicBezierPath {
 public:
  enum class Type { Open = 0, Closed = 1 };

  CubicBezierPath(std::span<const glm::vec3> knots, Type t);

  // Rebuilds the path. Too few knots (open: under two, closed: none) or an
  // unknown type is logged and leaves a path without segments (see GetPoint).
  void InterpolatePoints(std::span<const glm::vec3> knots, Type t);

  // t in segments: 0 at the first knot, numCurveSegments at the end. Open
  // paths clamp t, closed ones wrap it; a non-finite t samples t = 0. A path
  // without segments answers its one knot, or the origin when it has none.
  glm::vec3 GetPoint(float t) const;
  // t from 0 to 1 over the whole path.
  glm::vec3 GetPointNorm(float t) const;

  Type type() const { return type_; }
  int numCurveSegments() const { return numCurveSegments_; }
  int numControlVerts() const { return numControlVerts_; }
  const std::vector<glm::vec3>& controlVerts() const { return controlVerts_; }

 private:
  Type type_ = Type::Open;
  int numCurveSegments_ = 0;
  int numControlVerts_ = 0;
  std::vector<glm::vec3> controlVerts_;
};
