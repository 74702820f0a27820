// Particle decals and screen splats: the ring of 100 decals, a hit leaving a decal on the surface it hit,
// screen splats recycled after ten and the template pick's rounding.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/effect_names.hpp"
#include "effects/particle_decals.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/effects/effects_fixture.hpp"

namespace gt = com::kelvane::glowtide;
namespace names = gt::effect_names;
using namespace engine;

namespace {

// Each test starts from the world its base fixture sets up, and builds the pool only if it needs
// one.
class DecalsTest : public test_support::EffectsTest {
 protected:
  // Wires the pool to its display and turns off play on awake before the step, so the first frame
  // already runs with both settings in place. Call it before reading `display`.
  ParticleDecalPool* Pool() {
    GameObject* go = World::Create("DecalPool");
    auto* pool = go->AddComponent<ParticleDecalPool>();
    display = go->AddComponent<render::ParticleSystem>();
    display->main.playOnAwake = false;
    pool->splatterParticles = display;
    Runtime::Step();
    return pool;
  }
  // Null until Pool() has run; it is a plain pointer to a component of the pool's own object.
  render::ParticleSystem* display = nullptr;
};

// Makes a hit on an upward-facing surface. The x value doubles as a label, so a test can tell
// which hit ended up in which slot.
render::ParticleCollisionEvent HitAt(float x) {
  render::ParticleCollisionEvent e;
  e.intersection = Vec3(x, 0, 0);
  e.normal = Vec3(0, 1, 0);
  return e;
}

}  // namespace

TEST_F(DecalsTest, TheDecalRingKeepsAHundredAndReplacesTheOldest) {
  ParticleDecalPool* pool = Pool();
  // Hit i carries x = i, so the ring is exactly full and slot i can be recognised by its position.
  for (int i = 0; i < 100; ++i) pool->ParticleHit(HitAt(static_cast<float>(i)));
  EXPECT_EQ(display->particleCount(), 100);
  EXPECT_EQ(display->particles()[0].position.x, 0.0f);
  // The 101st hit has no free slot and wraps to slot 0, while slot 1 still holds x = 1.
  pool->ParticleHit(HitAt(1000));
  EXPECT_EQ(display->particleCount(), 100);
  EXPECT_EQ(pool->particleData[0].position.x, 1000.0f);
  EXPECT_EQ(display->particles()[0].position.x, 1000.0f);
  EXPECT_EQ(display->particles()[1].position.x, 1.0f);
  pool->ParticleHit(HitAt(1001));
  EXPECT_EQ(display->particles()[1].position.x, 1001.0f);
  // The index names the next slot to write: after 102 hits it is 102 - 100 = 2.
  EXPECT_EQ(pool->particleDecalDataIndex, 2);
  for (const ParticleDecalData& d : pool->particleData) {
    EXPECT_GE(d.size, pool->minSize);
    EXPECT_LE(d.size, pool->maxSize);
  }
}

