#pragma once
// The state behind engine::physics, shared by the world, contact and ray cast sources. Main thread only.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics.hpp"

namespace engine::physics {

struct ColliderAccess {
  static detail::ColliderEntry*& Entry(Collider& c) { return c.entry_; }
};

struct RigidbodyAccess {
  static std::uint64_t& Order(Rigidbody& rb) { return rb.order_; }
  static Vec3& Velocity(Rigidbody& rb) { return rb.velocity_; }
  static Vec3& AngularVelocity(Rigidbody& rb) { return rb.angular_velocity_; }
  static Vec3& Force(Rigidbody& rb) { return rb.force_; }
  static Vec3& Torque(Rigidbody& rb) { return rb.torque_; }
  static Vec3& TorqueImpulse(Rigidbody& rb) { return rb.torque_impulse_; }
  static Vec3& SpinChange(Rigidbody& rb) { return rb.spin_change_; }
  static bool& VelocitySet(Rigidbody& rb) { return rb.velocity_set_; }
  static bool& HasTarget(Rigidbody& rb) { return rb.has_target_; }
  static bool& Pending(Rigidbody& rb) { return rb.pending_; }
  static detail::BodyEntry*& Entry(Rigidbody& rb) { return rb.entry_; }
  static Vec3& Target(Rigidbody& rb) { return rb.target_; }
};

namespace detail {


using RA = RigidbodyAccess;

inline btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(Bt(q), Bt(p)); }

// A transform's world values, read in place for a root (as most bodies are), where they are the local ones.
inline Vec3 WorldPosition(const Transform& t) {
  return t.parent() ? t.position() : static_cast<const Vec3&>(t.localPosition);
}
inline Quat WorldRotation(const Transform& t) {
  return t.parent() ? t.rotation() : static_cast<const Quat&>(t.localRotation);
}
inline Vec3 WorldScale(const Transform& t) {
  return t.parent() ? t.lossyScale() : static_cast<const Vec3&>(t.localScale);
}

enum class ShapeType { None, Box, Sphere, Capsule, ConvexMesh, ConcaveMesh };

// What a collider's Bullet shape is built from; a new key means a new shape.
struct ShapeKey {
  ShapeType type = ShapeType::None;
  Vec3 dims{0.0f};  // box: half extents; sphere: radius; capsule: radius, half cylinder length, axis
  Vec3 scale{1.0f};
  std::uint64_t mesh_version = 0;
  bool operator==(const ShapeKey&) const = default;
};

struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& k) const {
    std::size_t h = static_cast<std::size_t>(k.type);
    for (int i = 0; i < 3; ++i) {
      h = h * 1000003u ^ std::hash<float>{}(k.dims[i]);
      h = h * 1000003u ^ std::hash<float>{}(k.scale[i]);
    }
    return h ^ std::hash<std::uint64_t>{}(k.mesh_version);
  }
};

struct BodyEntry;

// What the filters and the contact pass need to know of one Bullet object.
struct ObjectInfo {
  int layer = 0;
  bool trigger = false;
  std::uint64_t body_order = 0;  // 0: no rigid body
  bool dynamic = false;          // a rigid body that is not kinematic
  bool operator==(const ObjectInfo&) const = default;
};

struct ColliderEntry {
  Collider* collider = nullptr;
  // The collider's order, and what its own object is, kept together for the contact pass.
  std::uint64_t order = 0;
  ObjectInfo own_info;
  ShapeType form = ShapeType::None;  // the collider's kind; ConvexMesh stands for any mesh
  ShapeKey key;
  std::shared_ptr<btCollisionShape> shape;  // a box, sphere or capsule is shared by the colliders of its key
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  bool reported_invalid = false;
  // Static, trigger and concave colliders are objects of their own.
  std::unique_ptr<btCollisionObject> own;
  // The rigid body this step (may be none).
  BodyEntry* body = nullptr;
  // The nearest registered rigid body on the collider's object or above it, as last looked up, and the
  // versions of the hierarchy and of the set of bodies it was looked up in.
  BodyEntry* owner_body = nullptr;
  std::uint64_t owner_structure = 0;
  std::uint64_t owner_bodies = 0;  // 0: never looked up
  // The offset of the shape from the collider's object (center, scaled).
  Vec3 center{0.0f};
  // The offset its own object was last placed with.
  Vec3 placed_center{0.0f};
  // A transform on its chain has moved since it was last placed (listed in State::moved).
  bool moved = false;
};

