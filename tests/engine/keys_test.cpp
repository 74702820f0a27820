/*
 * Drives keys, touches and vibrations through the engine's input functions and checks what the
 * frame loop makes of them. Input is injected between frames, a step runs the next frame, and the
 * result is read either by a component inside its Update or by queries after the step. This state
 * is global to the process, so the fixture resets the runtime before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"

using namespace engine;
using input::KeyCode;

namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

// What a per-frame reader sees.
struct KeyReader : Component {
  // One entry per Update, so the index is the number of the frame since the component was added.
  std::vector<std::vector<KeyCode>> frames;
  std::vector<bool> pDown;
  void Update() override {
    frames.push_back(input::KeysDownThisFrame());
    pDown.push_back(input::GetKeyDown(KeyCode::P));
  }
};

}  // namespace

TEST_F(Keys, APressedKeyIsDownForTheNextFrameOnly) {
  auto* reader = World::Create("Reader")->AddComponent<KeyReader>();
  // Frame 0 passes with no input, so the presses below belong to frame 1 and frame 2 shows them
  // gone.
  Runtime::Step();
  input::PressKey(KeyCode::Alpha1);
  input::PressKey(KeyCode::P);
  EXPECT_FALSE(input::GetKeyDown(KeyCode::P));  // not before the frame
  Runtime::Steps(2);
  ASSERT_EQ(reader->frames.size(), 3u);
  EXPECT_EQ(reader->frames[1], (std::vector<KeyCode>{KeyCode::Alpha1, KeyCode::P}));
  EXPECT_TRUE(reader->frames[2].empty());
  EXPECT_EQ(reader->pDown, (std::vector<bool>{false, true, false}));
}

TEST_F(Keys, KeyNamesReadBothWays) {
  EXPECT_EQ(input::ParseKeyName("1"), KeyCode::Alpha1);
  EXPECT_EQ(input::ParseKeyName("p"), KeyCode::P);
  EXPECT_EQ(input::ParseKeyName("Space"), KeyCode::Space);
  // Matching is exact: "space" is refused although "Space" parses, and "PP" does not pass for its
  // first letter.
  for (const char* bad : {"", "F13", "PP", "!", "space"}) EXPECT_EQ(input::ParseKeyName(bad), std::nullopt) << bad;
  for (KeyCode k : {KeyCode::Alpha0, KeyCode::Alpha9, KeyCode::A, KeyCode::Z, KeyCode::Return, KeyCode::RightArrow})
    EXPECT_EQ(input::ParseKeyName(input::KeyName(k)), k);
}

TEST_F(Keys, ThePrimaryPointerFollowsTheFirstTouch) {
  input::FingerDown(1, Vec2(10, 20));
  Runtime::Step();
  EXPECT_TRUE(input::GetMouseButtonDown(0));
  EXPECT_TRUE(input::GetMouseButton(0));
  EXPECT_FALSE(input::GetMouseButtonDown(1));
  EXPECT_EQ(input::mousePosition(), Vec2(10, 20));
  input::FingerMove(1, Vec2(30, 40));
  Runtime::Step();
  EXPECT_FALSE(input::GetMouseButtonDown(0));
  EXPECT_TRUE(input::GetMouseButton(0));
  EXPECT_EQ(input::mousePosition(), Vec2(30, 40));
  // The release is an edge too: reported by one step and gone after the next.
  input::FingerUp(1);
  Runtime::Step();
  EXPECT_TRUE(input::GetMouseButtonUp(0));
  EXPECT_FALSE(input::GetMouseButton(0));
  Runtime::Step();
  EXPECT_FALSE(input::GetMouseButtonUp(0));
  EXPECT_EQ(input::mousePosition(), Vec2(30, 40));  // kept after the touch
}

TEST_F(Keys, VibrationsAreCountedUntilAReset) {
  input::Vibrate();
  input::Vibrate();
  EXPECT_EQ(input::VibrationCount(), 2);
  Runtime::Reset();
  EXPECT_EQ(input::VibrationCount(), 0);
}
