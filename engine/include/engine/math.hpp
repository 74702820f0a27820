#pragma once
// Vector and rotation maths: glm with the engine's conventions, pinned by tests:
// - left-handed: +x right, +y up, +z forward; a positive angle about an axis turns clockwise when looking
//   along the axis (a yaw of +90 degrees turns +z into +x, a pitch of +90 degrees turns +z into -y);
// - angles are in degrees everywhere;
// - Euler angles apply Z, then X, then Y (QuatFromEuler(e) = Y * X * Z);
// - screen points are in pixels with the origin at the bottom-left corner.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
// Euler angles in degrees, applied Z, then X, then Y.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);
// Rotation by `degrees` about `axis` (any length but zero; identity for a zero axis).
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose +z is `forward` and whose +y is as close to `up` as it can be. Identity for a zero
// forward; a forward parallel to `up` keeps +x on the world's right.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// A half-line; `direction` is kept as given (the engine's rays come normalised).
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};
}  // namespace engine