// One child of a rigid body's compound shape.
struct ChildKey {
  std::uint64_t order;
  ShapeKey key;
  Vec3 position;
  Quat rotation;
  bool operator==(const ChildKey&) const = default;
};

// A rigid body's own values that Bullet is told of, as one record, so that a body pushed with none of them
// changed (one written and written back, or every body after a gravity change) is passed in one comparison.
struct BodySettings {
  float mass = 0, drag = 0, angular_drag = 0;
  std::uint32_t constraints = 0;
  CollisionDetectionMode mode = CollisionDetectionMode::Discrete;
  bool use_gravity = false;
  bool operator==(const BodySettings&) const = default;
};

inline BodySettings SettingsOf(const Rigidbody& rb) {
  return {rb.mass, rb.drag, rb.angularDrag, rb.constraints, rb.collisionDetectionMode, rb.useGravity};
}

struct BodyEntry {
  // What each step's write-back reads, first and together.
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;  // before the body that uses it, which goes first
  std::unique_ptr<btRigidBody> body;
  Transform* transform = nullptr;  // the rigid body's object's, for life
  bool kinematic = false;
  bool has_written = false;
  // The step's write-back found the body asleep: until it wakes, Bullet leaves its pose and velocities be.
  bool written_asleep = false;
  // Whether the body's mass, gravity, damping, factors and sweeping have been set (not yet on a new body, nor
  // after the world's gravity changed, which Bullet gives every body), and from what.
  bool pushed = false;
  bool has_basis = false;
  bool asked = false;  // listed in State::asked
  Vec3 written_position{0.0f};
  Quat written_rotation = QuatIdentity();
  Vec3 velocity_before{0.0f};
  // The last basis read back from Bullet and the rotation it gave.
  btMatrix3x3 basis;
  Quat basis_rotation = QuatIdentity();
  // What the contact pass and Bullet's callbacks read.
  ObjectInfo info;
  // Its first collider and that one's order, as built: most bodies have one collider, which the contact pass
  // then finds here.
  ColliderEntry* front = nullptr;
  std::uint64_t front_order = 0;
  // Its first collider's, while it is in the world (a collider that goes takes the body out with it).
  const PhysicMaterial* material = nullptr;
  std::vector<ColliderEntry*> children;  // built, in child index order
  // The rest is read when colliders or bodies change.
  std::vector<ChildKey> built;
  // This sync's colliders, while they agree with what the body was built from: how many, in order.
  std::uint64_t gathered = 0;  // the sync that counted them (none this sync: no colliders)
  std::size_t matched = 0;
  // Once one differs, the whole list as gathered this sync.
  bool differs = false;
  std::vector<ColliderEntry*> pending;
  std::vector<ChildKey> pending_keys;
  BodySettings pushed_settings;
  Vec3 pushed_gravity{0.0f};
};

// Marks of this world's objects (Bullet's default user index is -1).
enum ObjectKind { kOwnCollider = 0x67740001, kBody = 0x67740002 };

struct ContactKey {
  std::uint64_t a, b;  // collider orders, a < b
  auto operator<=>(const ContactKey&) const = default;
};

// One touching point of this step, before the points are grouped by pair.
struct Touch {
  ContactKey key;
  std::uint32_t seq;  // the order Bullet gave it, kept within a pair; its point in ContactBuffers::found
  bool trigger;
  ColliderEntry* a;
  ColliderEntry* b;
};

struct Previous {
  ContactKey key;
  bool trigger;
  Weak<Collider> a, b;
};

enum class ContactKind { Enter, Stay, Exit };

