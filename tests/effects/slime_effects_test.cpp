// The gold shower and the green badge as their templates place them: the streams' tube meshes, the end of
// the shower after 11 s of scaled time, the blob's flight and splat, the splat layers and the lighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/effect_names.hpp"
#include "effects/gold_slime_shooter.hpp"
#include "effects/green_slime_badge.hpp"
#include "effects/slime_splats.hpp"
#include "effects/slime_stream.hpp"
#include "engine/audio.hpp"
#include "engine/render/lighting.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/effects/effects_fixture.hpp"

namespace gt = com::kelvane::glowtide;
namespace names = gt::effect_names;
using namespace engine;
using State = com::kelvane::utils::State;

namespace {

// Places the gold shower and the green badge from their templates, steps the engine by fixed
// frames and reads the state at chosen moments of their animations. The shower's shooter passes
// animated values on to its streams, which build tube meshes and remove themselves when their
// drawn range closes; the badge runs its stream, then the blob, then the splat layers. Times add
// up from one check to the next, so moving a step shifts the checks after it. Weak references are
// used where a stream is expected to vanish during the test. The parameterized tests at the end
// measure a stamped splat's proportions on several screen sizes.
class SlimeEffectsTest : public test_support::EffectsTest {};

// Converts seconds to whole fixed steps, rounding to the nearest so that a quotient that lands
// just under a whole number doesn't lose a frame.
int Frames(double seconds) { return static_cast<int>(std::lround(seconds / time::FixedStep())); }

// One NaN or infinite coordinate fails the whole list; an empty list passes, which is why the
// vertex count is checked separately.
bool Finite(const std::vector<Vec3>& points) {
  for (const Vec3& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

}  // namespace

TEST_F(SlimeEffectsTest, EveryGoldStreamDrawsThirtyRingsOfSixAlongItsFallingArc) {
  GameObject* shower = Templates::Instantiate(std::string(names::kGoldShowerTemplate));
  Runtime::Steps(2);
  auto* shooter = shower->GetComponent<gt::GoldSlimeShooter>();
  ASSERT_EQ(shooter->spoutPositions.size(), 4u);
  for (auto& weak : shooter->spoutPositions) {
    gt::GoldSprayPath* stream = weak.get();
    ASSERT_NE(stream, nullptr);
    const render::Mesh& mesh = *stream->generatedMesh->mesh;
    // 30 rings of 6 vertices make 180. The 29 gaps between rings hold 6 quads each, at 6 indices a
    // quad: 29 × 6 × 6 = 1044.
    EXPECT_EQ(mesh.vertexCount(), 180);
    EXPECT_EQ(mesh.triangles.size(), 1044u);
    EXPECT_EQ(mesh.uv.size(), 180u);
    EXPECT_TRUE(Finite(mesh.vertices));
    // Knot i hangs 0.03 × i² below the spout and spread ÷ pointCount × i along −z.
    EXPECT_FLOAT_EQ(stream->pathPoints[9].y, -0.03f * 81);
    EXPECT_FLOAT_EQ(stream->pathPoints[9].z, -stream->spread / 10 * 9);
    // The first ring's six vertices sit around the first knot, radius × the profile's start.
    const float radius = glm::distance(mesh.vertices[0], stream->pathPoints[0]);
    EXPECT_GT(radius, 0.0f);
    // The profile is read at 0 because the first ring sits at the stream's start; the 0.02 leaves
    // a little room above the nominal radius.
    EXPECT_LE(radius, stream->maxRadius * stream->jetProfile.Evaluate(0) + 0.02f);
  }
}

TEST_F(SlimeEffectsTest, AGoldStreamGoesOnceItsDrawnRangeHasReachedOrPassedItsStart) {
  struct Case {
    float ratio, start;
    bool gone;
  };
  // Equality counts as closed, and 0.5001 against 0.5 shows that the smallest opening tested keeps
  // the stream alive.
  for (const Case c : {Case{0.5f, 0.5f, true}, Case{0.4999f, 0.5f, true}, Case{0.2f, 0.7f, true},
                       Case{0.5001f, 0.5f, false}}) {
    SCOPED_TRACE(testing::Message() << c.ratio << " from " << c.start);
    GameObject* go = World::Create("Stream");
    go->AddComponent<render::MeshFilter>();
    auto* stream = go->AddComponent<gt::GoldSprayPath>();
    stream->pathRatio = c.ratio;
    stream->pathStartPos = c.start;
    // The weak reference is what makes the check possible: the stream may destroy its object
    // during the step, after which the raw pointer must not be used.
    const Weak<GameObject> alive(go);
    Runtime::Step();
    EXPECT_EQ(!alive, c.gone);
    // Only the surviving case is destroyed here, since the others have already removed themselves.
    // The step that follows lets the removal finish before the next row.
    if (alive) World::Destroy(go);
    Runtime::Step();
  }
}

TEST_F(SlimeEffectsTest, TheGoldShowerEndsTheShowDaySequenceAfterElevenSecondsOfScaledTime) {
  // At half speed the same scaled time takes twice the frames: 10.9 / 0.5 = 21.8 s of steps. A
  // shower that counted unscaled time would end too early in the second round.
  for (const float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    states->ChangeState(State::DayOfShowStarted);
    Runtime::Step();
    time::SetTimeScale(scale);
    GameObject* shower = Templates::Instantiate(std::string(names::kGoldShowerTemplate));
    auto* shooter = shower->GetComponent<gt::GoldSlimeShooter>();
    // The log is cleared before the first step, so the count of 1 below covers this round's shower
    // alone.
    audio::ClearPlayLog();
    Runtime::Steps(Frames(10.9 / scale));
    EXPECT_FALSE(shooter->ended);
    EXPECT_EQ(states->currentState(), State::DayOfShowStarted);
    EXPECT_TRUE(shooter->audioSource->isPlaying());
    EXPECT_EQ(audio::PlayCount(names::kShowerSound), 1);
    // This brings the scaled time to 11.1 s, just past the end, whereas the checks above were made
    // at 10.9 s, just before it.
    Runtime::Steps(Frames(0.2 / scale));
    EXPECT_TRUE(shooter->ended);
    EXPECT_EQ(states->currentState(), State::DayOfShowEnd);
    EXPECT_FALSE(shooter->audioSource->isPlaying());
    // The streams' particles went with the streams, or stopped with the shower.
    for (auto& p : shooter->spoutParticles) EXPECT_TRUE(!p || !p->isEmitting());
    // It ends once: the state stays put while the shower stays in place.
    states->ChangeState(State::DayOfShow);
    // The state was moved on by hand, so a shower that ended again in these frames would push it
    // back to DayOfShowEnd.
    Runtime::Steps(30);
    EXPECT_EQ(states->currentState(), State::DayOfShow);
    World::Destroy(shower);
    Runtime::Step();
    time::SetTimeScale(1);
  }
}

// How far the drawn tube reaches from its spout: the farthest ring vertex.
float TubeReach(const gt::SlimeStream& stream) {
  // Vertices are measured from the mesh's own origin, which serves as the spout. A mesh without
  // vertices gives 0.
  float reach = 0;
  for (const Vec3& v : stream.generatedMesh->mesh->vertices) reach = std::max(reach, glm::length(v));
  return reach;
}

TEST_F(SlimeEffectsTest, TheGoldStreamsGrowAndEndAsTheShowersAnimationDrawsThem) {
  GameObject* shower = Templates::Instantiate(std::string(names::kGoldShowerTemplate));
  auto* shooter = shower->GetComponent<gt::GoldSlimeShooter>();
  // Held weakly because this stream removes itself before the test is over, and the last checks
  // ask whether it has gone.
  const Weak<gt::GoldSprayPath> stream = shooter->spoutPositions.front();
  struct Case {
    double at;  // seconds since the shower began
    float ratio, start, strength;
  };
  // Grown over 1.5 s, at full length until 9.5 s, then the tail runs out after the head by 10.5 s.
  double now = 0;
  float grownReach = 0;
  // The strength column is close to ratio minus start: at 10 s the head is at 1 and the tail at
  // 0.5, which leaves 0.5. At 0.75 s, halfway through the growth, the ratio is 0.51.
  for (const Case c : {Case{0.75, 0.51f, 0, 0.5f}, Case{1.5, 1, 0, 1}, Case{5, 1, 0, 1}, Case{10, 1, 0.5f, 0.5f},
                       Case{10.4, 1, 0.9f, 0.1f}}) {
    SCOPED_TRACE(c.at);
    // Case times are absolute, so only the difference is stepped: the third row runs 5 - 1.5 = 3.5
    // s.
    Runtime::Steps(Frames(c.at - now));
    now = c.at;
    ASSERT_TRUE(stream);
    // The shooter hands its animated values on in its own step, a frame behind the animation.
    EXPECT_NEAR(stream->pathRatio, c.ratio, 0.02f);
    EXPECT_NEAR(stream->pathStartPos, c.start, 0.02f);
    EXPECT_NEAR(shooter->sprayStrength, c.strength, 0.02f);
    EXPECT_NEAR(shooter->audioSource->volume, c.ratio, 0.02f);
    // The reach at half growth is kept as the yardstick for the full stream at 5 s, which must
    // reach at least 1.3 times as far.
    if (c.at == 0.75) grownReach = TubeReach(*stream);
    if (c.at == 5) {
      EXPECT_GT(TubeReach(*stream), grownReach * 1.3f);
    }
  }
  // Now at 10.6 s, the tail has caught up with the head and the streams are gone, yet the shower
  // itself runs on to 11 s, so ended must still be false.
  Runtime::Steps(Frames(0.2));
  EXPECT_FALSE(stream);
  EXPECT_FALSE(shooter->ended);
  for (auto& s : shooter->spoutPositions) EXPECT_FALSE(s);
  EXPECT_FALSE(sink->Contains("has nothing to set"));
}

TEST_F(SlimeEffectsTest, TheGreenStreamGrowsAndEndsBeforeTheBlobFlies) {
  GameObject* badgeObject = Templates::Instantiate(std::string(names::kGreenBadgeTemplate));
  const Weak<gt::GreenSlimePath> stream = badgeObject->GetComponentInChildren<gt::GreenSlimePath>();
  Runtime::Steps(Frames(0.5));
  ASSERT_TRUE(stream);
  EXPECT_NEAR(stream->pathRatio, 0.51f, 0.02f);
  // This makes 7.2 s in total: the head is fully out and the tail already 0.7 along. The next 0.4
  // s closes the range, still before the blob is moved to the screen.
  Runtime::Steps(Frames(6.7));
  ASSERT_TRUE(stream);
  EXPECT_NEAR(stream->pathRatio, 1, 1e-4f);
  EXPECT_NEAR(stream->pathStartPos, 0.7f, 0.02f);
  Runtime::Steps(Frames(0.4));
  EXPECT_FALSE(stream);
  EXPECT_FALSE(badgeObject->GetComponent<gt::GreenSlimeBadge>()->movedToScreen);
  EXPECT_FALSE(sink->Contains("has nothing to set"));
}

TEST_F(SlimeEffectsTest, TheShowerLightsTheSceneWhileItLivesAndPutsTheLightBack) {
  const Vec3 before = lightObject->transform().position();
  GameObject* shower = Templates::Instantiate(std::string(names::kGoldShowerTemplate));
  auto* shooter = shower->GetComponent<gt::GoldSlimeShooter>();
  Runtime::Step();
  EXPECT_EQ(lightObject->transform().position(), Vec3(0, 3, 0));
  // The expected angle takes the same trip through a quaternion and back. A pitch above 90 degrees
  // can come back as a different but equal set of angles, so comparing with 102.37 directly could
  // fail.
  EXPECT_NEAR(lightObject->transform().eulerAngles().x, EulerFromQuat(QuatFromEuler({102.37f, 0, 0})).x, 1e-3f);
  EXPECT_EQ(render::RenderSettings::skybox, shooter->skyboxMaterial);
  EXPECT_EQ(render::RenderSettings::sun.get(), light);
  EXPECT_EQ(render::GetClearFlags(*Camera::main()), render::CameraClearFlags::Depth);
  EXPECT_EQ(shooter->reflectionProbe->renderCount(), 1);
  // Portrait: the landscape layer is off.
  EXPECT_FALSE(shooter->landscapeSplats->activeSelf());
  EXPECT_TRUE(shooter->normalSplats->activeSelf());
  World::Destroy(shower);
  Runtime::Step();
  EXPECT_EQ(lightObject->transform().position(), before);
  EXPECT_EQ(render::RenderSettings::skybox, nullptr);
  EXPECT_EQ(render::RenderSettings::sun.get(), nullptr);
  // The count has reached 2 after one placing and one removal, so a light change that updated the
  // environment more often would show here.
  EXPECT_EQ(render::EnvironmentUpdateCount(), 2);
}

TEST_F(SlimeEffectsTest, TheGreenBlobFliesAtTheViewerAndSplatsOnTheScreen) {
  GameObject* badgeObject = Templates::Instantiate(std::string(names::kGreenBadgeTemplate));
  auto* badge = badgeObject->GetComponent<gt::GreenSlimeBadge>();
  Runtime::Step();
  EXPECT_TRUE(sink->Contains("INITIALISING SKYBOX PARTS"));
  GameObject& blob = badge->blobAnimation->gameObject();
  EXPECT_FALSE(blob.activeSelf());
  Runtime::Steps(Frames(7.6));
  EXPECT_FALSE(blob.activeSelf());
  // The blob appears between about 7.6 s and 7.75 s. At that point it has been moved to the screen
  // but its splat has not started; 0.3 s later it has arrived and splatted.
  Runtime::Steps(Frames(0.15));
  EXPECT_TRUE(blob.activeSelf());
  EXPECT_TRUE(badge->movedToScreen);
  EXPECT_FALSE(badge->startedAnim);
  Runtime::Steps(Frames(0.3));
  EXPECT_TRUE(badge->startedAnim);
  EXPECT_TRUE(badge->blobAnimation->GetCurrentAnimatorStateInfo(0).IsName("SplatAnim"));
  EXPECT_NEAR(glm::distance(blob.transform().position(), badge->blobEndPosition->transform().position()), 0.0f,
              1e-4f);
  // The portrait layer stamped its splats from its animation's events.
  Runtime::Steps(Frames(1));
  auto* layer = badge->normalSplats->GetComponentInChildren<GreenSlimeSplats>(true);
  ASSERT_NE(layer, nullptr);
  // Eight entries were stamped by the animation alone, as the test never calls AddNextSplat
  // itself.
  EXPECT_EQ(layer->curItem, 8);
  EXPECT_FALSE(badge->wideSplats->activeSelf());
  World::Destroy(badgeObject);
  Runtime::Step();
  EXPECT_TRUE(sink->Contains("DESTROYING LIGHT SETTINGS"));
}

TEST_F(SlimeEffectsTest, TheGreenStreamStopsItsParticlesAndRemovesOnlyItselfWhenItsRangeCloses) {
  GameObject* badgeObject = Templates::Instantiate(std::string(names::kGreenBadgeTemplate));
  Runtime::Step();
  auto* stream = badgeObject->GetComponentInChildren<gt::GreenSlimePath>();
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->spoutParticles->isPlaying());
  EXPECT_EQ(stream->generatedMesh->mesh->vertexCount(), 180);
  GameObject& streamObject = stream->gameObject();
  // Setting the start beyond the ratio closes the range by hand, so the stream's end can be tested
  // without playing the animation up to it.
  stream->pathRatio = 0.2f;
  stream->pathStartPos = 0.3f;
  Runtime::Step();
  // Only the component goes. Its object stays, because the particle system below it still has to
  // be found and seen to have stopped emitting.
  EXPECT_EQ(streamObject.GetComponent<gt::GreenSlimePath>(), nullptr);
  EXPECT_FALSE(streamObject.IsDestroyed());
  EXPECT_FALSE(streamObject.GetComponentInChildren<render::ParticleSystem>()->isEmitting());
}

// Layers stamp only what their entries and textures name; anything past them logs and leaves the layer.
TEST_F(SlimeEffectsTest, SplatLayersIgnoreEntriesAndTexturesPastWhatWasAuthored) {
  GameObject* badgeObject = Templates::Instantiate(std::string(names::kGreenBadgeTemplate));
  Runtime::Step();
  auto* green = badgeObject->GetComponentInChildren<GreenSlimeSplats>(true);
  // Eight calls use up the authored entries. The pixels are copied afterwards, so any later stamp,
  // even a partial one, would show as a difference.
  for (int i = 0; i < 8; ++i) green->AddNextSplat();
  const auto stamped = green->renderTexture->pixels;
  green->AddNextSplat();
  EXPECT_EQ(green->curItem, 8);
  EXPECT_TRUE(sink->Contains(LogLevel::Warning, "nothing added"));
  // Drop textures are numbered from 4 on, so 4 plus their count is the first id past the end. The
  // expected message names id 6, which means two drop textures, ids 4 and 5.
  green->AddSplat(100, 100, 4 + static_cast<int>(green->dropTextures.size()));
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "no splat texture for id 6"));
  green->AddSplat(100, 100, -1);
  EXPECT_EQ(green->renderTexture->pixels, stamped);

  GameObject* shower = Templates::Instantiate(std::string(names::kGoldShowerTemplate));
  Runtime::Step();
  auto* gold = shower->GetComponentInChildren<gt::GoldSlimeSplats>();
  ASSERT_NE(gold, nullptr);
  while (gold->curItem < static_cast<int>(gold->splatPositions.size())) gold->AddNextSplat();
  const auto full = gold->renderTexture->pixels;
  gold->AddNextSplat();
  EXPECT_EQ(gold->renderTexture->pixels, full);
  // The renderer's alpha map is a copy of what the layer holds.
  const auto map = gold->goldSlimeSplatsMesh->sharedMaterial()->GetTexture("_AlphaMap");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->pixels, full);
}

