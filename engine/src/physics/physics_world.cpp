#include "physics_world.hpp"

#include "physics_state.hpp"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "../state.hpp"

namespace engine::physics {

namespace detail {

State& S() {
  static State state;
  return state;
}

namespace {
const ObjectInfo& InfoOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBody) return static_cast<const BodyEntry*>(o->getUserPointer())->info;
  return static_cast<const ColliderEntry*>(o->getUserPointer())->own_info;
}

bool LayersIgnored(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (S().ignored[a] >> b) & 1u;
}

}  // namespace

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectInfo& a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const ObjectInfo& b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (a.body_order != 0 && a.body_order == b.body_order) return false;
  if (LayersIgnored(a.layer, b.layer)) return false;
  if (a.trigger || b.trigger) return a.body_order != 0 || b.body_order != 0;
  return a.dynamic || b.dynamic;
}

namespace {

const PhysicMaterial& MaterialOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBody) return *static_cast<const BodyEntry*>(o->getUserPointer())->material;
  return static_cast<const ColliderEntry*>(o->getUserPointer())->collider->material;
}

int Rank(PhysicMaterialCombine c) {
  switch (c) {
    case PhysicMaterialCombine::Average: return 0;
    case PhysicMaterialCombine::Minimum: return 1;
    case PhysicMaterialCombine::Multiply: return 2;
    case PhysicMaterialCombine::Maximum: return 3;
  }
  return 0;
}

btScalar Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
  switch (Rank(ma) >= Rank(mb) ? ma : mb) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

// Bullet's combine callbacks are process-wide: objects of another world keep Bullet's own rule.
bool Ours(const btCollisionObject* o) { return o->getUserIndex() == kOwnCollider || o->getUserIndex() == kBody; }

btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
  if (!Ours(o0) || !Ours(o1)) return btClamped(o0->getFriction() * o1->getFriction(), btScalar(-10), btScalar(10));
  const PhysicMaterial& a = MaterialOf(o0);
  const PhysicMaterial& b = MaterialOf(o1);
  return Combine(a.dynamicFriction, b.dynamicFriction, a.frictionCombine, b.frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
  if (!Ours(o0) || !Ours(o1)) return o0->getRestitution() * o1->getRestitution();
  const PhysicMaterial& a = MaterialOf(o0);
  const PhysicMaterial& b = MaterialOf(o1);
  return Combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
}

World& EnsureWorld() {
  auto& s = S();
  if (!s.world) {
    s.world = std::make_unique<World>();
    s.world->world.setGravity(Bt(s.gravity));
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
  }
  return *s.world;
}

// ---- shapes ----

bool Positive(const Vec3& v) { return v.x > 0 && v.y > 0 && v.z > 0; }
float MaxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

std::string Describe(const Collider& c) { return "The collider on '" + c.name() + "'"; }

// False (the collider is left out) when its scale or its size makes no shape.
template <typename T>
const T* Cast(const Collider& c) {
  return engine::detail::ComponentCast<T>::From(const_cast<Collider*>(&c));
}

// What kind of shape a collider is, found once: a component's type does not change.
ShapeType FormOf(const Collider& c) {
  if (Cast<BoxCollider>(c)) return ShapeType::Box;
  if (Cast<SphereCollider>(c)) return ShapeType::Sphere;
  if (Cast<CapsuleCollider>(c)) return ShapeType::Capsule;
  if (Cast<MeshCollider>(c)) return ShapeType::ConvexMesh;  // convex or not, as it says at each sync
  return ShapeType::None;
}

// Whether a collider can take part now. An object scaled to nothing on some axis (one growing from zero as
// it appears, or shrunk away) is not collidable yet, which is normal; a negative scale, a shape with no size
// or a mesh the collider cannot use is a fault of the scene.
enum class Fit { Usable, Shrunk, Faulty };
Fit Usable(bool usable) { return usable ? Fit::Usable : Fit::Faulty; }

