// The order of notifications within one step, turning a body, and colliders' world bounds.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;
using namespace engine::physics;

namespace {

struct Noter : Component, ContactReceiver {
  std::vector<std::string> events;
  void OnCollisionEnter(const Collision& c) override { events.push_back("enter:" + c.gameObject->name); }
  void OnCollisionExit(const Collision& c) override { events.push_back("exit:" + c.gameObject->name); }
  void OnTriggerEnter(Collider& other) override { events.push_back("trigger-enter:" + other.gameObject().name); }
  void OnTriggerExit(Collider& other) override { events.push_back("trigger-exit:" + other.gameObject().name); }
};

using PhysicsDetails = test_support::DeviceTest;

BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size) {
  GameObject* go = World::Create(name);
  go->transform().localPosition = position;
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  return box;
}

// A small ball on a body that gravity leaves alone.
Rigidbody* Floater(const std::string& name) {
  GameObject* go = World::Create(name);
  go->AddComponent<SphereCollider>()->radius = 0.1f;
  auto* rb = go->AddComponent<Rigidbody>();
  rb->useGravity = false;
  return rb;
}

}  // namespace

TEST_F(PhysicsDetails, ATriggerEnterIsDeliveredBeforeACollisionInTheSameStep) {
  // The floor is older than the trigger, so creation order alone would put its collision first.
  Box("floor", {0, -0.5f, 0}, {4, 1, 4});
  Box("zone", {0, 0, 0}, {1, 1, 1})->isTrigger = true;
  GameObject* ball = World::Create("ball");
  ball->transform().localPosition = {0, 0.09f, 0};
  ball->AddComponent<SphereCollider>()->radius = 0.1f;
  ball->AddComponent<Rigidbody>()->useGravity = false;
  auto* noter = ball->AddComponent<Noter>();
  Runtime::Step();
  EXPECT_EQ(noter->events, (std::vector<std::string>{"trigger-enter:zone", "enter:floor"}));
}

