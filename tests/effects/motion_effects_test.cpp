// The small UI pieces and motion effects, stepped by the frame loop on a device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "effects/motion_effects.hpp"
#include "engine/camera.hpp"
#include "engine/render/animation_curve.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/animator_controller.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "screens/ui_pieces.hpp"
#include "tests/support/device_fixture.hpp"

namespace {

using com::kelvane::glowtide::Countdown3DUI;
using com::kelvane::glowtide::RotateAroundScreen;
using com::kelvane::glowtide::SineWobbler;
using com::kelvane::glowtide::TravelToViewer;

constexpr float kTwoPi = 6.2831855f;

class MotionEffectsTest : public test_support::DeviceTest {};

TEST_F(MotionEffectsTest, TheWobbleFadesLinearlyWithoutACurveAndStopsAfterItsTime) {
  // With no curve given, the envelope is 1 - t, where t is the share of the fade time already
  // spent.
  SineWobbler wobbler(1.0f, 0.5f, nullptr);
  EXPECT_FALSE(wobbler.isActive);
  wobbler.Start();
  ASSERT_TRUE(wobbler.isActive);
  int steps = 0;
  // The step limit ends the loop if the wobbler never switches itself off.
  while (wobbler.isActive && steps < 1000) {
    engine::Runtime::Step();
    // Taken after the step and before Update, so that both work from the same clock reading. A
    // quarter of the way through the fade, the expected value is 0.75 times the sine of the phase.
    const float t = (static_cast<float>(engine::time::Time()) - wobbler.startTime) / wobbler.fadeTime;
    wobbler.Update();
    EXPECT_NEAR(wobbler.currentvalue(), (1.0f - t) * std::sin(wobbler.sinValue), 1e-4f);
    EXPECT_GE(wobbler.sinValue, 0.0f);
    EXPECT_LT(wobbler.sinValue, kTwoPi);
    ++steps;
  }
  EXPECT_FALSE(wobbler.isActive);
  // Past its time the envelope is negative.
  EXPECT_GT(static_cast<float>(engine::time::Time()) - wobbler.startTime, wobbler.fadeTime);
  // The clock has not moved since the last Update, so this is the t of the step that ended the
  // wobble. That step still computed a value, which the loop checked against the same negative
  // envelope.
  const float t = (static_cast<float>(engine::time::Time()) - wobbler.startTime) / wobbler.fadeTime;
  EXPECT_LT(1.0f - t, 0.0f);
}

TEST_F(MotionEffectsTest, ANegativeIncrementStaysAboveMinusTwoPiAndStartRestartsThePhase) {
  // A constant curve tells the two envelopes apart: at t = 0 the linear fade would give 1, the
  // curve gives 0.5.
  const auto curve = engine::render::AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
  SineWobbler wobbler(10.0f, -2.0f, &curve);
  wobbler.Start();
  // No frame is run in this loop, so the clock stays at the start time and only the phase moves.
  // With a negative increment the phase wraps within the range from just above minus two pi up to
  // 0.
  for (int i = 0; i < 20; ++i) {
    wobbler.Update();
    EXPECT_LE(wobbler.sinValue, 0.0f);
    EXPECT_GT(wobbler.sinValue, -kTwoPi);
  }
  EXPECT_NEAR(wobbler.currentvalue(), 0.5f * std::sin(wobbler.sinValue), 1e-5f);
  // Moves the clock on, so that a start time left over from the first Start would differ from the
  // one expected below.
  engine::Runtime::RunSeconds(0.5);
  wobbler.Start();
  EXPECT_EQ(wobbler.sinValue, 0.0f);
  EXPECT_FLOAT_EQ(wobbler.startTime, static_cast<float>(engine::time::Time()));
  EXPECT_TRUE(wobbler.isActive);
}

TEST_F(MotionEffectsTest, TheCountdownBeepsOnEachOfItsThreeStepsThenRaisesItsEndAndSwitchesOff) {
  com::kelvane::glowtide::RegisterCountdownEvents();
  std::string error;
  // Three beep events one second apart, then the end event at 2.9, just inside the three-second
  // state.
  auto parsed = engine::render::AnimatorController::Parse("Countdown", R"(state Count 3
event Count 0.5 OnCountdownEvent
event Count 1.5 OnCountdownEvent
event Count 2.5 OnCountdownEvent
event Count 2.9 OnCountdownEnd
)",
                                                           error);
  ASSERT_TRUE(parsed) << error;
  engine::render::AddController(std::make_shared<const engine::render::AnimatorController>(std::move(*parsed)));
  engine::GameObject* go = engine::World::Create("Countdown");
  go->AddComponent<engine::render::Animator>()->controllerName = "Countdown";
  auto* countdown = go->AddComponent<Countdown3DUI>();
  int ends = 0;
  countdown->OnCountdownEndEvents.Subscribe([&ends] { ++ends; });