// `known_scale`: the object's world scale when the caller knows it has not changed.
Fit KeyOf(const ColliderEntry& e, bool on_moving_body, ShapeKey& key, Vec3& center, const Vec3* known_scale) {
  const Collider& c = *e.collider;
  const Vec3 scale = known_scale ? *known_scale : WorldScale(c.gameObject().transform());
  if (!std::isfinite(scale.x + scale.y + scale.z) || scale.x < 0 || scale.y < 0 || scale.z < 0) return Fit::Faulty;
  if (!Positive(scale)) return Fit::Shrunk;
  key.scale = scale;
  if (e.form == ShapeType::Box) {
    auto* box = static_cast<const BoxCollider*>(&c);
    key.type = ShapeType::Box;
    key.dims = glm::abs(Vec3(box->size)) * scale * 0.5f;
    center = box->center * scale;
    return Usable(Positive(key.dims));
  }
  if (e.form == ShapeType::Sphere) {
    auto* sphere = static_cast<const SphereCollider*>(&c);
    key.type = ShapeType::Sphere;
    key.dims = Vec3(std::abs(float(sphere->radius)) * MaxComponent(scale), 0, 0);
    center = sphere->center * scale;
    return Usable(key.dims.x > 0);
  }
  if (e.form == ShapeType::Capsule) {
    auto* capsule = static_cast<const CapsuleCollider*>(&c);
    const int axis = std::clamp<int>(capsule->direction, 0, 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::abs(float(capsule->radius)) * across;
    const float half_cylinder = std::max(0.0f, std::abs(float(capsule->height)) * scale[axis] * 0.5f - radius);
    key.type = ShapeType::Capsule;
    key.dims = Vec3(radius, half_cylinder, static_cast<float>(axis));
    center = capsule->center * scale;
    return Usable(radius > 0);
  }
  if (e.form == ShapeType::ConvexMesh) {
    auto* mesh = static_cast<const MeshCollider*>(&c);
    key.type = mesh->convex ? ShapeType::ConvexMesh : ShapeType::ConcaveMesh;
    key.mesh_version = mesh->meshVersion();
    center = Vec3(0.0f);
    if (mesh->triangles().size() < 3 || mesh->vertices().empty()) return Fit::Faulty;
    if (!mesh->convex && on_moving_body) return Fit::Faulty;
    return Fit::Usable;
  }
  return Fit::Faulty;
}

btCollisionShape* NewPrimitive(const ShapeKey& key) {
  if (key.type == ShapeType::Box) return new btBoxShape(Bt(key.dims));
  if (key.type == ShapeType::Sphere) return new btSphereShape(key.dims.x);
  const int axis = static_cast<int>(key.dims.z);
  const float r = key.dims.x, h = key.dims.y * 2.0f;
  if (axis == 0) return new btCapsuleShapeX(r, h);
  if (axis == 2) return new btCapsuleShapeZ(r, h);
  return new btCapsuleShape(r, h);
}

// The shared box, sphere or capsule of a key, made when none is in use.
std::shared_ptr<btCollisionShape> SharedPrimitive(const ShapeKey& key) {
  auto& s = S();
  std::weak_ptr<btCollisionShape>& slot = s.shapes[key];
  if (auto shape = slot.lock()) return shape;
  std::shared_ptr<btCollisionShape> shape(NewPrimitive(key));
  slot = shape;
  // Colliders that grow or shrink leave a key behind at each step.
  if (s.shapes.size() > 2 * s.shapes_swept + 64) {
    std::erase_if(s.shapes, [](const auto& entry) { return entry.second.expired(); });
    s.shapes_swept = s.shapes.size();
  }
  return shape;
}

void BuildShape(ColliderEntry& e, const ShapeKey& key) {
  auto& s = S();
  if (e.shape) s.retired.push_back(std::move(e.shape));
  e.key = key;
  switch (key.type) {
    case ShapeType::Box:
    case ShapeType::Sphere:
    case ShapeType::Capsule: e.shape = SharedPrimitive(key); break;
    case ShapeType::ConvexMesh: {
      auto* mesh = static_cast<const MeshCollider*>(e.collider);
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vec3& v : mesh->vertices()) hull->addPoint(Bt(v * key.scale), false);
      hull->recalcLocalAabb();
      hull->setMargin(0.005f);
      e.shape = std::move(hull);
      break;
    }
    case ShapeType::ConcaveMesh: {
      auto* mesh = static_cast<const MeshCollider*>(e.collider);
      const auto& tris = mesh->triangles();
      const int vertex_count = static_cast<int>(mesh->vertices().size());
      e.mesh_indices.clear();
      for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        if (std::min({tris[i], tris[i + 1], tris[i + 2]}) < 0 ||
            std::max({tris[i], tris[i + 1], tris[i + 2]}) >= vertex_count)
          continue;
        e.mesh_indices.insert(e.mesh_indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
      }
      e.mesh_vertices.clear();
      for (const Vec3& v : mesh->vertices()) {
        Vec3 p = v * key.scale;
        e.mesh_vertices.insert(e.mesh_vertices.end(), {p.x, p.y, p.z});
      }
      if (e.mesh_indices.empty()) break;
      // The retired shape never reads its old array again: it is out of the world before the next step.
      e.mesh = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(e.mesh_indices.size() / 3), e.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)),
          vertex_count, e.mesh_vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
      break;
    }
    case ShapeType::None: break;
  }
}

// ---- objects ----

void RemoveOwn(ColliderEntry& e) {
  if (!e.own) return;
  S().world->world.removeCollisionObject(e.own.get());
  e.own.reset();
}