namespace {

// The size of what a texture shows (alpha over half), in its pixels.
Vec2 OpaqueExtent(const image::Texture& t) {
  // The bounds start inverted, so the first opaque pixel sets all four. A single one at x = 5
  // gives left = right = 5 and a width of 1, while right staying at -1 marks a texture with
  // nothing opaque.
  int left = t.width, right = -1, bottom = t.height, top = -1;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4 + 3] > 127) {
        left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
      }
  return right < 0 ? Vec2(0.0f) : Vec2(static_cast<float>(right - left + 1), static_cast<float>(top - bottom + 1));
}

struct SplatScreen {
  int width, height;
};
// GoogleTest finds this overload by argument lookup and prints a failing parameter as, for
// example, 1080x1920 instead of raw bytes.
void PrintTo(const SplatScreen& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// Adds a screen size as parameter to the slime fixture and one shared check for both effects. The
// layer type is a template argument because the gold and green layers are separate classes used
// here through the same members.
class SplatShapes : public SlimeEffectsTest, public ::testing::WithParamInterface<SplatScreen> {
 protected:
  // One splat stamped in the middle of the layer the effect shows on this screen: on the screen, where its
  // layer is spread, it is as wide against its height as its picture.
  template <typename Layer>
  void ExpectRoundOnTheScreen(std::string_view effect, float x, float y) {
    SCOPED_TRACE(std::string(effect));
    GameObject* root = Templates::Instantiate(std::string(effect));
    Runtime::Step();
    Layer* shown = nullptr;
    // An effect has one layer for upright and one for wide screens; the one active in the
    // hierarchy is the one the viewer sees at this size.
    for (Layer* layer : World::FindAll<Layer>())
      if (layer->gameObject().activeInHierarchy()) shown = layer;
    ASSERT_NE(shown, nullptr);
    // Cleared first, because a splat stamped earlier would widen the measured extent beyond the
    // one stamped next.
    shown->ResetTexture();
    shown->AddSplat(x, y, 0);
    const image::Texture& stamped = *shown->renderTexture;
    const Vec2 drawn = OpaqueExtent(stamped);
    const Vec2 picture = OpaqueExtent(*shown->splatTextures[0]);
    ASSERT_GT(drawn.y, 0.0f);
    const Rect onScreen = ui::RectTransform::Of(shown->gameObject())->ScreenRect();
    EXPECT_NEAR(onScreen.width, static_cast<float>(screen::Width()), 1.0f) << "the layer spreads over the screen";
    EXPECT_NEAR(onScreen.height, static_cast<float>(screen::Height()), 1.0f);
    // Texels are scaled to screen pixels on each axis separately. A splat 100 texels wide in a
    // layer 1000 wide that is spread over 2000 pixels comes to 200.
    const float across = drawn.x * onScreen.width / static_cast<float>(stamped.width);
    const float high = drawn.y * onScreen.height / static_cast<float>(stamped.height);
    // Comparing with the picture's own ratio, not with 1, allows for splat pictures that aren't
    // exactly round.
    EXPECT_NEAR(across / high, picture.x / picture.y, 0.04f) << "drawn " << across << " x " << high;
    World::Destroy(root);
    Runtime::Step();
  }
};

TEST_P(SplatShapes, AStampedSplatShowsAsRoundAsItsPictureOnTheScreen) {
  // The size must be set before the effects are placed, since the layer that is shown depends on
  // it.
  screen::SetSize(GetParam().width, GetParam().height);
  // The middle of the upright 1080 x 1920 frame the layers' positions are given in.
  ExpectRoundOnTheScreen<GreenSlimeSplats>(names::kGreenBadgeTemplate, 540.0f, 960.0f);
  ExpectRoundOnTheScreen<gt::GoldSlimeSplats>(names::kGoldShowerTemplate, 540.0f, 960.0f);
}

// Upright and wide screens of different proportions are mixed on purpose: a stamp corrected for
// only one aspect ratio would pass there and fail on the others.
INSTANTIATE_TEST_SUITE_P(Screens, SplatShapes,
                         ::testing::Values(SplatScreen{1080, 1920}, SplatScreen{1920, 1080}, SplatScreen{1080, 2340},
                                           SplatScreen{2340, 1080}, SplatScreen{1200, 1600}, SplatScreen{1440, 1080}),
                         [](const auto& info) {
                           // GoogleTest wants test names made of letters and digits, so the sizes
                           // are joined with an x.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
