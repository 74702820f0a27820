// Physics through the engine against Bullet used directly: one ray cast among 1,000 colliders, and one fixed
// step with 200 moving bodies (bouncing in a closed room without gravity, so none of them goes to sleep).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"

using namespace engine;
using namespace engine::physics;

namespace {
// The engine and Bullet scenes are both built from these values and the helpers below, so a change
// here moves both sides together. Two places don't follow: the 1000 in Rays is kGrid cubed written
// out, and BodyStart's literals assume kBodies and kRoom as they stand.
constexpr int kGrid = 10;  // 10 x 10 x 10 boxes
constexpr float kSpacing = 2.0f;
constexpr int kRays = 64;
constexpr int kBodies = 200;
constexpr float kRoom = 6.0f;  // half size of the room

// Reads i as a three-digit number, x being the lowest digit: 237 gives (7, 3, 2), placed at (14,
// 6, 4).
Vec3 GridPoint(int i) { return Vec3(i % kGrid, (i / kGrid) % kGrid, i / (kGrid * kGrid)) * kSpacing; }

// Rays from outside the grid toward varied points inside it.
std::vector<Ray> Rays() {
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    // 37 shares no factor with 1000, so the 64 targets are all different boxes, scattered over the
    // grid. The offset stays under the 0.5 half size, so a ray aims inside its box but off its
    // centre.
    Vec3 target = GridPoint((i * 37) % 1000) + Vec3(0.3f, -0.2f, 0.1f);
    Vec3 origin(-5.0f + (i % 7), 9.0f + (i % 5), -6.0f);
    rays.push_back(Ray{origin, glm::normalize(target - origin)});
  }
  return rays;
}

// Bullet world with the boxes as plain static objects, set up as a careful Bullet user would: static objects
// rest, so a step leaves their bounds alone, and sit in the static group (the dynamics world's own default,
// spelt out), so no pair of two of them is ever made.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Declared after the four parts it points to, so it is built last of them and destroyed before
  // them.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  RawWorld() { world.setForceUpdateAllAabbs(false); }
  ~RawWorld() {
    // Objects are freed before the world, as members die in reverse order, so they must leave it
    // here while both still exist.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btCollisionObject* AddStatic(btCollisionShape* shape, const btVector3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
    // The pointer stays good as the vector grows, because only the owning unique_ptr moves.
    return objects.back().get();
  }
};

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }

void BM_RaycastEngine(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < kGrid * kGrid * kGrid; ++i) {
    GameObject* go = World::Create("box");
    go->transform().localPosition = GridPoint(i);
    go->AddComponent<BoxCollider>();
  }
  Physics::Step();
  const auto rays = Rays();
  int i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::Raycast(rays[i++ % kRays], &hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  // Mean hits per cast, 1 when every ray hits. Comparing it with the Bullet run's figure shows
  // whether both did the same work.
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  Runtime::Reset();
}
BENCHMARK(BM_RaycastEngine)->Unit(benchmark::kMicrosecond);

void BM_RaycastBullet(benchmark::State& state) {
  RawWorld raw;
  btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
  for (int i = 0; i < kGrid * kGrid * kGrid; ++i) raw.AddStatic(&box, Bt(GridPoint(i)));
  raw.world.updateAabbs();
  const auto rays = Rays();
  int i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % kRays];
    // Bullet casts between two end points, so the unit direction is stretched far beyond the grid,
    // which is under 20 units wide.
    const btVector3 from = Bt(r.origin), to = Bt(r.origin + r.direction * 1e5f);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    raw.world.rayTest(from, to, result);
    hits += result.hasHit() ? 1 : 0;
    benchmark::DoNotOptimize(result.m_hitPointWorld);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastBullet)->Unit(benchmark::kMicrosecond);