void RemoveBody(BodyEntry& b) {
  if (b.body) S().world->world.removeRigidBody(b.body.get());
  b.body.reset();
  b.compound.reset();
  b.children.clear();
  b.front = nullptr;
  b.built.clear();
}

btTransform ColliderPose(const ColliderEntry& e) {
  const Transform& t = e.collider->transform();
  const Quat rotation = t.rotation();
  return Pose(t.position() + rotation * e.center, rotation);
}

// `unmoved`: no transform on the collider's chain has moved since it was last placed.
void PlaceOwn(ColliderEntry& e, const ObjectInfo& info, bool unmoved) {
  // Its pose follows from the chain's local poses and the offset alone: with neither changed, it stands.
  if (unmoved && e.own && e.own_info == info && e.own->getCollisionShape() == e.shape.get() &&
      e.placed_center == e.center)
    return;
  e.placed_center = e.center;
  auto& w = EnsureWorld();
  if (e.own && (e.own_info != info || e.own->getCollisionShape() != e.shape.get())) RemoveOwn(e);
  e.own_info = info;
  if (!e.own) {
    e.own = std::make_unique<btCollisionObject>();
    e.own->setCollisionShape(e.shape.get());
    e.own->setUserPointer(&e);
    e.own->setUserIndex(kOwnCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (info.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.own->setCollisionFlags(flags);
    // Triggers and objects of a moving body keep testing against bodies that have gone to sleep.
    if (info.trigger || info.body_order != 0) e.own->setActivationState(DISABLE_DEACTIVATION);
    // A plain static collider rests, as Bullet's own static bodies do: a step leaves its bounds alone (a move
    // updates them here) and a pair of it and a sleeping body is not tested again.
    else e.own->setActivationState(ISLAND_SLEEPING);
    e.own->setWorldTransform(ColliderPose(e));
    w.world.addCollisionObject(e.own.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    return;
  }
  const btTransform pose = ColliderPose(e);
  if (!(pose == e.own->getWorldTransform())) {
    e.own->setWorldTransform(pose);
    w.world.updateSingleAabb(e.own.get());
  }
}

// The bodies in creation order, as a list: the syncs walk them several times a step.
const std::vector<BodyEntry*>& BodyList() {
  auto& s = S();
  if (s.body_list_stale) {
    s.body_list.clear();
    for (auto& [order, b] : s.bodies) s.body_list.push_back(b.get());
    s.body_list_stale = false;
  }
  return s.body_list;
}

// The nearest registered rigid body on the collider's object or above it.
BodyEntry* LookUpBodyOf(const Collider& c) {
  auto& s = S();
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) {
      auto it = s.bodies.find(RA::Order(*rb));
      if (it != s.bodies.end()) return it->second.get();
    }
  return nullptr;
}

// The same, kept in the collider's entry until a parent, a component or the set of bodies changes.
BodyEntry* BodyOf(ColliderEntry& e) {
  auto& s = S();
  const std::uint64_t structure = engine::State().structure_version;
  if (e.owner_bodies != s.bodies_version || e.owner_structure != structure) {
    e.owner_body = LookUpBodyOf(*e.collider);
    e.owner_bodies = s.bodies_version;
    e.owner_structure = structure;
  }
  return e.owner_body;
}

float DampingFor(float drag) {
  // Bullet scales velocities by (1 - d)^dt; the engine's drag scales them by 1 / (1 + drag * dt).
  const double dt = Physics::kFixedDeltaTime;
  const double factor = 1.0 / (1.0 + std::max(0.0f, drag) * dt);
  return static_cast<float>(std::clamp(1.0 - std::pow(factor, 1.0 / dt), 0.0, 1.0));
}

void RebuildBody(BodyEntry& b) {
  auto& w = EnsureWorld();
  RemoveBody(b);
  b.built = b.pending_keys;
  b.children = b.pending;
  if (b.children.empty()) return;
  b.front = b.children.front();
  b.front_order = b.front->order;
  b.material = &b.children.front()->collider->material;
  // One collider at the body's own pose is used as it is: Bullet sweeps only convex shapes for continuous
  // detection, and a compound is not one.
  btCollisionShape* shape = b.children.front()->shape.get();
  if (b.children.size() > 1 || b.built[0].position != Vec3(0.0f) || b.built[0].rotation != QuatIdentity()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i)
      b.compound->addChildShape(Pose(b.built[i].position, b.built[i].rotation), b.children[i]->shape.get());
    shape = b.compound.get();
  }
  Rigidbody& rb = *b.rb;
  const float mass = b.kinematic ? 0.0f : std::max<float>(rb.mass, 1e-7f);
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = Pose(rb.transform().position(), rb.transform().rotation());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kBody);
  if (b.kinematic) {
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->setLinearVelocity(Bt(RA::Velocity(rb)));
    b.body->setAngularVelocity(Bt(RA::AngularVelocity(rb)));
  }
  w.world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.has_written = false;
  b.pushed = false;
}

