/*
 * Checks a state machine that takes queued states through Enter, Update and Exit, one Step at a
 * time. Recorder states append to a log owned by the test, so the order of calls across several
 * states can be compared as one list. The machine is driven by hand in most tests and by the
 * engine's frames or physics steps in the last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/wickerfield/fsm.hpp"

namespace {

using Wickerfield::FSM;

// Records each call; a phase finishes once it has run `needed` times.
class Recorder : public Wickerfield::FSM_IState {
 public:
  // The log is held by reference and shared between states, so it must outlive them.
  Recorder(std::string name, std::vector<std::string>& log, int updatesNeeded = 1)
      : name_(std::move(name)), log_(log), updatesNeeded_(updatesNeeded) {}
  // Enter and Exit finish on their first call; only Update can be made to last longer.
  bool Enter() override { log_.push_back(name_ + ".Enter"); return true; }
  // Counts before comparing: with 3 needed, the calls return false, false and true.
  bool Update() override { log_.push_back(name_ + ".Update"); return ++updates_ >= updatesNeeded_; }
  bool Exit() override { log_.push_back(name_ + ".Exit"); return true; }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  int updatesNeeded_;
  int updates_ = 0;
};

TEST(FSM, RunsQueuedStatesPhaseByPhase) {
  std::vector<std::string> log;
  FSM fsm;
  auto a = std::make_shared<Recorder>("A", log, 3);
  EXPECT_TRUE(fsm.QueueState(a));
  EXPECT_TRUE(fsm.QueueState(std::make_shared<Recorder>("B", log)));
  // The six steps are A.Enter, three A.Update, A.Exit together with B.Enter, and B.Update, which
  // makes seven log entries.
  for (int i = 0; i < 6; ++i) fsm.Step();
  // A's Update returns false twice and runs again; B enters in the step A's Exit finishes.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Enter", "A.Update", "A.Update", "A.Update", "A.Exit", "B.Enter",
                                           "B.Update"}));
  fsm.Step();
  fsm.Step();
  EXPECT_EQ(log.back(), "B.Exit");
  EXPECT_EQ(fsm.currState(), nullptr);
}

TEST(FSM, GotoStateExitsTheCurrentAndEntersTheNewInOneStep) {
  std::vector<std::string> log;
  FSM fsm;
  // With 100 updates needed, A cannot finish by itself here, so its Exit can only come from the
  // second GotoState.
  fsm.GotoState(std::make_shared<Recorder>("A", log, 100));
  fsm.QueueState(std::make_shared<Recorder>("Dropped", log));
  fsm.Step();
  fsm.Step();
  log.clear();
  fsm.GotoState(std::make_shared<Recorder>("B", log));
  fsm.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A.Exit", "B.Enter"}));
}

TEST(FSM, NoneInTheQueueDoesNotStallIt) {
  std::vector<std::string> log;
  FSM fsm;
  fsm.QueueState(nullptr);
  fsm.QueueState(std::make_shared<Recorder>("B", log));
  fsm.Step();
  fsm.Step();
  // Two steps with B alone would have reached B.Update, so the null entry uses up one step and no
  // more.
  EXPECT_EQ(log, (std::vector<std::string>{"B.Enter"}));
}

// The scene component steps on frames, or on physics steps (none while time stands still).
TEST(FSM, ComponentStepsOnFramesOrPhysicsSteps) {
  engine::Runtime::Reset();
  std::vector<std::string> log;
  auto* onFrames = engine::World::Create("Frames")->AddComponent<FSM>();
  auto* onPhysics = engine::World::Create("Physics")->AddComponent<FSM>();
  onPhysics->fixedUpdating = true;
  onFrames->QueueState(std::make_shared<Recorder>("F", log, 2));
  onPhysics->QueueState(std::make_shared<Recorder>("P", log, 2));

  engine::time::SetTimeScale(0.0f);
  // Frames still run at time scale 0, so F advances while P, tied to physics steps, does not even
  // enter.
  engine::Runtime::Steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"F.Enter", "F.Update"}));

  engine::time::SetTimeScale(1.0f);
  log.clear();
  engine::Runtime::Steps(3);
  // F needs one more Update and then its Exit, while P gets three physics steps. The order is
  // compared exactly, so a change in how the runtime interleaves physics steps and frames fails
  // here.
  EXPECT_EQ(log, (std::vector<std::string>{"F.Update", "P.Enter", "F.Exit", "P.Update", "P.Update"}));
  EXPECT_EQ(onFrames->currState(), nullptr);
  engine::Runtime::Reset();
}

}  // namespace