TEST_F(DecalsTest, BeforeAnyHitTheDisplayShowsNothing) {
  ParticleDecalPool* pool = Pool();
  pool->ParticleHit(HitAt(3));
  int shown = 0;
  // With one hit made, slots not yet written may be among the particles but must have size zero,
  // so that they draw nothing.
  for (const render::Particle& p : display->particles()) shown += p.startSize > 0 ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

TEST_F(DecalsTest, ASprayedParticleThatHitsTheFloorLeavesADecalLyingFlatOnIt) {
  ParticleDecalPool* pool = Pool();
  GameObject* floor = World::Create("Floor");
  // The floor is raised off zero so that a decal left at the default height would fail the check.
  floor->transform().localPosition = Vec3(0, 0.5f, 0);
  GameObject* nozzle = World::Create("Nozzle");
  nozzle->transform().localPosition = Vec3(0.3f, 2, 0.2f);
  nozzle->transform().SetLocalEulerAngles(Vec3(90, 0, 0));  // straight down
  auto* spray = nozzle->AddComponent<render::ParticleSystem>();
  spray->main.playOnAwake = false;
  spray->main.simulationSpace = render::SimulationSpace::World;
  spray->main.startSpeed = 3;
  // Without a shape the particle leaves from the nozzle itself, so it should land at the nozzle's
  // x and z.
  spray->shape.enabled = false;
  // No particles come from the rate, which leaves Emit(1) as the source of the single expected
  // hit.
  spray->emission.rateOverTime = 0;
  spray->collision.enabled = true;
  spray->collision.AddPlane(floor);
  auto* feed = nozzle->AddComponent<SprayParticles>();
  feed->particleSystem = spray;
  feed->splatPool = pool;
  spray->Play();
  spray->Emit(1);
  // Falling from 2 to 0.5 at speed 3 takes about half a second, which these steps have to cover.
  Runtime::Steps(60);
  ASSERT_EQ(pool->particleDecalDataIndex, 1);
  const ParticleDecalData& decal = pool->particleData[0];
  EXPECT_NEAR(decal.position.y, 0.5f, 1e-4f);
  EXPECT_NEAR(decal.position.x, 0.3f, 1e-3f);
  EXPECT_NEAR(decal.position.z, 0.2f, 1e-3f);
  // Lying on the floor: the decal's facing axis is the floor's normal, whatever its spin.
  const Vec3 facing = QuatFromEuler(decal.rotation) * Vec3(0, 0, 1);
  // The absolute value accepts a decal facing either up or down along the normal.
  EXPECT_NEAR(std::abs(facing.y), 1.0f, 1e-4f);
  EXPECT_GE(decal.rotation.z, 0.0f);
  EXPECT_LE(decal.rotation.z, 360.0f);
  EXPECT_EQ(display->particles()[0].position, decal.position);
}

TEST_F(DecalsTest, ScreenSplatsFadeOnTheUnscaledClockAndTheEleventhRecyclesTheFirst) {
  GameObject* layer = World::Create("SplatLayer");
  auto* splats = layer->AddComponent<ScreenSplats>();
  splats->splatDecals = {std::string(names::kScreenSplatTemplate)};
  // With scaled time stopped, only a fade driven by unscaled time can finish.
  time::SetTimeScale(0);
  for (int i = 0; i < 10; ++i) splats->RandomSplat();
  ASSERT_EQ(splats->splats.size(), 10u);
  // A weak reference, so the test can later see that the object is gone without touching a
  // dangling pointer.
  const Weak<ui::Image> first = splats->splats.front();
  EXPECT_EQ(first->transform().parent(), &layer->transform());
  EXPECT_TRUE(first->gameObject().activeSelf());
  Runtime::Steps(std::lround(1.6 / time::FixedStep()));
  EXPECT_EQ(first->color.a, 0.0f);  // faded while the game stood still
  for (const auto& s : splats->splats) {
    // Where it shows: counted from the screen's lower-left corner.
    const Vec2 at = ui::RectTransform::Of(s->gameObject())->ScreenRect().center();
    const float w = screen::Width(), h = screen::Height();
    // Splats in the outer 15% of the width on either side may reach 40% of the height, the others
    // 20%. On a 1000 by 2000 screen, x = 100 allows y up to 800, but x = 500 only up to 400.
    const bool side = at.x <= 0.15f * w || at.x >= 0.85f * w;
    EXPECT_LE(at.y, (side ? 0.4f : 0.2f) * h);
    const float scale = s->transform().localScale.x;
    EXPECT_GE(scale, 0.5f);
    EXPECT_LE(scale, 1.3f);
  }
  splats->RandomSplat();
  EXPECT_EQ(splats->splats.size(), 10u);
  // The count is checked at once, but the first splat's end only after a frame has run.
  Runtime::Step();
  EXPECT_FALSE(first);
  // The time scale is shared state, so it is put back for whatever runs next.
  time::SetTimeScale(1);
}

TEST_F(DecalsTest, TheTemplatePickRoundsHalvesToTheEvenIndex) {
  struct Case {
    float drawn;
    int index;
  };
  // Ties separate this rule from rounding halves up, which would turn 0.5 into 1 and 2.5 into 3.
  // The values 0.51 and 2.49 lie just off a tie and go to the nearest index.
  for (const Case c : {Case{0.0f, 0}, Case{0.5f, 0}, Case{0.51f, 1}, Case{1.5f, 2}, Case{2.5f, 2}, Case{2.49f, 2},
                       Case{3.5f, 4}}) {
    SCOPED_TRACE(c.drawn);
    EXPECT_EQ(ScreenSplats::TemplateIndex(c.drawn), c.index);
  }
}
