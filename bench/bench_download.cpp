// 500 files of 64 KB from the loopback server: through the content downloader
// and the data manager's chain (125 stickers of four files, both phases,
// frames stepped as the app steps them, files and download records written;
// a file equal to the one already cached is kept, a changed one replaces it),
// against a reused libcurl easy handle fetching the same files one after
// another into files (over existing ones, and into an empty folder as a first
// download does) and into memory.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "tests/support/media_bodies.hpp"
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
    std::uint32_t seed = 1;
    for (int s = 0; s < kStickers; ++s)
      for (const char* name : kNames) {
        // Real pictures and sounds: the downloader stores only what the file stands for.
        const std::vector<std::uint8_t> bytes = glowtide::testing::MediaBytes(name, kFileSize, seed++);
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

// The stickers of the benchmark's one pack, fresh records as a configuration makes them.
void FillPack(BundleMetaList& list, const Corpus& files) {
  list.clear();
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
    list.push_back(std::move(m));
  }
}

// The app's own chain: the data manager answers the downloader's events
// (thumbnails, then sprite sheets and sounds, then the completion that moves
// the stickers and saves the app data file), with its progress per chunk.
// FirstRun: every pass starts with no records and no cached files (cleared
// with the clock stopped). Later: every pass fetches the same bytes over the
// last one's files. Changed: every pass fetches over the last one's files
// bytes that differ from them in their last byte only (changed with the clock
// stopped), so every file is compared to its end and then replaced.
enum class Pass { Later, FirstRun, Changed };

// Flips the last byte of every served file.
void ChangeServedFiles(const Corpus& files) {
  for (const std::string& url : files.urls) {
    const std::string relative = url.substr(files.server.BaseUrl().size() + 1);
    std::fstream f(files.served.path() / relative, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-1, std::ios::end);
    const char last = static_cast<char>(f.get() ^ 1);
    f.seekp(-1, std::ios::end);
    f.put(last);
  }
}

void DownloaderPasses(benchmark::State& state, Pass pass) {
  auto& files = Files();
  engine::log::SetSink(std::make_shared<Quiet>());
  engine::host::SetChannel(std::make_shared<NoHost>());
  engine::Runtime::Reset();
  const auto data = files.work.path() / "data";
  std::filesystem::remove_all(data);
  engine::paths::SetPersistentDataPath(data.string());
  std::filesystem::remove(files.work.path() / "settings.db");
  engine::prefs::Open((files.work.path() / "settings.db").string());
  auto* dm = engine::World::Create("DataManager")->AddComponent<DataManager>();
  engine::Runtime::Step();  // the data manager starts and subscribes
  dm->SetNumberOfPacks(1);
  ApplicationData& model = *dm->applicationData;
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  bool done = false;
  auto finish = OnlineDownloader::OnAssetsDownloadCompleted.Connect([&] { done = true; });

  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (pass == Pass::Changed) ChangeServedFiles(files);
    if (pass == Pass::FirstRun) {
      engine::prefs::DeleteAll();
      engine::prefs::Save();
      std::filesystem::remove_all(data);
      std::filesystem::create_directories(data / "Data");
    }
    model.currentPackId = 0;
    FillPack(*model.stickersToBeDownloaded[0], files);
    downloader->DataToBeDownloaded = {model.stickersToBeDownloaded[0]};
    done = false;
    state.ResumeTiming();
    dm->WiFiProceedButtonClicked();  // the prompt's answer: straight to the download
    for (; !done; ++frames) engine::Runtime::Step();
    if (engine::prefs::GetInt("downloaded_sticker" + std::to_string(kStickers - 1)) != 1 ||
        model.downloadedStickersList[0]->size() % kStickers != 0) {
      state.SkipWithError("a file failed");
      break;
    }
  }
  Report(state);
  state.counters["frames_per_file"] = static_cast<double>(frames) / static_cast<double>(state.iterations() * kFiles);
  finish.Reset();
  engine::Runtime::Reset();
  engine::prefs::Close();
  engine::host::SetChannel(nullptr);
  engine::log::SetSink(nullptr);
}

void BM_Downloader(benchmark::State& state) { DownloaderPasses(state, Pass::Later); }
void BM_DownloaderFirstRun(benchmark::State& state) { DownloaderPasses(state, Pass::FirstRun); }
void BM_DownloaderChangedFiles(benchmark::State& state) { DownloaderPasses(state, Pass::Changed); }

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::vector<std::uint8_t>*>(user);
  body.insert(body.end(), data, data + size * count);
  return size * count;
}

std::size_t WriteFile(char* data, std::size_t size, std::size_t count, void* user) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

enum class Into { Memory, Files, NewFiles };

// The file at `path` holds exactly `bytes` (read into `scratch`).
bool SameAsFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                std::vector<std::uint8_t>& scratch) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  scratch.resize(bytes.size() + 1);
  const std::size_t got = std::fread(scratch.data(), 1, scratch.size(), f);
  std::fclose(f);
  return got == bytes.size() && std::equal(bytes.begin(), bytes.end(), scratch.begin());
}