TEST_F(PhysicsDetails, TorqueModesTurnABodyThroughItsInertia) {
  // A solid sphere of mass 2 and radius 0.1: inertia 2/5 m r^2 = 0.008 about every axis.
  constexpr float kInertia = 0.008f;
  const float dt = static_cast<float>(Physics::kFixedDeltaTime);
  struct Case {
    ForceMode mode;
    float torque;
    float expected;  // angular velocity about y after one step, rad/s
  };
  const Case cases[] = {
      {ForceMode::Force, 0.48f, 0.48f / kInertia * dt},
      {ForceMode::Acceleration, 60, 60 * dt},
      {ForceMode::Impulse, 0.016f, 2},
      {ForceMode::VelocityChange, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Runtime::Reset();
    GameObject* go = World::Create("ball");
    go->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 2;
    rb->useGravity = false;
    rb->angularDrag = 0;
    Runtime::Step();
    rb->AddTorque({0, c.torque, 0}, c.mode);
    Runtime::Step();
    EXPECT_NEAR(rb->angularVelocity().y, c.expected, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-6f);
  }
  // A kinematic body does not turn.
  Runtime::Reset();
  GameObject* go = World::Create("still");
  go->AddComponent<SphereCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  Runtime::Step();
  EXPECT_EQ(rb->angularVelocity(), Vec3(0.0f));
}

TEST_F(PhysicsDetails, ABodyThatStartsTurningAfterGlidingShowsTheTurnOnItsTransform) {
  Rigidbody* rb = Floater("puck");
  GameObject* go = &rb->gameObject();
  rb->angularDrag = 0;
  rb->SetVelocity({1, 0, 0});
  for (int i = 0; i < 5; ++i) Physics::Step();
  EXPECT_EQ(go->transform().rotation(), QuatIdentity());
  EXPECT_NEAR(go->transform().position().x, 5 * Physics::kFixedDeltaTime, 1e-4f);
  // Half a radian about y over ten steps.
  rb->SetAngularVelocity({0, 3, 0});
  for (int i = 0; i < 10; ++i) Physics::Step();
  const Vec3 facing = go->transform().rotation() * Vec3(1, 0, 0);
  EXPECT_NEAR(facing.x, std::cos(0.5f), 1e-3f);
  EXPECT_NEAR(facing.z, -std::sin(0.5f), 1e-3f);
  EXPECT_NEAR(go->transform().position().x, 15 * Physics::kFixedDeltaTime, 1e-4f);
}

TEST_F(PhysicsDetails, ColliderWorldBoundsFollowTheTransformAndTakePointAndRayTests) {
  BoxCollider* box = Box("catch", {0, 1, 0}, {2, 1, 2});
  box->isTrigger = true;
  box->transform().localScale = {2, 1, 1};
  render::Bounds b = box->bounds();
  EXPECT_EQ(b.min(), Vec3(-2, 0.5f, -1));
  EXPECT_EQ(b.max(), Vec3(2, 1.5f, 1));
  EXPECT_TRUE(b.Contains({1.9f, 1, 0}));
  EXPECT_FALSE(b.Contains({2.1f, 1, 0}));

  // A ray from p1 toward p2 meets the box within |p2 - p1|, or not.
  struct RayCase {
    Vec3 from, to;
    bool hits;
    float distance;
  };
  const RayCase rays[] = {
      {{-5, 1, 0}, {5, 1, 0}, true, 3},
      {{0, 1, 0}, {0, 5, 0}, true, 0},  // starts inside
      {{-5, 1, 0}, {-4, 1, 0}, true, 3},  // the caller compares the distance with its length
      {{-5, 3, 0}, {5, 3, 0}, false, 0},
      {{-5, 1, 0}, {-6, 1, 0}, false, 0},  // the box lies behind
  };
  for (const RayCase& r : rays) {
    float d = -1;
    const Ray ray{r.from, glm::normalize(r.to - r.from)};
    EXPECT_EQ(b.IntersectRay(ray, &d), r.hits) << r.from.x << "," << r.from.y;
    if (r.hits) {
      EXPECT_NEAR(d, r.distance, 1e-5f);
    }
  }

  // Moved by its transform, without a step in between.
  box->transform().localPosition = {10, 1, 0};
  EXPECT_EQ(box->bounds().center, Vec3(10, 1, 0));
  box->SetEnabled(false);
  EXPECT_EQ(box->bounds().extents, Vec3(0.0f));

  GameObject* ball = World::Create("ball");
  ball->transform().localScale = {1, 3, 1};
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  EXPECT_EQ(ball->GetComponent<SphereCollider>()->bounds().extents, Vec3(1.5f));
  auto* capsule = World::Create("bar")->AddComponent<CapsuleCollider>();
  capsule->direction = 0;
  capsule->height = 4;
  EXPECT_EQ(capsule->bounds().extents, Vec3(2, 0.5f, 0.5f));
}

TEST_F(PhysicsDetails, GravitySwitchedAtRunTimeActsFromTheNextStep) {
  Rigidbody* rb = Floater("ball");
  Runtime::Steps(10);
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
  rb->useGravity = true;
  Runtime::Step();
  EXPECT_LT(rb->velocity().y, 0.0f);
  const Vec3 g = Physics::gravity();
  Physics::SetGravity(Vec3(0.0f));
  const float falling = rb->velocity().y;
  Runtime::Steps(5);
  EXPECT_FLOAT_EQ(rb->velocity().y, falling);
  Physics::SetGravity(g);
}

TEST_F(PhysicsDetails, ABodyWithoutGravityStaysStillWhenTheWorldsGravityChanges) {
  Rigidbody* rb = Floater("balloon");
  Runtime::Steps(3);
  const Vec3 g = Physics::gravity();
  Physics::SetGravity(Vec3(0, -20, 0));
  Runtime::Steps(5);
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
  EXPECT_EQ(rb->transform().position(), Vec3(0.0f));
  Physics::SetGravity(g);
}

TEST_F(PhysicsDetails, ADeactivatedObjectLeavesTheSimulationAndHearsNothing) {
  Box("floor", {0, -0.5f, 0}, {4, 1, 4})->gameObject().AddComponent<Noter>();
  GameObject* ball = World::Create("ball");
  ball->transform().localPosition = {0, 0.09f, 0};
  ball->AddComponent<SphereCollider>()->radius = 0.1f;
  ball->AddComponent<Rigidbody>();
  auto* noter = ball->AddComponent<Noter>();
  Runtime::Step();
  ASSERT_EQ(noter->events, (std::vector<std::string>{"enter:floor"}));
  ball->SetActive(false);
  const Vec3 where = ball->transform().position();
  Runtime::Steps(10);
  EXPECT_EQ(noter->events.size(), 1u);
  EXPECT_EQ(World::Find("floor")->GetComponent<Noter>()->events, (std::vector<std::string>{"enter:ball"}));
  EXPECT_EQ(ball->transform().position(), where) << "it stops where it is";
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0.09f, -5}, {0, 0, 1}}, nullptr, 4.9f));
}

