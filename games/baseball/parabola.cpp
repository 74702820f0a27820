/*
 * Throws balls at intervals along an arc between two points. Start samples the arc once into
 * trajectoryPoints, ThrowRoutine makes a ball per interval, and each ball gets its own
 * MovementRoutine, which follows those shared points to the last one. The arc is solved as a flat
 * parabola over the distance along the chord and then laid back into space. Moving the end points
 * after Start does not change the path.
 */
#include "games/baseball/parabola.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

namespace BaseballGame::Geometry {

namespace {
constexpr float kTiny = 1e-6f;
bool Finite(float v) { return std::isfinite(v); }
}  // namespace

// Gives zero for a vector too short to have a usable direction, so an offset along it vanishes
// instead of becoming NaN.
engine::Vec3 NormalizedOrZero(const engine::Vec3& v) {
  const float length = glm::length(v);
  return length > kTiny ? v / length : engine::Vec3(0.0f);
}

// The factor of x squared in the curve through three points, whose x values must differ. For
// (0,0), (1,1) and (2,0) it is -1; CreateB then gives 2 and CreateC 0, so y = -x*x + 2x.
float Parabola2d::CreateA(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3) {
  return (p3.y - (p1.y * p2.x + p3.x * (p2.y - p1.y) - p1.x * p2.y) / (p2.x - p1.x)) /
         (p1.x * p2.x + p3.x * (p3.x - p1.x - p2.x));
}

float Parabola2d::CreateB(engine::Vec2 p1, engine::Vec2 p2, float a) {
  return (p2.y - p1.y) / (p2.x - p1.x) - (p1.x + p2.x) * a;
}

float Parabola2d::CreateC(engine::Vec2 p1, engine::Vec2 p2, float a) {
  return (p1.y * p2.x - p1.x * p2.y) / (p2.x - p1.x) + p1.x * p2.x * a;
}

Parabola2d::Parabola2d(engine::Vec2 q1, engine::Vec2 q2, engine::Vec2 q3) : p1(q1), p2(q2), p3(q3) {
  a = CreateA(p1, p2, p3);
  b = CreateB(p1, p2, a);
  c = CreateC(p1, p2, a);
  // Points that share an x divide by zero and end up here. So does the placeholder in Parabola3d's
  // initialiser, built from three equal points.
  if (!Finite(a) || !Finite(b) || !Finite(c)) {
    degenerate_ = true;
    a = b = c = 0.0f;
  }
}

Parabola3d::Parabola3d(engine::Vec3 q1, engine::Vec3 q2, engine::Vec3 q3)
    : p1(q1),
      p2(q2),
      p3(q3),
      parabola2D(engine::Vec2(0.0f), engine::Vec2(0.0f), engine::Vec2(0.0f)),
      projectedPoint(q1) {
  const engine::Vec3 chord = NormalizedOrZero(p3 - p1);
  // The foot of p2 on the line from p1 to p3. Its distance from p1 becomes the flat curve's x and
  // its distance from p2 the y, so the foot should lie between p1 and p3.
  projectedPoint = p1 + chord * glm::dot(p2 - p1, chord);
  parabola2D = Parabola2d(engine::Vec2(0.0f, 0.0f),
                          engine::Vec2(glm::length(projectedPoint - p1), glm::length(p2 - projectedPoint)),
                          engine::Vec2(glm::length(p3 - p1), 0.0f));
}

// Takes a fraction of the chord, not a distance: 0.5 gives the chord's middle plus the arc's
// height there.
engine::Vec3 Parabola3d::GetPointAtLength(float length) const {
  const float x = glm::length(p3 - p1) * length;
  const float h = parabola2D.GetY(x);
  const float t = std::clamp(length, 0.0f, 1.0f);
  return p1 + (p3 - p1) * t + NormalizedOrZero(p2 - projectedPoint) * h;
}

void ParabolaTrajectory::Start() {
  if (!startPoint || !endPoint) {
    engine::log::Error("=>ParabolaTrajectory::Start, start or end point not set");
    return;
  }
  const engine::Vec3 start = startPoint->transform().position();
  const engine::Vec3 end = endPoint->transform().position();
  const engine::Vec3 apex = (start + end) * 0.5f + engine::Vec3(0.0f, 1.0f, 0.0f) * height;
  const Parabola3d parabola(start, apex, end);
  trajectoryPoints.clear();
  // Counts from 1, so the start point itself is not sampled: with 10 points the fractions run from
  // 0.1 to 1, and a ball first appears at 0.1.
  for (int i = 1; i <= countOfPointsOnTrajectory; ++i)
    trajectoryPoints.push_back(
        parabola.GetPointAtLength(static_cast<float>(i) / static_cast<float>(countOfPointsOnTrajectory)));
  StartRoutine(ThrowRoutine(), "ThrowRoutine");
}

engine::Routine ParabolaTrajectory::ThrowRoutine() {
  for (;;) {
    engine::GameObject* ball = engine::Templates::Instantiate(ballTemplate, &gameObject());
    if (ball != nullptr) StartRoutine(MovementRoutine(ball), "MovementRoutine");
    co_await engine::WaitForSeconds(throwInterval);
  }
}

// Takes a Weak by value, since the ball may be destroyed while the routine waits for the next
// frame.
engine::Routine ParabolaTrajectory::MovementRoutine(engine::Weak<engine::GameObject> ball) {
  auto* body = ball ? ball->GetComponent<engine::physics::Rigidbody>() : nullptr;
  const std::size_t count = trajectoryPoints.size();
  if (body == nullptr || count < 2) {
    engine::log::Error("=>ParabolaTrajectory::MovementRoutine, no rigid body or too few points");
    if (ball) engine::World::Destroy(ball.get());
    co_return;
  }
  engine::Weak<engine::physics::Rigidbody> rb = body;
  // Gravity would pull the ball off the sampled path.
  rb->useGravity = false;
  ball->transform().SetPosition(trajectoryPoints[0]);
  std::size_t i = 1;
  engine::Vec3 d = NormalizedOrZero(trajectoryPoints[1] - trajectoryPoints[0]);
  while (ball && rb) {
    const engine::Vec3 at = ball->transform().position();
    // A loop, because a fast ball can pass several points in one frame. With points 0.5 apart, a
    // ball 0.6 away from point 0 moves on to the segment after point 1.
    while (i < count && glm::length(at - trajectoryPoints[i - 1]) >
                            glm::length(trajectoryPoints[i] - trajectoryPoints[i - 1]))
      ++i;
    if (i >= count) {
      engine::World::Destroy(ball.get());
      co_return;
    }
    d = NormalizedOrZero(trajectoryPoints[i] - trajectoryPoints[i - 1]);
    // Scaled by the frame time, so speed is a distance per second at any frame rate.
    rb->MovePosition(at + d * speed * static_cast<float>(engine::time::DeltaTime()));
    co_await engine::NextFrame{};
  }
}

}  // namespace BaseballGame::Geometry
