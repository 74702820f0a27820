/*
 * Runs small physics scenes and checks what a caller can observe: ray hits, motion, contact
 * notifications and logged errors. A test places colliders and bodies with the fixture's helpers,
 * advances the world with Runtime, then reads transforms, velocities or cast results. Recorder
 * components append their notifications as text to one shared list, g_events, which the fixture
 * empties before each test and RunScene before each run. Tests that need a new world for each case
 * call Runtime::Reset first, so pointers taken in an earlier case must not be used after it.
 * Expected figures rest on steps of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;
using namespace engine::physics;

namespace {

// Shared by all recorders, so it also keeps the order of notifications between different objects.
// The entries are plain text and stay readable after the objects they name are destroyed.
std::vector<std::string> g_events;

// Writes "object:event:other" for every notification it receives.
struct Recorder : Component, ContactReceiver {
  std::vector<Collision> enters;
  // Negative means no collision has begun yet; OnCollisionEnter sets it once and later enters
  // leave it alone.
  double first_enter_time = -1;
  void Note(const std::string& what, Collider& other) {
    g_events.push_back(gameObject().name + ":" + what + ":" + other.gameObject().name);
  }
  void OnCollisionEnter(const Collision& c) override {
    if (first_enter_time < 0) first_enter_time = time::Time();
    enters.push_back(c);
    Note("enter", *c.collider);
  }
  void OnCollisionStay(const Collision& c) override { Note("stay", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Note("exit", *c.collider); }
  void OnTriggerEnter(Collider& other) override { Note("trigger-enter", other); }
  void OnTriggerStay(Collider& other) override { Note("trigger-stay", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger-exit", other); }
};

class PhysicsTest : public test_support::DeviceTest {
 protected:
  // The list is global and would otherwise carry the notifications of one test into the next.
  void SetUp() override {
    DeviceTest::SetUp();
    g_events.clear();
  }
  // A static floor with its top at y = 0.
  BoxCollider* Floor(const std::string& name = "floor") {
    GameObject* go = World::Create(name);
    // The box is 1 high and centred at -0.5, so its top face lies at -0.5 + 0.5 = 0. Heights in
    // the tests are measured from there: a ball of radius 0.1 at rest has its centre at y = 0.1.
    go->transform().localPosition = {0, -0.5f, 0};
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {20, 1, 20};
    return box;
  }
  // The body comes back with its default settings, gravity among them, so a test that wants a ball
  // to float must switch useGravity off before the first step.
  Rigidbody* Ball(const std::string& name, Vec3 position, float radius = 0.1f) {
    GameObject* go = World::Create(name);
    go->transform().localPosition = position;
    go->AddComponent<SphereCollider>()->radius = radius;
    return go->AddComponent<Rigidbody>();
  }
  BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f)) {
    GameObject* go = World::Create(name);
    go->transform().localPosition = position;
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  std::vector<std::string> EventsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so "ball:" finds what the
    // ball heard and not "floor:enter:ball". The colon in the prefix keeps longer names that begin
    // alike out.
    for (const auto& e : g_events)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
};

TEST_F(PhysicsTest, BallDroppedFromOneMetreLandsAfterAboutPoint45Seconds) {
  Floor();
  // The centre is at 1.1 and the radius is 0.1, so the ball's lowest point falls exactly one metre
  // to the floor.
  Rigidbody* ball = Ball("ball", {0, 1.1f, 0});
  auto* rec = ball->gameObject().AddComponent<Recorder>();
  Runtime::RunSeconds(1.0);
  ASSERT_GT(rec->first_enter_time, 0);
  // From h = g t^2 / 2 with h = 1. The tolerance of 0.03 s is a little under two steps, as a
  // contact can only be noticed on a step.
  EXPECT_NEAR(rec->first_enter_time, std::sqrt(2.0 / 9.81), 0.03);  // 0.4515 s
  const Collision& hit = rec->enters.front();
  EXPECT_EQ(hit.gameObject->name, "floor");
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.relativeSpeed(), 9.81 * 0.45, 0.3);
  EXPECT_GT(hit.relativeVelocity.y, 0);  // the floor's velocity minus the falling ball's
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // away from the floor, toward the ball
  // It rests on the floor, its transform following the body.
  EXPECT_NEAR(ball->transform().position().y, 0.1f, 0.01f);
  EXPECT_NEAR(glm::length(ball->velocity()), 0.0f, 0.05f);
  // One enter for the whole second: resting contact is reported as stay, and a bounce or jitter
  // that broke the contact would show up here as a second enter.
  EXPECT_EQ(EventsOf("ball:enter").size(), 1u);
  EXPECT_FALSE(EventsOf("ball:stay").empty());
}

TEST_F(PhysicsTest, RayFromTheCameraHitsTheNearerOfTwoBoxes) {
  screen::SetSize(1080, 1920);
  Camera* cam = World::Create("camera")->AddComponent<Camera>();
  // The far box is created first, so an answer that followed creation order instead of distance
  // would fail both the single cast and the list of all hits.
  BoxCollider* far_box = Box("far", {0, 0, 10});
  BoxCollider* near_box = Box("near", {0, 0, 5});
  // The middle of a 1080 by 1920 screen, so the ray runs straight along +z through the centres of
  // both boxes.
  Ray ray = cam->ScreenPointToRay({540, 960, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, &hit));
  EXPECT_EQ(hit.collider, near_box);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  // The near box's front face is at 5 - 0.5 = 4.5 and the ray starts 0.3 in front of the camera,
  // which leaves 4.2.
  EXPECT_NEAR(hit.distance, 4.2f, 1e-3f);  // from the near plane
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.transform(), &near_box->transform());

  auto all = Physics::RaycastAll(ray);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, near_box);
  EXPECT_EQ(all[1].collider, far_box);

  EXPECT_FALSE(Physics::Raycast(ray, &hit, 4.0f));  // short of both
  near_box->gameObject().layer = 8;
  Physics::SyncTransforms();
  // The mask has a bit for each layer to be hit; inverting 1 << 8 keeps all layers but 8, so the
  // ray passes the near box and reaches the far one.
  ASSERT_TRUE(Physics::Raycast(ray, &hit, kInfinity, ~(1u << 8)));
  EXPECT_EQ(hit.collider, far_box);
  near_box->gameObject().layer = kIgnoreRaycastLayer;
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(ray, &hit));  // the default mask leaves that layer out
  EXPECT_EQ(hit.collider, far_box);
  // A ray without a direction hits nothing, even though the boxes lie ahead of its origin; the
  // next one points away from them.
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, &hit));
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, -1}}, &hit));
}

TEST_F(PhysicsTest, RaysMissWhatTheyStartInAndMeetTurnedShapesOnTheirSurface) {
  BoxCollider* turned = Box("turned", {0, 0, 5});
  turned->transform().SetEulerAngles({0, 45, 0});
  GameObject* ball = World::Create("ball");
  ball->transform().localPosition = {3, 0, 0};
  ball->transform().localScale = Vec3(2.0f);
  ball->AddComponent<SphereCollider>();  // radius 0.5, scaled to 1
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, &hit));
  EXPECT_EQ(hit.collider, turned);
  // Turned by 45 degrees, the unit box shows an edge at half its diagonal, sqrt(0.5) = 0.707, from
  // the centre, so the hit is at about 4.293 instead of 4.5.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.5f), 1e-3f);  // the box's edge points at the ray
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {1, 0, 0}}, &hit));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  // From inside, each shape is not hit; what lies beyond still is.
  EXPECT_FALSE(Physics::Raycast(Ray{{3, 0, 0}, {1, 0, 0}}, &hit));
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 5}, {-1, 0, 0}}, &hit));
  // Starts at the turned box's centre and aims at the ball's centre at (3, 0, 0): the box around
  // the origin is passed over and the ball is the hit.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 5}, glm::normalize(Vec3(3, 0, -5))}, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "ball");
  // Long rays are cast in growing pieces (2 m first); a face right at a joint is still met.
  Box("at joint", {0, 10, 2.5f});
  // The box's front face is at 2.5 - 0.5 = 2, just where the first piece ends. At y = 10 the other
  // two shapes are out of the way.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, 0, 1}}, &hit));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, CapsulesLieAlongTheirDirectionAndScaleWithTheirObject) {
  GameObject* go = World::Create("capsule");
  auto* capsule = go->AddComponent<CapsuleCollider>();
  // Direction 2 is the z axis. With height 3, caps included, and the default radius 0.5, the tips
  // are at z = -1.5 and 1.5 and the caps' centres at -1 and 1. The third ray comes down at z =
  // 1.2, 0.2 from a cap's centre, where the surface is sqrt(0.25 - 0.04) = 0.458 high.
  capsule->direction = 2;
  capsule->height = 3;
  struct Case {
    Ray ray;
    float distance;
  };
  const Case cases[] = {
      {{{0, 0, -5}, {0, 0, 1}}, 3.5f},                                   // end cap
      {{{0, 5, 0}, {0, -1, 0}}, 4.5f},                                   // side
      {{{0, 5, 1.2f}, {0, -1, 0}}, 5 - std::sqrt(0.25f - 0.04f)},        // over the cap's sphere
  };
  RaycastHit hit;
  for (const Case& c : cases) {
    ASSERT_TRUE(Physics::Raycast(c.ray, &hit));
    EXPECT_NEAR(hit.distance, c.distance, 5e-3f);  // Bullet's general ray test is good to a few mm
  }
  // Doubling z stretches the height from 3 to 6, so the tip moves to z = -3 and the ray from -5
  // meets it after 2. A ray down at z = 3.6 is past the other tip and misses.
  go->transform().localScale = {1, 1, 2};
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(cases[0].ray, &hit));
  EXPECT_NEAR(hit.distance, 2.0f, 5e-3f);
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 5, 3.6f}, {0, -1, 0}}, &hit));
}

TEST_F(PhysicsTest, RaysSeeTriggersUnlessToldNotTo) {
  BoxCollider* trigger = Box("trigger", {0, 0, 3});
  trigger->isTrigger = true;
  BoxCollider* wall = Box("wall", {0, 0, 6});
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, &hit));
  EXPECT_EQ(hit.collider, trigger);
  // The same ray then goes through the trigger, whose face is at 2.5, and reports the wall behind
  // it.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast(ray, &hit));
  EXPECT_EQ(hit.collider, wall);
}

TEST_F(PhysicsTest, TriggerReportsEnterThenExitToBothSides) {
  // The zone fills y from 0.75 to 1.25. The ball falls in from 3 and needs several steps to cross
  // it, so there are stays between the enter and the exit, and it is well below the zone when the
  // run ends.
  BoxCollider* zone = Box("zone", {0, 1, 0}, {2, 0.5f, 2});
  zone->isTrigger = true;
  zone->gameObject().AddComponent<Recorder>();
  Rigidbody* ball = Ball("ball", {0, 3, 0});
  ball->gameObject().AddComponent<Recorder>();
  Runtime::RunSeconds(1.5);
  auto zone_events = EventsOf("zone:");
  ASSERT_GE(zone_events.size(), 3u);
  EXPECT_EQ(zone_events.front(), "zone:trigger-enter:ball");
  EXPECT_EQ(zone_events.back(), "zone:trigger-exit:ball");
  // Leaves out the first and last entries, which were checked above; nothing but stays may lie
  // between them.
  for (std::size_t i = 1; i + 1 < zone_events.size(); ++i) EXPECT_EQ(zone_events[i], "zone:trigger-stay:ball");
  auto ball_events = EventsOf("ball:");
  EXPECT_EQ(ball_events.front(), "ball:trigger-enter:zone");
  EXPECT_EQ(ball_events.back(), "ball:trigger-exit:zone");
  // The ball fell through: triggers do not push.
  EXPECT_LT(ball->transform().position().y, 0.5f);
}

TEST_F(PhysicsTest, SolidContactsNeedAMovingBodyTriggersAnyBody) {
  BoxCollider* wall = Box("wall", {0, 0, 2});
  wall->gameObject().AddComponent<Recorder>();
  BoxCollider* zone = Box("zone", {0, 0, -2});
  zone->isTrigger = true;
  zone->gameObject().AddComponent<Recorder>();
  Rigidbody* mover = Ball("mover", {0, 0, 0}, 0.2f);
  mover->isKinematic = true;
  mover->gameObject().AddComponent<Recorder>();
  // At 1.5 the ball overlaps the wall, whose face is there, and at -2 it is inside the zone. Each
  // place is held for two steps, so that a stay could follow the enter; going back to 0 ends the
  // overlap.
  for (float z : {1.5f, 1.5f, 0.0f, -2.0f, -2.0f, 0.0f}) {
    mover->MovePosition({0, 0, z});
    Runtime::Step();
  }
  // Kinematic against static: no collision; into the trigger and out again: told.
  EXPECT_TRUE(EventsOf("wall:").empty());
  EXPECT_EQ(EventsOf("zone:"), (std::vector<std::string>{"zone:trigger-enter:mover", "zone:trigger-stay:mover",
                                                          "zone:trigger-exit:mover"}));
  // A disabled collider is out of the world until enabled again.
  wall->SetEnabled(false);
  // The ray starts at z = 0.5, clear of the mover, which is back at 0 with radius 0.2. No step is
  // run after either switch, so enabling and disabling must show in the very next cast.
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0.5f}, {0, 0, 1}}));
  wall->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0.5f}, {0, 0, 1}}));
}

TEST_F(PhysicsTest, NotificationsComeInColliderCreationOrder) {
  // The floor is created between c and the other two, so it is the later partner in one pair and
  // the earlier in two. All three balls fall the same 0.5 m and land in the same step, which
  // leaves creation order to decide.
  Rigidbody* c = Ball("c", {2, 0.6f, 0});
  Floor();
  Rigidbody* a = Ball("a", {-2, 0.6f, 0});
  Rigidbody* b = Ball("b", {0, 0.6f, 0});
  for (Rigidbody* rb : {a, b, c}) rb->gameObject().AddComponent<Recorder>();
  World::Find("floor")->AddComponent<Recorder>();
  Runtime::RunSeconds(0.5);
  std::vector<std::string> enters;
  for (const auto& e : g_events)
    if (e.find(":enter:") != std::string::npos) enters.push_back(e);
  // Pairs: (c, floor), (floor, a), (floor, b); in each, the earlier collider's object first.
  EXPECT_EQ(enters, (std::vector<std::string>{"c:enter:floor", "floor:enter:c", "floor:enter:a", "a:enter:floor",
                                              "floor:enter:b", "b:enter:floor"}));
}

// Destroys the other object from inside the notification. The immediate flag applies to collisions
// only; a trigger enter destroys at once whatever the flag says.
struct Destroyer : Component, ContactReceiver {
  bool immediate = true;
  void OnCollisionEnter(const Collision& c) override {
    if (immediate)
      World::DestroyImmediate(c.gameObject);
    else
      World::Destroy(c.gameObject);
  }
  void OnTriggerEnter(Collider& other) override { World::DestroyImmediate(&other.gameObject()); }
};

TEST_F(PhysicsTest, DestroyingInsideACallbackIsSafeAndSilencesTheDestroyed) {
  // A ball with a recorder, watched for its destruction.
  auto watched_ball = [this](const std::string& name, Vec3 position) {
    Rigidbody* rb = Ball(name, position);
    rb->gameObject().AddComponent<Recorder>();
    // A weak reference turns false once the object is gone, so the test can ask about a ball whose
    // plain pointer would then dangle.
    return Weak<GameObject>(&rb->gameObject());
  };
  // Created before the ball, so the floor's side of the pair is told first and the ball is already
  // destroyed when its own turn would come.
  BoxCollider* floor = Floor();
  floor->gameObject().AddComponent<Recorder>();
  floor->gameObject().AddComponent<Destroyer>();
  Weak<GameObject> ball = watched_ball("ball", {0, 0.3f, 0});
  Runtime::RunSeconds(0.5);
  EXPECT_FALSE(ball);
  // The floor saw the enter (and destroyed the ball); the ball's own receiver was never called.
  EXPECT_EQ(g_events, (std::vector<std::string>{"floor:enter:ball"}));

  // A trigger that destroys what enters it.
  BoxCollider* zone = Box("zone", {5, 1, 0});
  zone->isTrigger = true;
  zone->gameObject().AddComponent<Destroyer>();
  Weak<GameObject> dropped = watched_ball("dropped", {5, 2, 0});
  Runtime::RunSeconds(1.0);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(EventsOf("dropped:").empty());

  // A deferred destroy from the callback.
  floor->gameObject().GetComponent<Destroyer>()->immediate = false;
  Weak<GameObject> later = watched_ball("later", {0, 0.3f, 0});
  Runtime::RunSeconds(0.5);
  EXPECT_FALSE(later);
}

// Separates two reasons for leaving a collider out: a scale of zero is passed over without a word,
// while a negative scale or a box without size is an error. A shape with both a zero and a
// negative scale counts as an error.
TEST_F(PhysicsTest, ZeroScaleIsQuietlyLeftOutFaultsAreLoggedOnceAndBothComeBackWhenFixed) {
  struct Case {
    const char* name;
    Vec3 scale;
    Vec3 size;
    bool fault;
  };
  const Case cases[] = {
      {"flat", {1, 0, 1}, Vec3(1.0f), false},          // scaled to nothing on one axis: not collidable yet
      {"vanished", Vec3(0.0f), Vec3(1.0f), false},     // growing from nothing, as a new sticker does
      {"mirrored", {-1, 1, 1}, Vec3(1.0f), true},      // a negative scale is a fault of the scene
      {"flat-mirrored", {-1, 0, 1}, Vec3(1.0f), true},
      {"sizeless", Vec3(1.0f), {0, 1, 1}, true},       // a box of no size, at a usable scale
  };
  std::vector<BoxCollider*> boxes;
  float z = 3;
  for (const Case& c : cases) {
    // The depth grows before it is used, so the boxes stand at z = 6, 9, 12, 15 and 18, all on the
    // one ray along +z.
    BoxCollider* box = Box(c.name, {0, 0, z += 3}, c.size);
    box->transform().localScale = c.scale;
    boxes.push_back(box);
  }
  Rigidbody* ball = Ball("ball", {0, 5, 3});
  ball->transform().localScale = Vec3(0.0f);
  Runtime::Steps(3);
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}})) << "none of them is collidable";
  EXPECT_FLOAT_EQ(ball->transform().position().y, 5.0f);  // a body without a usable collider stays put
  EXPECT_FALSE(sink->Contains("The collider on 'ball'"));
  for (const Case& c : cases) {
    // The closing quote is part of the text searched for, so the count for 'flat' does not take in
    // 'flat-mirrored'.
    const std::string line = std::string("The collider on '") + c.name + "'";
    // Three steps have run by now, so a count of one shows that the error is not repeated while
    // the fault lasts.
    EXPECT_EQ(sink->Count(line), c.fault ? 1 : 0) << c.name << ": logged once as an error, not every step";
    if (c.fault) {
      EXPECT_TRUE(sink->Contains(LogLevel::Error, line)) << c.name;
    }
  }
  // Each is hit once it has a size.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    boxes[i]->transform().localScale = Vec3(1.0f);
    boxes[i]->size = Vec3(1.0f);
    Runtime::Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, &hit)) << cases[i].name;
    EXPECT_EQ(hit.collider, boxes[i]) << cases[i].name;
    // The boxes are put right from near to far; one left active would stop the ray before it
    // reached the next.
    boxes[i]->gameObject().SetActive(false);
  }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirNamesSay) {
  struct Case {
    ForceMode mode;
    Vec3 expected_dv;
  };
  const float dt = static_cast<float>(Physics::kFixedDeltaTime);
  // The push is 6 on a mass of 2. Force gives 6 / 2 / 60 = 0.05 m/s in one step, Acceleration
  // ignores the mass and gives 0.1, Impulse gives 6 / 2 = 3 at once, and VelocityChange gives the
  // full 6.
  const Case cases[] = {
      {ForceMode::Force, Vec3(6 / 2.0f * dt, 0, 0)},
      {ForceMode::Acceleration, Vec3(6 * dt, 0, 0)},
      {ForceMode::Impulse, Vec3(3, 0, 0)},
      {ForceMode::VelocityChange, Vec3(6, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Runtime::Reset();
    Rigidbody* rb = Ball("ball", {0, 0, 0});
    rb->mass = 2;
    rb->useGravity = false;
    rb->angularDrag = 0;
    Runtime::Step();
    // The body is at rest after the first step, with gravity off, so its velocity after the next
    // one is wholly due to this push.
    rb->AddForce({6, 0, 0}, c.mode);
    Runtime::Step();
    EXPECT_NEAR(rb->velocity().x, c.expected_dv.x, 1e-4f);
  }
}

TEST_F(PhysicsTest, DragGravityConstraintsAndKinematicBodies) {
  Rigidbody* dragged = Ball("dragged", {0, 10, 0});
  dragged->useGravity = false;
  dragged->drag = 3;
  dragged->SetVelocity({1, 0, 0});
  Rigidbody* frozen = Ball("frozen", {3, 10, 0});
  // Gravity stays on for this body; only the frozen y axis holds it up, while z is free and
  // carries it one metre in 60 steps at 1 m/s.
  frozen->constraints = kFreezePositionY | kFreezeRotation;
  frozen->SetVelocity({0, 0, 1});
  Rigidbody* kinematic = Ball("kinematic", {6, 10, 0});
  kinematic->isKinematic = true;
  Runtime::Step();
  // Drag divides the velocity by 1 + drag * dt, here 1 / 1.05 = 0.952, where multiplying by 1 -
  // drag * dt would give 0.95.
  EXPECT_NEAR(dragged->velocity().x, 1.0f / (1.0f + 3.0f / 60.0f), 1e-4f);
  Runtime::Steps(59);
  EXPECT_NEAR(frozen->transform().position().y, 10.0f, 1e-5f);
  EXPECT_NEAR(frozen->transform().position().z, 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(kinematic->transform().position().y, 10.0f);
  // The move is only a target until a step carries it out, so the transform still reads 10 just
  // after the call. One metre in 1/60 s then shows as -60 m/s.
  kinematic->MovePosition({6, 9, 0});
  EXPECT_FLOAT_EQ(kinematic->transform().position().y, 10.0f);
  Runtime::Step();
  EXPECT_FLOAT_EQ(kinematic->transform().position().y, 9.0f);
  EXPECT_NEAR(kinematic->velocity().y, -60.0f, 0.1f);  // the move over one step
  // Made dynamic again, it falls with the velocity given.
  kinematic->isKinematic = false;
  kinematic->SetVelocity({0, 2, 0});
  Runtime::Step();
  // One step of gravity takes 9.81 / 60 = 0.1635 from the 2 m/s given. The -60 from the kinematic
  // move must not linger in the result.
  EXPECT_NEAR(kinematic->velocity().y, 2.0f - 9.81f / 60.0f, 1e-3f);
}

TEST_F(PhysicsTest, BouncinessAndItsCombineModeDecideTheRebound) {
  struct Case {
    float ball_bounce;
    PhysicMaterialCombine mode;
    bool rebounds;
  };
  const Case cases[] = {
      {0.0f, PhysicMaterialCombine::Average, false},
      {1.0f, PhysicMaterialCombine::Average, true},    // (1 + 0) / 2
      {1.0f, PhysicMaterialCombine::Minimum, false},   // min(1, 0)
      {1.0f, PhysicMaterialCombine::Maximum, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Runtime::Reset();
    Floor();
    Rigidbody* ball = Ball("ball", {0, 1.1f, 0});
    auto* sphere = ball->gameObject().GetComponent<SphereCollider>();
    sphere->material.bounciness = c.ball_bounce;
    sphere->material.bounceCombine = c.mode;
    float highest_after_landing = 0;
    bool landed = false;
    for (int i = 0; i < 90; ++i) {
      Runtime::Step();
      float y = ball->transform().position().y;
      // Heights count only after the ball has come close to its resting height of 0.1; otherwise
      // the drop from 1.1 would pass for a rebound.
      if (y < 0.15f) landed = true;
      if (landed) highest_after_landing = std::max(highest_after_landing, y);
    }
    ASSERT_TRUE(landed);
    // A combined bounciness of 0.5 returns half the speed and so a quarter of the 1 m fall,
    // lifting the centre to about 0.35. The limit of 0.3 lies between that and the resting height.
    EXPECT_EQ(highest_after_landing > 0.3f, c.rebounds) << highest_after_landing;
  }
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBallAtAThinWall) {
  for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
    Runtime::Reset();
    Box("wall", {0, 0, 2}, {4, 4, 0.05f});
    // Starting at 0.5, the ball stands at 1.5 and then 2.5. With radius 0.1 it touches the wall,
    // 1.975 to 2.025, at neither place, so checks made only at the steps find nothing.
    Rigidbody* ball = Ball("ball", {0, 0, 0.5f}, 0.1f);
    ball->useGravity = false;
    ball->collisionDetectionMode = mode;
    ball->SetVelocity({0, 0, 60});  // a metre per step
    Runtime::Steps(10);
    if (mode == CollisionDetectionMode::Continuous)
      EXPECT_LT(ball->transform().position().z, 2.0f);
    else
      EXPECT_GT(ball->transform().position().z, 2.0f);  // passes through between two steps
  }
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  Floor()->gameObject().layer = 9;
  Rigidbody* ball = Ball("ball", {0, 0.5f, 0});
  ball->gameObject().layer = 10;
  Physics::IgnoreLayerCollision(9, 10);
  // Asked with the layers the other way round: the setting belongs to the pair and not to an
  // order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
  Runtime::RunSeconds(0.5);
  EXPECT_LT(ball->transform().position().y, 0.0f);
  // The setting is made on Physics and not on the two objects, so it is put back here before the
  // call with a layer out of range.
  Physics::IgnoreLayerCollision(9, 10, false);
  Physics::IgnoreLayerCollision(40, 1);
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "layers run from 0 to 31"));
}

TEST_F(PhysicsTest, CollidersOfABodyMoveWithItAndReportThemselves) {
  Floor();
  GameObject* body = World::Create("body");
  body->transform().localPosition = {0, 1, 0};
  auto* rb = body->AddComponent<Rigidbody>();
  // Without this the body would tip over once the lower collider lands, and the left one would not
  // stay 0.5 above the right, at 0.1 + 0.5 = 0.6.
  rb->constraints = kFreezeRotation;
  GameObject* left = World::Create("left", body);
  left->transform().localPosition = {-1, 0, 0};
  left->AddComponent<BoxCollider>()->size = Vec3(0.2f);
  GameObject* right = World::Create("right", body);
  right->transform().localPosition = {1, -0.5f, 0};  // lower: lands first
  right->AddComponent<SphereCollider>()->radius = 0.1f;
  left->AddComponent<Recorder>();
  right->AddComponent<Recorder>();
  body->AddComponent<Recorder>();
  EXPECT_EQ(right->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
  Runtime::RunSeconds(0.5);
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events[0], "right:enter:floor");
  EXPECT_EQ(g_events[1], "body:enter:floor");  // the rigid body's object hears its colliders too
  EXPECT_NEAR(right->transform().position().y, 0.1f, 0.02f);
  EXPECT_NEAR(left->transform().position().y, 0.6f, 0.02f);
}

TEST_F(PhysicsTest, MeshCollidersHitAsTrianglesOrAsTheirHull) {
  const std::vector<Vec3> quad = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  GameObject* ground = World::Create("ground");
  auto* mesh = ground->AddComponent<MeshCollider>();
  // Two triangles make the square, both wound so that their normals point up, toward the rays and
  // the ball.
  mesh->SetMesh(quad, {0, 2, 1, 0, 3, 2});
  ground->transform().localScale = {2, 1, 2};
  RaycastHit hit;
  // The scale of 2 stretches the square's edge from x = 1 to x = 2, so 1.8 hits only if the scale
  // is applied, and 2.2 lies just outside.
  ASSERT_TRUE(Physics::Raycast(Ray{{1.8f, 5, 0}, {0, -1, 0}}, &hit));  // inside the scaled quad
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Ray{{2.2f, 5, 0}, {0, -1, 0}}, &hit));
  // A ball lands on it.
  Rigidbody* ball = Ball("ball", {0, 1, 0});
  Runtime::RunSeconds(1.0);
  EXPECT_NEAR(ball->transform().position().y, 0.1f, 0.02f);
  // A concave mesh on a moving body is refused; a convex one falls as its hull.
  GameObject* rock = World::Create("rock");
  // Ten metres to the side, clear of the ground, so nothing holds the rock up once its collider is
  // accepted.
  rock->transform().localPosition = {10, 1, 0};
  auto* rock_mesh = rock->AddComponent<MeshCollider>();
  rock_mesh->SetMesh({{0, 0, 0}, {0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.2f}}, {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
  rock->AddComponent<Rigidbody>();
  Runtime::Step();
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "The collider on 'rock'"));
  rock_mesh->convex = true;
  Runtime::Step();
  EXPECT_LT(rock->transform().position().y, 1.0f);
}

// Positions and velocities of a busy scene, as raw bytes.
std::vector<unsigned char> RunScene() {
  // World and event list both start empty, so that a second call begins exactly as the first did.
  Runtime::Reset();
  g_events.clear();
  GameObject* floor = World::Create("floor");
  floor->transform().localPosition = {0, -0.5f, 0};
  floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 30; ++i) {
    GameObject* go = World::Create("b" + std::to_string(i));
    // The remainders give a few columns close together and the height grows with i, so the bodies
    // fall onto one another and collide often. Odd ones are boxes, even ones spheres, with masses
    // from 1 to 4.
    go->transform().localPosition = {0.15f * (i % 5), 0.5f + 0.3f * i, 0.1f * (i % 3)};
    go->transform().SetEulerAngles({7.0f * i, 11.0f * i, 0});
    if (i % 2) {
      go->AddComponent<BoxCollider>()->size = Vec3(0.25f);
    } else {
      go->AddComponent<SphereCollider>()->radius = 0.12f;
    }
    go->AddComponent<Recorder>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 1.0f + i % 4;
    bodies.push_back(rb);
  }
  Runtime::RunSeconds(3.0);
  std::vector<unsigned char> bytes;
  auto put = [&](const void* p, std::size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), c, c + n);
  };
  for (Rigidbody* rb : bodies) {
    Vec3 p = rb->transform().position();
    Quat q = rb->transform().rotation();
    Vec3 v = rb->velocity();
    put(&p, sizeof p);
    put(&q, sizeof q);
    put(&v, sizeof v);
  }
  // The notifications are part of the result as well, so a change in their order alone makes two
  // runs differ.
  for (const auto& e : g_events) put(e.data(), e.size());
  return bytes;
}

TEST_F(PhysicsTest, SameSceneGivesTheSameBytesRunAfterRun) {
  const auto first = RunScene();
  const auto second = RunScene();
  // The list now holds the second run's events, as RunScene clears it first. The minimum makes
  // sure that the scene really had contacts to compare.
  EXPECT_GT(g_events.size(), 30u);
  // Must hold before the comparison below, which reads first.size() bytes from both buffers.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size()), 0);
}

}  // namespace
