/*
 * Presses a button with a simulated finger and checks its scale, its sounds and above all when the
 * click is announced. A press shrinks the button and cancels a waiting click; a release springs it
 * back and starts a 0.3 s wait, after which OnClickFinished fires. The fixture counts clicks and
 * notes their frames, so the wait can be checked to the frame. The sound player is a global hook,
 * replaced by a recorder for the tests and put back afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/button_sounds.hpp"
#include "engine/audio.hpp"
#include "framework/audio/audio_manager.hpp"

using namespace engine;
using namespace com::kelvane::animation;

namespace {
const Vec2 kCentre(540, 960);

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    previous_ = SetButtonSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
    auto* canvas = World::Create("Canvas")->AddComponent<ui::Canvas>();
    World::Create("EventSystem")->AddComponent<ui::EventSystem>();
    auto* go = World::Create("Close", &canvas->gameObject());
    // The image with its size gives the finger something to hit, 100 units to each side of the
    // centre.
    go->AddComponent<ui::Image>()->rectTransform().sizeDelta = Vec2(200, 200);
    button = go->AddComponent<ButtonAnimator>();
    connection = button->OnClickFinished.Connect([this] {
      ++clicks;
      click_frames.push_back(time::FrameCount());
    });
  }
  void TearDown() override {
    // The recorder holds a pointer to this fixture, so it has to be taken out before the fixture
    // is gone.
    SetButtonSoundPlayer(previous_);
    Runtime::Reset();
  }

  static void Down(Vec2 at = kCentre) {
    input::FingerDown(1, at);
    // Input is handled during a frame, so Down and Up each use up one step. A frame count read
    // after Up is therefore the frame in which the release was handled.
    Runtime::Step();
  }
  static void Up() {
    input::FingerUp(1);
    Runtime::Step();
  }
  float Scale() const { return button->transform().localScale.x; }

  ButtonAnimator* button = nullptr;
  Connection connection;
  std::vector<std::string> sounds;
  int clicks = 0;
  std::vector<long> click_frames;

 private:
  ButtonSoundPlayer previous_;
};
}  // namespace

TEST_F(Buttons, PressShrinksReleaseSpringsBackAndClicksOnce0_3sLater) {
  Down();
  EXPECT_EQ(sounds, (std::vector<std::string>{"BUTTON_PRESS"}));
  Runtime::Steps(12);
  EXPECT_FLOAT_EQ(Scale(), 0.95f);
  Up();
  const long released = time::FrameCount();
  EXPECT_EQ(sounds, (std::vector<std::string>{"BUTTON_PRESS", "BUTTON_RELEASE"}));
  // 0.3 s is 18 frames: none of the first 17 may click, and the next one must. The 30 frames that
  // follow show that the click is not repeated.
  Runtime::Steps(17);
  EXPECT_EQ(clicks, 0);
  Runtime::Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(click_frames.back() - released, 18);  // 0.3 s of frames
  Runtime::Steps(30);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(Buttons, ADoubleTapGivesOneClickAfterTheSecondRelease) {
  Down();
  Up();
  Runtime::Steps(10);
  Down();  // within the 0.3 s: the first click is cancelled
  Up();
  const long second = time::FrameCount();
  Runtime::Steps(60);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(click_frames.back() - second, 18);

  // A press alone during the wait cancels the pending click too.
  Down();
  Up();
  Runtime::Steps(5);
  Down();
  // The finger stays down for a full second, so there is no new release to start another wait and
  // the count stays at one.
  Runtime::Steps(60);
  EXPECT_EQ(clicks, 1);
  Up();
}

TEST_F(Buttons, ADragOffTheButtonStillClicksOnRelease) {
  Down();
  // The point (10, 10) is far outside the button, which covers 440 to 640 across and 860 to 1060
  // up. The release still counts for the button that was pressed.
  input::FingerMove(1, Vec2(10, 10));
  Runtime::Step();
  Up();
  Runtime::Steps(18);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, NotOkIgnoresTheReleaseAndKeepsThePressedScale) {
  Down();
  Runtime::Steps(12);
  // Switched off between press and release: the release then brings no sound, no spring back and
  // no click, and the button stays at 0.95.
  button->isOK = false;
  Up();
  Runtime::Steps(40);
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(Scale(), 0.95f);
  EXPECT_EQ(sounds, (std::vector<std::string>{"BUTTON_PRESS"}));
  Down();
  Up();
  Runtime::Steps(40);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, TheClickWaitsWhileTimeIsStoppedAndIsLostWhenDeactivated) {
  Down();
  // Stopped before the release, so none of the wait has passed when time resumes and all 18 frames
  // are still due.
  time::SetTimeScale(0);
  Up();
  Runtime::Steps(60);
  EXPECT_EQ(clicks, 0);
  time::SetTimeScale(1);
  Runtime::Steps(18);
  EXPECT_EQ(clicks, 1);

  Down();
  Up();
  Runtime::Steps(5);
  button->gameObject().SetActive(false);
  // Switching the object back on at once does not revive the wait.
  button->gameObject().SetActive(true);
  Runtime::Steps(40);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, DisablingOnlyTheAnimatorKeepsAPendingClickDestroyingTheObjectLosesIt) {
  Down();
  Up();
  const long released = time::FrameCount();
  Runtime::Steps(5);
  // Disabling the component alone leaves the wait running, and the click arrives on its usual
  // frame.
  button->SetEnabled(false);
  Runtime::Steps(40);
  ASSERT_EQ(clicks, 1);
  EXPECT_EQ(click_frames.back() - released, 18);

  button->SetEnabled(true);
  Down();
  Up();
  Runtime::Steps(5);
  World::DestroyImmediate(&button->gameObject());
  Runtime::Steps(40);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, AMissingOrFailingSoundPlayerOnlySilencesTheFeedback) {
  // Neither a missing player nor one that throws may stop the click. The recorder is out from the
  // first press on, which is why its list stays empty.
  SetButtonSoundPlayer(nullptr);
  Down();
  Up();
  Runtime::Steps(18);
  EXPECT_EQ(clicks, 1);
  SetButtonSoundPlayer([](const std::string&) { throw std::runtime_error("no audio source"); });
  Down();
  Up();
  Runtime::Steps(18);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(sounds.empty());
}

// Runs without the fixture, so the default player is in place. That relies on the fixture having
// put it back after its own tests. The manager needs a source and a clip before anything can be
// heard.
TEST(ButtonSounds, GoToTheAppSoundPlayerByDefault) {
  Runtime::Reset();
  auto* audio = com::kelvane::glowtide::AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  audio->audioSource = audio->gameObject().AddComponent<AudioSource>();
  audio->buttonPress = std::make_shared<AudioClip>("press", 0.2);
  PlayButtonSound(kButtonPressSound);
  EXPECT_EQ(audio::PlayCount("press"), 1);
  World::DestroyImmediate(&audio->gameObject());
  PlayButtonSound(kButtonPressSound);  // the player's type is gone: silent
  EXPECT_EQ(audio::PlayCount("press"), 1);
  Runtime::Reset();
}
