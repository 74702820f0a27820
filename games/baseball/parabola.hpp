#pragma once
// Parabolas through three points: a 2D one in the plane of the points, and the 3D one the balls fly along
// (start, apex, end), sampled by the share of the way from start to end. A test component throws
// gravity-less rigid bodies along one fixed parabola.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace BaseballGame::Geometry {

class Parabola2d {
 public:
  Parabola2d(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3);
  static float CreateA(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3);
  static float CreateB(engine::Vec2 p1, engine::Vec2 p2, float a);
  static float CreateC(engine::Vec2 p1, engine::Vec2 p2, float a);
  float GetY(float x) const { return a * x * x + b * x + c; }
  // Coefficients that would not be finite numbers (points that share an x) make the flat line y = 0.
  bool Degenerate() const { return degenerate_; }

  engine::Vec2 p1, p2, p3;
  float a = 0, b = 0, c = 0;

 private:
  bool degenerate_ = false;
};

class Parabola3d {
 public:
  Parabola3d(engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3);
  // The point `length` (0 to 1) of the way from start to end; a parabola without a curve (the apex's foot
  // on the start or the end, or the start on the end) gives the straight chord.
  engine::Vec3 GetPointAtLength(float length) const;

  engine::Vec3 p1, p2, p3;
  Parabola2d parabola2D;
  engine::Vec3 projectedPoint;
};

// The normalised vector, or the zero vector for one too short to have a direction.
engine::Vec3 NormalizedOrZero(const engine::Vec3& v);

// Throws a ball from its template along one parabola every interval, moving its gravity-less body.
class ParabolaTrajectory : public engine::Component {
 public:
  engine::Weak<engine::GameObject> startPoint;
  engine::Weak<engine::GameObject> endPoint;
  float height = 1.0f;
  std::string ballTemplate;  // a registered object template with a rigid body at its root
  float speed = 3.0f;
  float throwInterval = 5.0f;
  int countOfPointsOnTrajectory = 100;
  std::vector<engine::Vec3> trajectoryPoints;

 protected:
  void Start() override;

 private:
  engine::Routine ThrowRoutine();
  engine::Routine MovementRoutine(engine::Weak<engine::GameObject> ball);
};

}  // namespace BaseballGame::Geometry