// Turning asked since the last step, through the body's own inertia.
void ApplyTorques(Rigidbody& rb, btRigidBody& body) {
  Vec3& torque = RA::Torque(rb);
  Vec3& impulse = RA::TorqueImpulse(rb);
  Vec3& spin = RA::SpinChange(rb);
  if (torque == Vec3(0.0f) && impulse == Vec3(0.0f) && spin == Vec3(0.0f)) return;
  body.applyTorque(Bt(torque));
  body.applyTorqueImpulse(Bt(impulse));
  body.setAngularVelocity(body.getAngularVelocity() + Bt(spin) * body.getAngularFactor());
  body.activate(true);
  torque = impulse = spin = Vec3(0.0f);
}

// `unmoved`: nothing but the steps has moved the body's transform since its pose was last written back.
void PushBody(BodyEntry& b, bool unmoved) {
  Rigidbody& rb = *b.rb;
  const BodySettings settings = SettingsOf(rb);
  // Nothing asked of it and nothing changed since it was pushed: Bullet has it all already.
  if (unmoved && b.has_written && b.pushed && !RA::Pending(rb) && settings == b.pushed_settings) return;
  auto& s = S();
  btRigidBody& body = *b.body;
  auto& w = *s.world;
  const Transform* t = unmoved && b.has_written ? nullptr : b.transform;
  const Vec3 position = t ? WorldPosition(*t) : b.written_position;
  const Quat rotation = t ? WorldRotation(*t) : b.written_rotation;
  bool moved = !b.has_written || position != b.written_position || rotation != b.written_rotation;
  Vec3 target_position = position;
  if (RA::HasTarget(rb)) {
    target_position = RA::Target(rb);
    RA::HasTarget(rb) = false;
    moved = true;
  }
  if (moved) {
    const btTransform pose = Pose(target_position, rotation);
    body.setWorldTransform(pose);
    // A kinematic body keeps its last pose as the start of the move, so the move gives it a velocity.
    if (!b.kinematic) body.setInterpolationWorldTransform(pose);
    w.world.updateSingleAabb(&body);
    body.activate(true);
  }
  RA::Pending(rb) = false;
  if (b.kinematic) {
    RA::Force(rb) = Vec3(0.0f);
    RA::Torque(rb) = RA::TorqueImpulse(rb) = RA::SpinChange(rb) = Vec3(0.0f);
    RA::VelocitySet(rb) = false;
    // Its own values mean nothing to Bullet while it is kinematic (a change of kind rebuilds it).
    b.pushed_settings = settings;
    b.pushed = true;
    return;
  }
  if (RA::VelocitySet(rb)) {
    body.setLinearVelocity(Bt(RA::Velocity(rb)));
    body.setAngularVelocity(Bt(RA::AngularVelocity(rb)));
    body.activate(true);
    RA::VelocitySet(rb) = false;
  }
  if (RA::Force(rb) != Vec3(0.0f)) {
    body.applyCentralForce(Bt(RA::Force(rb)));
    body.activate(true);
    RA::Force(rb) = Vec3(0.0f);
  }
  const float mass = std::max<float>(rb.mass, 1e-7f);
  if (body.getInvMass() != 1.0f / mass) {
    btVector3 inertia;
    body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
  }
  ApplyTorques(rb, body);
  // Set only on a change: each setter works out derived values again.
  const BodySettings& was = b.pushed_settings;
  const bool again = !b.pushed;
  if (again || settings.use_gravity != was.use_gravity || (settings.use_gravity && s.gravity != b.pushed_gravity)) {
    body.setGravity(settings.use_gravity ? Bt(s.gravity) : btVector3(0, 0, 0));
    b.pushed_gravity = s.gravity;
  }
  // Compared as written, so that a drag that is not a number is set again each step, as it always was.
  if (again || !(settings.drag == was.drag) || !(settings.angular_drag == was.angular_drag))
    body.setDamping(DampingFor(settings.drag), DampingFor(settings.angular_drag));
  const std::uint32_t c = settings.constraints;
  if (again || c != was.constraints) {
    body.setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
  }
  if (again || settings.mode != was.mode) {
    const bool continuous = settings.mode == CollisionDetectionMode::Continuous ||
                            settings.mode == CollisionDetectionMode::ContinuousDynamic;
    if (continuous) {
      btVector3 lo, hi;
      body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      const float inner = std::max(1e-3f, std::min(half.x(), std::min(half.y(), half.z())));
      body.setCcdMotionThreshold(inner * 0.5f);
      body.setCcdSweptSphereRadius(inner * 0.9f);
    } else {
      body.setCcdMotionThreshold(0);
    }
  }
  b.pushed_settings = settings;
  b.pushed = true;
}

}  // namespace

