#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/log.hpp"
#include "framework/input/swipe_gesture.hpp"

namespace {

using com::kelvane::input::SwipeGesture;

struct Swipe {
  int id;
  glm::vec3 direction;
  float speed;
};

struct Fixture {
  SwipeGesture gesture;
  std::vector<Swipe> swipes;
  int ends = 0;
  engine::Connection swipeConnection =
      gesture.OnSwipe.Connect([this](int id, glm::vec3 d, float s) { swipes.push_back({id, d, s}); });
  engine::Connection endConnection = gesture.OnTouchEnd.Connect([this](std::span<const glm::vec3>) { ++ends; });
};

TEST(SwipeGesture, DirectionAndSpeedLookBackOverTheAveragingWindow) {
  Fixture f;
  // Samples 0..24 at x = i * i, one every 0.1 s (the start is sample 0).
  auto at = [](int i) { return glm::vec3(static_cast<float>(i * i), 0.0f, 0.0f); };
  f.gesture.SetInputStartVariables(0, at(0), 0.0f);
  for (int i = 1; i < 25; ++i) f.gesture.SetInputCurrentVariables(0, at(i), 0.1f * static_cast<float>(i));
  ASSERT_EQ(f.gesture.previousPositions().size(), 25u);
  EXPECT_EQ(*f.gesture.GetPreviousPosition(), at(15));
  // Speed from sample 14 to the newest, 24.
  EXPECT_NEAR(f.gesture.touchSpeeds()[0], (576.0f - 196.0f) / 1.0f, 1e-2f);

  f.gesture.SetInputEndVariables(0, glm::vec3(225.0f, 10.0f, 0.0f), 2.5f);
  ASSERT_EQ(f.swipes.size(), 1u);
  EXPECT_EQ(f.swipes[0].direction, glm::vec3(0.0f, 1.0f, 0.0f));  // from sample 15 to the release point
  EXPECT_FLOAT_EQ(f.swipes[0].speed, f.gesture.touchSpeeds()[0]);
  EXPECT_TRUE(f.gesture.previousPositions().empty());
  EXPECT_FALSE(f.gesture.touchStatuses()[0]);
}

TEST(SwipeGesture, TapInPlaceAndFirstFrameGiveZeroes) {
  Fixture f;
  f.gesture.SetInputStartVariables(0, {5, 5, 0}, 1.0f);
  f.gesture.SetInputCurrentVariables(0, {5, 5, 0}, 1.0f);  // same frame: no time between samples
  EXPECT_EQ(f.gesture.touchSpeeds()[0], 0.0f);
  f.gesture.SetInputEndVariables(0, {5, 5, 0}, 1.2f);
  ASSERT_EQ(f.swipes.size(), 1u);
  EXPECT_EQ(f.swipes[0].direction, glm::vec3(0.0f));
}

TEST(SwipeGesture, ClampedSpeed) {
  Fixture f;
  f.gesture.clampSpeed = true;
  f.gesture.minSpeed = 100.0f;
  f.gesture.maxSpeed = 2000.0f;
  f.gesture.SetInputStartVariables(0, {0, 0, 0}, 0.0f);
  f.gesture.SetInputCurrentVariables(0, {500, 0, 0}, 0.01f);
  EXPECT_FLOAT_EQ(f.gesture.touchSpeeds()[0], 2000.0f);
  f.gesture.SetInputCurrentVariables(0, {500.1f, 0, 0}, 10.0f);
  EXPECT_FLOAT_EQ(f.gesture.touchSpeeds()[0], 100.0f);
}

TEST(SwipeGesture, UnseenPressOrOddSettingsStayInBounds) {
  Fixture f;
  f.gesture.SetInputEndVariables(0, {1, 1, 0}, 1.0f);  // release without a press
  EXPECT_TRUE(f.swipes.empty());
  EXPECT_EQ(f.ends, 1);
  EXPECT_EQ(f.gesture.GetPreviousPosition(), std::nullopt);
  EXPECT_EQ(f.gesture.CalculateAveragedSpeed(1.0f), 0.0f);

  for (int averaging : {0, -3}) {
    f.gesture.averagingValue = averaging;
    f.gesture.SetInputStartVariables(0, {0, 0, 0}, 0.0f);
    f.gesture.SetInputCurrentVariables(0, {3, 4, 0}, 1.0f);
    EXPECT_EQ(*f.gesture.GetPreviousPosition(), glm::vec3(3, 4, 0));
    EXPECT_EQ(f.gesture.CalculateAveragedSpeed(1.0f), 0.0f);  // newest against itself
  }

  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  f.gesture.SetInputStartVariables(7, {0, 0, 0}, 0.0f);
  engine::log::SetSink(previous);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "touch id out of range[7]"));
}

TEST(SwipeGesture, ANewGestureIgnoresSamplesOfTheLastOne) {
  Fixture f;
  f.gesture.SetInputStartVariables(0, {0, 0, 0}, 0.0f);
  f.gesture.SetInputEndVariables(0, {0, 0, 0}, 0.1f);
  f.gesture.SetInputCurrentVariables(0, {-50, 0, 0}, 0.1f);  // touch screens sample in the frame of the end
  f.gesture.SetInputStartVariables(0, {0, 0, 0}, 1.0f);
  f.gesture.SetInputEndVariables(0, {0, 10, 0}, 1.5f);
  ASSERT_EQ(f.swipes.size(), 2u);
  EXPECT_EQ(f.swipes[1].direction, glm::vec3(0, 1, 0));
}

}  // namespace
