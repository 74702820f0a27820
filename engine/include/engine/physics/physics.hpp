#pragma once
// Rigid-body physics on Bullet: colliders that follow their object's transform and scale, triggers, layers,
// rigid bodies, physic materials, ray casts, and collision and trigger notifications.
//
// The world steps in fixed steps of Physics::kFixedDeltaTime of scaled game time, in the frame's physics
// phase (after the first-frame hooks, before the per-frame updates; see engine/runtime.hpp). Each step:
//   1. colliders and rigid bodies are read from the scene: new, changed, moved or disabled ones, velocities
//      set and forces added since the last step, MovePosition targets;
//   2. Bullet advances one step;
//   3. moving rigid bodies write their pose back to their object's transform;
//   4. contacts are compared with the previous step's and delivered (enter, stay, exit) to the receivers:
//      trigger events before collision events, and in each the enters, then the stays, then the exits;
//      within those, pairs in the order their colliders were created (the earlier collider of each pair first, pairs
//      sorted by it, then by the later one); for each pair, the earlier collider's object, then the later
//      one's (and the object of a collider's rigid body, when it is another object, after the collider's).
// The same scene and the same inputs give the same results, run after run.
//
// Solid contacts need a rigid body that is not kinematic on one side; trigger contacts need a rigid body
// (kinematic or not) on one side. A collider belongs to the nearest rigid body on its object or above it;
// the solid colliders of one rigid body move as one. A collider whose object is scaled to nothing on some
// axis is not collidable until it has a size again (objects grow from zero as they appear); one with a
// negative scale, or whose shape has no size, is logged and left out until it is fixed. Contacts, and ray casts against
// rigid bodies, see the transforms as they were at the last step; SyncTransforms() pushes moves made since
// then. A ray cast sees colliders without a rigid body where their transforms are now (and one after a
// collider or rigid body was added, enabled, disabled or destroyed reads the whole scene first).
//
// Receivers are components that also derive from ContactReceiver; only active and enabled ones are called.
// A receiver may destroy anything: nothing is delivered for a collider, receiver or object that has been
// destroyed, and a pair whose collider was disabled or destroyed ends without an exit notification.
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::render {
struct Bounds;
}

namespace engine::physics {

class Collider;
class Rigidbody;
namespace detail {
struct ColliderEntry;
// Tells the world that a collider's shape, center or trigger flag changed: the next step reads it.
void ShapeChanged(Collider* c);
template <typename V>
using ShapeValue = engine::detail::Marked<V, Collider, &ShapeChanged>;
template <typename T>
using ShapeScalar = engine::detail::MarkedScalar<T, Collider, &ShapeChanged>;
// Tells the world that a rigid body became kinematic or stopped being so: the next step rebuilds it.
void KindChanged(Rigidbody* rb);
// Tells the world that one of a rigid body's values changed or something was asked of it: the next step
// pushes it (a step passes the others by).
void Ask(Rigidbody* rb);
template <typename T>
using BodyValue = engine::detail::MarkedScalar<T, Rigidbody, &Ask>;
struct BodyEntry;
}  // namespace detail

enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

// Of two colliders' modes the one that wins is, from weakest: Average, Minimum, Multiply, Maximum. A body
// made of several colliders uses its first solid collider's material. Bullet has one friction coefficient:
// the dynamic friction is used for both sliding and resting contacts.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

struct ContactPoint {
  Vec3 point{0.0f};
  // Away from the other collider, toward the one receiving the notification.
  Vec3 normal{0.0f};
  float separation = 0;  // negative while the shapes overlap
};

// What a receiver learns about a contact; `collider` and `rigidbody` are the other side's.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  // The other side's velocity minus this side's, both taken before the step that reported the contact.
  Vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;  // empty on exit
  float relativeSpeed() const { return glm::length(relativeVelocity); }
};

class ContactReceiver {
 public:
  ContactReceiver() { live_.fetch_add(1, std::memory_order_relaxed); }
  ContactReceiver(const ContactReceiver&) : ContactReceiver() {}
  ContactReceiver& operator=(const ContactReceiver&) = default;
  virtual ~ContactReceiver() { live_.fetch_sub(1, std::memory_order_relaxed); }
  // How many receivers exist (destroyed components included until they are freed): with none, a step's
  // contacts are only kept for the next step's comparison.
  static int live() { return live_.load(std::memory_order_relaxed); }
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  static inline std::atomic<int> live_{0};
};