TEST_F(PhysicsDetails, AStaticColliderMovedByItsTransformIsSeenByTheNextRayCast) {
  BoxCollider* target = Box("target", {0, 0, 5}, {1, 1, 1});
  Runtime::Step();
  const Ray ahead{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Moved, turned and grown with no step in between, as a game moves its hit spots within a frame.
  target->transform().localPosition = {0, 0, 3};
  target->transform().localScale = {2, 2, 2};
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
  target->transform().localPosition = {3, 0, 3};
  EXPECT_FALSE(Physics::Raycast(ahead, &hit));
  // A rigid body's collider still answers where the last step left it.
  GameObject* ball = World::Create("ball");
  ball->transform().localPosition = {0, 0, 8};
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  ball->AddComponent<Rigidbody>()->useGravity = false;
  Runtime::Step();
  ball->transform().localPosition = {0, 0, 6};
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // Until the moves are pushed.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  EXPECT_EQ(hit.collider->gameObject().name, "ball");
}

TEST_F(PhysicsDetails, EveryWayOfMovingAStaticColliderIsSeenByTheNextRayCast) {
  struct Case {
    const char* how;
    void (*move)(Transform& target, Transform& holder);
    float distance;  // along the ray from the origin; negative: missed
  };
  const Case cases[] = {
      {"assigned", [](Transform& t, Transform&) { t.localPosition = {0, 0, 3}; }, 2.5f},
      {"added to", [](Transform& t, Transform&) { t.localPosition += Vec3(0, 0, 2); }, 6.5f},
      {"world position", [](Transform& t, Transform&) { t.SetPosition({0, 0, 4}); }, 3.5f},
      {"translated", [](Transform& t, Transform&) { t.Translate({0, 2, 0}); }, -1.0f},
      {"scaled by", [](Transform& t, Transform&) { t.localScale *= 3.0f; }, 3.5f},
      {"turned about a point", [](Transform& t, Transform&) { t.RotateAround({0, 0, 0}, {0, 1, 0}, 90); }, -1.0f},
      {"its parent turned", [](Transform&, Transform& h) { h.localRotation *= QuatFromEuler({0, 90, 0}); }, -1.0f},
      {"its parent scaled", [](Transform&, Transform& h) { h.localScale = Vec3(2.0f); }, 9.0f},
  };
  const Ray ahead{{0, 0, 0}, {0, 0, 1}};
  for (const Case& c : cases) {
    GameObject* holder = World::Create("holder");
    BoxCollider* target = Box("target", {0, 0, 5}, {1, 1, 1});
    target->transform().SetParent(&holder->transform(), false);
    Runtime::Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ahead, &hit)) << c.how;
    c.move(target->transform(), holder->transform());
    if (c.distance < 0) {
      EXPECT_FALSE(Physics::Raycast(ahead, &hit)) << c.how;
    } else {
      ASSERT_TRUE(Physics::Raycast(ahead, &hit)) << c.how;
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.how;
    }
    World::DestroyImmediate(holder);
  }
  // One moved and destroyed before any cast leaves the others to answer.
  BoxCollider* gone = Box("gone", {0, 0, 2}, {1, 1, 1});
  Box("stays", {0, 0, 6}, {1, 1, 1});
  Runtime::Step();
  gone->transform().localPosition = {0, 0, 3};
  World::DestroyImmediate(&gone->gameObject());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "stays");
}