// One reused easy handle, file after file. Files: the downloader's work on a
// later run, into the cache layout it writes (a folder per sticker): each
// file fetched into a reused buffer and compared with the file on disk, and
// only a file that changed replaced, through a temporary file and a rename;
// NewFiles: into an empty folder each pass (cleared with the clock stopped),
// each sticker's folder made as its first file comes.
void CurlSequential(benchmark::State& state, Into into) {
  auto& files = Files();
  const auto out = files.work.path() / "curl";
  std::filesystem::remove_all(out);
  CURL* easy = curl_easy_init();
  std::vector<std::uint8_t> body, onDisk;
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    if (into == Into::NewFiles) {
      state.PauseTiming();
      std::filesystem::remove_all(out);
      state.ResumeTiming();
    }
    for (std::size_t i = 0; i < files.urls.size(); ++i) {
      std::FILE* file = nullptr;
      if (into == Into::NewFiles) {
        const auto folder = out / std::to_string(i / 4);
        if (i % 4 == 0) std::filesystem::create_directories(folder);
        file = std::fopen((folder / kNames[i % 4]).c_str(), "wb");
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
      if (into == Into::Files) {
        const auto folder = out / std::to_string(i / 4);
        const auto path = folder / kNames[i % 4];
        if (SameAsFile(path, body, onDisk)) continue;
        if (i % 4 == 0) std::filesystem::create_directories(folder);
        auto part = path;
        part += ".part";
        std::FILE* f = std::fopen(part.c_str(), "wb");
        const bool written = f != nullptr && std::fwrite(body.data(), 1, body.size(), f) == body.size();
        if (f != nullptr) std::fclose(f);
        std::error_code ec;
        if (written) std::filesystem::rename(part, path, ec);
        if (!written || ec) {
          state.SkipWithError("cannot replace a file");
          curl_easy_cleanup(easy);
          return;
        }
      }
    }
  }
  curl_easy_cleanup(easy);
  Report(state);
}

void BM_CurlEasyIntoMemory(benchmark::State& state) { CurlSequential(state, Into::Memory); }
void BM_CurlEasyIntoFiles(benchmark::State& state) { CurlSequential(state, Into::Files); }
void BM_CurlEasyIntoNewFiles(benchmark::State& state) { CurlSequential(state, Into::NewFiles); }

// One pack of N stickers in the data manager's model, without files.
struct ModelPack {
  DataManager* dm = nullptr;
  ApplicationData* model = nullptr;
  explicit ModelPack(int stickers) {
    engine::log::SetSink(std::make_shared<Quiet>());
    engine::Runtime::Reset();
    dm = engine::World::Create("DataManager")->AddComponent<DataManager>();
    dm->SetNumberOfPacks(1);
    model = dm->applicationData;
    model->currentPackId = 0;
    auto configs = std::make_shared<StickerConfigList>();
    for (int s = 0; s < stickers; ++s) {
      auto m = std::make_shared<BundleMeta>();
      m->id = "sticker" + std::to_string(s);
      m->uniqueId = cache_id::CalculateMD5Hash(m->id);
      model->stickersToBeDownloaded[0]->push_back(m);
      StickerConfig c;
      c.id = m->id;
      c.type = "3d";  // matched by id
      configs->push_back(c);
    }
    model->lastConfig[0] = configs;
  }
  ~ModelPack() {
    engine::Runtime::Reset();
    engine::log::SetSink(nullptr);
  }
};

// The progress of one chunk: its sticker looked up by cache id in the running
// download's list. Constant per chunk however many stickers the pack holds.
void BM_ProgressLookupPerChunk(benchmark::State& state) {
  ModelPack pack(static_cast<int>(state.range(0)));
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  downloader->DataToBeDownloaded = {pack.model->stickersToBeDownloaded[0]};
  const BundleMetaList& list = *pack.model->stickersToBeDownloaded[0];
  std::size_t i = 0;
  for (auto _ : state) {
    // The chunks of one file after another, across the whole pack.
    benchmark::DoNotOptimize(downloader->FindMetaForAssetWithId(list[(i++ / 16) % list.size()]->uniqueId));
  }
  state.SetItemsProcessed(state.iterations());
}

// Ordering a pack's shown stickers by its configuration: linear in the stickers.
void BM_OrderStickers(benchmark::State& state) {
  ModelPack pack(static_cast<int>(state.range(0)));
  ApplicationData& model = *pack.model;
  BundleMetaList& shown = *model.stickersList[0];
  const BundleMetaList& all = *model.stickersToBeDownloaded[0];
  for (auto _ : state) {
    state.PauseTiming();
    shown.assign(all.rbegin(), all.rend());
    state.ResumeTiming();
    model.OrderStickers();
  }
  if (shown.front() != all.front()) state.SkipWithError("not ordered");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Downloader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloaderFirstRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloaderChangedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoNewFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgressLookupPerChunk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OrderStickers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
