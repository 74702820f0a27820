// Per-save cost of the stored settings as the store grows, and a read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs.hpp"

namespace {

namespace fs = std::filesystem;
namespace prefs = engine::prefs;

// Opens a fresh store file holding `count` saved int keys.
fs::path OpenFilledStore(int count) {
  const fs::path dir = fs::temp_directory_path() / ("bench_prefs_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  prefs::Open((dir / "prefs.db").string());
  for (int i = 0; i < count; ++i) prefs::SetInt("key" + std::to_string(i), i);
  prefs::Save();
  return dir;
}

void BM_SetIntAndSave(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const fs::path dir = OpenFilledStore(count);
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back("key" + std::to_string(i * (count / 100)));
  int value = 0;
  for (auto _ : state) {
    ++value;  // an existing key, a new value
    prefs::SetInt(keys[static_cast<std::size_t>(value) % keys.size()], -value);
    prefs::Save();
    prefs::Flush();  // up to its commit, not only the hand-over
  }
  prefs::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_SetIntAndSave)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A first run's store: opened where there is no file, made by its first save (on the writer thread, so the
// process's CPU time is the figure), closed.
void BM_FirstSaveOfANewStore(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_prefs_new_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    state.ResumeTiming();
    prefs::Open(path);
    prefs::SetInt("first", 1);
    prefs::Save();
    prefs::Close();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_FirstSaveOfANewStore)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A first run's store as the program has it: begun where there is no file, made by the first of four saves,
// each waited for as a frame waits for its commits, closed; the saves handed to the writer thread (0) or
// committed in the wait (1). Process CPU time, the writer thread's included (started once, it stays for the
// next file, so what starting it costs is not in the figure).
void BM_FramesSavesOfANewStore(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_prefs_frames_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  prefs::CommitWhenWaitedFor(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    state.ResumeTiming();
    prefs::BeginOpen(path);
    for (int i = 0; i < 4; ++i) {
      prefs::SetInt("key" + std::to_string(i), i);
      prefs::Save();
      if (!prefs::WaitForCommits(std::chrono::milliseconds(25))) state.SkipWithError("a commit did not land");
    }
    prefs::Close();
  }
  prefs::CommitWhenWaitedFor(false);
  fs::remove_all(dir);
}
BENCHMARK(BM_FramesSavesOfANewStore)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const fs::path dir = OpenFilledStore(count);
  const std::string key = "key" + std::to_string(count / 2);
  for (auto _ : state) benchmark::DoNotOptimize(prefs::GetInt(key));
  prefs::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_GetInt)->Arg(100)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
