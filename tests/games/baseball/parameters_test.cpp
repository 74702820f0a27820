// The catching game's counters under their setters' rules, the timer routine at a steady frame rate, the
// parabola the balls fly along, and the sound player.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/baseball/audio_player.hpp"
#include "games/baseball/game_parameters.hpp"
#include "games/baseball/parabola.hpp"
#include "tests/support/device_fixture.hpp"

namespace {

using namespace BaseballGame::GameParameters;
using BaseballGame::Geometry::Parabola3d;
using engine::Vec3;

// An empty component whose only use is to own the timer routine, which is started through a
// component.
class Owner : public engine::Component {};

TEST(BaseballCounters, SettersStoreWhatTheirRulesAllowAndAnnounceAsTheySay) {
  ScoreHolder score;
  int scoreEvents = 0;
  auto s = score.OnScoreUpdated.Connect([&](int) { ++scoreEvents; });
  // Twelve increments are asked for, but the counter stays at 10 once it gets there.
  for (int k = 0; k < 12; ++k) score.SetShotCounter(score.ShotCounter() + 1);
  EXPECT_EQ(score.ShotCounter(), 10);
  score.SetScore(4);
  score.SetScore(4);
  // Setting the same score again still raises the event, so listeners cannot take it as a sign of
  // change.
  EXPECT_EQ(scoreEvents, 2);

  struct Case {
    int set;
    int stored;
  };
  LifesHolder lifes;
  int lifeEvents = 0;
  auto l = lifes.OnLifeChange.Connect([&] { ++lifeEvents; });
  // The rows build on each other: 4 is refused, not cut down to 3, so the 0 stored before it
  // remains. The event is raised on all five calls, including those that leave the value as it
  // was.
  for (const Case c : {Case{3, 3}, Case{0, 0}, Case{-1, 0}, Case{4, 0}, Case{2, 2}}) {
    lifes.SetLifes(c.set);
    EXPECT_EQ(lifes.Lifes(), c.stored) << c.set;
  }
  EXPECT_EQ(lifeEvents, 5);

  InningsData innings;
  innings.roundsData.resize(2);
  std::vector<int> announced;
  auto i = innings.OnInningChange.Connect([&](int n) { announced.push_back(n); });
  // A number past the end of the list is stored and announced all the same. Only the lookup
  // notices, by returning null, so callers have to check for it.
  innings.SetInningNumber(5);
  EXPECT_EQ(innings.InningNumber(), 5);
  EXPECT_EQ(announced, std::vector<int>{5});
  EXPECT_EQ(innings.GetCurrentInningData(), nullptr);
  innings.SetInningNumber(1);
  // Numbers count from zero, and the result points into the list itself, not to a copy.
  EXPECT_EQ(innings.GetCurrentInningData(), &innings.roundsData[1]);
}

class BaseballTimer : public test_support::DeviceTest {
 protected:
  // The frame length outlives the runtime's reset.
  void TearDown() override {
    engine::time::SetFixedStep(1.0 / 60.0);
    DeviceTest::TearDown();
  }
};

TEST_F(BaseballTimer, OneSecondAtThirtyFramesASecondReportsFromZeroUpToOne) {
  engine::time::SetFixedStep(1.0 / 30.0);
  std::vector<float> progress;
  auto* owner = engine::World::Create("Timer")->AddComponent<Owner>();
  engine::Runtime::Step();
  auto handle = owner->StartRoutine(
      engine::RunSteps(BaseballGame::Helper::RoutineHelper::TimerRoutine(1.0f, [&](float p) { progress.push_back(p); })));
  int frames = 0;
  // The frame limit turns a routine that never ends into a failed check below instead of a test
  // that hangs.
  while (handle.Running() && frames < 100) {
    engine::Runtime::Step();
    ++frames;
  }
  // One second at 30 frames a second gives about 30 reports; the range leaves room for the first
  // report at zero and for rounding of the summed time. This has to be an ASSERT, because front
  // and back need a list that is not empty.
  ASSERT_GE(progress.size(), 30u);
  EXPECT_LE(progress.size(), 32u);
  EXPECT_NEAR(frames, 31, 1);
  EXPECT_EQ(progress.front(), 0.0f);
  EXPECT_LE(progress.back(), 1.0f);
  // The last report may fall short of 1 by about one frame, 1/30, so code that needs a final 1
  // cannot rely on the callback for it.
  EXPECT_GT(progress.back(), 0.95f);
}

TEST(BaseballParabola, ThroughItsApexAndStraightWhenItHasNoCurve) {
  const Parabola3d arc(Vec3(0, 0, 0), Vec3(2, 1, 0), Vec3(4, 0, 0));
  // The curve is fitted in a plane, with x as the distance along the chord: -0.25x² + x gives 1 at
  // x = 2 and 0 at x = 4. The projected point is the apex's foot on the chord.
  EXPECT_FLOAT_EQ(arc.parabola2D.a, -0.25f);
  EXPECT_FLOAT_EQ(arc.parabola2D.b, 1.0f);
  EXPECT_FLOAT_EQ(arc.parabola2D.c, 0.0f);
  EXPECT_EQ(arc.projectedPoint, Vec3(2, 0, 0));
  // The argument is a fraction of the chord from 0 to 1, not a distance: 0.5 means x = 2 here.
  const Vec3 apex = arc.GetPointAtLength(0.5f);
  EXPECT_NEAR(apex.x, 2.0f, 1e-5f);
  EXPECT_NEAR(apex.y, 1.0f, 1e-5f);
  EXPECT_EQ(arc.GetPointAtLength(1.0f), Vec3(4, 0, 0));

  struct Case {
    const char* name;
    Vec3 start, apex, end;
  };
  // Inputs with no usable curve. The first has a chord of no length; the next two put the apex
  // straight above an end, so one x would need two heights. The last has all three points on one
  // line.
  const Case flat[] = {
      {"start on end", Vec3(1, 0, 1), Vec3(1, 2, 1), Vec3(1, 0, 1)},
      {"apex's foot on the start", Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(4, 0, 0)},
      {"apex's foot on the end", Vec3(0, 0, 0), Vec3(4, 1, 0), Vec3(4, 0, 0)},
      {"apex on the chord", Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(4, 0, 0)},
  };
  for (const Case& c : flat) {
    const Parabola3d line(c.start, c.apex, c.end);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
      const Vec3 p = line.GetPointAtLength(t);
      // When start and end coincide this is the start itself for each t, so the result must be
      // that point and not a division by the zero length.
      const Vec3 chord = c.start + (c.end - c.start) * t;
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
      EXPECT_NEAR(glm::distance(p, chord), 0.0f, 1e-5f) << c.name << " at " << t;
    }
  }
}

