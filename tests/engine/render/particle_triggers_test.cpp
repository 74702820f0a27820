// Particle systems that take colliders as triggers: particles that reach a slime limit are stopped there.
#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;
using engine::render::ParticleSystem;

namespace {

using ParticleTriggers = test_support::DeviceTest;

// A system at the origin firing straight along +z at 10 m/s, particles living 2 s.
ParticleSystem* Spray() {
  auto* system = World::Create("Slime")->AddComponent<ParticleSystem>();
  system->main.playOnAwake = false;
  system->main.startSpeed = 10;
  system->main.startLifetime = 2;
  system->shape.enabled = false;
  system->emission.rateOverTime = 0;
  return system;
}

physics::BoxCollider* Limit(Vec3 at) {
  GameObject* go = World::Create("SlimeLimit");
  go->transform().localPosition = at;
  return go->AddComponent<physics::BoxCollider>();
}

}  // namespace

TEST_F(ParticleTriggers, ParticlesInsideATriggerColliderAreKilledAndOthersFlyOn) {
  ParticleSystem* system = Spray();
  physics::BoxCollider* near = Limit({0, 0, 5});
  system->trigger.enabled = true;
  system->trigger.SetCollider(0, near);
  EXPECT_EQ(system->trigger.colliderCount(), 1);
  EXPECT_EQ(system->trigger.GetCollider(0), near);
  system->Play();
  system->Emit(3);
  // 0.6 s: the particles reach z = 5, inside the limit, long before their lifetime ends.
  for (int i = 0; i < 6; ++i) system->Simulate(0.1);
  EXPECT_EQ(system->particleCount(), 0);

  // Not enabled, or the limit switched off: the particles pass.
  system->trigger.enabled = false;
  system->Emit(2);
  for (int i = 0; i < 6; ++i) system->Simulate(0.1);
  EXPECT_EQ(system->particleCount(), 2);
  system->Clear();
  system->trigger.enabled = true;
  near->SetEnabled(false);
  system->Emit(2);
  for (int i = 0; i < 6; ++i) system->Simulate(0.1);
  EXPECT_EQ(system->particleCount(), 2);
}

TEST_F(ParticleTriggers, CollidersTakeTheirIndicesAndOnlyCollidersAreTaken) {
  ParticleSystem* system = Spray();
  physics::BoxCollider* limit = Limit({0, 0, 5});
  system->trigger.SetCollider(2, limit);
  EXPECT_EQ(system->trigger.colliderCount(), 3);
  EXPECT_EQ(system->trigger.GetCollider(0), nullptr);
  EXPECT_EQ(system->trigger.GetCollider(2), limit);
  EXPECT_EQ(system->trigger.GetCollider(7), nullptr);
  system->trigger.SetCollider(0, system);
  EXPECT_EQ(system->trigger.GetCollider(0), nullptr);
}