namespace {
// Marks the registered colliders on `t` and below it as moved.
void MarkColliders(const Transform& t) {
  auto& s = S();
  for (const auto& c : t.gameObject().components()) {
    if (c->IsDestroyed()) continue;
    Collider* collider = engine::detail::ComponentCast<Collider>::From(c.get());
    ColliderEntry* e = collider ? ColliderAccess::Entry(*collider) : nullptr;
    if (e && !e->moved) {
      e->moved = true;
      s.moved.push_back(e);
    }
  }
  for (const Transform* child : t.children()) MarkColliders(*child);
}

// Turns the transforms marked as moved into marks on the colliders they carry, and takes the marks.
void TakeMoves() {
  const auto& moved = engine::MovedTransforms();
  if (moved.empty()) return;
  for (const Transform* t : moved) {
    bool covered = false;  // a moved parent's walk reaches it
    for (const Transform* p = t->parent(); p && !covered; p = p->parent()) covered = p->moved();
    if (!covered) MarkColliders(*t);
  }
  engine::ClearMovedTransforms();
}

void ClearColliderMarks() {
  auto& s = S();
  for (ColliderEntry* e : s.moved) e->moved = false;
  s.moved.clear();
}

// Brings a collider's shape up to date with its object's scale and size; false when it is left out.
bool RefreshShape(ColliderEntry& e, BodyEntry* body, ShapeKey& key, const Vec3* known_scale = nullptr) {
  auto& s = S();
  Collider& c = *e.collider;
  Vec3 center(0.0f);
  const Fit fit = KeyOf(e, body && !body->rb->isKinematic, key, center, known_scale);
  if (fit != Fit::Usable) {
    if (fit == Fit::Faulty && !e.reported_invalid)
      log::Error(Describe(c) + " has a negative scale, no size, or a mesh it cannot use; it is left out");
    e.reported_invalid = fit == Fit::Faulty;
    RemoveOwn(e);
    if (e.shape) s.retired.push_back(std::move(e.shape));
    e.key = {};
    e.body = nullptr;
    return false;
  }
  e.reported_invalid = false;
  e.center = center;
  if (!(key == e.key) || !e.shape) BuildShape(e, key);
  if (!e.shape) {
    RemoveOwn(e);
    return false;
  }
  e.body = body;
  return true;
}

// Counts a solid collider of a rigid body in this sync, in collider order.
void Gather(BodyEntry& b, ColliderEntry& e, const ChildKey& key, std::uint64_t sync) {
  if (b.gathered != sync) {
    b.gathered = sync;
    b.matched = 0;
    b.differs = false;
  }
  if (!b.differs) {
    if (b.matched < b.built.size() && b.children[b.matched] == &e && b.built[b.matched] == key) {
      ++b.matched;
      return;
    }
    // The first that differs: what agreed so far starts the new list.
    b.differs = true;
    b.pending.assign(b.children.begin(), b.children.begin() + static_cast<std::ptrdiff_t>(b.matched));
    b.pending_keys.assign(b.built.begin(), b.built.begin() + static_cast<std::ptrdiff_t>(b.matched));
  }
  b.pending.push_back(&e);
  b.pending_keys.push_back(key);
}

ObjectInfo OwnInfo(const Collider& c, const BodyEntry* body) {
  ObjectInfo info;
  info.layer = c.gameObject().layer;
  info.trigger = c.isTrigger;
  info.body_order = body ? RA::Order(*body->rb) : 0;
  info.dynamic = false;
  return info;
}

// A body's collider moved on it, or a collider left out may be whole again: that is the full sync's work.
bool MovesNeedFullSync() {
  for (ColliderEntry* e : S().moved)
    if (e->body || !e->own || BodyOf(*e)) return true;
  return false;
}

// Whether anything but moves of static colliders and the bodies' own values may have changed since the last
// full sync: a collider or body that came, went or changed kind (marked when written), a shape, a parent or a
// layer that changed, a collider of a body or a left-out one that moved.
bool SceneChanged() {
  auto& s = S();
  const auto& engine_state = engine::State();
  if (s.structure_changed || s.shapes_changed || s.synced_structure != engine_state.structure_version ||
      s.synced_layers != engine_state.layer_version || s.synced_bodies != s.bodies_version)
    return true;
  return MovesNeedFullSync();
}

// Every collider and body, as the last full sync left them but for what has changed since.
void SyncAll() {
  auto& s = S();
  ++s.syncs;
  if (s.ordered_stale) {
    s.ordered.clear();
    for (auto& [order, ptr] : s.colliders) s.ordered.push_back(ptr.get());
    s.ordered_stale = false;
  }
  s.body_owned.clear();
  for (ColliderEntry* ptr : s.ordered) {
    ColliderEntry& e = *ptr;
    Collider& c = *e.collider;
    BodyEntry* body = BodyOf(e);
    // A static collider whose transforms have not moved since it was placed keeps the world scale its
    // shape was made with.
    const bool unmoved = !body && !e.body && e.own && !e.moved;
    const Vec3 scale = e.key.scale;
    ShapeKey key;
    if (!RefreshShape(e, body, key, unmoved ? &scale : nullptr)) continue;
    const bool own = c.isTrigger || !body || key.type == ShapeType::ConcaveMesh;
    if (own) {
      if (body) s.body_owned.push_back(&e);
      PlaceOwn(e, OwnInfo(c, body), unmoved);
      continue;
    }
    RemoveOwn(e);
    if (&c.gameObject() == &body->rb->gameObject()) {
      // Exact, so that a lone collider on the body's object is used without a compound.
      Gather(*body, e, {c.order(), key, e.center, QuatIdentity()}, s.syncs);
      continue;
    }
    const Transform& bt = body->rb->transform();
    const Quat inv = glm::inverse(bt.rotation());
    const Vec3 world_pos = Gl(ColliderPose(e).getOrigin());
    Gather(*body, e,
           {c.order(), key, inv * (world_pos - bt.position()), glm::normalize(inv * c.transform().rotation())},
           s.syncs);
  }
  for (BodyEntry* ptr : BodyList()) {
    BodyEntry& b = *ptr;
    ObjectInfo info;
    info.layer = b.rb->gameObject().layer;
    info.body_order = RA::Order(*b.rb);
    info.dynamic = !b.rb->isKinematic;
    const bool counted = b.gathered == s.syncs;
    const bool same = counted ? !b.differs && b.matched == b.built.size() : b.built.empty();
    if (!same || info != b.info || b.kinematic != b.rb->isKinematic || !b.body) {
      b.info = info;
      b.kinematic = b.rb->isKinematic;
      if (!counted) {
        RemoveBody(b);
        continue;
      }
      if (!b.differs) {
        b.pending.assign(b.children.begin(), b.children.begin() + static_cast<std::ptrdiff_t>(b.matched));
        b.pending_keys.assign(b.built.begin(), b.built.begin() + static_cast<std::ptrdiff_t>(b.matched));
      }
      RebuildBody(b);
    }
    if (b.body) PushBody(b, false);
  }
  const auto& engine_state = engine::State();
  s.synced_structure = engine_state.structure_version;
  s.synced_layers = engine_state.layer_version;
  s.synced_bodies = s.bodies_version;
  s.structure_changed = false;
  s.shapes_changed = false;
}

// Only what moved: the static colliders under moved transforms, a body's own objects after its step moved it,
// and the bodies.
void SyncMovesOnly() {
  auto& s = S();
  auto& moved = s.moved;
  // In collider order, as the full sync would place them.
  if (moved.size() > 1)
    std::sort(moved.begin(), moved.end(), [](const ColliderEntry* a, const ColliderEntry* b) {
      return a->order < b->order;
    });
  for (ColliderEntry* e : moved) {
    ShapeKey key;
    if (RefreshShape(*e, nullptr, key)) PlaceOwn(*e, OwnInfo(*e->collider, nullptr), false);
  }
  if (s.bodies_stepped)
    for (ColliderEntry* e : s.body_owned) {
      BodyEntry* body = BodyOf(*e);
      ShapeKey key;
      if (RefreshShape(*e, body, key)) PlaceOwn(*e, OwnInfo(*e->collider, body), false);
    }
  // No transform of a body has moved: that would have marked its colliders and asked for the full sync. Of
  // the bodies, only those with a value changed or something asked.
  if (s.ask_all) {
    for (BodyEntry* b : BodyList())
      if (b->body) PushBody(*b, true);
    return;
  }
  // In body order, as the full sync pushes them.
  auto& asked = s.asked;
  if (asked.size() > 1)
    std::sort(asked.begin(), asked.end(),
              [](BodyEntry* a, BodyEntry* b) { return RA::Order(*a->rb) < RA::Order(*b->rb); });
  for (BodyEntry* b : asked)
    if (b->body) PushBody(*b, true);
}

// The bodies have been pushed: the next step passes by those that nothing changes.
void ClearAsked() {
  auto& s = S();
  for (BodyEntry* b : s.asked) b->asked = false;
  s.asked.clear();
  s.ask_all = false;
}

}  // namespace

