/*
 * Timed calls and delayed destruction are run here frame by frame against the engine's scaled
 * clock. A component registers a callback under a name, then schedules that name, and
 * Runtime::RunSeconds advances frames so that due calls run. Callbacks leave their trace in a
 * vector, as firing times or as names in order, which the test reads afterwards. Scheduling a name
 * that was not registered on that component just logs, so registration has to come first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/timed_calls.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;

namespace {

// A countdown like the games' timers: LoseTime every second from one second on, until zero.
struct Countdown : Component {
  int value = 3;
  std::vector<double> fired;
  void Awake() override {
    RegisterCall(*this, "LoseTime", [this] { LoseTime(); });
  }
  void StartTimer() { InvokeRepeating(*this, "LoseTime", 1.0, 1.0); }
  void LoseTime() {
    fired.push_back(time::Time());
    // The time is recorded before this check, so the call that brings value to 0 is still counted:
    // starting from 3 gives three entries. The repeat is cancelled from inside its own callback.
    if (--value <= 0) CancelInvoke(*this, "LoseTime");
  }
};

// Logs into a list the test keeps, so it can be read after the component has gone.
struct Calls : Component {
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  // Bound to *log, so log has to be declared above it: members are initialised in declaration
  // order.
  std::vector<std::string>& seen = *log;
  void Add(const std::string& name) {
    // The callback holds its own copy of the shared pointer and not this, so the list stays valid
    // after the component is destroyed.
    RegisterCall(*this, name, [log = log, name] { log->push_back(name); });
  }
};

using TimedCalls = test_support::DeviceTest;

}  // namespace

TEST_F(TimedCalls, ARepeatFiresAtOneTwoAndThreeSecondsAndCancelsItself) {
  auto* timer = World::Create("Timer")->AddComponent<Countdown>();
  timer->StartTimer();
  EXPECT_TRUE(IsInvoking(*timer, "LoseTime"));
  Runtime::RunSeconds(5.0);
  ASSERT_EQ(timer->fired.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(timer->fired[i], 1.0 + static_cast<double>(i), 1e-6);
  EXPECT_EQ(timer->value, 0);
  EXPECT_FALSE(IsInvoking(*timer, "LoseTime"));
}

TEST_F(TimedCalls, ARepeatKeepsItsPhaseInScaledTime) {
  auto* timer = World::Create("Timer")->AddComponent<Countdown>();
  timer->value = 100;
  time::SetFixedStep(0.3);
  InvokeRepeating(*timer, "LoseTime", 0.5, 1.0);
  // Counting from the last run instead would give 0.6, 1.8 and 3.0. The next due time, 3.5, lies
  // beyond this run.
  Runtime::RunSeconds(3.05);
  time::SetFixedStep(1.0 / 60);
  // Frames at 0.3 s: due 0.5, 1.5, 2.5 run at 0.6, 1.5, 2.7 (last due + interval, not last run).
  ASSERT_EQ(timer->fired.size(), 3u);
  EXPECT_NEAR(timer->fired[0], 0.6, 1e-6);
  EXPECT_NEAR(timer->fired[1], 1.5, 1e-6);
  EXPECT_NEAR(timer->fired[2], 2.7, 1e-6);
  time::SetTimeScale(0.0f);
  Runtime::RunSeconds(5.0);
  EXPECT_EQ(timer->fired.size(), 3u);
}

TEST_F(TimedCalls, DueOrderThenSchedulingOrder) {
  auto* calls = World::Create("Calls")->AddComponent<Calls>();
  for (const char* n : {"a", "b", "c", "d"}) calls->Add(n);
  Invoke(*calls, "c", 0.5);
  Invoke(*calls, "a", 0.2);
  Invoke(*calls, "d", 0.2);
  Invoke(*calls, "b", 0.5);
  Runtime::RunSeconds(1.0);
  // At 0.2 a was scheduled before d, at 0.5 c before b. Name or registration order would put b
  // ahead of c.
  EXPECT_EQ(calls->seen, (std::vector<std::string>{"a", "d", "c", "b"}));
}

TEST_F(TimedCalls, CancellingOneNameOrAllAndEndingWithTheComponent) {
  auto* go = World::Create("Calls");
  auto* calls = go->AddComponent<Calls>();
  calls->Add("a");
  calls->Add("b");
  Invoke(*calls, "a", 0.1);
  Invoke(*calls, "b", 0.1);
  CancelInvoke(*calls, "a");
  EXPECT_FALSE(IsInvoking(*calls, "a"));
  EXPECT_TRUE(IsInvoking(*calls));
  Runtime::RunSeconds(0.5);
  EXPECT_EQ(calls->seen, (std::vector<std::string>{"b"}));

  InvokeRepeating(*calls, "a", 0.1, 0.1);
  Invoke(*calls, "b", 0.1);
  CancelInvoke(*calls);
  EXPECT_FALSE(IsInvoking(*calls));
  Runtime::RunSeconds(0.5);
  EXPECT_EQ(calls->seen.size(), 1u);

  InvokeRepeating(*calls, "a", 0.1, 0.1);
  // The component can't be read after its destruction, so the list is kept through its own
  // pointer; its one entry is the b from the first part.
  const auto log = calls->log;
  World::Destroy(go);
  Runtime::RunSeconds(0.5);
  EXPECT_EQ(log->size(), 1u);
  // A new component at whatever address starts with no calls and no names.
  auto* next = World::Create("Next")->AddComponent<Calls>();
  EXPECT_FALSE(IsInvoking(*next));
  // Names belong to one component: the a registered on calls is unknown to next.
  Invoke(*next, "a", 0.0);
  EXPECT_TRUE(sink->Contains("couldn't be called"));
}

TEST_F(TimedCalls, BadCallsOnlyLog) {
  auto* calls = World::Create("Calls")->AddComponent<Calls>();
  calls->Add("a");
  InvokeRepeating(*calls, "a", 0.1, 0.0);
  InvokeRepeating(*calls, "a", 0.1, -1.0);
  Invoke(*calls, "missing", 0.1);
  EXPECT_FALSE(IsInvoking(*calls));
  EXPECT_TRUE(sink->Contains("must be greater than 0"));
  EXPECT_TRUE(sink->Contains("missing couldn't be called"));
  Runtime::RunSeconds(0.5);
  EXPECT_TRUE(calls->seen.empty());
}

TEST_F(TimedCalls, DestroyAfterADelayInScaledTime) {
  auto* go = World::Create("Ball");
  auto* gone = World::Create("Gone");
  World::Destroy(go, 4.0);
  World::Destroy(gone, 1.0);
  World::DestroyImmediate(gone);  // already gone when its time comes: nothing happens
  Runtime::RunSeconds(3.9);
  EXPECT_FALSE(go->IsDestroyed());
  time::SetTimeScale(0.0f);
  Runtime::RunSeconds(2.0);
  EXPECT_FALSE(go->IsDestroyed());
  // Scaled time stood at 3.9 during the pause; 0.2 more brings 4.1, past the delay of 4.0.
  time::SetTimeScale(1.0f);
  Runtime::RunSeconds(0.2);
  EXPECT_EQ(World::Find("Ball"), nullptr);
}
