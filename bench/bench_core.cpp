// Frame-loop cost per component hook, one state change announced to many
// listeners, host messages handled per second, and the engine's costs that
// must stay linear in the work: destroying objects, timed calls falling due
// and state requests in one frame; finding components by type, which must cost
// what the matching components cost, not the number of unrelated objects
// (BM_FindFirst/N, BM_FindAll/N: flat in N); building the boot scene (BM_BootSceneBuilt) and type
// lookups over its objects (BM_TypeLookupsOverBootScene); a manager's lookup once found
// (BM_ManagerLookup), against what every lookup once cost (BM_ManagerLookupLockedBaseline): its two log
// texts made into strings, a re-entrant lock and a liveness test of a weak handle.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "engine/event.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"

namespace {

using com::kelvane::utils::StateMachine;
using State = com::kelvane::utils::State;

struct NullSink : engine::LogSink {
  void Write(engine::LogLevel, std::string_view) override {}
};

struct CountingChannel : engine::host::Channel {
  std::size_t calls = 0;
  void CallStatic(const std::string&, const std::string&, const std::string& text) override {
    calls += text.empty() ? 0 : 1;
  }
};

struct Ticker : engine::Component {
  long ticks = 0;
  void Update() override { ++ticks; }
};

// Quiet logs and a host that only counts, for the life of one benchmark.
struct QuietSystem {
  QuietSystem() {
    engine::Runtime::Reset();
    engine::prefs::Close();
    previousSink = engine::log::SetSink(std::make_shared<NullSink>());
    engine::host::SetChannel(channel);
  }
  ~QuietSystem() {
    engine::Runtime::Reset();
    engine::host::SetChannel(nullptr);
    engine::log::SetSink(previousSink);
  }
  std::shared_ptr<engine::LogSink> previousSink;
  std::shared_ptr<CountingChannel> channel = std::make_shared<CountingChannel>();
};

void BM_FrameWithActiveComponents(benchmark::State& state) {
  QuietSystem system;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine::World::Create("ticker")->AddComponent<Ticker>();
  engine::Runtime::Step();  // their first-frame hooks
  for (auto _ : state) engine::Runtime::Step();
  // Each component gets its per-frame, late and post-render hooks every frame.
  state.counters["per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_hook_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * count * 3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithActiveComponents)->Arg(10000);

void BM_StateChangeAnnounced(benchmark::State& state) {
  QuietSystem system;
  StateMachine* machine = StateMachine::Instance();
  long heard = 0;
  std::vector<engine::Connection> listeners;
  for (int i = 0; i < state.range(0); ++i)
    listeners.push_back(StateMachine::OnStateChange.Connect([&heard](State) { ++heard; }));
  engine::Runtime::Step();
  // Request, frame, apply and announce: what one change costs the app.
  for (auto _ : state) {
    machine->ChangeState(State::Games);
    engine::Runtime::Step();
  }
  benchmark::DoNotOptimize(heard);
  listeners.clear();
}
BENCHMARK(BM_StateChangeAnnounced)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_StateChangeRaiseOnly(benchmark::State& state) {
  QuietSystem system;
  long heard = 0;
  std::vector<engine::Connection> listeners;
  for (int i = 0; i < state.range(0); ++i)
    listeners.push_back(StateMachine::OnStateChange.Connect([&heard](State) { ++heard; }));
  for (auto _ : state) StateMachine::OnStateChange.Raise(State::Games);
  benchmark::DoNotOptimize(heard);
  listeners.clear();
}
BENCHMARK(BM_StateChangeRaiseOnly)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_HostMessagesHandled(benchmark::State& state) {
  QuietSystem system;
  com::kelvane::glowtide::RegisterScenes();
  engine::Scenes::Load(std::string(com::kelvane::glowtide::scene_names::kBootScene));
  engine::Runtime::Step();
  NativeBridge* bridge = NativeBridge::Instance();
  const std::array<std::string, 5> messages = {
      R"({"action":"state","data":{"id":"menu","mode":"dos"}})",
      R"({"action":"ontilepublish","data":{"mode":"pre","id":"dos_show_tile"}})",
      R"({"action":"orientportrait","data":{}})",
      R"({"action":"showdebug","data":{}})",
      R"({"action":"unlock","data":{"id":"sticker_1"}})",
  };
  std::size_t i = 0;
  // One message and the frame that follows it, as the host's messages arrive:
  // what a message starts (state changes, routines) runs and ends with it.
  for (auto _ : state) {
    bridge->OnNativeMessage(messages[i++ % messages.size()]);
    engine::Runtime::Step();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  if (system.channel->calls < static_cast<std::size_t>(state.iterations())) state.SkipWithError("a message went unanswered");
}
BENCHMARK(BM_HostMessagesHandled);

// The boot scene built from nothing, as at start-up: about a thousand components made, attached and
// registered; the teardown between builds is not timed.
void BM_BootSceneBuilt(benchmark::State& state) {
  QuietSystem system;
  std::size_t components = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Runtime::Reset();
    com::kelvane::glowtide::RegisterScenes();
    state.ResumeTiming();
    engine::Scenes::Load(std::string(com::kelvane::glowtide::scene_names::kBootScene));
    state.PauseTiming();
    components = 0;
    for (engine::GameObject* go : engine::World::Objects()) components += go->components().size();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(engine::World::Objects().size());
  state.counters["components"] = static_cast<double>(components);
}
BENCHMARK(BM_BootSceneBuilt)->Unit(benchmark::kMicrosecond);

// Type lookups over the boot scene's objects, as a frame's passes make them: each object asked for a
// few of the engine's base and interface types its components may or may not be.
void BM_TypeLookupsOverBootScene(benchmark::State& state) {
  QuietSystem system;
  com::kelvane::glowtide::RegisterScenes();
  engine::Scenes::Load(std::string(com::kelvane::glowtide::scene_names::kBootScene));
  engine::Runtime::Step();
  const std::vector<engine::GameObject*> objects = engine::World::Objects();
  std::size_t found = 0;
  for (auto _ : state) {
    for (engine::GameObject* go : objects) {
      found += go->GetComponent<engine::ui::Graphic>() != nullptr;
      found += go->GetComponent<engine::ui::PointerClickHandler>() != nullptr;
      found += go->GetComponent<engine::ui::Canvas>() != nullptr;
      found += go->GetComponent<engine::physics::Collider>() != nullptr;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects.size() * 4));
}
BENCHMARK(BM_TypeLookupsOverBootScene)->Unit(benchmark::kMicrosecond);

// Costs that must grow with the work, not its square: the same figure per
// item at 10k and 40k.

struct Plain : engine::Component {};

void CountPerItem(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// N objects with a component each, destroyed in one frame.
void BM_DestroyObjects(benchmark::State& state) {
  QuietSystem system;
  const auto n = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> objects;
  for (auto _ : state) {
    state.PauseTiming();
    objects.clear();
    for (int i = 0; i < n; ++i) {
      objects.push_back(engine::World::Create("object"));
      objects.back()->AddComponent<Plain>();
    }
    engine::Runtime::Step();
    state.ResumeTiming();
    for (engine::GameObject* go : objects) engine::World::Destroy(go);
    engine::Runtime::Step();
  }
  CountPerItem(state);
}
BENCHMARK(BM_DestroyObjects)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One parent with N children, destroyed with them.
void BM_DestroyParentWithChildren(benchmark::State& state) {
  QuietSystem system;
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::GameObject* parent = engine::World::Create("parent");
    for (int i = 0; i < n; ++i) engine::World::Create("child", parent)->AddComponent<Plain>();
    engine::Runtime::Step();
    state.ResumeTiming();
    engine::World::Destroy(parent);
    engine::Runtime::Step();
  }
  CountPerItem(state);
}
BENCHMARK(BM_DestroyParentWithChildren)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// N timed calls that fall due in the same frame.
void BM_TimedCallsDueInOneFrame(benchmark::State& state) {
  QuietSystem system;
  const auto n = static_cast<int>(state.range(0));
  long calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) engine::Invoke(0.01, [&calls] { ++calls; });
    state.ResumeTiming();
    engine::Runtime::Step();
  }
  if (calls != state.iterations() * n) state.SkipWithError("a timed call did not run");
  CountPerItem(state);
}
BENCHMARK(BM_TimedCallsDueInOneFrame)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// N state changes requested in one frame, applied and announced at its end.
void BM_StateRequestsInOneFrame(benchmark::State& state) {
  QuietSystem system;
  StateMachine* machine = StateMachine::Instance();
  long heard = 0;
  engine::Connection listener = StateMachine::OnStateChange.Connect([&heard](State) { ++heard; });
  engine::Runtime::Step();
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) machine->ChangeState(i % 2 == 0 ? State::Games : State::Packs);
    engine::Runtime::Step();
  }
  if (heard != state.iterations() * n) state.SkipWithError("a change was not announced");
  CountPerItem(state);
}
BENCHMARK(BM_StateRequestsInOneFrame)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A world of N plain objects (no components) plus a few holders of the looked-for type, the holders
// created last so that an object-by-object search walks all N first.
struct Holder : engine::Component {};
struct Other : engine::Component {};

