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

struct Receiver : engine::Component {
  std::vector<double> hits;
  std::vector<int> spins;
  void OnHit() { hits.push_back(engine::time::Time()); }
  void OnSpin(int value) { spins.push_back(value); }
};

const bool kRegistered = [] {
  RegisterAnimationMethod("OnHit", &Receiver::OnHit);
  RegisterAnimationMethod("OnSpin", &Receiver::OnSpin);
  return true;
}();

class AnimatorTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::string error;
    auto parsed = AnimatorController::Parse("Machine", kMachine, error);
    ASSERT_TRUE(parsed) << error;
    AddController(std::make_shared<const AnimatorController>(std::move(*parsed)));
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
  const double start = engine::time::Time();
  engine::Runtime::Step();  // the transition is taken in this frame's animation phase
  const auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.name, "Hit");
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_FALSE(animator->GetBool("Open"));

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

TEST_F(AnimatorTest, LoopingStatesFireOncePerLoopAndIntegersPickTransitions) {
  animator->SetInteger("Mode", 2);
  engine::Runtime::Step();  // Idle -> Spin
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Spin"));
  animator->Advance(0.25);
  animator->Advance(1.0);  // two more loops in one step
  EXPECT_EQ(receiver->spins, (std::vector<int>{7, 7, 7}));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Shut"));
  const auto clips = animator->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clipName, "ShutClip");
}

TEST_F(AnimatorTest, TriggersWaitForATransitionAndPlayJumpsToAState) {
  animator->Play("Spin", 0, 0.5f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  animator->speed = 0;  // stands still, so the trigger stays set
  animator->SetTrigger("Hit");
  engine::Runtime::Steps(3);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));  // conditions still apply at speed 0
  animator->SetTrigger("Hit");
  animator->ResetTrigger("Hit");
  animator->Play("Idle");
  engine::Runtime::Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  animator->Play("Nowhere");
  animator->SetInteger("Missing", 1);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "state 'Nowhere' could not be found"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "parameter 'Missing' does not exist"));
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsLogged) {
  auto* other = engine::World::Create("Bare")->AddComponent<Animator>();
  other->controllerName = "Machine";
  other->Play("Hit");
  other->Advance(0.6);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "AnimationEvent 'OnHit' on animated object 'Bare' has no receiver"));
  EXPECT_TRUE(receiver->hits.empty());
}

TEST(AnimatorControllerFormat, MalformedDefinitionsSayWhy) {
  for (const char* text : {"", "state A x\n", "state A 1\nstate A 1\n", "state A 1\ntransition A B exit 1\n",
                           "state A 1\ntransition A A\n", "state A 1\ntransition A A trigger T\n",
                           "parameter int T\nstate A 1\ntransition A A trigger T\n", "state A 1\nevent A -1 F\n",
                           "state A 1\ndefault B\n", "state A 1\nwobble\n", "parameter colour C\nstate A 1\n"}) {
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
  engine::Runtime::Step();
  ASSERT_TRUE(request->bundle);
  const ControllerRef machine = FindController("PitchingMachine");
  ASSERT_TRUE(machine);
  EXPECT_EQ(machine->states[machine->defaultState].name, "Idle");
  ASSERT_GE(machine->FindState("Hit"), 0);
  EXPECT_EQ(machine->states[machine->FindState("Hit")].events.at(0).functionName, "StartHitEffect");

  std::string error;
  EXPECT_FALSE(engine::bundles::Bundle::Parse("b", "glowtide-bundle 1\ncontroller X\nstate A 1\n", error));
  EXPECT_NE(error.find("has no \"end\""), std::string::npos);
  EXPECT_FALSE(engine::bundles::Bundle::Parse("b", "glowtide-bundle 1\ncontroller X\nstate A z\nend\n", error));
  EXPECT_NE(error.find("controller \"X\""), std::string::npos);
  engine::Runtime::Reset();
  EXPECT_FALSE(FindController("PitchingMachine"));
}

TEST(AnimationCurve, EvaluatesBetweenKeysAndHoldsOutside) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 4);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
  AnimationCurve steps({{1, 5}, {0, 1}});
  EXPECT_FLOAT_EQ(steps.keys().front().value, 1);
}
