/*
 * Drives the engine core one frame at a time and checks what happened, and in which order, through
 * text traces, counters and object lookups. Component hooks append to one shared trace, while
 * routines and event handlers write to containers local to their test. A test sets up objects,
 * calls Runtime::Step to let queued work happen, then compares the whole trace, so an extra or
 * misplaced call fails as surely as a missing one. The engine tests share global runtime state and
 * rely on the fixture's reset around each test; the event tests work on local Event objects and
 * need no frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "engine/event.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

using namespace engine;

namespace {
// Shared by all Hooks instances, so entries from different objects interleave in true call order.
// Tests clear it midway to compare just the calls that follow.
std::vector<std::string> g_trace;

// Writes one "id:hook" entry per engine callback; the id tells instances apart when several share
// a trace.
struct Hooks : Component {
  std::string id;
  explicit Hooks(std::string i) : id(std::move(i)) {}
  void Awake() override { g_trace.push_back(id + ":awake"); }
  void OnEnable() override { g_trace.push_back(id + ":enable"); }
  void Start() override { g_trace.push_back(id + ":start"); }
  void Update() override { g_trace.push_back(id + ":update"); }
  void LateUpdate() override { g_trace.push_back(id + ":late"); }
  void OnDisable() override { g_trace.push_back(id + ":disable"); }
  void OnDestroy() override { g_trace.push_back(id + ":destroy"); }
};

// Has no hooks, so it adds nothing to the trace: it serves as an owner for routines and as a type
// to look up.
struct Host : Component {};

// Expected values such as "frame1" are absolute frame numbers, so these tests depend on the reset
// restarting the frame count.
class Core : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // Cleared after the reset, so that anything hooks might write during it is dropped too.
    g_trace.clear();
  }
  void TearDown() override { Runtime::Reset(); }
};

// Passes through three kinds of wait and leaves an entry after each. The routine keeps a reference
// to the vector while suspended, so the vector must outlive any frame that could resume it.
Routine Waits(std::vector<std::string>& out) {
  out.push_back("begin");
  co_await NextFrame{};
  out.push_back("frame" + std::to_string(time::FrameCount()));
  co_await WaitForSeconds(0.5);
  out.push_back("half" + std::to_string(time::FrameCount()));
  co_await EndOfFrame{};
  out.push_back("eof");
}

Routine Inner(std::vector<std::string>& out) {
  out.push_back("inner");
  co_await NextFrame{};
  out.push_back("inner-done");
}
// Awaiting another routine resumes this one once the inner one has ended, which the nesting test
// expects within the same frame.
Routine Outer(std::vector<std::string>& out) {
  co_await Inner(out);
  out.push_back("outer-done");
}
}  // namespace

// Awake and enable run inside AddComponent, while start waits for the first step and comes once,
// ahead of that frame's update.
TEST_F(Core, HookOrderAcrossFrames) {
  auto* go = World::Create("a");
  go->AddComponent<Hooks>("a");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a:awake", "a:enable"}));
  Runtime::Step();
  Runtime::Step();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:late", "a:update",
                                               "a:late"}));
  g_trace.clear();
  go->SetActive(false);
  Runtime::Step();
  // Destroy is deferred: the object reports itself alive until the next step. The disable was
  // already delivered by SetActive(false), so destruction adds just the destroy entry.
  World::Destroy(go);
  EXPECT_FALSE(go->IsDestroyed());
  Runtime::Step();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a:disable", "a:destroy"}));
}

// A component attached to an inactive object awakes at once, but gets neither enable nor start
// until the object is activated.
TEST_F(Core, StartOnlyWhenActiveAndWeakHandlesExpire) {
  auto* go = World::Create("b");
  go->SetActive(false);
  auto* h = go->AddComponent<Hooks>("b");
  Weak<Hooks> weak(h);
  Runtime::Step();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"b:awake"}));
  go->SetActive(true);
  Runtime::Step();
  EXPECT_EQ(g_trace.back(), "b:late");
  EXPECT_TRUE(weak);
  World::DestroyImmediate(go);
  EXPECT_FALSE(weak);
  Runtime::Step();
}

namespace {
// Runs what the test gives it in its own Update, before the behaviours made after it.
struct Switch : Component {
  std::function<void()> onUpdate;
  void Update() override {
    // The callback is moved out before it runs, so it fires for one frame and the following frames
    // pass undisturbed.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
};

// Drops the awake, late and destroy entries, leaving what the switching test compares.
std::vector<std::string> UpdatesOf(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& t : trace)
    if (t.ends_with(":update") || t.ends_with(":enable") || t.ends_with(":disable") || t.ends_with(":start"))
      out.push_back(t);
  return out;
}
}  // namespace

// Updates follow creation order here: switch, a, b, c, d. Before the first step b is disabled and
// d is inactive, so neither has started when the switching begins.
TEST_F(Core, AnUpdateThatSwitchesLaterBehavioursIsSeenInTheSameFrameAndAfter) {
  auto* sw = World::Create("switch")->AddComponent<Switch>();
  GameObject* a = World::Create("a");
  a->AddComponent<Hooks>("a");
  auto* b = World::Create("b")->AddComponent<Hooks>("b");
  World::Create("c")->AddComponent<Hooks>("c");
  GameObject* d = World::Create("d");
  d->SetActive(false);
  d->AddComponent<Hooks>("d");
  b->SetEnabled(false);
  for (int i = 0; i < 3; ++i) Runtime::Step();  // nothing changes over these frames
  g_trace.clear();
  Runtime::Step();
  EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"a:update", "c:update"}));

  g_trace.clear();
  // The switch updates first, so a loses its update in this very frame. The newly enabled b has
  // not started yet, so its start and first update come one frame later.
  sw->onUpdate = [&] {
    a->SetActive(false);
    b->SetEnabled(true);
  };
  Runtime::Step();
  EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"a:disable", "b:enable", "c:update"}));
  g_trace.clear();
  Runtime::Step();
  EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"b:start", "b:update", "c:update"}));

  // Woken during the pass: a started one gets its update at once, a new one starts on the next frame.
  g_trace.clear();
  // Here a has started before and updates in the same frame, whereas d has not and must wait. In
  // the next frame d:start precedes all updates, although d updates last.
  sw->onUpdate = [&] {
    a->SetActive(true);
    d->SetActive(true);
  };
  Runtime::Step();
  EXPECT_EQ(UpdatesOf(g_trace),
            (std::vector<std::string>{"a:enable", "d:enable", "a:update", "b:update", "c:update"}));
  g_trace.clear();
  Runtime::Step();
  EXPECT_EQ(UpdatesOf(g_trace), (std::vector<std::string>{"d:start", "a:update", "b:update", "c:update", "d:update"}));
}

TEST_F(Core, RoutineWaitsAndNesting) {
  auto* host = World::Create("r")->AddComponent<Host>();
  std::vector<std::string> out;
  // The body runs up to its first wait inside StartRoutine, hence "begin" before any step.
  host->StartRoutine(Waits(out));
  EXPECT_EQ(out, (std::vector<std::string>{"begin"}));
  Runtime::Step();
  EXPECT_EQ(out.back(), "frame1");
  Runtime::Steps(29);
  EXPECT_EQ(out.back(), "frame1");  // 0.5 s after frame 1 is frame 31
  // Frame 31 ends the half second and also reaches the end-of-frame wait, so "half31" and "eof"
  // both arrive in this one step.
  Runtime::Step();
  EXPECT_EQ(out.back(), "eof");
  EXPECT_EQ(out[2], "half31");

  std::vector<std::string> nested;
  host->StartRoutine(Outer(nested));
  EXPECT_EQ(nested, (std::vector<std::string>{"inner"}));
  Runtime::Step();
  EXPECT_EQ(nested, (std::vector<std::string>{"inner", "inner-done", "outer-done"}));
}

TEST_F(Core, RoutinesEndWithOwnerAndTimeScaleFreezesScaledWaits) {
  auto* go = World::Create("r");
  auto* host = go->AddComponent<Host>();
  std::vector<std::string> out;
  auto handle = host->StartRoutine(Waits(out));
  Runtime::Step();
  time::SetTimeScale(0);
  // A hundred frames far exceed the 30 that half a second takes, so the wait must be measured in
  // scaled time to stay pending.
  Runtime::Steps(100);
  EXPECT_EQ(out.size(), 2u);
  time::SetTimeScale(1);
  // Deactivating the owner ends the routine for good; the 60 frames after it would otherwise have
  // been enough to finish the wait.
  go->SetActive(false);
  EXPECT_FALSE(handle.Running());
  Runtime::Steps(60);
  EXPECT_EQ(out.size(), 2u);
}

namespace {
Routine EofTwice(std::vector<long>& frames) {
  co_await EndOfFrame{};
  frames.push_back(time::FrameCount());
  co_await EndOfFrame{};  // requested during the end-of-frame phase: waits for the next frame's
  frames.push_back(time::FrameCount());
}
}  // namespace

TEST_F(Core, EndOfFrameRequestedDuringPhaseWaitsAFrame) {
  auto* host = World::Create("r")->AddComponent<Host>();
  std::vector<long> frames;
  host->StartRoutine(EofTwice(frames));
  Runtime::Steps(3);
  EXPECT_EQ(frames, (std::vector<long>{1, 2}));
}

// Load takes effect at once, whereas LoadAsync leaves the old scene in place until a step. The
// child survives because its parent is kept, and an unregistered path is reported done and failed
// without a step.
TEST_F(Core, SceneLoadReplacesAllButKeptObjectsOnALaterFrame) {
  Scenes::Register("A", [] { World::Create("inA"); });
  Scenes::Register("B", [] { World::Create("inB"); });
  ASSERT_TRUE(Scenes::Load("A"));
  auto* kept = World::Create("kept");
  World::DontDestroyOnLoad(kept);
  auto* child = World::Create("child", kept);
  auto op = Scenes::LoadAsync("B");
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(World::Find("inA"), nullptr);
  Runtime::Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(Scenes::ActivePath(), "B");
  EXPECT_EQ(World::Find("inA"), nullptr);
  EXPECT_NE(World::Find("inB"), nullptr);
  EXPECT_EQ(World::Find("kept"), kept);
  EXPECT_EQ(World::Find("child"), child);
  auto bad = Scenes::LoadAsync("missing");
  EXPECT_TRUE(bad->isDone && bad->failed);
}

TEST_F(Core, FindRespectsActiveFlagsAndTags) {
  auto* parent = World::Create("p");
  auto* c = World::Create("c", parent);
  c->tag = "MainCamera";
  c->AddComponent<Host>();
  EXPECT_EQ(World::FindWithTag("MainCamera"), c);
  EXPECT_EQ(World::CountActive<Host>(), 1);
  // The child's own flag is untouched; it drops out of the default searches because an ancestor is
  // inactive.
  parent->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(World::Find("c"), nullptr);
  EXPECT_EQ(World::FindIncludingInactive("c"), c);
  EXPECT_EQ(World::FindFirst<Host>(), nullptr);
  EXPECT_NE(World::FindFirst<Host>(true), nullptr);
}

TEST_F(Core, TransformReparentKeepsOrResetsWorldPose) {
  auto* a = World::Create("a");
  a->transform().localPosition = {10, 0, 0};
  a->transform().localScale = {2, 2, 2};
  auto* b = World::Create("b");
  b->transform().localPosition = {12, 0, 0};
  // Keeping the world pose solves 12 = 10 + 2 * x, giving a local x of 1.
  b->transform().SetParent(&a->transform(), true);
  EXPECT_NEAR(b->transform().localPosition.x, 1.0f, 1e-5);
  EXPECT_NEAR(b->transform().position().x, 12.0f, 1e-5);
  b->transform().SetParent(nullptr, true);
  // Detaching restored a local x of 12. Reparenting without keeping the pose leaves that number
  // alone, so the world x becomes 10 + 2 * 12 = 34.
  b->transform().SetParent(&a->transform(), false);
  EXPECT_NEAR(b->transform().position().x, 10.0f + 2 * 12.0f, 1e-4);
}

// A quarter second is 15 frames at 60 per second. At time scale 0 the unscaled call falls due
// after them, while the scaled one needs 15 more at scale 1.
TEST_F(Core, TimedCallsDispatcherAndDeltaTime) {
  int scaled = 0, unscaled = 0, posted = 0;
  Invoke(0.25, [&] { ++scaled; });
  Invoke(0.25, [&] { ++unscaled; }, true);
  time::SetTimeScale(0);
  Runtime::Steps(15);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  time::SetTimeScale(1);
  Runtime::Steps(15);
  EXPECT_EQ(scaled, 1);
  // The join guarantees the post has happened before the check, so a count still at 0 shows the
  // callback waits for the next step.
  std::thread([&] { MainThread::Post([&] { ++posted; }); }).join();
  EXPECT_EQ(posted, 0);
  Runtime::Step();
  EXPECT_EQ(posted, 1);
}

namespace {
// Activates another object from its own enable, as a screen that brings up its panel does.
struct ActivatesOnEnable : Hooks {
  // Set after AddComponent returns, so the owner must still be inactive then, or OnEnable would
  // run with it null.
  GameObject* other = nullptr;
  using Hooks::Hooks;
  void OnEnable() override {
    Hooks::OnEnable();
    if (other) other->SetActive(true);
    // Adds to the very object whose components are being enabled, so the outer pass must cope with
    // a list that grows and must not enable the newcomer again.
    gameObject().AddComponent<Hooks>("added-by-" + id);
  }
};
}  // namespace

// An enable that activates a second hierarchy and adds a component runs to the end before the first
// hierarchy goes on to its own next component and children, which all come up after it.
TEST_F(Core, AnEnableThatActivatesAnotherHierarchyFinishesItBeforeItsOwnGoesOn) {
  GameObject* panel = World::Create("panel");
  panel->AddComponent<Hooks>("panel");
  World::Create("panel-child", panel)->AddComponent<Hooks>("panel-child");
  panel->SetActive(false);
  GameObject* screen = World::Create("screen");
  screen->SetActive(false);
  screen->AddComponent<ActivatesOnEnable>("screen")->other = panel;
  screen->AddComponent<Hooks>("screen-second");
  World::Create("screen-child", screen)->AddComponent<Hooks>("screen-child");
  g_trace.clear();

  screen->SetActive(true);

  EXPECT_EQ(g_trace, (std::vector<std::string>{"screen:enable", "panel:enable", "panel-child:enable",
                                               "added-by-screen:awake", "added-by-screen:enable",
                                               "screen-second:enable", "screen-child:enable"}));
  EXPECT_TRUE(panel->transform().children().front()->gameObject().activeInHierarchy());
  EXPECT_EQ(screen->components().size(), 3u);  // the added one enabled once, by its own attach
}

// An event nobody has subscribed to yet marks, clears and unsubscribes like one whose handlers all left:
// a handler subscribed after the mark is the first one a raise since it reaches.
TEST(Events, AnEventNeverSubscribedToMarksClearsAndUnsubscribesAsAnEmptyOne) {
  Event<int> never;
  EXPECT_FALSE(never.HasListeners());
  EXPECT_EQ(never.ListenerCount(), 0u);
  never.Raise(1);
  never.Clear();
  never.Unsubscribe(7);
  // The mark equals the token the next Subscribe hands out. RaiseSince reaches handlers whose
  // token is at or above its mark, so mark delivers 2 and mark + 1 skips this handler.
  const std::uint64_t mark = never.NextSubscriptionId();
  std::vector<int> calls;
  const std::uint64_t token = never.Subscribe([&](int v) { calls.push_back(v); });
  EXPECT_EQ(token, mark);
  never.RaiseSince(mark, 2);
  never.RaiseSince(mark + 1, 3);
  EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST(Events, SnapshotOrderAndRaii) {
  Event<int> e;
  std::vector<std::string> calls;
  Connection second;
  auto first = e.Connect([&](int v) {
    calls.push_back("first" + std::to_string(v));
    // Subscribing during a raise does not join that raise: "second" is first called with 2. The
    // Connected check prevents another subscription on the second raise.
    if (!second.Connected()) second = e.Connect([&](int w) { calls.push_back("second" + std::to_string(w)); });
  });
  e.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "second2"}));
  // Removed before it is reached: not called.
  Connection victim;
  // Connected before the victim, so it runs first and removes a handler that the raise in progress
  // has yet to reach.
  auto remover = e.Connect([&](int) { victim.Reset(); });
  victim = e.Connect([&](int) { calls.push_back("victim"); });
  first.Reset();
  second.Reset();
  e.Raise(3);
  EXPECT_EQ(calls.size(), 3u);
  {
    // The connection unsubscribes when it leaves the scope, so the raise after it finds just the
    // remover still listening.
    auto scoped = e.Connect([&](int) { calls.push_back("scoped"); });
  }
  e.Raise(4);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(e.ListenerCount(), 1u);
}
