// Rotation helpers with the engine's axes (see engine/math.hpp).
#include <cmath>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {

Quat AngleAxis(float degrees, const Vec3& axis) {
  float len = glm::length(axis);
  if (!(len > 1e-9f)) return QuatIdentity();
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (!(len > 1e-6f)) return QuatIdentity();
  Vec3 dir = forward / len;
  Vec3 right = glm::cross(up, dir);
  if (!(glm::length(right) > 1e-6f)) {
    // Looking along `up`: keep +x on the world's right, or on +z's side when looking along +-x.
    right = glm::cross(Vec3(1, 0, 0), dir);
    right = glm::length(right) > 1e-6f ? glm::cross(dir, right) : Vec3(0, 0, -dir.x);
  }
  right = glm::normalize(right);
  Vec3 new_up = glm::cross(dir, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, new_up, dir)));
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(glm::normalize(q * rotation()));
}

}  // namespace engine
