/*
 * Checks two things the app's managers rest on: the queued state changes of StateMachine and the
 * lookup rules of its singleton bases. State tests request changes, step the runtime one frame and
 * compare what listeners heard with the machine's current and previous state. Singleton tests
 * place, create and destroy instances, then compare what Instance answers and logs. Both fixtures
 * reset the runtime before and after each test, because the signal and the instances are reached
 * through static members.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/kit/singleton.hpp"
#include "framework/kit/singleton_sqs.hpp"
#include "framework/state/state_machine.hpp"

using com::kelvane::utils::StateMachine;
using State = com::kelvane::glowtide::ApplicationStates::State;
using namespace engine;

namespace {
class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    sink = std::make_shared<CaptureSink>();
    log::SetSink(sink);
    sm = StateMachine::Instance();
    conn = StateMachine::OnStateChange.Connect([this](State s) { seen.push_back(s); });
  }
  void TearDown() override {
    // The handler writes to seen through this, and the static signal outlives the fixture, so it
    // is disconnected before the members go.
    conn.Reset();
    Runtime::Reset();
    log::SetSink(nullptr);
  }
  std::shared_ptr<CaptureSink> sink;
  StateMachine* sm = nullptr;
  Connection conn;
  std::vector<State> seen;
};
}  // namespace

TEST_F(StateMachineTest, ChangesApplyAtEndOfFrameInRequestOrder) {
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->currentState(), State::Init);
  sm->ChangeState(State::EverGreen);
  sm->ChangeState(State::Games);
  EXPECT_FALSE(sm->IsCurrentState(State::EverGreen));
  Runtime::Step();
  // Requests made in one frame are not merged: both are announced, and the first becomes the
  // previous state of the second.
  EXPECT_EQ(seen, (std::vector<State>{State::EverGreen, State::Games}));
  EXPECT_TRUE(sm->IsCurrentState(State::Games));
  EXPECT_TRUE(sm->IsPreviousState(State::EverGreen));
}

TEST_F(StateMachineTest, PreviousStateRules) {
  sm->ChangeToPreviousState();  // previous is Init: nothing
  Runtime::Step();
  EXPECT_TRUE(seen.empty());

  sm->ChangeState(State::Packs);
  Runtime::Step();
  sm->ChangeState(State::Packs);  // unchanged state is still announced
  Runtime::Step();
  // Repeating Packs also moves it into the previous slot, replacing Init.
  EXPECT_EQ(sm->previousState(), State::Packs);
  sm->ChangeState(State::Games);
  Runtime::Step();
  // The target is fixed when asked; twice in one frame gives two changes.
  sm->ChangeToPreviousState();
  sm->ChangeToPreviousState();
  Runtime::Step();
  // Both requests were made with Games current and Packs previous, so both queue Packs. Were the
  // target looked up when applied, the second would go back to Games, which the first had just
  // made previous.
  EXPECT_EQ(seen, (std::vector<State>{State::Packs, State::Packs, State::Games, State::Packs, State::Packs}));
  EXPECT_EQ(sm->previousState(), State::Packs);
}

TEST_F(StateMachineTest, RequestFromHandlerAndLateSubscriberWaitForALaterFrame) {
  // Declared before the connections so that it is destroyed after them, as the late handler writes
  // into it.
  std::vector<State> late;
  Connection late_conn;
  auto chain = StateMachine::OnStateChange.Connect([&](State s) {
    if (s == State::EverGreen) {
      sm->ChangeState(State::Stickers);
      late_conn = StateMachine::OnStateChange.Connect([&](State t) { late.push_back(t); });
    }
  });
  sm->ChangeState(State::EverGreen);
  Runtime::Step();
  // The Stickers request made inside the handler is not drained in the same step, and the handler
  // connected during the EverGreen announcement misses that announcement.
  EXPECT_EQ(seen, (std::vector<State>{State::EverGreen}));
  EXPECT_TRUE(late.empty());
  Runtime::Step();
  EXPECT_EQ(seen.back(), State::Stickers);
  EXPECT_EQ(late, (std::vector<State>{State::Stickers}));
}

TEST_F(StateMachineTest, FailingListenerDoesNotUndoTheChange) {
  auto bad = StateMachine::OnStateChange.Connect([](State) { throw std::runtime_error("boom"); });
  std::vector<State> after;
  // Connected after the throwing listener, so it shows that the exception is logged and the
  // remaining listeners are still called.
  auto good = StateMachine::OnStateChange.Connect([&](State s) { after.push_back(s); });
  sm->ChangeState(State::Games);
  Runtime::Step();
  EXPECT_TRUE(sm->IsCurrentState(State::Games));
  EXPECT_EQ(after.size(), 1u);
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "boom"));
}

namespace {
// A screen that listens to the state for itself, as the app's screens do; what it heard outlives it.
struct Listener : engine::Component {
  std::shared_ptr<std::vector<State>> heard = std::make_shared<std::vector<State>>();
  Connection subscription;
  // Runs after the state is recorded, so a test can act in the middle of an announcement with
  // heard already up to date.
  std::function<void(State)> onChange;
  void Awake() override {
    subscription = StateMachine::OnStateChange.Connect(Life(), [this](State s) {
      heard->push_back(s);
      if (onChange) onChange(s);
    });
  }
};
}  // namespace

TEST_F(StateMachineTest, AListenerRemovedDuringAnAnnouncementStillHearsItButADestroyedOneDoesNot) {
  // First has to be called before the other two: had Destroyed been called earlier, it would
  // already have recorded Games.
  auto* first = World::Create("First")->AddComponent<Listener>();
  auto* removed = World::Create("Removed")->AddComponent<Listener>();
  auto* destroyed = World::Create("Destroyed")->AddComponent<Listener>();
  // Copies the shared pointer now, since the component may not be touched once it is destroyed.
  const auto destroyedHeard = destroyed->heard;
  first->onChange = [&](State s) {
    // The handler also runs for Packs, when the destroyed component is gone, so it must act on
    // Games alone.
    if (s != State::Games) return;
    removed->subscription.Reset();
    // Its subscription stands until the component itself goes at the end of the frame.
    World::DestroyImmediate(&destroyed->gameObject());
  };
  sm->ChangeState(State::Games);
  Runtime::Step();
  EXPECT_EQ(*removed->heard, (std::vector<State>{State::Games}));
  EXPECT_TRUE(destroyedHeard->empty());

  sm->ChangeState(State::Packs);
  Runtime::Step();
  EXPECT_EQ(*first->heard, (std::vector<State>{State::Games, State::Packs}));
  EXPECT_EQ(*removed->heard, (std::vector<State>{State::Games}));  // removed from the next change on
  EXPECT_TRUE(destroyedHeard->empty());
}

namespace fixtures {
struct Manager : KelvaneKit::Singleton<Manager> {};
struct Other : KelvaneKit::Singleton<Other> {};
struct Capture : com::kelvane::utils::SingletonSQS<Capture> {};
// Like the managers whose own destruction steps replace the base's: still obtainable after one goes. Its
// destruction step asks for its own type, as such a manager's clean-up may.
struct Reloaded : KelvaneKit::Singleton<Reloaded> {
  // Static, so the answer can still be read after the instance that stored it is gone.
  static inline Reloaded* askedWhileGoing = nullptr;

 protected:
  // Opts out of the rule that makes Instance return null for good once an instance has been
  // destroyed.
  bool UsesSingletonDestroyRule() const override { return false; }
  void OnDestroy() override { askedWhileGoing = Instance(); }
};
}  // namespace fixtures
using fixtures::Capture;
using fixtures::Manager;
using fixtures::Other;
using fixtures::Reloaded;
namespace {
struct SingletonTest : ::testing::Test {
  void SetUp() override {
    Runtime::Reset();
    sink = std::make_shared<CaptureSink>();
    log::SetSink(sink);
  }
  void TearDown() override {
    Runtime::Reset();
    log::SetSink(nullptr);
  }
  std::shared_ptr<CaptureSink> sink;
};
}  // namespace

TEST_F(SingletonTest, FoundPlacedOrCreatedAndKeptAcrossLoads) {
  auto* placed = World::Create("Placed")->AddComponent<Other>();
  EXPECT_EQ(Other::Instance(), placed);
  EXPECT_TRUE(sink->Contains("[Singleton] Using instance already created: Placed"));

  // Placed on an inactive object: not found, a new one is made.
  auto* hidden = World::Create("Hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Manager>();
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  // The object's name is a fixed prefix plus the qualified type name with dots for colons:
  // fixtures::Manager gives fixtures.Manager.
  EXPECT_EQ(m->gameObject().name, "(singleton) fixtures.Manager");
  EXPECT_TRUE(World::IsKeptAcrossLoads(&m->gameObject()));
  EXPECT_TRUE(sink->Contains("[Singleton] An instance of fixtures.Manager is needed in the scene, so '(singleton) fixtures.Manager'"));
  EXPECT_EQ(Manager::Instance(), m);
}

TEST_F(SingletonTest, DuplicatesReportedAndDestructionRefusesForever) {
  auto* a = World::Create("A")->AddComponent<Manager>();
  auto* b = World::Create("B")->AddComponent<Manager>();
  Manager* found = Manager::Instance();
  // Which of the two is answered is left open, so the steps below work out the duplicate from
  // found.
  EXPECT_TRUE(found == a || found == b);
  EXPECT_TRUE(sink->Contains(LogLevel::Error,
                             "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                             "Reopening the scene might fix it."));
  World::DestroyImmediate(&(found == a ? b : a)->gameObject());  // the duplicate
  // The refusal belongs to the type, not the instance: destroying the duplicate is enough to make
  // Instance return null, although the found one still stands.
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_TRUE(sink->Contains(LogLevel::Warning,
                             "[Singleton] Instance 'fixtures.Manager' already destroyed on application quit. Won't create again "
                             "- returning null."));
  EXPECT_NE(Other::Instance(), nullptr);  // other types unaffected
}

TEST_F(SingletonTest, SqsVariantCreatesAgainAfterDestruction) {
  Capture* c = Capture::Instance();
  ASSERT_NE(c, nullptr);
  World::DestroyImmediate(&c->gameObject());
  Runtime::Step();
  Capture* again = Capture::Instance();
  ASSERT_NE(again, nullptr);
  // The line is logged once per creation, so two of them show that the second call made a new
  // instance instead of refusing as Singleton does.
  EXPECT_EQ(sink->Count(std::string(71, '=') + "[SingletonSQS] An instance of fixtures.Capture"), 2);
}

TEST_F(SingletonTest, AFoundInstanceIsAnsweredAgainWithoutASearchFromAnyThread) {
  auto* placed = World::Create("Placed")->AddComponent<Other>();
  // The first lookup happens here, before the threads start, so the workers only ask for an
  // instance that is already known.
  ASSERT_EQ(Other::Instance(), placed);
  std::vector<std::thread> threads;
  std::atomic<int> others{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&others] {
      for (int i = 0; i < 1000; ++i)
        if (Other::Instance() == nullptr) ++others;
    });
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(Other::Instance(), placed);
  for (auto& t : threads) t.join();
  EXPECT_EQ(others.load(), 0);
  // The line is written when a search finds the instance. One line after 5001 calls (1 here, 4000
  // from workers, 1000 in the loop) shows that the later ones did not search.
  EXPECT_EQ(sink->Count("[Singleton] Using instance already created: Placed"), 1);
}

TEST_F(SingletonTest, ATypeKeptObtainableFindsAnotherInstanceAfterItsOneIsDestroyed) {
  Reloaded* first = Reloaded::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Reloaded::Instance(), first);
  // Cleared because the static may hold a pointer left by an earlier destruction.
  Reloaded::askedWhileGoing = nullptr;
  World::DestroyImmediate(&first->gameObject());
  // Only the address is compared; first no longer points to a live object.
  EXPECT_EQ(Reloaded::askedWhileGoing, first) << "while it goes, it is still the instance";
  // Once gone it is never answered again: a placed one is found, and after that one a new one is made.
  auto* placed = World::Create("Placed")->AddComponent<Reloaded>();
  EXPECT_EQ(Reloaded::Instance(), placed);
  EXPECT_TRUE(sink->Contains("[Singleton] Using instance already created: Placed"));
  World::Destroy(placed);
  // Destroy takes effect during the step, unlike DestroyImmediate, so without this frame the
  // placed instance could still be answered.
  Runtime::Step();
  Reloaded* made = Reloaded::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name, "(singleton) fixtures.Reloaded");
  EXPECT_FALSE(sink->Contains(LogLevel::Warning, "already destroyed on application quit"));
}
