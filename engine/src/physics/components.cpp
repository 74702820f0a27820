#include <algorithm>

#include "engine/physics/physics.hpp"
#include "physics_world.hpp"

namespace engine::physics {

// ---- colliders ----

Rigidbody* Collider::attachedRigidbody() const { return detail::AttachedRigidbody(*this); }
void Collider::Awake() { order_ = detail::NextOrder(); }
void Collider::OnEnable() { detail::Register(this); }
void Collider::OnDisable() { detail::Unregister(this); }

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ++version_;
}

// ---- rigid bodies ----

void Rigidbody::Awake() { order_ = detail::NextOrder(); }
void Rigidbody::OnEnable() { detail::Register(this); }
void Rigidbody::OnDisable() { detail::Unregister(this); }

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  velocity_set_ = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angular_velocity_ = w;
  velocity_set_ = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  const float m = std::max(mass, 1e-7f);
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * m; break;
    case ForceMode::Impulse: SetVelocity(velocity_ + force / m); break;
    case ForceMode::VelocityChange: SetVelocity(velocity_ + force); break;
  }
}

void Rigidbody::MovePosition(const Vec3& position) {
  target_ = position;
  has_target_ = true;
}

Vec3 Rigidbody::position() const {
  Vec3 p;
  return detail::BodyPosition(this, p) ? p : transform().position();
}

}  // namespace engine::physics
