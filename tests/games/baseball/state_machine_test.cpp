// The catching game's machine with recording states: when each call runs, relative to the frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/baseball/state_machine.hpp"
#include "tests/support/device_fixture.hpp"

namespace {

using BaseballGame::StateMachine::StateMachine;
using BaseballGame::StateMachine::Interface::IGetDependency;
using BaseballGame::StateMachine::Interface::IState;
using BaseballGame::StateMachine::Interface::IStateTransition;
using BaseballGame::StateMachine::Interface::StateBeginExitEventArgs;
using engine::StepSequence;
using Log = std::vector<std::string>;

// Has no behaviour of its own: it gives the machine's routine an object to run on, so that
// destroying the object ends the routine.
class Owner : public engine::Component {};

// A state that logs every call, waits `frames` frames in Execute and then, when told, asks for `next`.
class Recording : public IState {
 public:
  // The log is held by reference and shared by all states and transitions of a test, which puts
  // their calls in one common order; it must outlive them.
  Recording(std::string name, Log& log, int frames) : name_(std::move(name)), log_(log), frames_(frames) {}
  IGetDependency* GetDependency() const override { return nullptr; }
  void BeginEnter() override { Note("BeginEnter"); }
  void EndEnter() override { Note("EndEnter"); }
  void EndExit() override { Note("EndExit"); }
  BeginExit& OnBeginExit() override { return exit_; }
  // With `frames` 1 it logs "step 0" in one frame and "last step" in the next; with 0 it logs
  // "last step" at once. The request is raised before the sequence ends, so the machine can find
  // it when the sequence is over.
  StepSequence Execute() override {
    for (int k = 0; k < frames_; ++k) {
      Note("step " + std::to_string(k));
      co_yield nullptr;
    }
    Note("last step");
    if (next) Ask(next, transition);
  }
  // Public, so that a test can also raise a request from outside while Execute is waiting.
  void Ask(std::shared_ptr<IState> state, std::shared_ptr<IStateTransition> t) {
    exit_.Raise(this, StateBeginExitEventArgs(std::move(state), std::move(t)));
  }
  void Note(const std::string& what) {
    log_.push_back(name_ + " " + what + " @" + std::to_string(engine::time::FrameCount()));
  }
  std::shared_ptr<IState> next;
  std::shared_ptr<IStateTransition> transition;

 private:
  std::string name_;
  Log& log_;
  int frames_;
  BeginExit exit_;
};

// Each half logs its start and then waits the given number of frames; with 0 it ends in the frame
// it began in.
class Passing : public IStateTransition {
 public:
  Passing(Log& log, int exitFrames, int enterFrames) : log_(log), exit_(exitFrames), enter_(enterFrames) {}
  StepSequence Exit() override {
    Note("Exit");
    // The co_yield makes this a coroutine even when `exit_` is 0 and the loop never runs.
    for (int k = 0; k < exit_; ++k) co_yield nullptr;
  }
  StepSequence Enter() override {
    Note("Enter");
    for (int k = 0; k < enter_; ++k) co_yield nullptr;
  }