void Sync() {
  auto& s = S();
  if (s.colliders.empty() && s.bodies.empty()) return;
  EnsureWorld();
  TakeMoves();
  if (SceneChanged()) SyncAll();
  else SyncMovesOnly();
  ClearAsked();
  ClearColliderMarks();
  s.retired.clear();
  s.bodies_stepped = false;
}

void ShapeChanged(Collider*) { S().shapes_changed = true; }

void KindChanged(Rigidbody*) { S().structure_changed = true; }

void Ask(Rigidbody* rb) {
  RA::Pending(*rb) = true;
  BodyEntry* b = RA::Entry(*rb);
  if (b && !b->asked) {
    b->asked = true;
    S().asked.push_back(b);
  }
}

void SyncStaticColliders() {
  auto& s = S();
  if (!s.world) return;
  TakeMoves();
  std::size_t kept = 0;
  for (ColliderEntry* ptr : s.moved) {
    ColliderEntry& e = *ptr;
    // A body's collider, one left out, or one of a body added since the last step: the next full sync places
    // it, and its mark tells the next step to make one.
    if (e.body || !e.own || BodyOf(e)) {
      s.moved[kept++] = ptr;
      continue;
    }
    e.moved = false;
    ShapeKey key;
    if (!RefreshShape(e, nullptr, key)) continue;
    PlaceOwn(e, OwnInfo(*e.collider, nullptr), false);
  }
  s.moved.resize(kept);
  s.retired.clear();
}

