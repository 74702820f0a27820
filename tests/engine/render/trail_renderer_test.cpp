// Trails: points laid while emitting and moving, dropped after their time, cleared at once, scaled widths.
#include <gtest/gtest.h>

#include "engine/render/trail_renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;
using engine::render::TrailRenderer;

namespace {

using TrailTest = test_support::DeviceTest;

// Moves the trail's object one unit along x per frame for `frames` frames.
void Fly(TrailRenderer* trail, int frames) {
  for (int i = 0; i < frames; ++i) {
    trail->transform().Translate({1, 0, 0});
    Runtime::Step();
  }
}

}  // namespace

TEST_F(TrailTest, PointsFollowTheObjectWhileEmittingAndLastTheirTime) {
  auto* trail = World::Create("Ball")->AddComponent<TrailRenderer>();
  trail->time = 0.09f;  // points of the last six frames
  Fly(trail, 4);
  ASSERT_EQ(trail->positionCount(), 4);
  EXPECT_EQ(trail->GetPosition(0), Vec3(1, 0, 0));
  EXPECT_EQ(trail->GetPosition(3), Vec3(4, 0, 0));
  Fly(trail, 20);
  EXPECT_EQ(trail->positionCount(), 6);
  EXPECT_EQ(trail->GetPosition(5), Vec3(24, 0, 0));
  EXPECT_EQ(trail->bounds().min().x, 19);

  // Standing still lays nothing new.
  Runtime::Steps(2);
  EXPECT_EQ(trail->positionCount(), 4);

  trail->emitting = false;
  Fly(trail, 10);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->emitting = true;
  Fly(trail, 3);
  EXPECT_EQ(trail->positionCount(), 3);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_EQ(trail->GetPosition(0), Vec3(0.0f));
}

TEST_F(TrailTest, TheWidthMultiplierScalesBothEnds) {
  auto* trail = World::Create("Ball")->AddComponent<TrailRenderer>();
  trail->startWidth = 0.2f;
  trail->endWidth = 0.0f;
  trail->widthMultiplier *= 1.5f;
  EXPECT_FLOAT_EQ(trail->WidthAt(1), 0.3f);
  EXPECT_FLOAT_EQ(trail->WidthAt(0), 0.0f);
  EXPECT_FLOAT_EQ(trail->WidthAt(0.5f), 0.15f);
}