 private:
  void Note(const std::string& what) { log_.push_back(what + " @" + std::to_string(engine::time::FrameCount())); }
  Log& log_;
  int exit_, enter_;
};

class BaseballMachine : public test_support::DeviceTest {
 protected:
  // "constructed" is logged between building the machine and starting its routine, so entries
  // before it come from the constructor. The routine runs up to its first wait inside
  // StartRoutine, in the same frame.
  void Run(std::shared_ptr<IState> first) {
    owner = engine::World::Create("Machine")->AddComponent<Owner>();
    machine = std::make_unique<StateMachine>(std::move(first));
    log.push_back("constructed");
    owner->StartRoutine(engine::RunSteps(machine->Execute()));
  }
  // Declared before the machine and so destroyed after it, since the states the machine holds
  // write into this log.
  Log log;
  Owner* owner = nullptr;
  std::unique_ptr<StateMachine> machine;
};

TEST_F(BaseballMachine, TheFirstStateIsEnteredInTheConstructorAndAnEmptyChangeTakesOneFrame) {
  auto a = std::make_shared<Recording>("A", log, 1);
  auto b = std::make_shared<Recording>("B", log, 0);
  a->next = b;
  a->transition = std::make_shared<Passing>(log, 0, 0);
  engine::Runtime::Step();  // frame 1
  Run(a);
  engine::Runtime::Step();
  // A waits one frame, so its last step comes in frame 2. With a transition of no frames, the
  // whole change and B's first step follow in that same frame.
  EXPECT_EQ(log, (Log{"A BeginEnter @1", "A EndEnter @1", "constructed", "A step 0 @1", "A last step @2", "Exit @2",
                      "A EndExit @2", "B BeginEnter @2", "Enter @2", "B EndEnter @2", "B last step @2"}));
  // A state whose sequence ends without a request waits, with no further calls.
  const std::size_t calls = log.size();
  engine::Runtime::Steps(5);
  EXPECT_EQ(log.size(), calls);
}

// The requests arrive while A waits after "step 0". The machine looks for one before it resumes A,
// so "step 1" must not appear in either case.
TEST_F(BaseballMachine, RequestsAreSeenBeforeEachStepAndTheLaterOfTwoWins) {
  struct Case {
    const char* name;
    int requests;  // made from outside while A's step waits
  };
  for (const Case c : {Case{"one request", 1}, Case{"two requests", 2}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto a = std::make_shared<Recording>("A", log, 3);
    auto b = std::make_shared<Recording>("B", log, 0);
    auto later = std::make_shared<Recording>("C", log, 0);
    Run(a);
    a->Ask(b, std::make_shared<Passing>(log, 1, 1));
    // Raised in the same frame as the first request and before the machine looks, so C replaces B
    // and B is never entered.
    if (c.requests == 2) a->Ask(later, std::make_shared<Passing>(log, 1, 1));
    // Taken before stepping, so at(0) is the frame in which Run was called and the expected lines
    // don't depend on how many frames went before.
    const long frame = engine::time::FrameCount();
    engine::Runtime::Step();
    // A's sequence is dropped before its second step; the change spreads over the transition's frames.
    const std::string entered = c.requests == 2 ? "C" : "B";
    const auto at = [frame](long k) { return " @" + std::to_string(frame + k); };
    EXPECT_EQ(log, (Log{"A BeginEnter" + at(0), "A EndEnter" + at(0), "constructed", "A step 0" + at(0),
                        "Exit" + at(1)}));
    engine::Runtime::Step();
    engine::Runtime::Step();
    // The one frame of Exit puts EndExit, BeginEnter and Enter at +2, and the one frame of Enter
    // puts EndEnter and the new state's step at +3.
    EXPECT_EQ(log, (Log{"A BeginEnter" + at(0), "A EndEnter" + at(0), "constructed", "A step 0" + at(0),
                        "Exit" + at(1), "A EndExit" + at(2), entered + " BeginEnter" + at(2), "Enter" + at(2),
                        entered + " EndEnter" + at(3), entered + " last step" + at(3)}));
    // Removed at once, not at the end of a frame: the routine runs the machine's Execute, and the
    // next Run replaces that machine.
    engine::World::DestroyImmediate(&owner->gameObject());
  }
}

TEST_F(BaseballMachine, RemovingTheOwnerInATransitionCallsNothingMore) {
  auto a = std::make_shared<Recording>("A", log, 0);
  auto b = std::make_shared<Recording>("B", log, 0);
  a->next = b;
  // Exit waits three frames, so after the single step below the change is still under way when the
  // owner goes.
  a->transition = std::make_shared<Passing>(log, 3, 0);
  Run(a);
  engine::Runtime::Step();
  engine::World::Destroy(&owner->gameObject());
  engine::Runtime::Steps(5);
  ASSERT_FALSE(log.empty());
  // Neither A's EndExit nor any call on B may follow, although five more frames would have
  // finished the change.
  EXPECT_EQ(log.back().substr(0, 4), "Exit");
  for (const std::string& line : log) EXPECT_EQ(line.find("B "), std::string::npos) << line;
}

}  // namespace