void SyncMoves() {
  auto& s = S();
  if (s.colliders.empty() && s.bodies.empty()) return;
  // A body's trigger or concave mesh is placed by the full sync, which follows the body's step moves.
  if (s.structure_changed || !s.world || (!s.body_owned.empty() && s.bodies_stepped)) return Sync();
  TakeMoves();
  if (MovesNeedFullSync()) return Sync();
  for (BodyEntry* b : BodyList())
    if (!b->body) return Sync();
  SyncStaticColliders();
  for (BodyEntry* b : BodyList()) PushBody(*b, false);
  ClearAsked();
}

namespace {

void WriteBack() {
  auto& s = S();
  for (BodyEntry* ptr : BodyList()) {
    BodyEntry& b = *ptr;
    if (!b.body) continue;
    // Asleep since its last write-back: its pose and velocities (zero) are written already.
    const bool asleep = b.body->getActivationState() == ISLAND_SLEEPING;
    if (asleep && b.written_asleep && b.has_written) {
      b.velocity_before = Vec3(0.0f);
      continue;
    }
    b.written_asleep = asleep;
    Rigidbody& rb = *b.rb;
    const btTransform& pose = b.body->getWorldTransform();
    // The velocity the step began with: the last write-back's or a setter's, which the sync gave Bullet.
    if (!b.kinematic) b.velocity_before = RA::Velocity(rb);
    RA::Velocity(rb) = Gl(b.body->getLinearVelocity());
    RA::AngularVelocity(rb) = Gl(b.body->getAngularVelocity());
    if (b.kinematic) b.velocity_before = RA::Velocity(rb);
    const Vec3 position = Gl(pose.getOrigin());
    // A body that does not turn keeps its basis: its rotation need not be worked out again.
    if (!b.has_basis || !(pose.getBasis() == b.basis)) {
      b.basis = pose.getBasis();
      b.basis_rotation = glm::normalize(Gl(pose.getRotation()));
      b.has_basis = true;
    }
    const Quat rotation = b.basis_rotation;
    Transform& t = *b.transform;
    if (!b.has_written || position != b.written_position || rotation != b.written_rotation) {
      s.bodies_stepped = true;
      if (!t.parent() && !t.moved()) {
        // The step's own move is pushed by every sync anyway: it is written without a mark, which would only
        // send the next sync looking. A root's local pose is its pose, so it reads back as written.
        static_cast<Vec3&>(t.localPosition) = position;
        static_cast<Quat&>(t.localRotation) = rotation;
        b.written_position = position;
        b.written_rotation = rotation;
        b.has_written = true;
        continue;
      }
      const bool marked = t.moved();
      t.SetPosition(position);
      t.SetRotation(rotation);
      if (!marked) engine::UnmarkMoved(t);
    }
    // What the transform reads back, so that only a move by someone else teleports the body.
    b.written_position = t.position();
    b.written_rotation = t.rotation();
    b.has_written = true;
  }
}

// ---- stepping ----

void StepOnce() {
  auto& s = S();
  if (s.colliders.empty() && s.bodies.empty()) {
    s.previous.clear();
    return;
  }
  Sync();
  s.world->world.stepSimulation(static_cast<btScalar>(Physics::kFixedDeltaTime), 0);
  WriteBack();
  DeliverContacts();
}

void FramePhase() {
  auto& s = S();
  s.accumulator += time::DeltaTime();
  int steps = 0;
  while (s.accumulator >= Physics::kFixedDeltaTime - 1e-9) {
    if (steps == Physics::kMaxStepsPerFrame) {
      s.accumulator = 0;
      break;
    }
    s.accumulator -= Physics::kFixedDeltaTime;
    StepOnce();
    ++steps;
  }
}

}  // namespace

