/*
 * Tests the animator from its text definitions through to the events and curves it applies to
 * components. Fixtures parse a controller, register it by name and put an animator naming it on an
 * object; tests then advance it through the frame loop or directly with Advance. Event methods and
 * animated fields are found through registrations made before the tests run. Further tests cover
 * malformed definitions, controllers that come with a bundle, and the curve type by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bundles.hpp"
#include "engine/render/animation_curve.hpp"
#include "engine/render/animator.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine::render;

namespace {

// State lengths and event times are in seconds, while exit counts whole passes of the clip: Spin
// may leave after one pass of 0.5 s. Open is never set here and starts false, so "ifnot Open"
// holds and only the exit time keeps Spin going.
constexpr const char* kMachine = R"(parameter trigger Hit
parameter int Mode 0
parameter bool Open
state Idle 2 loop
state Hit 1.0
state Spin 0.5 loop
state Shut 1 clip ShutClip
event Hit 0.5 OnHit
event Spin 0.25 OnSpin int 7
transition any Hit trigger Hit
transition Hit Idle exit 1
transition Idle Spin int Mode equals 2
transition Spin Shut ifnot Open exit 1
)";

// Keeps the scaled time of each hit, so a test can check when an event fired as well as how often.
struct Receiver : engine::Component {
  std::vector<double> hits;
  std::vector<int> spins;
  void OnHit() { hits.push_back(engine::time::Time()); }
  void OnSpin(int value) { spins.push_back(value); }
};

// Registration happens while this constant is initialised, before any test body; the tests assert
// the flag to be sure of it.
const bool kRegistered = [] {
  RegisterAnimationMethod("OnHit", &Receiver::OnHit);
  RegisterAnimationMethod("OnSpin", &Receiver::OnSpin);
  return true;
}();

// A failed ASSERT returns from this helper only, so a parse error marks the test as failed but its
// caller carries on.
void AddParsedController(const char* name, const char* text) {
  std::string error;
  auto parsed = AnimatorController::Parse(name, text, error);
  ASSERT_TRUE(parsed) << error;
  AddController(std::make_shared<const AnimatorController>(std::move(*parsed)));
}

class AnimatorTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The animator refers to its controller by name, so the definition is registered before any
    // frame runs.
    AddParsedController("Machine", kMachine);
    auto* go = engine::World::Create("Machine");
    receiver = go->AddComponent<Receiver>();
    animator = go->AddComponent<Animator>();
    animator->controllerName = "Machine";
  }
  Receiver* receiver = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, AnEventFiresOnceAtItsClipTime) {
  ASSERT_TRUE(kRegistered);
  engine::Runtime::Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  animator->SetTrigger("Hit");
  // Taken before the frame that makes the transition, so Hit begins one step after this; the
  // bounds below carry that extra step.
  const double start = engine::time::Time();
  engine::Runtime::Step();  // the transition is taken in this frame's animation phase
  const auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.name, "Hit");
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_FALSE(animator->GetBool("Open"));

  // Leaves time for the one-second clip to end and for a wrongly repeated event to show up.
  engine::Runtime::RunSeconds(3.0);
  ASSERT_EQ(receiver->hits.size(), 1u);
  // Half a second into the clip: the first frame at or past 0.5 s after the state began.
  const double step = engine::time::FixedStep();
  EXPECT_GE(receiver->hits[0] - start, 0.5 + step - 1e-9);
  EXPECT_LT(receiver->hits[0] - start, 0.5 + 2 * step + 1e-9);
  // The clip does not loop; after it the machine went back to Idle on its exit time.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(sink->Lines().empty());
}

// Every boot registers its templates' methods again: the event still calls each receiver once.
TEST_F(AnimatorTest, AMethodRegisteredAgainForItsTypeIsCalledOncePerEvent) {
  ASSERT_TRUE(kRegistered);
  // With the registration made at start-up this is the third for the same type and name, yet one
  // event must still make one call.
  RegisterAnimationMethod("OnHit", &Receiver::OnHit);
  RegisterAnimationMethod("OnHit", &Receiver::OnHit);
  engine::Runtime::Step();
  animator->SetTrigger("Hit");
  engine::Runtime::RunSeconds(3.0);
  EXPECT_EQ(receiver->hits.size(), 1u);
}

TEST_F(AnimatorTest, LoopingStatesFireOncePerLoopAndIntegersPickTransitions) {
  animator->SetInteger("Mode", 2);
  engine::Runtime::Step();  // Idle -> Spin
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Spin"));
  animator->Advance(0.25);
  // Carries Spin from 0.25 to 1.25 s, past its event at 0.75 and 1.25 s. Both fire although the
  // exit time of 0.5 s lies behind them, so the whole step is played before the transition to Shut
  // is taken.
  animator->Advance(1.0);  // two more loops in one step
  EXPECT_EQ(receiver->spins, (std::vector<int>{7, 7, 7}));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Shut"));
  const auto clips = animator->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clipName, "ShutClip");
}

TEST_F(AnimatorTest, TriggersWaitForATransitionAndPlayJumpsToAState) {
  // Takes effect at once, without a frame; the last argument is a fraction of the clip, here half
  // of it.
  animator->Play("Spin", 0, 0.5f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  animator->speed = 0;  // stands still, so the trigger stays set
  animator->SetTrigger("Hit");
  engine::Runtime::Steps(3);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));  // conditions still apply at speed 0
  animator->SetTrigger("Hit");
  // Withdrawn before a frame could use it, so the transition from any state has nothing to act on
  // and Idle stays.
  animator->ResetTrigger("Hit");
  animator->Play("Idle");
  engine::Runtime::Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  // Unknown names are reported as warnings, and the calls return normally.
  animator->Play("Nowhere");
  animator->SetInteger("Missing", 1);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "state 'Nowhere' could not be found"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "parameter 'Missing' does not exist"));
}

TEST_F(AnimatorTest, ScaledTimeDrivesItAndATimeScaleOfZeroHoldsIt) {
  animator->Play("Hit");
  engine::time::SetTimeScale(0);
  engine::Runtime::RunSeconds(2.0);
  EXPECT_TRUE(receiver->hits.empty());
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  engine::time::SetTimeScale(2);
  animator->speed = 0.5f;  // twice the time at half the speed: one clip second per second
  // Gives 0.55 clip seconds, just past the event at 0.5 and short of the clip's end.
  engine::Runtime::RunSeconds(0.55);
  EXPECT_EQ(receiver->hits.size(), 1u);
  engine::time::SetTimeScale(1);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsLogged) {
  auto* other = engine::World::Create("Bare")->AddComponent<Animator>();
  other->controllerName = "Machine";
  other->Play("Hit");
  // Passes the event at 0.5 s in one call. The fixture's receiver is on another object and must
  // not hear it: an event looks for its method on the animator's own object.
  other->Advance(0.6);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "AnimationEvent 'OnHit' on animated object 'Bare' has no receiver"));
  EXPECT_TRUE(receiver->hits.empty());
}

namespace {

// Curves set these; the arm is a named child of the dial's object.
constexpr const char* kDials = R"(state Sweep 2
state Spin 1 loop
state Broken 1
curve Sweep . Dial angle 0 0 1 90 2 30
curve Sweep Arm Dial angle 0 10 2 20
curve Spin . Dial angle 0 5 1 15
curve Broken . Dial radius 0 1 1 2
curve Broken . Gauge angle 0 1 1 2
curve Broken Missing Dial angle 0 1 1 2
curve Broken . Needle angle 0 1 1 2
transition Sweep Spin exit 1
)";

// No curve holds the value -1, so finding it later proves that nothing was written.
struct Dial : engine::Component {
  float angle = -1;
};
// Registered as animatable but never added to an object, which gives the "no 'Needle' on 'Dials'"
// case; Gauge, by contrast, is not registered at all.
struct Needle : engine::Component {
  float angle = -1;
};

const bool kDialsRegistered = [] {
  RegisterAnimatedFloat("Dial", "angle", &Dial::angle);
  RegisterAnimatedFloat("Needle", "angle", &Needle::angle);
  return true;
}();

class AnimatorCurveTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(kDialsRegistered);
    AddParsedController("Dials", kDials);
    auto* go = engine::World::Create("Dials");
    dial = go->AddComponent<Dial>();
    // The name matches the path in the Sweep curve; a path of "." means the animator's own object.
    arm = engine::World::Create("Arm", go)->AddComponent<Dial>();
    animator = go->AddComponent<Animator>();
    animator->controllerName = "Dials";
  }
  Dial* dial = nullptr;
  Dial* arm = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

// At 0.25 s Sweep has the dial a quarter of the way from 0 to 90, at 22.5, and the arm an eighth
// of the way from 10 to 20, at 11.25. Spin at 1.25 s wraps to 0.25 and gives 7.5.
TEST_F(AnimatorCurveTest, CurvesSetTheirPropertiesToTheKeyedValuesAtTheClipTime) {
  struct Case {
    const char* state;
    double seconds;
    float angle, armAngle;
  };
  // Linear between keys, held past the last; a looping state starts its curve over each loop.
  for (const Case c : {Case{"Sweep", 0, 0, 10}, Case{"Sweep", 0.25, 22.5f, 11.25f}, Case{"Sweep", 1, 90, 15},
                       Case{"Sweep", 1.5, 60, 17.5f}, Case{"Sweep", 2, 30, 20}, Case{"Sweep", 3, 30, 20},
                       Case{"Spin", 0.5, 10, 20}, Case{"Spin", 1.25, 7.5f, 20}}) {
    SCOPED_TRACE(testing::Message() << c.state << " at " << c.seconds);
    // Starts the state from its beginning, so the seconds of each case count from zero whatever
    // state the last case ended in.
    animator->Play(c.state);
    animator->Advance(c.seconds);
    EXPECT_NEAR(dial->angle, c.angle, 1e-4);
    EXPECT_NEAR(arm->angle, c.armAngle, 1e-4);
  }
  // Sweep ran out into Spin, which has no curve for the arm: it keeps the value Sweep left.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Spin"));
  EXPECT_TRUE(sink->Lines().empty());
}

TEST_F(AnimatorCurveTest, TheFrameLoopDrivesCurvesByScaledTime) {
  engine::time::SetTimeScale(0.5f);
  engine::Runtime::RunSeconds(1.0);  // half a second of the clip
  // Half a clip second on the way from 0 to 90 gives 45; the tolerance of 3 is a thirtieth of a
  // clip second, room for where the frames fall.
  EXPECT_NEAR(dial->angle, 45, 3);
  engine::time::SetTimeScale(1);
}

TEST_F(AnimatorCurveTest, ACurveWithNothingToSetIsLoggedOnceAndChangesNothing) {
  animator->Play("Broken");
  animator->Advance(0.5);
  // Still inside the one-second clip, so the same four curves fail again; the counts below show
  // that the second failure stays silent.
  animator->Advance(0.2);
  EXPECT_FLOAT_EQ(dial->angle, -1);
  EXPECT_FLOAT_EQ(arm->angle, -1);
  for (const char* why : {"no animatable property 'radius' on 'Dial'", "no animatable property 'angle' on 'Gauge'",
                          "no child 'Missing'", "no 'Needle' on 'Dials'"}) {
    SCOPED_TRACE(why);
    EXPECT_EQ(sink->Count(why), 1);
  }
}

TEST(AnimatorControllerFormat, MalformedDefinitionsSayWhy) {
  // Each text breaks one rule: nothing defined, a bad length, a repeated state, an unknown target,
  // a transition without a condition, a trigger undeclared or declared as int, a negative event
  // time, an unknown default, an unknown word, an unknown parameter type, a curve on an unknown
  // state, a key without a value, keys out of time order, and a value that is not a number.
  for (const char* text : {"", "state A x\n", "state A 1\nstate A 1\n", "state A 1\ntransition A B exit 1\n",
                           "state A 1\ntransition A A\n", "state A 1\ntransition A A trigger T\n",
                           "parameter int T\nstate A 1\ntransition A A trigger T\n", "state A 1\nevent A -1 F\n",
                           "state A 1\ndefault B\n", "state A 1\nwobble\n", "parameter colour C\nstate A 1\n",
                           "state A 1\ncurve B . C p 0 1\n", "state A 1\ncurve A . C p 0\n",
                           "state A 1\ncurve A . C p 1 0 0.5 1\n", "state A 1\ncurve A . C p 0 x\n"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(AnimatorController::Parse("C", text, error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(AnimatorControllerFormat, ShippedBundlesDefineTheirControllers) {
  engine::Runtime::Reset();
  engine::bundles::Manager manager(GLOWTIDE_SOURCE_DIR "/data");
  manager.Initialize();
  engine::Runtime::Step();
  const auto request = manager.LoadBundleAsync("games_baseball");
  // The request completes during a frame, so its bundle is read only after this step.
  engine::Runtime::Step();
  ASSERT_TRUE(request->bundle);
  const ControllerRef machine = FindController("PitchingMachine");
  ASSERT_TRUE(machine);
  EXPECT_EQ(machine->states[machine->defaultState].name, "Idle");
  // FindState gives an index, negative when there is no such state, so it is checked before it is
  // used to look up the events.
  ASSERT_GE(machine->FindState("Hit"), 0);
  EXPECT_EQ(machine->states[machine->FindState("Hit")].events.at(0).functionName, "StartHitEffect");

  std::string error;
  EXPECT_FALSE(engine::bundles::Bundle::Parse("b", "glowtide-bundle 1\ncontroller X\nstate A 1\n", error));
  EXPECT_NE(error.find("has no \"end\""), std::string::npos);
  // The length z is an error inside the controller's own text; the bundle reports it under the
  // controller's name.
  EXPECT_FALSE(engine::bundles::Bundle::Parse("b", "glowtide-bundle 1\ncontroller X\nstate A z\nend\n", error));
  EXPECT_NE(error.find("controller \"X\""), std::string::npos);
  engine::Runtime::Reset();
  // A reset also empties the controller registry, so a loaded controller does not carry over into
  // later tests.
  EXPECT_FALSE(FindController("PitchingMachine"));
}

TEST(AnimationCurve, EvaluatesBetweenKeysAndHoldsOutside) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 4);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // A slow start keeps the curve below the straight line early on, while symmetry puts it at one
  // half midway.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  // A curve without keys gives 0.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
  // Keys given out of order are sorted by time, so the one at time 0, with value 1, comes first.
  AnimationCurve steps({{1, 5}, {0, 1}});
  EXPECT_FLOAT_EQ(steps.keys().front().value, 1);
}
