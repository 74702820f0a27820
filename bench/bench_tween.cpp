// One frame with 10,000 running tweens (they loop forever, so the count holds across iterations).
#include <benchmark/benchmark.h>

#include "engine/runtime.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"

using namespace engine;

namespace {
constexpr int kTweens = 10000;

// Durations run from 1.0 s to 10.999 s (i = 9999), so the ping-pong turns spread over many frames
// and do not all fall in the same one.
void BM_FrameWithTransformTweens(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < kTweens; ++i) {
    auto* go = World::Create("t");
    tween::LocalMove(go->transform(), Vec3(10, 0, 0), 1.0f + 0.001f * i)
        .SetEase(Ease::OutBack)
        .SetLoops(-1, tween::LoopType::PingPong);
  }
  // Taken outside the timed loop so that start-up work does not count as frame cost.
  Runtime::Step();  // the tweens start
  for (auto _ : state) Runtime::Step();
  state.counters["tweens"] = tween::ActiveCount();
  Runtime::Reset();
}
BENCHMARK(BM_FrameWithTransformTweens)->Unit(benchmark::kMicrosecond);

void BM_FrameWithValueTweens(benchmark::State& state) {
  Runtime::Reset();
  // Every tween callback adds to this local by reference, so the tweens must not be stepped after
  // the function returns.
  float sink = 0;
  for (int i = 0; i < kTweens; ++i)
    tween::Value(0.0f, 1.0f, 0.5f, [&sink](float v) { sink += v; }).SetLoops(-1).SetEase(Ease::InOutSine);
  Runtime::Step();
  for (auto _ : state) {
    Runtime::Step();
    // Makes the sum observable, so the compiler cannot drop it as unused.
    benchmark::DoNotOptimize(sink);
  }
  state.counters["tweens"] = tween::ActiveCount();
  Runtime::Reset();
}
BENCHMARK(BM_FrameWithValueTweens)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
