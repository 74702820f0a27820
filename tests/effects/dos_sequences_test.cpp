// The day-of-show effect sequences on their shipped templates, placed at the anchor by a deep link through
// the content loader, or instantiated beside it where a case needs a pool size or forces set before the
// first frame: the basketball shower's shots, the slime badge's timeline and unlock, the slime shooter's
// plane, fans and end screen, the slime effects' take-over, the blob's sequence end and the video lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/application_data.hpp"
#include "effects/dos_sequences.hpp"
#include "engine/audio.hpp"
#include "engine/media/video_player.hpp"
#include "engine/physics/physics.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/basketball/ar_basketball.hpp"
#include "scenes/dos_effect_templates.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
namespace names = gt::dos_effect_names;
using ar_test::State;
using engine::Vec3;
using engine::World;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::string_view kWhoosh = "BASKETBALL_WHOOSH";

class DosSequences : public ar_test::ArScene {
 protected:
  void TearDown() override {
    engine::media::WaitForVideoDecoders();
    ArScene::TearDown();
  }
  // Frames with every video result due by their start delivered, so that a run is the same every time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::media::WaitForVideoDecoders();
      device->RunFrames(1);
    }
  }
  // Deep-links the content `id`, anchors it on the floor and waits for its effect `T` to be placed.
  template <typename T>
  T* Place(const std::string& id) {
    Lines({R"({"action":"state","data":{"id":")" + id + R"("}})", "@seconds 1.1"});
    EXPECT_EQ(Current(), State::GameInstructions);
    if (Controller()->previousAnchor() == nullptr) Tap({540, 960});
    for (int k = 0; k < 600; ++k) {
      if (T* placed = World::FindFirst<T>()) {
        device->RunFrames(1);  // its first frame
        return placed;
      }
      device->RunFrames(1);
    }
    ADD_FAILURE() << "nothing placed for " << id;
    return nullptr;
  }
  // The effect `T` of the template `name`, made beside the placed content and not yet started.
  template <typename T>
  static T* Make(std::string_view name) {
    engine::GameObject* root = engine::Templates::Instantiate(std::string(name));
    return root != nullptr ? root->GetComponentInChildren<T>(true) : nullptr;
  }
  bool Sent(const std::string& line) const { return out.str().find(line) != std::string::npos; }
  static std::string Track(const std::string& page, const std::string& params) {
    return R"({"action":"track","data":[")" + page + R"(",")" + params + R"("]})";
  }
  static std::string Interaction(const std::string& contentName) {
    return Track("RU Devo Interaction", R"({\"contentName\":\")" + contentName + R"(\"})");
  }
  // A locked record of the slime sticker, so that its unlock shows.
  static gt::BundleMetaRef SlimeStickerRecord() {
    auto meta = std::make_shared<gt::BundleMeta>();
    meta->id = "slimesticker";
    meta->locked = true;
    gt::ApplicationData::Shared().content.push_back(meta);
    return meta;
  }
};

// ---- basketball shower ----