// A collider's shape values and trigger flag are marked when written (engine/object.hpp: Marked), so a step
// reads the colliders again only after one changed. Write them whole: `size = ` is seen, `size.x = ` is not.
class Collider : public Component {
 public:
  detail::ShapeScalar<bool> isTrigger{this, false};
  PhysicMaterial material;
  // The rigid body this collider moves with, none for a static collider.
  Rigidbody* attachedRigidbody() const;
  // Creation order; contacts are delivered in it.
  std::uint64_t order() const { return order_; }
  // The world-space box around the shape where its transform puts it now (engine/render/renderer.hpp);
  // empty, at the origin, while the collider is not active and enabled.
  render::Bounds bounds() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct ColliderAccess;
  std::uint64_t order_ = 0;
  detail::ColliderEntry* entry_ = nullptr;  // while registered with the world
};

class BoxCollider : public Collider {
 public:
  detail::ShapeValue<Vec3> center{this, Vec3(0.0f)};
  detail::ShapeValue<Vec3> size{this, Vec3(1.0f)};
};

class SphereCollider : public Collider {
 public:
  detail::ShapeValue<Vec3> center{this, Vec3(0.0f)};
  detail::ShapeScalar<float> radius{this, 0.5f};  // scaled by the largest of the object's scale components
};

class CapsuleCollider : public Collider {
 public:
  detail::ShapeValue<Vec3> center{this, Vec3(0.0f)};
  detail::ShapeScalar<float> radius{this, 0.5f};
  detail::ShapeScalar<float> height{this, 2.0f};  // end to end, caps included
  detail::ShapeScalar<int> direction{this, 1};    // the axis of its length: 0 x, 1 y, 2 z
};

// A triangle mesh (three indices per triangle) in the object's local space. A mesh that is not convex
// collides only as a static collider or on a kinematic body; on a moving body it is logged and left out.
class MeshCollider : public Collider {
 public:
  detail::ShapeScalar<bool> convex{this, false};
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  std::uint64_t meshVersion() const { return version_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  std::uint64_t version_ = 0;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Axis freezes, combined with |.
enum RigidbodyConstraints : std::uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Its values are marked when written (engine/object.hpp: Marked), so that a step visits only the bodies that
// changed or were asked something, not all of them.
class Rigidbody : public Component {
 public:
  detail::BodyValue<float> mass{this, 1.0f};
  detail::BodyValue<float> drag{this, 0.0f};  // each step: v *= 1 / (1 + drag * dt)
  detail::BodyValue<float> angularDrag{this, 0.05f};
  detail::BodyValue<bool> useGravity{this, true};
  detail::BodyValue<CollisionDetectionMode> collisionDetectionMode{this, CollisionDetectionMode::Discrete};
  detail::BodyValue<std::uint32_t> constraints{this, kFreezeNone};
  engine::detail::MarkedScalar<bool, Rigidbody, &detail::KindChanged> isKinematic{this, false};

  Vec3 velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const { return angular_velocity_; }  // radians per second
  void SetAngularVelocity(const Vec3& w);
  // Force and Acceleration act over the next step; Impulse and VelocityChange change the velocity now.
  // Nothing for a kinematic body.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // The same for turning (world axes): Force and Acceleration over the next step, Impulse and
  // VelocityChange at the next step, before it moves. Nothing for a kinematic body.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A kinematic body moves there in the next step (touching what lies in between); another body is put
  // there at the next step.
  void MovePosition(const Vec3& position);
  // The pose as of the last step (or the transform's, before the first).
  Vec3 position() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct RigidbodyAccess;
  // A value above changed, or a velocity, force, torque or target below waits for the next step.
  bool pending_ = false;
  detail::BodyEntry* entry_ = nullptr;  // while registered with the world
  std::uint64_t order_ = 0;
  Vec3 velocity_{0.0f};
  Vec3 angular_velocity_{0.0f};
  Vec3 force_{0.0f};
  Vec3 torque_{0.0f};          // over the next step
  Vec3 torque_impulse_{0.0f};  // at the next step
  Vec3 spin_change_{0.0f};     // angular velocity added at the next step
  bool velocity_set_ = false;
  bool has_target_ = false;
  Vec3 target_{0.0f};
};

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0;  // from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics {
 public:
  static constexpr double kFixedDeltaTime = 1.0 / 60.0;
  // Steps a frame may run to catch up with game time; the rest is dropped.
  static constexpr int kMaxStepsPerFrame = 8;

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);

  // The nearest hit along the ray within maxDistance, on the layers of layerMask; triggers count while
  // queriesHitTriggers() is true (the default). A zero direction hits nothing.
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers);
  // Every hit, nearest first (one per collider).
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Objects on these two layers pass through each other (and raise nothing).
  static void IgnoreLayerCollision(int layer_a, int layer_b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer_a, int layer_b);

  // Pushes the moves made since the last step (or sync): static colliders under moved transforms, rigid
  // bodies' poses. A collider's other changes (size, center, mesh) are read at the next step.
  static void SyncTransforms();
  // One fixed step with its notifications, outside the frame loop (benchmarks and tools).
  static void Step();
};

}  // namespace engine::physics
