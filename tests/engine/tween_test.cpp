/*
 * Tweens are started on objects or plain values, stepped by whole frames of 1/60 s, and checked
 * against the value they should have reached by then. Settings such as ease, delay, loops and
 * callbacks are chained onto the handle before the first Runtime::Step, since a tween begins to
 * move on the next frame. The handle, Kill by target and ActiveCount then show whether it is still
 * running. Callbacks write to locals of the test by reference, so no frame may run between the end
 * of a test and the reset in TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

using namespace engine;

namespace {
class Tweens : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  // A tween left running, such as the endless loop, still holds references to locals of the
  // finished test, so it has to be dropped before another frame runs.
  void TearDown() override { Runtime::Reset(); }
};
}  // namespace

TEST_F(Tweens, MovesFromCurrentToEndOverItsDurationAndCompletesOnce) {
  auto* go = World::Create("mover");
  int completions = 0;
  auto h = tween::LocalMove(go->transform(), Vec3(10, 0, 0), 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    ++completions;
  });
  // Starts on the next frame: 15 frames of 1/60 s are half of it.
  Runtime::Steps(15);
  EXPECT_NEAR(go->transform().localPosition.x, 5.0f, 1e-4);
  EXPECT_TRUE(h.IsActive());
  Runtime::Steps(15);
  // 0.5 s is 30 frames, and the compare is exact: the last frame must set the end value itself,
  // not a sum of steps that comes near it.
  EXPECT_EQ(go->transform().localPosition, Vec3(10, 0, 0));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.IsActive());
  Runtime::Steps(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  auto* go = World::Create("s");
  tween::LocalScale(go->transform(), 2.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
  Runtime::Steps(10);
  EXPECT_EQ(go->transform().localScale, Vec3(1.0f));
  go->transform().localScale = Vec3(0.0f);  // changed during the delay: the run starts from here
  // 5 frames finish the 15-frame delay and 15 are half of the run: from 0 to 2 that is 1.0. A
  // start value read at creation, 1, would give 1.5 here.
  Runtime::Steps(5 + 15);
  EXPECT_NEAR(go->transform().localScale.x, 1.0f, 1e-4);
  Runtime::Steps(15);
  EXPECT_EQ(go->transform().localScale, Vec3(2.0f));
}

TEST_F(Tweens, EaseShapesTheProgress) {
  float seen = -1;
  tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { seen = v; }).SetEase(Ease::InQuad);
  Runtime::Steps(30);
  EXPECT_NEAR(seen, 0.25f, 1e-4);
}

TEST_F(Tweens, PingPongLoopsGoThereAndBackAndInfiniteLoopsNeverComplete) {
  std::vector<float> at;
  bool done = false;
  // One loop is one way, 60 frames, so two loops last 120: frame 30 is at 0.5 going up, frame 90
  // at 0.5 going down, frame 120 at 0 and done.
  tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { at.push_back(v); })
      .SetEase(Ease::Linear)
      .SetLoops(2, tween::LoopType::PingPong)
      .OnComplete([&] { done = true; });
  Runtime::Steps(30);
  EXPECT_NEAR(at.back(), 0.5f, 1e-4);
  Runtime::Steps(60);
  EXPECT_NEAR(at.back(), 0.5f, 1e-4);  // on the way back
  EXPECT_FALSE(done);
  Runtime::Steps(30);
  EXPECT_EQ(at.back(), 0.0f);
  EXPECT_TRUE(done);

  int forever_done = 0;
  float restart = 0;
  auto h = tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { restart = v; })
               .SetEase(Ease::Linear)
               .SetLoops(-1)
               .OnComplete([&] { ++forever_done; });
  // 20 whole loops of 30 frames, then half of the next one.
  Runtime::Steps(600 + 15);
  EXPECT_NEAR(restart, 0.5f, 1e-3);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(forever_done, 0);
}

TEST_F(Tweens, KillByTargetStopsWithoutCompletingAndLeavesOthers) {
  auto* a = World::Create("a");
  auto* b = World::Create("b");
  int completions = 0;
  tween::LocalMove(a->transform(), Vec3(1, 0, 0), 1.0f).OnComplete([&] { ++completions; });
  tween::LocalScale(a->transform(), 3.0f, 1.0f).OnComplete([&] { ++completions; });
  // A timer moves no object, so SetTarget is what lets Kill find it through a; it is the third of
  // the three killed.
  tween::Timer(0.5f).SetTarget(*a).OnComplete([&] { ++completions; });
  auto other = tween::LocalMove(b->transform(), Vec3(1, 0, 0), 1.0f).OnComplete([&] { ++completions; });
  Runtime::Steps(10);
  const Vec3 frozen = a->transform().localPosition;
  EXPECT_TRUE(tween::IsTweening(*a));
  EXPECT_EQ(tween::Kill(*a), 3);
  EXPECT_FALSE(tween::IsTweening(*a));
  Runtime::Steps(60);
  EXPECT_EQ(a->transform().localPosition, frozen);
  EXPECT_EQ(b->transform().localPosition, Vec3(1, 0, 0));
  EXPECT_EQ(completions, 1);  // only b's
  EXPECT_FALSE(other.IsActive());

  // Killing with completion jumps to the end and runs the completion.
  auto h = tween::LocalMove(b->transform(), Vec3(5, 0, 0), 1.0f).OnComplete([&] { ++completions; });
  // No frame has run since this tween was made, so both the jump and the completion happen inside
  // Kill.
  h.Kill(true);
  EXPECT_EQ(b->transform().localPosition, Vec3(5, 0, 0));
  EXPECT_EQ(completions, 2);
}

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedEndsWithoutCompleting) {
  auto* go = World::Create("doomed");
  auto* group = World::Create("group")->AddComponent<ui::CanvasGroup>();
  int completions = 0;
  auto move = tween::LocalMove(go->transform(), Vec3(1, 0, 0), 0.5f).OnComplete([&] { ++completions; });
  auto fade = tween::Fade(*group, 0.0f, 0.5f).OnComplete([&] { ++completions; });
  // Value has no target of its own; SetTarget ties its life to go.
  auto tied = tween::Value(0.0f, 1.0f, 0.5f, [](float) {}).SetTarget(*go).OnComplete([&] { ++completions; });
  Runtime::Steps(5);
  World::DestroyImmediate(go);
  World::DestroyImmediate(group);
  // Read before another frame runs: the handles must turn inactive as soon as their targets are
  // gone.
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(tied.IsActive());
  Runtime::Steps(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(Tweens, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  float scaled = 0, unscaled = 0;
  int scaled_calls = 0, unscaled_calls = 0;
  tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
  tween::DelayedCall(0.25f, [&] { ++scaled_calls; });
  tween::DelayedCall(0.25f, [&] { ++unscaled_calls; }, true);
  Runtime::Steps(6);
  time::SetTimeScale(0);
  const float held = scaled;
  Runtime::Steps(60);
  EXPECT_EQ(scaled, held);
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_EQ(scaled_calls, 0);
  EXPECT_EQ(unscaled_calls, 1);
  time::SetTimeScale(1);
  Runtime::Steps(30);
  EXPECT_EQ(scaled, 1.0f);
  EXPECT_EQ(scaled_calls, 1);
}

TEST_F(Tweens, ZeroLengthTweensJumpToTheEndOnTheirFirstFrame) {
  auto* go = World::Create("z");
  bool done = false;
  tween::LocalScale(go->transform(), 0.5f, 0.0f).OnComplete([&] { done = true; });
  // OnComplete is attached after the tween is made, so completing at creation would miss it.
  EXPECT_FALSE(done);
  Runtime::Step();
  EXPECT_EQ(go->transform().localScale, Vec3(0.5f));
  EXPECT_TRUE(done);
}

TEST_F(Tweens, ValueKindsRotationAndRectPropertiesReachTheirEnds) {
  int integer = -1;
  Color colour;
  Vec2 v2;
  int updates = 0;
  tween::ValueInt(0, 10, 0.5f, [&](int v) { integer = v; }).SetEase(Ease::Linear);
  tween::Value(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 0.5f, [&](Color c) { colour = c; });
  tween::Value(Vec2(0), Vec2(2, 4), 0.5f, [&](Vec2 v) { v2 = v; }).OnUpdate([&] { ++updates; });
  auto* go = World::Create("r");
  tween::Rotate(go->transform(), Vec3(0, 90, 0), 0.5f);
  auto* rt = World::Create("rect")->AddComponent<ui::RectTransform>();
  tween::AnchorPosY(*rt, 50.0f, 0.5f);
  tween::SizeDelta(*rt, Vec2(10, 20), 0.5f);
  Runtime::Steps(8);
  // 8 of 30 frames put the linear value near 2.7, strictly between its ends.
  EXPECT_GT(integer, 0);
  EXPECT_LT(integer, 10);
  Runtime::Steps(30);
  EXPECT_EQ(integer, 10);
  EXPECT_EQ(colour, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(v2, Vec2(2, 4));
  // 38 frames have run, but updates stop with the tween after its 30.
  EXPECT_EQ(updates, 30);
  EXPECT_NEAR(go->transform().eulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(rt->anchoredPosition(), Vec2(0, 50));
  EXPECT_EQ(rt->sizeDelta, Vec2(10, 20));
}

TEST_F(Tweens, CallbacksMayStartAndKillTweensAndResetClearsAll) {
  auto* go = World::Create("chain");
  std::vector<int> order;
  tween::Handle second;
  tween::Timer(0.1f).OnComplete([&] {
    order.push_back(1);
    second = tween::Timer(0.1f).OnComplete([&] { order.push_back(2); });
    // Runs inside a completion callback, at about frame 6, and ends the move long before frame 60
    // could add 99. The new timer has no target, so it lives on.
    tween::Kill(*go);
  });
  tween::LocalMove(go->transform(), Vec3(1, 0, 0), 1.0f).OnComplete([&] { order.push_back(99); });
  Runtime::Steps(60);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  auto pending = tween::Timer(1.0f);
  Runtime::Reset();
  EXPECT_FALSE(pending.IsActive());
  EXPECT_EQ(tween::ActiveCount(), 0);
}