TEST_F(DosSequences, TheShowerReportsAndShootsAtOnceThenEveryHalfSecondUntilDestroyed) {
  auto* shower = Place<BasketballStickerUnlock>("dos_bballunlock");
  ASSERT_NE(shower, nullptr);
  EXPECT_TRUE(Sent(Interaction("RUDevo_bballunlockdos")));
  EXPECT_FALSE(Sent(Interaction("RUDevo_dos_bballunlock"))) << "the effect reports itself, not the loader";
  EXPECT_EQ(shower->minForce, 0.5f);
  EXPECT_EQ(shower->maxForce, 8.5f);
  EXPECT_EQ(shower->shootInterval, 0.5f);
  EXPECT_FALSE(shower->ballTemplate->activeSelf());
  ASSERT_EQ(shower->_balls.size(), static_cast<std::size_t>(names::kShowerPoolSize));

  // The first ball left in the shower's first frame, the one just run.
  ASSERT_EQ(engine::audio::PlayCount(kWhoosh), 1);
  std::vector<double> shots = {0};
  int count = 1;
  const double first = engine::time::Time();
  for (int f = 0; f < 70; ++f) {
    Frames(1);
    if (engine::audio::PlayCount(kWhoosh) > count) {
      shots.push_back(engine::time::Time() - first);
      count = engine::audio::PlayCount(kWhoosh);
    }
  }
  ASSERT_GE(shots.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(shots[k], 0.5 * static_cast<double>(k), kFrame + 1e-9) << k;

  World::Destroy(&shower->gameObject());
  Frames(1);
  const int after = engine::audio::PlayCount(kWhoosh);
  Frames(60);
  EXPECT_EQ(engine::audio::PlayCount(kWhoosh), after);
}

TEST_F(DosSequences, AShotLeavesFromAroundTheEffectWithTheDrawnForce) {
  auto* shower = Make<BasketballStickerUnlock>(names::kShowerTemplate);
  ASSERT_NE(shower, nullptr);
  shower->minForce = shower->maxForce = 8.5f;
  shower->ballCount = 2;
  shower->transform().SetEulerAngles({0, 30, 0});
  shower->transform().SetPosition({0.4f, 1.0f, -2.0f});
  Frames(1);  // the first ball leaves at once
  const engine::random::Engine draws = engine::random::Generator();
  engine::random::Engine next = draws;
  const float r1 = engine::random::FloatFromBits(next(), -0.9f, 0.9f);
  const float r2 = engine::random::FloatFromBits(next(), -0.5f, 0.5f);
  const int whooshes = engine::audio::PlayCount(kWhoosh);

  shower->ShootBall();
  gt::ARBasketball* ball = shower->_balls[1].get();
  engine::Transform& e = shower->transform();
  const Vec3 expected = e.position() + r1 * e.right() + r2 * e.up();
  const Vec3 at = ball->transform().position();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], expected[i], 1e-4f) << i;
  const Vec3 v = ball->gameObject().GetComponent<engine::physics::Rigidbody>()->velocity();
  EXPECT_NEAR(v.y, 4.25f, 1e-4f);
  EXPECT_NEAR(glm::dot(v, e.forward()), -10.625f, 1e-4f);
  EXPECT_NEAR(glm::dot(v, e.right()), 0.0f, 1e-4f);
  EXPECT_EQ(ball->transform().localScale, Vec3(0.5f));
  EXPECT_EQ(ball->transform().parent(), &e);
  EXPECT_TRUE(ball->gameObject().activeSelf());
  EXPECT_EQ(engine::audio::PlayCount(kWhoosh), whooshes + 1);
  EXPECT_EQ(shower->_currentBall, 0) << "the pool wraps to its first ball";
}

