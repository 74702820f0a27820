#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/input/swipe_gesture.hpp"

using namespace engine;
using com::kelvane::input::SwipeGesture;

namespace {
struct Swipe {
  int id;
  glm::vec3 direction;
  float speed;
};

class Swipes : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    gesture = World::Create("Swipe")->AddComponent<SwipeGesture>();
    gesture->isEnabled = true;
    c1 = gesture->OnSwipe.Connect([this](int id, glm::vec3 d, float s) { swipes.push_back({id, d, s}); });
    c2 = gesture->OnTouchStart.Connect([this](std::span<const glm::vec3>) { ++starts; });
    c3 = gesture->OnTouchMove.Connect([this](std::span<const glm::vec3>) { ++moves; });
    c4 = gesture->OnTouchEnd.Connect([this](std::span<const glm::vec3> p) { ends.push_back(p[0]); });
    Runtime::Step();  // past the first frame
  }
  void TearDown() override { Runtime::Reset(); }

  // Down, one move per frame, up.
  static void Drag(std::vector<Vec2> path) {
    input::FingerDown(1, path.front());
    Runtime::Step();
    for (std::size_t i = 1; i < path.size(); ++i) {
      input::FingerMove(1, path[i]);
      Runtime::Step();
    }
    input::FingerUp(1);
    Runtime::Step();
  }

  SwipeGesture* gesture = nullptr;
  Connection c1, c2, c3, c4;
  std::vector<Swipe> swipes;
  int starts = 0, moves = 0;
  std::vector<glm::vec3> ends;
};
}  // namespace

TEST_F(Swipes, ATouchGestureReportsStartMovesEndAndOneSwipe) {
  Drag({Vec2(100, 500), Vec2(130, 500), Vec2(160, 500), Vec2(190, 500)});
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(moves, 6);  // start and current in the first frame, one per move, the end frame's sample
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].id, 0);
  EXPECT_EQ(swipes[0].direction, glm::vec3(1, 0, 0));
  // 90 pixels over the 3 frames since the first sample.
  EXPECT_NEAR(swipes[0].speed, 90.0f * 60.0f / 3.0f, 0.5f);
  EXPECT_EQ(ends, (std::vector<glm::vec3>{glm::vec3(190, 500, 0)}));
  EXPECT_FALSE(gesture->touchStatuses[0]);
}

TEST_F(Swipes, DirectionAndSpeedReachBackTheAveragingWindow) {
  // 25 samples, one per frame, on a curve so each sample is distinct.
  auto at = [](int i) { return glm::vec3(i, i * i, 0); };
  gesture->isEnabled = false;  // fed directly
  gesture->SetInputStartVariables(0, at(0));
  for (int i = 1; i < 25; ++i) {
    Runtime::Step();
    gesture->SetInputCurrentVariables(0, at(i));
  }
  ASSERT_EQ(gesture->previousPositions.size(), 25u);
  EXPECT_EQ(*gesture->GetPreviousPosition(), at(15));
  const float elapsed = gesture->previousPositionsTimes[24] - gesture->previousPositionsTimes[14];
  EXPECT_NEAR(gesture->touchSpeeds[0], glm::distance(at(24), at(14)) / elapsed, 1e-2);
  const glm::vec3 release(40, 100, 0);
  gesture->SetInputEndVariables(0, release);
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_NEAR(glm::length(swipes[0].direction - glm::normalize(release - at(15))), 0.0f, 1e-5);
  EXPECT_TRUE(gesture->previousPositions.empty());
}

TEST_F(Swipes, DegenerateGesturesGiveNoSwipeOrZeroSpeed) {
  // Press and release in one place: a zero direction, never NaN; the first frame's two samples
  // share a time stamp, so the speed is 0.
  Drag({Vec2(300, 300)});
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].direction, glm::vec3(0.0f));
  EXPECT_EQ(swipes[0].speed, 0.0f);

  // An end the gesture never saw start: no swipe, the end is still reported.
  gesture->previousPositions.clear();
  gesture->previousPositionsTimes.clear();
  gesture->SetInputEndVariables(0, glm::vec3(5, 5, 0));
  EXPECT_EQ(swipes.size(), 1u);
  EXPECT_EQ(ends.size(), 2u);
  EXPECT_EQ(gesture->CalculateAveragedSpeed(), 0.0f);
  EXPECT_FALSE(gesture->GetPreviousPosition().has_value());

  // Ids outside the arrays are ignored.
  gesture->SetInputStartVariables(5, glm::vec3(1));
  gesture->SetInputEndVariables(-1, glm::vec3(1));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(Swipes, SpeedClampDisabledComponentCameraAndMouse) {
  gesture->clampSpeed = true;
  gesture->minSpeed = 100;
  gesture->maxSpeed = 2000;
  Drag({Vec2(0, 0), Vec2(400, 0), Vec2(800, 0)});
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].speed, 2000.0f);

  gesture->isEnabled = false;
  Drag({Vec2(0, 0), Vec2(50, 0)});
  EXPECT_EQ(swipes.size(), 1u);

  // World points one unit in front of a camera that maps 100 pixels to 1 unit.
  gesture->isEnabled = true;
  gesture->clampSpeed = false;
  gesture->referenceCamera = [](const glm::vec3& p) { return glm::vec3(p.x / 100, p.y / 100, p.z); };
  Drag({Vec2(100, 200), Vec2(100, 300)});
  EXPECT_EQ(ends.back(), glm::vec3(1, 3, 1));
  EXPECT_EQ(swipes.back().direction, glm::vec3(0, 1, 0));

  // The mouse path records no sample in the frame of the release.
  gesture->referenceCamera = nullptr;
  gesture->useMouseInput = true;
  const int before = moves;
  Drag({Vec2(0, 0), Vec2(0, 10)});
  EXPECT_EQ(moves - before, 3);
  EXPECT_EQ(swipes.back().direction, glm::vec3(0, 1, 0));
}
