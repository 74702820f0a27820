/*
 * Runs particle systems through the engine's frame steps and checks collisions, emission and the
 * play states. The collision tests fire one particle at a floor plane and read what HitLog
 * recorded or whether the particle survived. The emission test compares two systems with equal
 * seeds, then pauses, resumes and stops one. Expected counts and times follow from speed, rate and
 * lifetime, so changing a setting means working them out again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/particle_system.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine::render;

namespace {

// Serves on both sides of a hit. On the system's object it also fetches the events; on the floor
// there is no ParticleSystem, so just the other object is recorded.
struct HitLog : engine::Component, ParticleCollisionReceiver {
  std::vector<ParticleCollisionEvent> events;
  std::vector<engine::GameObject*> others;
  void OnParticleCollision(engine::GameObject& other) override {
    others.push_back(&other);
    std::vector<ParticleCollisionEvent> now;
    if (auto* system = gameObject().GetComponent<ParticleSystem>()) system->GetCollisionEvents(other, now);
    events.insert(events.end(), now.begin(), now.end());
  }
};

class ParticleSystemTest : public test_support::DeviceTest {
 protected:
  // A system 2 m above a floor plane, firing straight down at 5 m/s.
  ParticleSystem* DownwardSystem() {
    floor = engine::World::Create("Floor");
    auto* go = engine::World::Create("Spray");
    go->transform().localPosition = {0.5f, 2.0f, -1.0f};
    // A pitch of 90 degrees turns forward from +z to -y. With the shape off, the particle leaves
    // from the object's position, so it meets the floor at x 0.5, z -1 after 2 m / 5 m/s = 0.4 s.
    go->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* system = go->AddComponent<ParticleSystem>();
    system->main.playOnAwake = false;
    system->main.startSpeed = 5;
    system->shape.enabled = false;
    system->collision.enabled = true;
    system->collision.AddPlane(floor);
    return system;
  }
  engine::GameObject* floor = nullptr;
};

}  // namespace

TEST_F(ParticleSystemTest, AParticleHittingAPlaneReportsOneCollision) {
  ParticleSystem* system = DownwardSystem();
  ASSERT_LT(system->transform().forward().y, -0.99f);
  auto* log = system->gameObject().AddComponent<HitLog>();
  auto* floorLog = floor->AddComponent<HitLog>();
  system->Emit(1);
  engine::Runtime::RunSeconds(1.0);  // down for 0.4 s, bounced back up for the rest

  ASSERT_EQ(log->others.size(), 1u);
  EXPECT_EQ(log->others[0], floor);
  ASSERT_EQ(log->events.size(), 1u);
  const ParticleCollisionEvent& hit = log->events[0];
  EXPECT_NEAR(hit.intersection.x, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.intersection.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.intersection.z, -1.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
  // The event carries the velocity before the bounce, still pointing down.
  EXPECT_NEAR(hit.velocity.y, -5.0f, 1e-4f);
  EXPECT_EQ(hit.collider, floor);
  ASSERT_EQ(floorLog->others.size(), 1u);
  EXPECT_EQ(floorLog->others[0], &system->gameObject());
  ASSERT_EQ(system->particleCount(), 1);
  EXPECT_GT(system->WorldPosition(system->particles()[0]).y, 2.0f);  // bounced: 0.6 s up at 5 m/s from 0
}

TEST_F(ParticleSystemTest, LosingItsLifetimeAtAHitEndsTheParticleAndTheSystem) {
  ParticleSystem* system = DownwardSystem();
  // A loss of 1 takes the whole lifetime at the first hit, about 0.4 s in, so nothing is left to
  // bounce.
  system->collision.lifetimeLoss = 1;
  system->main.simulationSpace = SimulationSpace::World;
  system->Emit(1);
  EXPECT_FALSE(system->isStopped());
  engine::Runtime::RunSeconds(1.0);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_TRUE(system->isStopped());
}

TEST_F(ParticleSystemTest, EmissionIsSeededPerSystemAndFollowsRateBurstsAndLifetime) {
  auto make = [](const char* name) {
    auto* s = engine::World::Create(name)->AddComponent<ParticleSystem>();
    // The same seed must give the same random speeds between 1 and 3, so A and B are later
    // compared exactly, with no tolerance.
    s->randomSeed = 42;
    s->main.startSpeed = MinMax(1, 3);
    s->main.startLifetime = 1.5f;
    s->main.duration = 1;
    s->main.loop = false;
    s->main.gravityModifier = 1;
    s->emission.rateOverTime = 30;
    s->emission.bursts = {{0.0f, 5}};
    return s;
  };
  ParticleSystem* a = make("A");
  ParticleSystem* b = make("B");
  engine::Runtime::Step();  // Start plays them; the burst at 0 and the first share of the rate
  EXPECT_TRUE(a->isPlaying());
  // The burst alone: one step's share of 30 per second does not yet make a whole particle.
  EXPECT_EQ(a->particleCount(), 5);
  engine::Runtime::RunSeconds(1.0);
  EXPECT_FALSE(a->isEmitting());
  // Five from the burst and 30 from one second of rate. Emission ends there because duration is 1
  // and loop is off.
  EXPECT_NEAR(a->particleCount(), 5 + 30, 1);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  for (int i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
  }
  // The last particles appear about 1 s in and live 1.5 s, so they are gone by 2.5 s; the runs add
  // up to 2.6 s.
  engine::Runtime::RunSeconds(1.6);  // every particle has lived its 1.5 s
  EXPECT_TRUE(a->isStopped());

  b->Play();
  // Paused before any step has run, so not even the burst at time 0 comes out until Play is called
  // again.
  b->Pause();
  engine::Runtime::Steps(10);
  EXPECT_TRUE(b->isPaused());
  EXPECT_EQ(b->particleCount(), 0);
  b->Play();
  engine::Runtime::Step();
  EXPECT_GT(b->particleCount(), 0);
  b->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(b->isStopped());
}
