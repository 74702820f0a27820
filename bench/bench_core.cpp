// Frame-loop cost per component hook, one state change announced to many
// listeners, and host messages handled per second.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "engine/event.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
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
  for (auto _ : state) bridge->OnNativeMessage(messages[i++ % messages.size()]);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  if (system.channel->calls != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a message went unanswered");
}
BENCHMARK(BM_HostMessagesHandled);

}  // namespace

BENCHMARK_MAIN();