TEST_F(PhysicsDetails, AStaticColliderMovedThroughItsParentsOrANewParentIsSeenByTheNextRayCast) {
  GameObject* holder = World::Create("holder");
  BoxCollider* target = Box("target", {0, 0, 5}, {1, 1, 1});
  target->transform().SetParent(&holder->transform(), false);
  Runtime::Step();
  const Ray ahead{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // The parent moves it, again and again, with no step in between.
  for (float z : {2.0f, -1.0f, 0.0f}) {
    holder->transform().localPosition = {0, 0, z};
    ASSERT_TRUE(Physics::Raycast(ahead, &hit)) << z;
    EXPECT_NEAR(hit.distance, 4.5f + z, 1e-3f) << z;
  }
  // A new parent, deeper: its chain is longer than the one placed before.
  GameObject* stand = World::Create("stand");
  GameObject* arm = World::Create("arm", stand);
  stand->transform().localPosition = {0, 0, 1};
  target->transform().SetParent(&arm->transform(), false);
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  arm->transform().localPosition = {0, 0, -3};
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  // Back at the top level, where its own pose is all there is.
  target->transform().SetParent(nullptr, false);
  ASSERT_TRUE(Physics::Raycast(ahead, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsDetails, AColliderFollowsTheRigidBodyItsParentsGainLoseOrChange) {
  GameObject* carrier = World::Create("carrier");
  GameObject* other = World::Create("other");
  BoxCollider* part = Box("part", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
  part->transform().SetParent(&carrier->transform(), false);
  Runtime::Step();
  EXPECT_EQ(part->attachedRigidbody(), nullptr);
  const float still = part->transform().position().y;
  Runtime::Steps(5);
  EXPECT_EQ(part->transform().position().y, still);  // static: nothing moves it

  // The parent gains a body: the collider is the body's and falls with it.
  Rigidbody* body = carrier->AddComponent<Rigidbody>();
  EXPECT_EQ(part->attachedRigidbody(), body);
  Runtime::Steps(10);
  EXPECT_LT(part->transform().position().y, still);

  // Moved under an object with a body of its own.
  Rigidbody* otherBody = other->AddComponent<Rigidbody>();
  otherBody->useGravity = false;
  part->transform().SetParent(&other->transform(), false);
  EXPECT_EQ(part->attachedRigidbody(), otherBody);

  // That body goes: the collider is static again and stays where it is.
  World::DestroyImmediate(otherBody);
  EXPECT_EQ(part->attachedRigidbody(), nullptr);
  Runtime::Step();
  const Vec3 left = part->transform().position();
  Runtime::Steps(10);
  EXPECT_EQ(part->transform().position(), left);
}

namespace {
// A square in the object's plane x = `x`, facing both ways.
void SetSquare(MeshCollider& mesh, float x) {
  mesh.SetMesh({{x, -1, -1}, {x, 1, -1}, {x, 1, 1}, {x, -1, 1}}, {0, 1, 2, 0, 2, 3});
}
}  // namespace

TEST_F(PhysicsDetails, AColliderChangedBetweenStepsPushesABallItLeftAloneFromTheNextStep) {
  // Each wall stands a metre to the side of a ball at rest (radius 0.25), clear of it or not touching it as a
  // solid, until one of its values (or the ball's radius) is written between two steps.
  struct Case {
    const char* name;
    void (*build)(GameObject& wall);
    void (*change)(GameObject& wall, GameObject& ball);
  };
  const Case cases[] = {
      {"box grown", [](GameObject& w) { w.AddComponent<BoxCollider>(); },
       [](GameObject& w, GameObject&) { w.GetComponent<BoxCollider>()->size = Vec3(2.0f); }},
      {"box centre", [](GameObject& w) { w.AddComponent<BoxCollider>(); },
       [](GameObject& w, GameObject&) { w.GetComponent<BoxCollider>()->center = {-0.6f, 0, 0}; }},
      {"sphere grown", [](GameObject& w) { w.AddComponent<SphereCollider>(); },
       [](GameObject& w, GameObject&) { w.GetComponent<SphereCollider>()->radius = 0.9f; }},
      {"sphere centre", [](GameObject& w) { w.AddComponent<SphereCollider>(); },
       [](GameObject& w, GameObject&) { w.GetComponent<SphereCollider>()->center = {-0.5f, 0, 0}; }},
      {"capsule grown", [](GameObject& w) { w.AddComponent<CapsuleCollider>(); },
       [](GameObject& w, GameObject&) { w.GetComponent<CapsuleCollider>()->radius = 0.9f; }},
      {"capsule lengthened",
       [](GameObject& w) {
         auto* capsule = w.AddComponent<CapsuleCollider>();
         capsule->direction = 0;
         capsule->height = 1;
       },
       [](GameObject& w, GameObject&) { w.GetComponent<CapsuleCollider>()->height = 2; }},
      {"capsule turned", [](GameObject& w) { w.AddComponent<CapsuleCollider>()->height = 2.6f; },
       [](GameObject& w, GameObject&) { w.GetComponent<CapsuleCollider>()->direction = 0; }},
      {"capsule centre", [](GameObject& w) { w.AddComponent<CapsuleCollider>(); },
       [](GameObject& w, GameObject&) { w.GetComponent<CapsuleCollider>()->center = {-0.5f, 0, 0}; }},
      {"mesh replaced", [](GameObject& w) { SetSquare(*w.AddComponent<MeshCollider>(), -0.5f); },
       [](GameObject& w, GameObject&) { SetSquare(*w.GetComponent<MeshCollider>(), -0.9f); }},
      {"trigger made solid",
       [](GameObject& w) {
         auto* box = w.AddComponent<BoxCollider>();
         box->size = Vec3(2.0f);
         box->isTrigger = true;
       },
       [](GameObject& w, GameObject&) { w.GetComponent<BoxCollider>()->isTrigger = false; }},
      {"layer no longer ignored",
       [](GameObject& w) {
         w.AddComponent<BoxCollider>()->size = Vec3(2.0f);
         w.layer = 9;  // the ball's layer, 10, ignores it
       },
       [](GameObject& w, GameObject&) { w.layer = 0; }},
      {"ball grown", [](GameObject& w) { w.AddComponent<BoxCollider>(); },
       [](GameObject&, GameObject& ball) { ball.GetComponent<SphereCollider>()->radius = 0.6f; }},
  };
  Physics::IgnoreLayerCollision(9, 10);
  float z = 0;
  for (const Case& c : cases) {
    z += 10;
    GameObject* ball = World::Create(std::string("ball by ") + c.name);
    ball->transform().localPosition = {0, 0, z};
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    ball->layer = 10;
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* wall = World::Create(c.name);
    wall->transform().localPosition = {1, 0, z};
    c.build(*wall);
    Runtime::Steps(3);
    ASSERT_EQ(ball->transform().position(), Vec3(0, 0, z)) << c.name << ": left alone before the change";
    c.change(*wall, *ball);
    Runtime::Step();
    EXPECT_LT(ball->transform().position().x, 0.0f) << c.name << ": pushed away at the step after the change";
  }
}

TEST_F(PhysicsDetails, ABodyOrItsColliderMovedBeforeARayCastIsWhereItWasPutAfterTheNextStep) {
  GameObject* body = World::Create("body");
  body->AddComponent<Rigidbody>()->useGravity = false;
  GameObject* part = World::Create("part", body);
  part->AddComponent<BoxCollider>()->size = Vec3(0.2f);
  Runtime::Steps(2);
  // The body is put elsewhere and a ray cast asks for the scene before the step that carries the move.
  body->transform().localPosition = {3, 0, 0};
  EXPECT_FALSE(Physics::Raycast(Ray{{3, 5, 0}, {0, -1, 0}})) << "bodies answer where the last step left them";
  Runtime::Step();
  EXPECT_EQ(body->transform().position(), Vec3(3, 0, 0));
  EXPECT_TRUE(Physics::Raycast(Ray{{3, 5, 0}, {0, -1, 0}}));
  // The same for a collider moved on its body.
  part->transform().localPosition = {0, 0, 2};
  EXPECT_TRUE(Physics::Raycast(Ray{{3, 5, 0}, {0, -1, 0}}));
  Runtime::Step();
  EXPECT_FALSE(Physics::Raycast(Ray{{3, 5, 0}, {0, -1, 0}}));
  EXPECT_TRUE(Physics::Raycast(Ray{{3, 5, 2}, {0, -1, 0}}));
}

TEST_F(PhysicsDetails, OfTwoBoxesOfOneSizeGrowingOneLeavesTheOtherAsItWas) {
  BoxCollider* grown = Box("grown", {0, 0, 5}, {1, 1, 1});
  Box("kept", {3, 0, 5}, {1, 1, 1});
  Runtime::Step();
  grown->size = Vec3(3.0f);
  Runtime::Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, &hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(Ray{{3, 0, 0}, {0, 0, 1}}, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "kept");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// A step with nothing asked of a body passes it by; these values, written after some such steps, must still
// reach it at the next step.
TEST_F(PhysicsDetails, ABodysOwnValuesWrittenBetweenQuietStepsActFromTheNextStep) {
  struct Case {
    const char* name;
    void (*change)(Rigidbody& rb);
    Vec3 velocity;  // the floater's after the step that follows the change
    float spin_y;   // its turn
  };
  // It glides at 1 m/s along x and turns at 2 rad/s about y, without drag.
  const float dt = static_cast<float>(Physics::kFixedDeltaTime);
  const float fall = -9.81f * dt;
  const Case cases[] = {
      {"drag", [](Rigidbody& rb) { rb.drag = 3; }, {1 / (1 + 3 * dt), 0, 0}, 2},
      {"angular drag", [](Rigidbody& rb) { rb.angularDrag = 5; }, {1, 0, 0}, 2 / (1 + 5 * dt)},
      {"gravity", [](Rigidbody& rb) { rb.useGravity = true; }, {1, fall, 0}, 2},
      {"gravity, height frozen",
       [](Rigidbody& rb) {
         rb.useGravity = true;
         rb.constraints = kFreezePositionY;
       },
       {1, 0, 0}, 2},
      {"nothing", [](Rigidbody&) {}, {1, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Rigidbody* rb = Floater("floater");
    rb->angularDrag = 0;
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    Runtime::Steps(5);
    c.change(*rb);
    Runtime::Step();
    EXPECT_NEAR(rb->velocity().x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, c.spin_y, 1e-3f);
  }
}

TEST_F(PhysicsDetails, AMassWrittenBetweenQuietStepsDecidesTheNextHit) {
  for (const float mass : {1.0f, 1000.0f}) {
    SCOPED_TRACE(mass);
    Runtime::Reset();
    Rigidbody* target = Floater("target");
    Rigidbody* striker = Floater("striker");
    striker->transform().localPosition = {-1, 0, 0};
    striker->SetVelocity({3, 0, 0});
    Runtime::Steps(3);
    target->mass = mass;
    Runtime::Steps(30);
    // Of two equal balls that do not bounce, both go on at half the speed; a heavy one is hardly moved.
    if (mass == 1.0f) EXPECT_NEAR(target->velocity().x, 1.5f, 0.05f);
    else EXPECT_LT(target->velocity().x, 0.05f);
  }
}

TEST_F(PhysicsDetails, ContinuousDetectionSwitchedOnBetweenQuietStepsStopsAFastBall) {
  // Between two of the ball's places a step apart, where a step with discrete detection would not see it.
  Box("wall", {0, 0, 8.5f}, {4, 4, 0.05f});
  Rigidbody* ball = Floater("ball");
  ball->SetVelocity({0, 0, 60});  // a metre per step
  Runtime::Steps(3);
  ball->collisionDetectionMode = CollisionDetectionMode::Continuous;
  Runtime::Steps(10);
  EXPECT_LT(ball->transform().position().z, 8.5f);
}

namespace {
// A small ball put on a floor and stepped until it has gone to sleep there (Bullet then gives it no velocity at
// all), and one that floats along the floor into it.
Rigidbody* BallAsleepOnAFloor() {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* go = World::Create("ball");
  go->transform().localPosition = {0, 0.1f, 0};
  go->AddComponent<SphereCollider>()->radius = 0.1f;
  auto* rb = go->AddComponent<Rigidbody>();
  Runtime::Steps(300);
  return rb;
}

void Strike(const Rigidbody& target, float speed) {
  Rigidbody* striker = Floater("striker");
  striker->transform().localPosition = target.transform().position() + Vec3(-0.5f, 0, 0);
  striker->SetVelocity({speed, 0, 0});
}
}  // namespace

// A body at rest goes to sleep, and Bullet then leaves it be: what the step writes back of it must still follow
// whatever wakes it.
TEST_F(PhysicsDetails, ASleepingBodyStaysPutAndFollowsAMoveAPushOrAHit) {
  Rigidbody* rb = BallAsleepOnAFloor();
  GameObject* ball = &rb->gameObject();
  ASSERT_EQ(rb->velocity(), Vec3(0.0f)) << "asleep";
  const Vec3 rest = ball->transform().position();
  Runtime::Steps(10);
  EXPECT_EQ(ball->transform().position(), rest);
  EXPECT_EQ(rb->position(), rest);

  // Moved by its transform: it is there from the next step.
  ball->transform().localPosition = rest + Vec3(2, 0, 0);
  Runtime::Step();
  EXPECT_NEAR(rb->position().x, rest.x + 2, 1e-4f);
  EXPECT_NEAR(ball->transform().position().x, rest.x + 2, 1e-4f);
  Runtime::Steps(300);
  ASSERT_EQ(rb->velocity(), Vec3(0.0f)) << "asleep again";

  // Pushed up: it hops, and its transform with it, then comes to rest again.
  rb->AddForce({0, 2, 0}, ForceMode::VelocityChange);
  Runtime::Steps(10);
  EXPECT_GT(ball->transform().position().y, rest.y + 0.1f);
  EXPECT_NEAR(rb->position().y, ball->transform().position().y, 1e-5f);
  Runtime::Steps(400);
  ASSERT_EQ(rb->velocity(), Vec3(0.0f)) << "asleep once more";
  EXPECT_NEAR(ball->transform().position().y, rest.y, 1e-3f);

  // Hit by another ball: it wakes and moves off.
  const Vec3 before = ball->transform().position();
  Strike(*rb, 4);
  Runtime::Steps(30);
  EXPECT_GT(ball->transform().position().x, before.x + 0.2f);
  EXPECT_GT(rb->velocity().x, 0.0f);
}

// Keeps the first collision it is told of.
struct FirstHit : Component, ContactReceiver {
  bool hit = false;
  Vec3 relative{0.0f};
  void OnCollisionEnter(const Collision& c) override {
    if (hit) return;
    hit = true;
    relative = c.relativeVelocity;
  }
};

TEST_F(PhysicsDetails, AHitTellsTheVelocitiesBothSidesHadBeforeTheStepThatMetThem) {
  // Gliding towards each other over quiet steps, then met.
  Rigidbody* a = Floater("a");
  Rigidbody* b = Floater("b");
  b->transform().localPosition = {1, 0, 0};
  a->SetVelocity({2, 0, 0});
  b->SetVelocity({-1, 0, 0});
  auto* heard = a->gameObject().AddComponent<FirstHit>();
  Runtime::Steps(30);
  ASSERT_TRUE(heard->hit);
  EXPECT_NEAR(heard->relative.x, -3.0f, 1e-4f) << "the other's velocity minus its own";
  EXPECT_NEAR(heard->relative.y, 0.0f, 1e-4f);

  // Asleep on the floor when a ball rolls into it: it had none.
  Runtime::Reset();
  Rigidbody* rb = BallAsleepOnAFloor();
  ASSERT_EQ(rb->velocity(), Vec3(0.0f)) << "asleep";
  heard = rb->gameObject().AddComponent<FirstHit>();
  Strike(*rb, 3);
  Runtime::Steps(30);
  ASSERT_TRUE(heard->hit);
  EXPECT_NEAR(heard->relative.x, 3.0f, 1e-4f);
}