void BuildPlainWorld(int plain) {
  for (int i = 0; i < plain; ++i) {
    engine::GameObject* go = engine::World::Create("plain");
    if (i % 10 == 0) go->AddComponent<Other>();
  }
  for (int i = 0; i < 4; ++i) engine::World::Create("holder")->AddComponent<Holder>();
}

void BM_FindFirst(benchmark::State& state) {
  QuietSystem quiet;
  BuildPlainWorld(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::World::FindFirst<Holder>());
}
BENCHMARK(BM_FindFirst)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindAll(benchmark::State& state) {
  QuietSystem quiet;
  BuildPlainWorld(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::World::FindAll<Holder>());
}
BENCHMARK(BM_FindAll)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A manager found once, asked for again as the per-frame paths ask for it.
void BM_ManagerLookup(benchmark::State& state) {
  QuietSystem quiet;
  if (StateMachine::Instance() == nullptr) state.SkipWithError("no state machine");
  for (auto _ : state) benchmark::DoNotOptimize(StateMachine::Instance());
}
BENCHMARK(BM_ManagerLookup);

void BM_ManagerLookupLockedBaseline(benchmark::State& state) {
  QuietSystem quiet;
  std::recursive_mutex lock;
  const engine::Weak<StateMachine> cached(StateMachine::Instance());
  for (auto _ : state) {
    const std::string prefix = "[Singleton]", duplicate = "there should never be more than 1 singleton!";
    benchmark::DoNotOptimize(prefix.data());
    benchmark::DoNotOptimize(duplicate.data());
    std::lock_guard guard(lock);
    benchmark::DoNotOptimize(cached.get());
  }
}
BENCHMARK(BM_ManagerLookupLockedBaseline);

}  // namespace

BENCHMARK_MAIN();
