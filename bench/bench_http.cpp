// 500 files of 64 KB from the loopback server, fetched one after another:
// through engine::http (driving Poll as the frame loop does) and through a
// plain reused libcurl easy handle, in the same process.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "engine/http.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// Both benchmarks walk the same URL list from one shared corpus, built by the first call to Files
// before the timed loop starts. One iteration is a whole pass over that list, and the body sizes
// are summed so that the fetched data counts as used. A failed fetch ends the benchmark before
// Report turns passes into files and bytes.
constexpr int kFiles = 500;
constexpr std::size_t kFileSize = 64 * 1024;

std::string FileName(int i) {
  std::string name = "/f";  // built stepwise: g++ 12 -O3 misreports "a" + to_string(i) under -Wrestrict
  name += std::to_string(i);
  name += ".bin";
  return name;
}

struct Corpus {
  // The directory is declared before the server because the server is constructed from its path,
  // and reverse destruction then ends the server first.
  glowtide::testing::ScratchDir dir;
  glowtide::app::LoopbackServer server{dir.path()};
  std::vector<std::string> urls;

  Corpus() {
    std::vector<std::uint8_t> bytes(kFileSize);
    std::uint32_t seed = 1;
    for (int i = 0; i < kFiles; ++i) {
      // Only the top byte of the generator is kept, since its low bits repeat quickly. The first
      // step gives 1015568748, so the first byte is 60. The seed runs on from file to file, so
      // contents are the same in each run.
      for (auto& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
      dir.Write(FileName(i).substr(1), bytes);
    }
    server.Start();
    for (int i = 0; i < kFiles; ++i) urls.push_back(server.BaseUrl() + FileName(i));
  }
};

Corpus& Files() {
  static Corpus corpus;
  return corpus;
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kFiles);
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}

void BM_EngineHttpSequential(benchmark::State& state) {
  auto& files = Files();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& url : files.urls) {
      auto r = engine::http::Get(url);
      while (!r->IsDone()) engine::http::Poll(1.0 / 60);
      if (!r->Succeeded()) {
        state.SkipWithError(("engine fetch failed: " + r->Error()).c_str());
        return;
      }
      total += r->Body().size();
    }
    benchmark::DoNotOptimize(total);
  }
  Report(state);
}

// libcurl may deliver one body in several pieces, so each is appended. Returning any other count
// would make the transfer fail.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::vector<std::uint8_t>*>(user);
  body.insert(body.end(), data, data + size * count);
  return size * count;
}

void BM_CurlEasySequential(benchmark::State& state) {
  auto& files = Files();
  CURL* easy = curl_easy_init();
  std::vector<std::uint8_t> body;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& url : files.urls) {
      // Without this the new body would be appended to the last one. The capacity stays for reuse.
      body.clear();
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      long status = 0;
      // curl_easy_perform also succeeds on an HTTP error page, hence the status check.
      if (curl_easy_perform(easy) != CURLE_OK ||
          (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status), status != 200)) {
        state.SkipWithError("curl easy fetch failed");
        curl_easy_cleanup(easy);
        return;
      }
      total += body.size();
    }
    benchmark::DoNotOptimize(total);
  }
  curl_easy_cleanup(easy);
  Report(state);
}

BENCHMARK(BM_EngineHttpSequential)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasySequential)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