// Fills 8 x 5 x 5 = 200 places, the last (i = 199) at (3.9, 3.5, 3.5). The closest neighbours are
// 1.2 apart and the balls 0.5 across, so none overlap at the start.
Vec3 BodyStart(int i) {
  return Vec3(-4.5f + (i % 8) * 1.2f, -4.5f + ((i / 8) % 5) * 2.0f, -4.5f + (i / 40) * 2.0f);
}
// x is 1.5, 0.5 or -0.5 and never 0, so each body starts out moving.
Vec3 BodyVelocity(int i) { return Vec3(1.5f - (i % 3), 0.5f * (i % 5) - 1.0f, 1.0f - 0.4f * (i % 6)); }

void BM_StepEngine(benchmark::State& state) {
  Runtime::Reset();
  Physics::SetGravity(Vec3(0.0f));
  PhysicMaterial bouncy;
  bouncy.bounciness = 1.0f;
  bouncy.dynamicFriction = 0.0f;
  bouncy.bounceCombine = PhysicMaterialCombine::Maximum;
  bouncy.frictionCombine = PhysicMaterialCombine::Minimum;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      GameObject* wall = World::Create("wall");
      Vec3 p(0.0f);
      // The wall is 1 thick, so a centre at 6.5 puts its inner face exactly at kRoom.
      p[axis] = side * (kRoom + 0.5f);
      wall->transform().localPosition = p;
      auto* box = wall->AddComponent<BoxCollider>();
      // 14 wide reaches from -7 to 7, out to the neighbouring walls' outer faces, which closes the
      // corners.
      Vec3 size(2 * kRoom + 2);
      size[axis] = 1;
      box->size = size;
      box->material = bouncy;
    }
  for (int i = 0; i < kBodies; ++i) {
    GameObject* go = World::Create("ball");
    go->transform().localPosition = BodyStart(i);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = 0.25f;
    sphere->material = bouncy;
    auto* rb = go->AddComponent<Rigidbody>();
    // Matches the Bullet bodies, whose construction info has no damping by default.
    rb->angularDrag = 0;
    rb->SetVelocity(BodyVelocity(i));
  }
  // The first step over a new scene is kept out of the timing.
  Physics::Step();
  for (auto _ : state) Physics::Step();
  Runtime::Reset();
}
BENCHMARK(BM_StepEngine)->Unit(benchmark::kMicrosecond);

void BM_StepBullet(benchmark::State& state) {
  RawWorld raw;
  raw.world.setGravity(btVector3(0, 0, 0));
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      // Bullet takes half sizes: 7 and 0.5 here are the 14 and 1 of the engine's walls.
      btVector3 half(kRoom + 1, kRoom + 1, kRoom + 1);
      half[axis] = 0.5f;
      raw.shapes.push_back(std::make_unique<btBoxShape>(half));
      btVector3 p(0, 0, 0);
      p[axis] = side * (kRoom + 0.5f);
      btCollisionObject* wall = raw.AddStatic(raw.shapes.back().get(), p);
      // Bullet multiplies the two restitutions by default, so walls left at 0 would swallow each
      // bounce.
      wall->setRestitution(1);
      wall->setFriction(0);
    }
  btSphereShape sphere(0.25f);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < kBodies; ++i) {
    btVector3 inertia;
    sphere.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(BodyStart(i)));
    info.m_restitution = 1;
    info.m_friction = 0;
    auto body = std::make_unique<btRigidBody>(info);
    body->setLinearVelocity(Bt(BodyVelocity(i)));
    raw.world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
  }
  // With 0 substeps Bullet advances by exactly the time given, once per call, instead of saving
  // time up for fixed steps.
  raw.world.stepSimulation(1.0f / 60.0f, 0);
  for (auto _ : state) raw.world.stepSimulation(1.0f / 60.0f, 0);
  // The bodies are freed before raw, so the world must let go of them first.
  for (auto& b : bodies) raw.world.removeRigidBody(b.get());
}
BENCHMARK(BM_StepBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
