/*
 * Keeps vectors and rotations as bare floats that convert implicitly to and from the glm types, so
 * either kind can be assigned to the other directly.
 */
#pragma once
// Plain vector and rotation values for saving, with "[x, y, z]" text forms.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Wickerfield {

struct SVector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  SVector3() = default;
  SVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  SVector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
  operator glm::vec3() const { return {x, y, z}; }

  std::string ToString() const;
};

struct SQuaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  SQuaternion() = default;
  SQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  SQuaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
  // This glm constructor takes w first, while the struct and its text form keep it last.
  operator glm::quat() const { return glm::quat(w, x, y, z); }

  std::string ToString() const;
};

}  // namespace Wickerfield