void Install() {
  static const bool installed = [] {
    Runtime::AddHook(Phase::Physics, [] { FramePhase(); });
    Runtime::AddResetHandler([] {
      auto& s = S();
      // Components have unregistered themselves while the objects were destroyed; drop what is left.
      s.previous.clear();
      for (auto& [order, e] : s.colliders) RemoveOwn(*e);
      for (auto& [order, b] : s.bodies) {
        RemoveBody(*b);
        RA::Entry(*b->rb) = nullptr;  // a body still registered is alive, and must not list itself again
      }
      s.colliders.clear();
      s.bodies.clear();
      s.retired.clear();
      s.world.reset();
      s = State{};
    });
    return true;
  }();
  (void)installed;
}

// ---- registration ----

std::uint64_t NextOrder() {
  Install();
  return S().next_order++;
}

void Register(Collider* c) {
  Install();
  auto e = std::make_unique<ColliderEntry>();
  e->collider = c;
  e->order = c->order();
  e->form = FormOf(*c);
  ColliderAccess::Entry(*c) = e.get();
  S().colliders[c->order()] = std::move(e);
  S().ordered_stale = true;
  S().structure_changed = true;
}

void Unregister(Collider* c) {
  auto& s = S();
  auto it = s.colliders.find(c->order());
  if (it == s.colliders.end()) return;
  ColliderEntry& e = *it->second;
  ColliderAccess::Entry(*c) = nullptr;
  if (e.moved) std::erase(s.moved, &e);
  std::erase(s.body_owned, &e);
  if (s.world) {
    RemoveOwn(e);
    // A body built with this collider is rebuilt without it before anything steps or casts again.
    for (auto& [order, b] : s.bodies)
      if (std::find(b->children.begin(), b->children.end(), &e) != b->children.end()) RemoveBody(*b);
  }
  s.colliders.erase(it);
  s.ordered_stale = true;
  s.structure_changed = true;
}

void Register(Rigidbody* rb) {
  Install();
  auto b = std::make_unique<BodyEntry>();
  b->rb = rb;
  b->transform = &rb->transform();
  RA::Entry(*rb) = b.get();
  S().bodies[RA::Order(*rb)] = std::move(b);
  S().body_list_stale = true;
  ++S().bodies_version;
  S().structure_changed = true;
}

void Unregister(Rigidbody* rb) {
  auto& s = S();
  auto it = s.bodies.find(RA::Order(*rb));
  if (it == s.bodies.end()) return;
  RA::Entry(*rb) = nullptr;
  if (it->second->asked) std::erase(s.asked, it->second.get());
  if (s.world) RemoveBody(*it->second);
  for (auto& [order, e] : s.colliders)
    if (e->body == it->second.get()) e->body = nullptr;
  s.bodies.erase(it);
  s.body_list_stale = true;
  ++s.bodies_version;
  s.structure_changed = true;
}

void BodiesChanged() { ++S().bodies_version; }

Rigidbody* AttachedRigidbody(const Collider& c) {
  ColliderEntry* e = ColliderAccess::Entry(const_cast<Collider&>(c));
  BodyEntry* b = e ? BodyOf(*e) : LookUpBodyOf(c);
  return b ? b->rb : nullptr;
}

bool BodyPosition(const Rigidbody* rb, Vec3& out) {
  auto& s = S();
  auto it = s.bodies.find(RA::Order(const_cast<Rigidbody&>(*rb)));
  if (it == s.bodies.end() || !it->second->body) return false;
  out = Gl(it->second->body->getWorldTransform().getOrigin());
  return true;
}

}  // namespace detail

// ---- Physics ----

Vec3 Physics::gravity() { return detail::S().gravity; }

void Physics::SetGravity(const Vec3& g) {
  detail::Install();
  auto& s = detail::S();
  s.gravity = g;
  if (s.world) s.world->world.setGravity(detail::Bt(g));
  // Bullet has given every body the world's gravity.
  for (auto& [order, b] : s.bodies) b->pushed = false;
  s.ask_all = true;
}


void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::Error("IgnoreLayerCollision: layers run from 0 to 31");
    return;
  }
  detail::Install();
  auto& s = detail::S();
  auto set = [&](int x, int y) {
    if (ignore) s.ignored[x] |= 1u << y;
    else s.ignored[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Pairs already found stay until their objects are added again: rebuild everything at the next sync.
  for (auto& [order, e] : s.colliders) detail::RemoveOwn(*e);
  for (auto& [order, body] : s.bodies) detail::RemoveBody(*body);
  s.structure_changed = true;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) { return detail::LayersIgnored(a, b); }

void Physics::SyncTransforms() { detail::SyncMoves(); }

void Physics::Step() { detail::StepOnce(); }

}  // namespace engine::physics
