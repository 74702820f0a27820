// 500 files of 64 KB from the loopback server: through the content downloader
// (125 stickers of four files, both phases, frames stepped as the app steps
// them, files and download records written), against a reused libcurl easy
// handle fetching the same files one after another, in memory and into files.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "content/cache_id.hpp"
#include "content/data_manager.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace com::kelvane::glowtide;
using com::quenbury::glowtide::OnlineDownloader;

constexpr int kStickers = 125;
constexpr int kFiles = kStickers * 4;
constexpr std::size_t kFileSize = 64 * 1024;
const char* const kNames[] = {"fg.png", "bg.png", "sheet.png", "sound.wav"};

struct Quiet : engine::LogSink {
  void Write(engine::LogLevel, std::string_view) override {}
};
struct NoHost : engine::host::Channel {
  void CallStatic(const std::string&, const std::string&, const std::string&) override {}
};

struct Corpus {
  glowtide::testing::ScratchDir served;
  glowtide::testing::ScratchDir work;
  glowtide::app::LoopbackServer server{served.path()};
  std::vector<std::string> urls;

  Corpus() {
    std::vector<std::uint8_t> bytes(kFileSize);
    std::uint32_t seed = 1;
    for (int s = 0; s < kStickers; ++s)
      for (const char* name : kNames) {
        for (auto& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
        std::string path = "s";  // built stepwise: g++ 12 -O3 misreports "a" + to_string(i) under -Wrestrict
        path += std::to_string(s);
        path += "/";
        path += name;
        served.Write(path, bytes);
        urls.push_back(path);
      }
    server.Start();
    for (auto& u : urls) u = server.BaseUrl() + "/" + u;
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

void BM_Downloader(benchmark::State& state) {
  auto& files = Files();
  engine::log::SetSink(std::make_shared<Quiet>());
  engine::host::SetChannel(std::make_shared<NoHost>());
  engine::Runtime::Reset();
  engine::paths::SetPersistentDataPath((files.work.path() / "data").string());
  engine::prefs::Open((files.work.path() / "settings.db").string());
  auto* dm = engine::World::Create("DataManager")->AddComponent<DataManager>();
  dm->SetNumberOfPacks(1);
  ApplicationData& model = *dm->applicationData;
  model.currentPackId = 0;
  BundleMetaListRef list = model.stickersToBeDownloaded[0];
  for (int s = 0; s < kStickers; ++s) {
    auto m = std::make_shared<BundleMeta>();
    m->id = "sticker" + std::to_string(s);
    m->uniqueId = cache_id::CalculateMD5Hash(m->id);
    m->size = kFileSize * 4 / 1024.0f;
    const auto at = static_cast<std::size_t>(s) * 4;
    m->thumbForegroundDownloadURL = files.urls[at];
    m->thumbBackgroundDownloadURL = files.urls[at + 1];
    m->spriteSheetDownloadURL = files.urls[at + 2];
    m->soundFileDownloadURL = files.urls[at + 3];
    list->push_back(m);
  }
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  bool done = false;
  auto chain = OnlineDownloader::OnThumbnailsDownloadCompleted.Connect([&] { downloader->DownloadAssets(); });
  auto finish = OnlineDownloader::OnAssetsDownloadCompleted.Connect([&] { done = true; });

  std::int64_t frames = 0;
  for (auto _ : state) {
    done = false;
    downloader->DataToBeDownloaded = {list};
    downloader->DownloadThumbnails();
    for (; !done; ++frames) engine::Runtime::Step();
    if (engine::prefs::GetInt("downloaded_sticker0") != 1) {
      state.SkipWithError("a file failed");
      break;
    }
  }
  Report(state);
  state.counters["frames_per_file"] = static_cast<double>(frames) / static_cast<double>(state.iterations() * kFiles);
  engine::Runtime::Reset();
  engine::prefs::Close();
  engine::host::SetChannel(nullptr);
  engine::log::SetSink(nullptr);
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::vector<std::uint8_t>*>(user);
  body.insert(body.end(), data, data + size * count);
  return size * count;
}

std::size_t WriteFile(char* data, std::size_t size, std::size_t count, void* user) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

// intoFiles: each body is written to its own file, as the downloader does.
void CurlSequential(benchmark::State& state, bool intoFiles) {
  auto& files = Files();
  const auto out = files.work.path() / "curl";
  std::filesystem::create_directories(out);
  CURL* easy = curl_easy_init();
  std::vector<std::uint8_t> body;
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    for (std::size_t i = 0; i < files.urls.size(); ++i) {
      std::FILE* file = nullptr;
      if (intoFiles) {
        file = std::fopen((out / std::to_string(i)).c_str(), "wb");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
      } else {
        body.clear();
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
      }
      curl_easy_setopt(easy, CURLOPT_URL, files.urls[i].c_str());
      long status = 0;
      const bool ok = curl_easy_perform(easy) == CURLE_OK &&
                      (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status), status == 200);
      if (file != nullptr) std::fclose(file);
      if (!ok) {
        state.SkipWithError("curl easy fetch failed");
        curl_easy_cleanup(easy);
        return;
      }
    }
  }
  curl_easy_cleanup(easy);
  Report(state);
}

void BM_CurlEasyIntoMemory(benchmark::State& state) { CurlSequential(state, false); }
void BM_CurlEasyIntoFiles(benchmark::State& state) { CurlSequential(state, true); }

BENCHMARK(BM_Downloader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
