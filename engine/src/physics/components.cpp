/*
 * Component side of the physics: calls made between steps are stored on the collider or rigid body
 * and marked, and the next sync hands them to Bullet. Waking takes a creation order, under which
 * enabling registers the component and disabling removes it. Forces and torques add up until that
 * sync, which clears them, while velocities and move targets overwrite. Collider bounds are worked
 * out from the transform and never consult Bullet.
 */
#include <algorithm>

#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "physics_world.hpp"

namespace engine::physics {

// ---- colliders ----

Rigidbody* Collider::attachedRigidbody() const { return detail::AttachedRigidbody(*this); }
// The registry files the collider under this number, so it must be set before the first enable;
// disabling and enabling again keeps it.
void Collider::Awake() { order_ = detail::NextOrder(); }
void Collider::OnEnable() { detail::Register(this); }
void Collider::OnDisable() { detail::Unregister(this); }

namespace {
render::Bounds Around(const Vec3& centre, float radius) { return {centre, Vec3(radius)}; }

render::Bounds Join(render::Bounds a, const render::Bounds& b) {
  a.Encapsulate(b.min());
  a.Encapsulate(b.max());
  return a;
}
}  // namespace

render::Bounds Collider::bounds() const {
  if (!IsActiveAndEnabled()) return {};
  const Transform& t = transform();
  const Vec3 scale = glm::abs(t.lossyScale());
  if (auto* box = As<BoxCollider>(this)) {
    const Vec3 lo = box->center - box->size * 0.5f, hi = box->center + box->size * 0.5f;
    render::Bounds b{t.TransformPoint(lo), Vec3(0.0f)};
    // The bits of i pick the corner: i = 5 gives hi.x, lo.y, hi.z. All eight are needed because a
    // rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i)
      b.Encapsulate(t.TransformPoint(Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z)));
    return b;
  }
  if (auto* sphere = As<SphereCollider>(this))
    return Around(t.TransformPoint(sphere->center), sphere->radius * std::max({scale.x, scale.y, scale.z}));
  if (auto* capsule = As<CapsuleCollider>(this)) {
    const int axis = std::clamp<int>(capsule->direction, 0, 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = capsule->radius * across;
    // Half the straight part, without the caps. Radius 0.5 and height 2 scaled by 3 along the axis
    // give 3 - 0.5 = 2.5; a capsule shorter than its caps gives 0, a sphere.
    const float half = std::max(capsule->height * scale[axis] * 0.5f - radius, 0.0f);
    Vec3 along(0.0f);
    along[axis] = 1.0f;
    const Vec3 centre = t.TransformPoint(capsule->center), dir = t.rotation() * along;
    return Join(Around(centre + dir * half, radius), Around(centre - dir * half, radius));
  }
  if (auto* mesh = As<MeshCollider>(this); mesh && !mesh->vertices().empty()) {
    render::Bounds b{t.TransformPoint(mesh->vertices().front()), Vec3(0.0f)};
    for (const Vec3& v : mesh->vertices()) b.Encapsulate(t.TransformPoint(v));
    return b;
  }
  return {t.position(), Vec3(0.0f)};
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  // The version is part of the shape key: without a new one the sync would keep the old Bullet
  // mesh.
  ++version_;
  detail::ShapeChanged(this);
}

// ---- rigid bodies ----

void Rigidbody::Awake() { order_ = detail::NextOrder(); }
void Rigidbody::OnEnable() { detail::Register(this); }
void Rigidbody::OnDisable() { detail::Unregister(this); }
// Gone, it no longer hides another rigid body on its object from the colliders' look-ups.
void Rigidbody::OnDestroy() { detail::BodiesChanged(); }

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  // One flag covers both velocities, so the sync sends the linear and the angular one together.
  velocity_set_ = true;
  detail::Ask(this);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angular_velocity_ = w;
  velocity_set_ = true;
  detail::Ask(this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  const float m = std::max<float>(mass, 1e-7f);
  detail::Ask(this);
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * m; break;
    // Changes the stored velocity at once: an impulse of 10 on mass 2 adds 5.
    case ForceMode::Impulse: SetVelocity(velocity_ + force / m); break;
    case ForceMode::VelocityChange: SetVelocity(velocity_ + force); break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  detail::Ask(this);
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    // Spin changes are added straight to the angular velocity, so an acceleration is first
    // multiplied by the step's length.
    case ForceMode::Acceleration: spin_change_ += torque * static_cast<float>(Physics::kFixedDeltaTime); break;
    case ForceMode::Impulse: torque_impulse_ += torque; break;
    case ForceMode::VelocityChange: spin_change_ += torque; break;
  }
}

void Rigidbody::MovePosition(const Vec3& position) {
  target_ = position;
  has_target_ = true;
  detail::Ask(this);
}

Vec3 Rigidbody::position() const {
  Vec3 p;
  // Without a built Bullet body, as before the first sync, the transform answers.
  return detail::BodyPosition(this, p) ? p : transform().position();
}

}  // namespace engine::physics
