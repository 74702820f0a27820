/*
 * Checks the state machine that components use and the step sequences that routines run, by
 * comparing logs of calls with the exact order expected. A Game component owns a machine whose
 * handlers write to its log; a test configures states, asks for changes, steps the runtime by
 * whole frames and takes the log. Changes with plain handlers finish within the call, while Enter
 * and Exit routines spread a change over frames and hold back Update. The sequence tests log each
 * step and the destruction of the coroutine's frame, both when a sequence is dropped and when a
 * routine runs it to the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine.hpp"
#include "engine/runtime.hpp"
#include "engine/state_machine.hpp"
#include "engine/step_sequence.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;

namespace {

enum class S { Init, Ready, Play, Over };

const char* Name(S s) {
  switch (s) {
    case S::Init: return "Init";
    case S::Ready: return "Ready";
    case S::Play: return "Play";
    case S::Over: return "Over";
  }
  // Reached only by a value outside the enum.
  return "?";
}

// Records every call of its machine as "<State>_<Call>".
struct Game : Component {
  std::unique_ptr<StateMachine<S>> machine;
  std::vector<std::string> calls;
  // The machine needs its component, so it is made here; Configure and ChangeState may be called
  // only after Awake has run.
  void Awake() override { machine = std::make_unique<StateMachine<S>>(*this); }
  void Log(S s, const char* what) { calls.push_back(std::string(Name(s)) + "_" + what); }
  void Plain(S s) {
    // The handlers outlive this call, so they capture `s` by value; a reference to the parameter
    // would dangle.
    machine->Configure(s, {.Enter = [this, s] { Log(s, "Enter"); },
                           .Update = [this, s] { Log(s, "Update"); },
                           .Exit = [this, s] { Log(s, "Exit"); }});
  }
  // An Enter routine that waits `frames` frames between its start and its end.
  Routine Wait(S s, const char* what, int frames) {
    Log(s, what);
    // `what` is read again after these waits, so it must point to text that lasts, such as the
    // literals passed by the callers.
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    Log(s, (std::string(what) + "End").c_str());
  }
  // Empties the log as it returns it, so each check sees only the calls since the last one.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using StateMachines = test_support::DeviceTest;
using V = std::vector<std::string>;

Game* NewGame() { return World::Create("Game")->AddComponent<Game>(); }

}  // namespace

TEST_F(StateMachines, PlainChangesCompleteWithinTheCallAndUpdateOncePerFrame) {
  Game* g = NewGame();
  for (S s : {S::Init, S::Ready, S::Play}) g->Plain(s);
  // Before the first change there is no current state, which is why State gives an optional.
  EXPECT_EQ(g->machine->State(), std::nullopt);
  g->machine->ChangeState(S::Init);
  EXPECT_EQ(g->Take(), (V{"Init_Enter"}));
  g->machine->ChangeState(S::Ready);
  EXPECT_EQ(g->Take(), (V{"Init_Exit", "Ready_Enter"}));
  EXPECT_EQ(g->machine->State(), S::Ready);
  g->machine->ChangeState(S::Ready);  // the current state: nothing
  Runtime::Steps(2);
  EXPECT_EQ(g->Take(), (V{"Ready_Update", "Ready_Update"}));
  // A state without handlers is entered and left silently.
  g->machine->ChangeState(S::Over);
  g->machine->ChangeState(S::Play);
  // Over was never configured, so passing through it leaves no trace between the Exit of Ready and
  // the Enter of Play.
  EXPECT_EQ(g->Take(), (V{"Ready_Exit", "Play_Enter"}));
}

TEST_F(StateMachines, TableOfChangesAskedFromInsideTheMachine) {
  struct Case {
    const char* name;
    // Plain function pointers, so the lambdas in the table capture nothing and get the game as an
    // argument.
    void (*configure)(Game&);
    void (*after)(Game&);  // right after ChangeState(Init); may be none
    V calls;               // after ChangeState(Init), `after` and three frames
    S final;
  };
  const std::vector<Case> cases = {
      {"asked in a plain Enter: runs at once and stands",
       [](Game& g) {
         g.Plain(S::Ready);
         g.machine->Configure(S::Init, {.Enter = [&g] {
                                          g.Log(S::Init, "Enter");
                                          // Ready_Enter is logged before this call returns, hence
                                          // its place ahead of Init_EnterAfter. Init does not
                                          // become current again when its Enter goes on.
                                          g.machine->ChangeState(S::Ready);
                                          g.Log(S::Init, "EnterAfter");
                                        }});
       },
       nullptr,
       {"Init_Enter", "Ready_Enter", "Init_EnterAfter", "Ready_Update", "Ready_Update", "Ready_Update"}, S::Ready},
      {"asked in a plain Exit: applies once the change completes",
       [](Game& g) {
         g.Plain(S::Play);
         g.Plain(S::Ready);
         g.machine->Configure(S::Init, {.Enter = [&g] { g.machine->ChangeState(S::Ready); },
                                        .Exit = [&g] {
                                          g.Log(S::Init, "Exit");
                                          // Ready is already on its way in, so Play has to wait:
                                          // Ready is entered, then left at once for Play. All this
                                          // happens before the first frame, and so Play gets all
                                          // three Updates.
                                          g.machine->ChangeState(S::Play);
                                        }});
       },
       nullptr,
       {"Init_Exit", "Ready_Enter", "Ready_Exit", "Play_Enter", "Play_Update", "Play_Update", "Play_Update"},
       S::Play},
      {"asked during an Enter routine: the last request applies when it ends, no Update meanwhile",
       [](Game& g) {
         g.Plain(S::Play);
         g.Plain(S::Over);
         // The routine ends in the second frame and Play is entered there, which leaves one Update
         // in the third.
         g.machine->Configure(S::Init, {.EnterRoutine = [&g] { return g.Wait(S::Init, "Enter", 2); },
                                        .Update = [&g] { g.Log(S::Init, "Update"); }});
       },
       [](Game& g) {
         // Over is configured to log, so its absence from the expected calls shows that the later
         // request replaced this one.
         g.machine->ChangeState(S::Over);
         g.machine->ChangeState(S::Play);
       },
       {"Init_Enter", "Init_EnterEnd", "Play_Enter", "Play_Update"}, S::Play},
      {"an Exit routine runs before the next Enter, which is current from its start",
       [](Game& g) {
         g.Plain(S::Ready);
         g.machine->Configure(S::Init, {.Enter = [&g] { g.Log(S::Init, "Enter"); },
                                        .ExitRoutine = [&g] { return g.Wait(S::Init, "Exit", 1); }});
       },
       [](Game& g) { g.machine->ChangeState(S::Ready); },
       {"Init_Enter", "Init_Exit", "Init_ExitEnd", "Ready_Enter", "Ready_Update", "Ready_Update"}, S::Ready},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the runtime between cases, so that the game of the case before does not run on.
    Runtime::Reset();
    Game* g = NewGame();
    c.configure(*g);
    g->machine->ChangeState(S::Init);
    if (c.after != nullptr) c.after(*g);
    Runtime::Steps(3);
    EXPECT_EQ(g->Take(), c.calls);
    EXPECT_EQ(g->machine->State(), c.final);
    EXPECT_FALSE(g->machine->InTransition());
  }
}

TEST_F(StateMachines, NoUpdateWhileTheComponentIsDisabled) {
  Game* g = NewGame();
  g->Plain(S::Play);
  g->machine->ChangeState(S::Play);
  // Drops the Enter call, which is not what this test is about.
  g->Take();
  g->SetEnabled(false);
  Runtime::Steps(2);
  EXPECT_EQ(g->Take(), V{});
  g->SetEnabled(true);
  Runtime::Step();
  // Enabling the component again resumes Update without a second Enter.
  EXPECT_EQ(g->Take(), (V{"Play_Update"}));
}

TEST_F(StateMachines, EnterRoutineSeenAsCurrentDuringItsFrames) {
  Game* g = NewGame();
  g->machine->Configure(S::Play, {.EnterRoutine = [g] { return g->Wait(S::Play, "Enter", 3); }});
  g->machine->ChangeState(S::Play);
  EXPECT_EQ(g->machine->State(), S::Play);
  EXPECT_TRUE(g->machine->InTransition());
  // The routine waits three frames, so the change is over at the end of the third.
  Runtime::Steps(3);
  EXPECT_FALSE(g->machine->InTransition());
}

TEST_F(StateMachines, ChangesNestedTooDeepStop) {
  Game* g = NewGame();
  int enters = 0;
  // Ready and Play ask for each other in their Enter, for ever.
  g->machine->Configure(S::Ready, {.Enter = [&] {
                                     ++enters;
                                     g->machine->ChangeState(S::Play);
                                   }});
  g->machine->Configure(S::Play, {.Enter = [&] {
                                    ++enters;
                                    g->machine->ChangeState(S::Ready);
                                  }});
  g->machine->ChangeState(S::Ready);
  // The call from outside counts as the first change, so there is one Enter for each level up to
  // the limit. Without the limit the two handlers would recurse until the stack ran out.
  EXPECT_EQ(enters, detail::kMaxNestedStateChanges);
  EXPECT_TRUE(sink->Contains("nested too deep"));
}

namespace {
// Writes to a log held by the caller, which must outlive the routine; the log inside Game would be
// gone once the component is destroyed.
Routine Frames(std::vector<std::string>& log, int frames) {
  log.push_back("begin");
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  log.push_back("end");
}
}  // namespace

TEST_F(StateMachines, DestroyingTheComponentMidChangeEndsIt) {
  std::vector<std::string> log;
  Game* g = NewGame();
  g->machine->Configure(S::Ready, {.Enter = [&log] { log.push_back("Ready_Enter"); }});
  g->machine->Configure(S::Play, {.EnterRoutine = [&log] { return Frames(log, 5); }});
  g->machine->ChangeState(S::Play);
  // Waits behind the Enter routine of Play, so destroying the object must cancel both the routine
  // and this request.
  g->machine->ChangeState(S::Ready);
  World::Destroy(&g->gameObject());
  // Eight frames are more than the five the routine waits. Had it survived, "end" and
  // "Ready_Enter" would be in the log.
  Runtime::Steps(8);
  EXPECT_EQ(log, (V{"begin"}));
}

namespace {

// A local that tells when the sequence's frame is destroyed.
struct Marker {
  std::vector<std::string>* log;
  ~Marker() { log->push_back("frame destroyed"); }
};

StepSequence Inner(std::vector<std::string>& log) {
  log.push_back("inner 1");
  co_yield nullptr;
  log.push_back("inner 2");
}

StepSequence Outer(std::vector<std::string>& log) {
  // Declared first, so it lives in the coroutine's frame from step 1 until the sequence ends or is
  // dropped.
  Marker m{&log};
  log.push_back("step 1");
  co_yield nullptr;
  log.push_back("step 2");
  // Hands the inner sequence to whoever drives this one; nothing in Inner runs until it is asked
  // for its own first step.
  co_yield Inner(log);
  log.push_back("step 3");
  co_yield nullptr;
  log.push_back("step 4");
}

// An empty component, needed only as the owner of a routine.
struct Runner : Component {};

}  // namespace

TEST_F(StateMachines, StepSequenceDroppedMidwayRunsNoFurtherStep) {
  std::vector<std::string> log;
  {
    StepSequence steps = Outer(log);
    EXPECT_TRUE(log.empty());  // nothing runs before the first step
    ASSERT_TRUE(steps.MoveNext());
    EXPECT_FALSE(steps.HasNested());
    // Runs step 2 and stops at the yield of Inner, which is held but not started.
    ASSERT_TRUE(steps.MoveNext());
    EXPECT_TRUE(steps.HasNested());  // the nested item, not taken: dropped with the sequence
  }
  // Neither "inner 1" nor "step 3" appears: dropping a sequence destroys its locals but does not
  // run the rest of its body.
  EXPECT_EQ(log, (V{"step 1", "step 2", "frame destroyed"}));
}

TEST_F(StateMachines, TheRoutineRunnerRunsANestedSequenceToItsEndFirst) {
  std::vector<std::string> log;
  auto* owner = World::Create("Runner")->AddComponent<Runner>();
  owner->StartRoutine(RunSteps(Outer(log)));
  // StartRoutine runs up to the first yield within the call, before any frame.
  EXPECT_EQ(log, (V{"step 1"}));
  Runtime::Step();
  // Yielding a nested sequence costs no frame: its first step runs in the same frame as step 2.
  EXPECT_EQ(log, (V{"step 1", "step 2", "inner 1"}));
  Runtime::Step();
  // When the inner sequence ends, the outer one goes on in that same frame.
  EXPECT_EQ(log, (V{"step 1", "step 2", "inner 1", "inner 2", "step 3"}));
  Runtime::Step();
  EXPECT_EQ(log, (V{"step 1", "step 2", "inner 1", "inner 2", "step 3", "step 4", "frame destroyed"}));
}
