/*
 * Checks that the audio manager turns a sound id into the right clip and plays it as a one-shot on
 * its own source. The fixture places a manager with a source and a clip for each id, and the tests
 * then read the global play log to see what was heard. A capturing log sink separates the failures
 * that are meant to be silent from the one that must be reported. The runtime is reset around each
 * test, since the manager instance and the play log are shared state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/audio/audio_manager.hpp"

using com::kelvane::glowtide::AudioManager;
using namespace engine;

namespace {
std::shared_ptr<AudioClip> Clip(const std::string& name) { return std::make_shared<AudioClip>(name, 0.5); }

// The manager as a scene places it: its own source and every clip assigned, each named after its id.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    sink = std::make_shared<CaptureSink>();
    log::SetSink(sink);
    GameObject* go = World::Create("AudioManager");
    source = go->AddComponent<AudioSource>();
    placed = go->AddComponent<AudioManager>();
    placed->audioSource = source;
    // ClipFor gives the address of the field behind an id, so writing through it fills the manager
    // without naming the fields. The list must hold known ids only, because the result is
    // dereferenced unchecked.
    for (const char* id : kIds) *placed->ClipFor(id) = Clip(std::string("clip_") + id);
    // Cleared last, so a test that expects an empty log is not disturbed by lines written while
    // the scene was built.
    sink->Clear();
  }
  void TearDown() override {
    Runtime::Reset();
    log::SetSink(nullptr);
  }
  static constexpr const char* kIds[] = {
      "BUTTON_PRESS", "BUTTON_RELEASE", "DOS_NOTIFICATION", "SCREEN_TRANSITION", "STICKER_UNLOCKED",
      "BASKETBALL_CROWD", "BASKETBALL_BOUNCE", "BASKETBALL_THUD", "BASKETBALL_BUZZER", "BASKETBALL_CATAPULT",
      "BASKETBALL_FIRE", "BASKETBALL_LIGHTNING", "BASKETBALL_GAME_OVER", "BASKETBALL_GAME_START",
      "BASKETBALL_NET_SWISH", "BASKETBALL_RIM_BOUNCE", "BASKETBALL_SCOREBOARD", "BASKETBALL_WHOOSH",
      "PLACE_STICKER", "REMOVE_STICKER", "SINGLE_SPLAT_001", "SINGLE_SPLAT_002", "SINGLE_SPLAT_003",
      "SINGLE_SPLAT_004"};
  std::shared_ptr<CaptureSink> sink;
  AudioSource* source = nullptr;
  AudioManager* placed = nullptr;
};
}  // namespace

TEST_F(AudioManagerTest, EachIdPlaysItsOwnClipField) {
  struct Case {
    const char* id;
    // The fields are named directly here, because SetUp fills them through ClipFor and a wrong
    // mapping there would go unnoticed if the test used it as well.
    AudioManager::Clip AudioManager::*field;
  };
  const Case cases[] = {
      {"BUTTON_PRESS", &AudioManager::buttonPress},
      {"DOS_NOTIFICATION", &AudioManager::dosNotification},
      {"BASKETBALL_RIM_BOUNCE", &AudioManager::basketballRimBounce},
      {"PLACE_STICKER", &AudioManager::placeSticker},
      {"SINGLE_SPLAT_004", &AudioManager::singleSplat004},
  };
  ASSERT_EQ(AudioManager::Instance(), placed);
  for (const Case& c : cases) {
    // Emptied for each case, so that entry 0 is the play just requested.
    audio::ClearPlayLog();
    placed->*c.field = Clip(std::string("field_") + c.id);
    AudioManager::Instance()->PlayOneShot(c.id);
    ASSERT_EQ(audio::PlayLog().size(), 1u) << c.id;
    EXPECT_EQ(audio::PlayLog()[0].clip, std::string("field_") + c.id);
    EXPECT_TRUE(audio::PlayLog()[0].oneShot);
    EXPECT_EQ(audio::PlayLog()[0].source, "AudioManager");
  }
  // All 24 ids are distinct fields.
  std::set<AudioManager::Clip*> fields;
  // A set drops duplicates: two ids sharing one field would leave 23 entries, and an unknown id
  // would add a null.
  for (const char* id : kIds) fields.insert(placed->ClipFor(id));
  EXPECT_EQ(fields.size(), 24u);
  EXPECT_EQ(fields.count(nullptr), 0u);
}

TEST_F(AudioManagerTest, ShortcutsPlayTheirIds) {
  placed->ButtonClick();
  placed->DOSNotification();
  placed->ScreenTransition();
  placed->StickerUnlock();
  EXPECT_EQ(audio::PlayedClips(), (std::vector<std::string>{"clip_BUTTON_PRESS", "clip_DOS_NOTIFICATION",
                                                             "clip_SCREEN_TRANSITION", "clip_STICKER_UNLOCKED"}));
}

TEST_F(AudioManagerTest, SoundsInOneFrameOverlap) {
  placed->PlayOneShot("BUTTON_PRESS");
  placed->PlayOneShot("BUTTON_RELEASE");
  // No frame runs between the two calls, and both voices are alive, so the second sound does not
  // cut off the first.
  EXPECT_EQ(source->VoiceCount(), 2);
  EXPECT_EQ(audio::PlayLog()[0].frame, audio::PlayLog()[1].frame);
}

TEST_F(AudioManagerTest, UnknownIdsAndUnassignedClipsAreSilent) {
  // A known id whose clip is missing. The loop adds the wrong case, a trailing space, an empty id
  // and a number past the last splat; ids are matched exactly, and none of these writes to the
  // log.
  placed->stickerUnlocked = nullptr;
  for (const char* id : {"button_press", "BUTTON_PRESS ", "", "STICKER_UNLOCKED", "SINGLE_SPLAT_005"})
    placed->PlayOneShot(id);
  EXPECT_TRUE(audio::PlayLog().empty());
  EXPECT_TRUE(sink->Lines().empty());
}

TEST_F(AudioManagerTest, MissingSourceIsLoggedNotCrashed) {
  // Only the source component is destroyed, so the manager still has its clip but nothing to play
  // it on. Unlike a missing clip, this is logged as an error with the id.
  World::DestroyImmediate(source);
  placed->PlayOneShot("BUTTON_PRESS");
  EXPECT_TRUE(audio::PlayLog().empty());
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "BUTTON_PRESS"));
}

TEST_F(AudioManagerTest, ManagerCreatedOnFirstUseIsSilent) {
  Runtime::Reset();  // a fresh process: no manager in the scene
  AudioManager* created = AudioManager::Instance();
  // The new manager has no clips assigned, so its calls do nothing. The fixture's own pointers
  // belong to the world that was just reset and must not be used here.
  ASSERT_NE(created, nullptr);
  created->ButtonClick();
  created->RandomSplat();
  EXPECT_TRUE(audio::PlayLog().empty());
}

TEST_F(AudioManagerTest, RandomSplatDrawsEveryOneOfTheFour) {
  std::set<std::string> heard;
  // With four equally likely clips, the chance that a given one is missing after 200 draws is 0.75
  // to the power of 200, about 1e-25, so the random draw does not make this test flaky.
  for (int i = 0; i < 200; ++i) placed->RandomSplat();
  for (const auto& name : audio::PlayedClips()) heard.insert(name);
  EXPECT_EQ(heard, (std::set<std::string>{"clip_SINGLE_SPLAT_001", "clip_SINGLE_SPLAT_002", "clip_SINGLE_SPLAT_003",
                                          "clip_SINGLE_SPLAT_004"}));
}