struct ContactEvent {
  ContactKind kind;
  bool trigger;
  Weak<Collider> a, b;
  std::uint32_t first, count;  // its points in ContactBuffers::points, normals toward a
  Vec3 velocity_a, velocity_b;
};

// The contact pass's working lists, kept from step to step so a step allocates nothing once they have grown.
struct ContactBuffers {
  std::vector<Touch> touches;
  std::vector<ContactPoint> found;  // the touches' points in Bullet's order (normals toward a), while told
  std::vector<ContactPoint> points;
  std::vector<ContactEvent> events;
  std::vector<Previous> next;
};

struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct World {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  World() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders update their bounds themselves when they move.
    world.setForceUpdateAllAabbs(false);
  }
};

struct State {
  std::unique_ptr<World> world;
  std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> colliders;
  // The same entries in the same order, for the syncs' walks; rebuilt after a collider comes or goes.
  std::vector<ColliderEntry*> ordered;
  bool ordered_stale = true;
  // The colliders whose transforms moved since they were last placed, each once.
  std::vector<ColliderEntry*> moved;
  // The bodies with a value changed or something asked since the last sync, each once; every body after the
  // world's gravity changed.
  std::vector<BodyEntry*> asked;
  bool ask_all = false;
  std::map<std::uint64_t, std::unique_ptr<BodyEntry>> bodies;
  // The same bodies in the same order, for the syncs' walks; rebuilt after a body comes or goes.
  std::vector<BodyEntry*> body_list;
  bool body_list_stale = true;
  std::vector<std::shared_ptr<btCollisionShape>> retired;
  // The boxes, spheres and capsules in use, one per key, so that colliders of one size share their shape
  // (as a Bullet user shares one shape among many bodies); expired ones are swept as the table grows.
  std::unordered_map<ShapeKey, std::weak_ptr<btCollisionShape>, ShapeKeyHash> shapes;
  std::size_t shapes_swept = 0;  // the table's size after the last sweep
  std::vector<Previous> previous;
  ContactBuffers contact_buffers;
  std::uint64_t next_order = 1;
  // Bumped when a rigid body comes or goes (starts at 1: a collider's 0 means never looked up).
  std::uint64_t bodies_version = 1;
  bool structure_changed = false;
  // A collider's shape, center or trigger flag was written since the last full sync.
  bool shapes_changed = false;
  // The versions of the hierarchy, of the objects' layers and of the set of bodies the last full sync read.
  std::uint64_t synced_structure = 0;
  std::uint64_t synced_layers = 0;
  std::uint64_t synced_bodies = 0;
  // The colliders of rigid bodies that are objects of their own (triggers, concave meshes), in collider
  // order, as the last full sync found them.
  std::vector<ColliderEntry*> body_owned;
  // A step moved a rigid body since the last full sync: the colliders it owns must follow it.
  bool bodies_stepped = true;
  std::uint64_t syncs = 0;  // full syncs so far
  double accumulator = 0;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  std::uint32_t ignored[32] = {};
  bool hit_triggers = true;
};

State& S();
// Hooks the physics phase and the reset handler in, once.
void Install();
// Reads the scene into Bullet (see the order of a step in engine/physics/physics.hpp): every collider after
// a change that may touch any of them, otherwise only the moved static colliders and the rigid bodies.
void Sync();
// Re-poses the colliders without a rigid body that have moved, so a query sees where they are now.
void SyncStaticColliders();
// Pushes what moved since the last sync: the static colliders under moved transforms and the rigid bodies'
// poses, velocities and forces; the whole scene (Sync) when colliders or bodies came or went or changed
// kind, or a collider of a body moved.
void SyncMoves();
// The collider a Bullet object stands for; `child` picks one of a rigid body's colliders.
ColliderEntry* EntryOf(const btCollisionObject* o, int child);
// Compares this step's contacts with the last step's and tells the receivers.
void DeliverContacts();
// Ray casts: the nearest hit, or every hit nearest first.
std::vector<RaycastHit> Cast(const Ray& ray, float max_distance, std::uint32_t mask, bool all);

}  // namespace detail
}  // namespace engine::physics