TEST_F(DosSequences, APoolOfThreeReusesItsFirstBallOnTheFourthShot) {
  auto* shower = Make<BasketballStickerUnlock>(names::kShowerTemplate);
  ASSERT_NE(shower, nullptr);
  shower->ballCount = 3;
  std::vector<int> next;
  int count = engine::audio::PlayCount(kWhoosh);
  for (int f = 0; f < 100 && next.size() < 4; ++f) {
    Frames(1);
    if (engine::audio::PlayCount(kWhoosh) > count) {
      count = engine::audio::PlayCount(kWhoosh);
      next.push_back(shower->_currentBall);
      if (next.size() == 4) {
        // The ball just thrown again is back beside the effect; the others are on their way down.
        const Vec3 from = shower->transform().position();
        EXPECT_LT(glm::distance(shower->_balls[0]->transform().position(), from), 1.5f);
      }
    }
  }
  EXPECT_EQ(next, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(DosSequences, AnEmptyPoolShootsNothing) {
  auto* shower = Make<BasketballStickerUnlock>(names::kShowerTemplate);
  ASSERT_NE(shower, nullptr);
  shower->ballCount = 0;
  const int count = engine::audio::PlayCount(kWhoosh);
  Frames(90);
  EXPECT_EQ(engine::audio::PlayCount(kWhoosh), count);
  EXPECT_TRUE(shower->_balls.empty());
  EXPECT_TRUE(shower->keepShooting);
  EXPECT_FALSE(sink->Contains(engine::LogLevel::Error, "BasketballStickerUnlock"));
}

// ---- slime badge ----

TEST_F(DosSequences, TheBadgePlaysItsSoundAndVideoOnTheParticlesClockAndUnlocksTheSlimeSticker) {
  const gt::BundleMetaRef sticker = SlimeStickerRecord();
  auto* badge = Place<gt::BadgeSlimeEffect>("dos_slimeunlock");
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(Sent(Interaction("RUDevo_slimeunlockdos")));
  EXPECT_EQ(gt::BadgeSlimeEffect::Instance.get(), badge);
  engine::media::VideoPlayer* video = badge->videoPlayer.get();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->renderMode, engine::media::VideoRenderMode::CameraNearPlane);
  EXPECT_NE(video->targetCamera.get(), nullptr);
  EXPECT_EQ(video->clip, gt::AppVideoClips::Instance()->slimeBadgeVideo);

  std::vector<State> states;
  auto changes = com::kelvane::utils::StateMachine::OnStateChange.Connect([&](State s) { states.push_back(s); });
  double prepared = -1, sound = -1, played = -1, unlocked = -1, length = 0;
  int unlocks = 0;
  auto unlock = gt::ApplicationData::Shared().OnContentUnlocked.Connect([&](gt::BundleMetaRef m) {
    if (m == sticker) ++unlocks;
  });
  for (int f = 0; f < 600 && unlocked < 0; ++f) {
    Frames(1);
    const double now = engine::time::Time();
    if (prepared < 0 && badge->particles->isPlaying()) prepared = now;
    if (sound < 0 && badge->audioStarted) sound = now;
    if (played < 0 && video->isPlaying()) played = now, length = video->length();
    if (unlocked < 0 && unlocks > 0) unlocked = now;
  }
  ASSERT_GE(prepared, 0) << "the video never prepared";
  EXPECT_NEAR(sound - prepared, 0.5, 2 * kFrame);
  EXPECT_NEAR(played - prepared, 3.0, 2 * kFrame);
  ASSERT_GE(unlocked, 0);
  EXPECT_GT(length, 0.0);
  EXPECT_NEAR(unlocked - played, length, 3 * kFrame);
  // Played out, the video is stopped with its picture let go, so the main camera shows no still of it.
  EXPECT_FALSE(video->isPlaying());
  EXPECT_TRUE(video->texture().Empty());
  EXPECT_FALSE(sticker->locked);
  EXPECT_EQ(engine::audio::PlayCount(names::kBadgeSound), 1);
  Frames(200);
  EXPECT_EQ(unlocks, 1) << "the loop point is heard once";
  // Only the sticker-unlocked popup, hearing the unlock, changes the state; the badge itself does not.
  EXPECT_EQ(states, std::vector<State>{State::StickerUnlock});
}

// A badge video authored to loop is not cut at its end: it unlocks the sticker once and plays on.
TEST_F(DosSequences, ABadgeVideoAuthoredToLoopPlaysOnPastItsEnd) {
  const gt::BundleMetaRef sticker = SlimeStickerRecord();
  auto* badge = Place<gt::BadgeSlimeEffect>("dos_slimeunlock");
  ASSERT_NE(badge, nullptr);
  engine::media::VideoPlayer* video = badge->videoPlayer.get();
  ASSERT_NE(video, nullptr);
  video->isLooping = true;
  for (int f = 0; f < 900 && sticker->locked; ++f) Frames(1);
  ASSERT_FALSE(sticker->locked) << "the video never reached its end";
  Frames(30);
  EXPECT_TRUE(video->isPlaying());
  EXPECT_FALSE(video->texture().Empty());
}

// ---- slime shooter and the end screen ----

TEST_F(DosSequences, TheShooterHidesItsPlaneWhilePreparingFansOutAndEndsOnTheEndScreen) {
  auto* shooter = Place<SlimeShooter>("dos_slimeshooter");
  ASSERT_NE(shooter, nullptr);
  EXPECT_TRUE(Sent(Interaction("RUDevo_dos_slime")));
  engine::media::VideoPlayer* video = shooter->videoPlayer.get();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->clip, gt::AppVideoClips::Instance()->evergreenSlimeVideo);
  engine::Transform& plane = video->transform();
  EXPECT_EQ(plane.localPosition, SlimeShooter::kPreparingPosition);
  EXPECT_EQ(shooter->videoPlanePosition, Vec3(0, 0.55f, 0));
  for (const auto& fan : shooter->particleSystems) EXPECT_FALSE(fan->isPlaying());

  bool fansBeforeStart = false, fansOnStart = false;
  auto started = video->started.Connect([&](engine::media::VideoPlayer&) {
    for (const auto& fan : shooter->particleSystems) fansBeforeStart |= fan->isPlaying();
  });
  for (int f = 0; f < 600 && !video->isPlaying(); ++f) Frames(1);
  ASSERT_TRUE(video->isPlaying());
  Frames(2);
  fansOnStart = true;
  for (const auto& fan : shooter->particleSystems) fansOnStart &= fan->isPlaying();
  EXPECT_FALSE(fansBeforeStart);
  EXPECT_TRUE(fansOnStart);
  EXPECT_EQ(plane.localPosition, shooter->videoPlanePosition);
  // The facing particles look at the camera.
  engine::Transform& facing = shooter->particles->transform();
  const Vec3 toCamera = glm::normalize(
      com::kelvane::utils::ApplicationController::Instance()->cameraMain()->transform().position() - facing.position());
  EXPECT_GT(glm::dot(facing.forward(), toCamera), 0.999f);

  for (int f = 0; f < 600 && Current() != State::DayOfShowEnd; ++f) Frames(1);
  ASSERT_EQ(Current(), State::DayOfShowEnd);
  for (const auto& fan : shooter->particleSystems) EXPECT_FALSE(fan->isEmitting());
  Lines({"@seconds 1"});
  EXPECT_TRUE(Sent(Track("RU Devo Interaction", "{}")));
  const std::size_t before = HostActions().size();
  Lines({"@press DOSFeedButton", "@seconds 1"});
  const std::vector<std::string> actions = HostActions();
  ASSERT_GT(actions.size(), before);
  EXPECT_EQ(actions[before], "close");
  EXPECT_EQ(Current(), State::Iddle);
}