class BaseballSounds : public test_support::DeviceTest {};

TEST_F(BaseballSounds, OneShotsInTheSameFrameBothPlayAndTheCrowdPlaysUntilStopped) {
  using BaseballGame::Audio::AudioType;
  engine::GameObject* go = engine::World::Create("Audio");
  auto* player = go->AddComponent<BaseballGame::Audio::AudioPlayer>();
  auto* crowd = go->AddComponent<engine::AudioSource>();
  player->backgroundAudioSource = crowd;
  // The one-shot sounds get a source of their own, on a child object, apart from the one that
  // plays the crowd.
  player->soundAudioSource = engine::World::Create("Sounds", go)->AddComponent<engine::AudioSource>();
  player->audioData = std::make_shared<BaseballGame::Audio::AudioData>();
  player->audioData->audioList = {{AudioType::CrowdBackground, std::make_shared<engine::AudioClip>("Crowd", 10.0)},
                                  {AudioType::HitBall, std::make_shared<engine::AudioClip>("Hit", 0.5)},
                                  {AudioType::CatchBall, std::make_shared<engine::AudioClip>("Catch", 0.5)}};
  player->PlaySound(AudioType::HitBall);
  player->PlaySound(AudioType::HitBall);
  player->PlaySound(AudioType::CatchBall);
  // Both hits are counted although they came in the same frame, so a second request neither
  // replaces the first nor is dropped.
  EXPECT_EQ(engine::audio::PlayCount("Hit"), 2);
  EXPECT_EQ(engine::audio::PlayCount("Catch"), 1);
  // A type without a clip plays nothing and is logged.
  player->PlaySound(AudioType::MissBall);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no clip of type 1"));
  player->PlayBackground();
  EXPECT_TRUE(crowd->isPlaying());
  // The source was given no clip here, so PlayBackground must have taken it from the list.
  EXPECT_EQ(crowd->clip->name(), "Crowd");
  player->StopBackground();
  EXPECT_FALSE(crowd->isPlaying());
}

}  // namespace