  // Two seconds take in the events at 0.5 and 1.5 but not the one at 2.5.
  engine::Runtime::RunSeconds(2.0);
  EXPECT_EQ(sink->Count("Countdown event"), 2);
  EXPECT_EQ(ends, 0);
  // Runs on to 3.5 seconds in all, past the last beep and the end event. The sink's count is a
  // running total, hence three below and not one.
  engine::Runtime::RunSeconds(1.5);
  EXPECT_EQ(sink->Count("Countdown event"), 3);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(MotionEffectsTest, AnUnderlineHasOneUnderscorePerCharacterAndKeepsLineBreaks) {
  struct Case {
    const char* text;
    const char* underline;
  };
  // Spaces count as characters too: the accented case has eight letters and a space, which makes
  // nine underscores, while its UTF-8 form is eleven bytes long.
  for (const Case& c : {Case{"", ""}, Case{"Play", "____"}, Case{"Two\nlines", "___\n_____"},
                        // Accented letters, a CJK word and an emoji: one underscore each, not one per byte.
                        Case{"Caf\u00e9 \u00fcber", "_________"}, Case{"\u65e5\u672c", "__"},
                        Case{"Go \U0001F600", "____"}}) {
    SCOPED_TRACE(c.text);
    engine::GameObject* parent = engine::World::Create("Panel");
    engine::GameObject* go = engine::World::Create("Label", parent);
    engine::ui::RectTransform::Ensure(*go).sizeDelta = engine::Vec2(200.0f, 40.0f);
    go->AddComponent<engine::ui::Text>()->text = c.text;
    go->AddComponent<Underline>();
    engine::Runtime::Step();
    ASSERT_EQ(parent->transform().children().size(), 2u);
    // The label is the panel's first child and the underline made from it the second.
    engine::GameObject& clone = parent->transform().children()[1]->gameObject();
    auto* line = clone.GetComponent<engine::ui::Text>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, c.underline);
    // A copy that kept the component would go on to underline itself.
    EXPECT_EQ(clone.GetComponent<Underline>(), nullptr);
    EXPECT_EQ(engine::ui::RectTransform::Ensure(clone).sizeDelta, engine::Vec2(200.0f, 40.0f));
    engine::World::DestroyImmediate(parent);
  }
}

TEST_F(MotionEffectsTest, TheSweepComesToRestWhenItsCurveReachesZero) {
  auto* sweep = engine::World::Create("Sweep")->AddComponent<RotateAroundScreen>();
  // The curve falls from 1 to 0 over the total time, so at 0.3 seconds it is still near 0.7 and
  // the object is visibly turned.
  sweep->spinSeed = engine::render::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  sweep->totalTime = 1.0f;
  engine::Runtime::RunSeconds(0.3);
  EXPECT_GT(glm::length(sweep->transform().localEulerAngles()), 0.01f);
  engine::Runtime::RunSeconds(1.0);
  const engine::Vec3 angles = sweep->transform().localEulerAngles();
  // Adding a full turn before taking the remainder lets -360, 0 and 360 all count as the rest
  // pose.
  EXPECT_NEAR(std::fmod(angles.x + 360.0f, 360.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(std::fmod(angles.y + 360.0f, 360.0f), 0.0f, 1e-3f);
}

TEST_F(MotionEffectsTest, TheFlightToTheViewerEndsInFrontOfTheCameraAndADirectOneNeverFinishes) {
  auto* cameraObject = engine::World::Create("Main Camera");
  cameraObject->tag = std::string(engine::kMainCameraTag);
  cameraObject->AddComponent<engine::Camera>();
  cameraObject->transform().localPosition = engine::Vec3(0.0f, 1.0f, -5.0f);

  for (auto type : {TravelToViewer::TravelTypes::WAVEY, TravelToViewer::TravelTypes::PROJECTILE}) {
    SCOPED_TRACE(static_cast<int>(type));
    engine::GameObject* go = engine::World::Create("Blimp");
    // Ten units in front of the camera, so ending half a unit from it shows that the flight
    // covered nearly the whole way.
    go->transform().localPosition = engine::Vec3(0.0f, 1.0f, 5.0f);
    auto* travel = go->AddComponent<TravelToViewer>();
    travel->travelType = type;
    travel->travelTime = 1.0f;
    travel->waves = 3;
    travel->AmplitudeX = 0.1f;
    // Half a second longer than the travel time, so the flight is over when it is checked.
    engine::Runtime::RunSeconds(1.5);
    EXPECT_TRUE(travel->_isFinished);
    EXPECT_NEAR(glm::length(go->transform().position() - cameraObject->transform().position()), 0.5f, 0.05f);
    engine::World::DestroyImmediate(go);
  }
  // Left at the origin where it was created, with its default travel time. The direct type neither
  // moves it nor marks it finished, even after twenty seconds.
  auto* direct = engine::World::Create("Still")->AddComponent<TravelToViewer>();
  direct->travelType = TravelToViewer::TravelTypes::DIRECT;
  engine::Runtime::RunSeconds(20.0);
  EXPECT_FALSE(direct->_isFinished);
  EXPECT_EQ(direct->transform().position(), engine::Vec3(0.0f));
}

}  // namespace