TEST_F(DosSequences, DestroyingTheShooterTakesItsPartsWithItAndFreesTheRegistration) {
  auto* shooter = Place<SlimeShooter>("dos_slimeshooter");
  ASSERT_NE(shooter, nullptr);
  engine::Weak<engine::GameObject> video = &shooter->videoPlayer->gameObject();
  engine::Weak<engine::GameObject> hemisphere = shooter->hemisphere;
  // Out of the placed content's tree, as a scene may author them.
  video->transform().SetParent(nullptr, true);
  hemisphere->transform().SetParent(nullptr, true);
  World::Destroy(&shooter->gameObject());
  Frames(2);
  EXPECT_FALSE(video);
  EXPECT_FALSE(hemisphere);
  EXPECT_FALSE(SlimeShooter::Instance);
}

// ---- the take-over of a slime effect placed again ----

TEST_F(DosSequences, ASlimeEffectPlacedAgainTakesOverFromTheRegisteredOne) {
  struct Case {
    std::string_view templateName;
    std::string_view warning;
  };
  for (const Case& c : {Case{names::kBadgeTemplate, "BadgeSlimeEffect already in scene"},
                        Case{names::kShooterTemplate, "SlimeShooter already in scene"}}) {
    SCOPED_TRACE(std::string(c.templateName));
    sink->Clear();
    const bool badge = c.templateName == names::kBadgeTemplate;
    auto registered = [&]() -> engine::Component* {
      return badge ? static_cast<engine::Component*>(gt::BadgeSlimeEffect::Instance.get())
                   : static_cast<engine::Component*>(SlimeShooter::Instance.get());
    };
    auto make = [&]() -> engine::Component* {
      return badge ? static_cast<engine::Component*>(Make<gt::BadgeSlimeEffect>(c.templateName))
                   : static_cast<engine::Component*>(Make<SlimeShooter>(c.templateName));
    };
    engine::Weak<engine::Component> first = make();
    Frames(1);
    ASSERT_EQ(registered(), first.get());
    engine::Weak<engine::Component> second = make();
    Frames(1);
    EXPECT_FALSE(first) << "the registered effect's object is destroyed";
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, c.warning));
    ASSERT_TRUE(second);
    EXPECT_EQ(registered(), second.get()) << "the predecessor's end leaves the newcomer registered";
    auto* video = badge ? static_cast<gt::BadgeSlimeEffect*>(second.get())->videoPlayer.get()
                        : static_cast<SlimeShooter*>(second.get())->videoPlayer.get();
    for (int f = 0; f < 120 && !video->isPrepared(); ++f) Frames(1);
    EXPECT_TRUE(video->isPrepared()) << "the newcomer plays";
    World::Destroy(&second->gameObject());
    Frames(1);
    EXPECT_EQ(registered(), nullptr);
  }
  // The shooter placed again through the loader still reaches the end of its sequence.
  auto* shooter = Place<SlimeShooter>("dos_slimeshooter");
  ASSERT_NE(shooter, nullptr);
  for (int f = 0; f < 600 && Current() != State::DayOfShowEnd; ++f) Frames(1);
  EXPECT_EQ(Current(), State::DayOfShowEnd);
}

// ---- the sequence end ----

TEST_F(DosSequences, TheBlobsClipEventRequestsTheEndStateBeforeUnlockingTheSlimeSticker) {
  // The sticker-unlocked popup asks for its state when it hears the unlock: it comes after the end's.
  const gt::BundleMetaRef sticker = SlimeStickerRecord();
  std::vector<State> states;
  auto changes = com::kelvane::utils::StateMachine::OnStateChange.Connect([&](State s) { states.push_back(s); });
  ASSERT_NE(Place<gt::BlobMethods>("dos_slimeblob"), nullptr);
  states.clear();
  Lines({"@seconds 2.5"});
  EXPECT_FALSE(sticker->locked);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[0], State::DayOfShowEnd);
  EXPECT_EQ(states[1], State::StickerUnlock);
}

TEST(AppVideoClipsLookup, TheBadgeIdGivesTheBadgeVideoAndEveryOtherTheEvergreenOne) {
  engine::Runtime::Reset();
  auto* clips = engine::World::Create("Clips")->AddComponent<gt::AppVideoClips>();
  clips->slimeBadgeVideo = std::make_shared<engine::media::VideoClip>();
  clips->evergreenSlimeVideo = std::make_shared<engine::media::VideoClip>();
  const struct {
    std::string id;
    bool badge;
  } cases[] = {{"BADGESLIME", true}, {"EGSLIME", false}, {"badgeslime", false}, {"ANOTHER", false}, {"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(clips->GetVideoClip(c.id), c.badge ? clips->slimeBadgeVideo : clips->evergreenSlimeVideo) << c.id;
  engine::Runtime::Reset();
}

}  // namespace
