// 500 files of 64 KB from the loopback server: through the content downloader
// and the data manager's chain (125 stickers of four files, both phases,
// frames stepped as the app steps them, files and download records written;
// a file equal to the one already cached is kept, a changed one replaces it),
// against a reused libcurl easy handle fetching the same files one after
// another into files (over existing ones, and into an empty folder as a first
// download does) and into memory, each body checked as the app checks it.
// AppAgainstCurl/later_run and /first_run give the figures: both sides in
// turn in one process, a ratio per round.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "content/cache_id.hpp"
#include "content/data_manager.hpp"
#include "content/download/body_check.hpp"
#include "content/download/cache_paths.hpp"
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
using com::quenbury::glowtide::BodyCheck;
using com::quenbury::glowtide::BodyKindForPath;
using com::quenbury::glowtide::OnlineDownloader;
namespace cache_paths = com::quenbury::glowtide::cache_paths;

constexpr int kStickers = 125;
constexpr int kFiles = kStickers * 4;
constexpr std::size_t kFileSize = 64 * 1024;
const char* const kNames[] = {"fg.png", "bg.png", "sheet.png", "sound.wav"};
// The cache's asset type of each of a sticker's four files, in that order.
const std::string_view kTypes[] = {OnlineDownloader::THUMB_FOREGROUND, OnlineDownloader::THUMB_BACKGROUND,
                                   OnlineDownloader::SPRITE_SHEET, OnlineDownloader::SOUND};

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

// The app's chain, set up once for a run of passes.
class AppChain {
 public:
  explicit AppChain(Corpus& files) : files_(files), data_(files.work.path() / "data") {
    engine::log::SetSink(std::make_shared<Quiet>());
    engine::host::SetChannel(std::make_shared<NoHost>());
    engine::Runtime::Reset();
    std::filesystem::remove_all(data_);
    engine::paths::SetPersistentDataPath(data_.string());
    std::filesystem::remove(files.work.path() / "settings.db");
    engine::prefs::Open((files.work.path() / "settings.db").string());
    dm_ = engine::World::Create("DataManager")->AddComponent<DataManager>();
    engine::Runtime::Step();  // the data manager starts and subscribes
    dm_->SetNumberOfPacks(1);
    finish_ = OnlineDownloader::OnAssetsDownloadCompleted.Connect([this] { done_ = true; });
  }
  ~AppChain() {
    finish_.Reset();
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::host::SetChannel(nullptr);
    engine::log::SetSink(nullptr);
  }
  AppChain(const AppChain&) = delete;
  AppChain& operator=(const AppChain&) = delete;

  // Everything a pass starts from, done with the clock stopped.
  void Prepare(Pass pass) {
    if (pass == Pass::Changed) ChangeServedFiles(files_);
    if (pass == Pass::FirstRun) {
      engine::prefs::DeleteAll();
      engine::prefs::Save();
      std::filesystem::remove_all(data_);
      std::filesystem::create_directories(data_ / "Data");
    }
    ApplicationData& model = *dm_->applicationData;
    model.currentPackId = 0;
    FillPack(*model.stickersToBeDownloaded[0], files_);
    OnlineDownloader::Instance()->DataToBeDownloaded = {model.stickersToBeDownloaded[0]};
    done_ = false;
  }
  // The prompt's answer, straight to the download, then frames until it completes.
  void Download() {
    dm_->WiFiProceedButtonClicked();
    for (; !done_; ++frames_) engine::Runtime::Step();
  }
  // Whether the pass stored every sticker.
  bool Complete() const {
    const ApplicationData& model = *dm_->applicationData;
    return engine::prefs::GetInt("downloaded_sticker" + std::to_string(kStickers - 1)) == 1 &&
           model.downloadedStickersList[0]->size() % kStickers == 0;
  }
  // The cached file of file i of the corpus.
  std::filesystem::path CachedFile(std::size_t i) const {
    const std::string id = cache_id::CalculateMD5Hash("sticker" + std::to_string(i / 4));
    return cache_paths::StickerFilePath(id, kTypes[i % 4]);
  }
  std::int64_t frames() const { return frames_; }

 private:
  Corpus& files_;
  std::filesystem::path data_;
  DataManager* dm_ = nullptr;
  engine::Connection finish_;
  bool done_ = false;
  std::int64_t frames_ = 0;
};

void DownloaderPasses(benchmark::State& state, Pass pass) {
  AppChain app(Files());
  for (auto _ : state) {
    state.PauseTiming();
    app.Prepare(pass);
    state.ResumeTiming();
    app.Download();
    if (!app.Complete()) {
      state.SkipWithError("a file failed");
      break;
    }
  }
  Report(state);
  state.counters["frames_per_file"] =
      static_cast<double>(app.frames()) / static_cast<double>(state.iterations() * kFiles);
}

void BM_Downloader(benchmark::State& state) { DownloaderPasses(state, Pass::Later); }
void BM_DownloaderFirstRun(benchmark::State& state) { DownloaderPasses(state, Pass::FirstRun); }
void BM_DownloaderChangedFiles(benchmark::State& state) { DownloaderPasses(state, Pass::Changed); }

enum class Into { Memory, Files, NewFiles, StraightIntoNewFiles };

// One reused easy handle, file after file, each body checked as the app checks
// it (a picture's or a sound's structure, as it arrives). Files: the
// downloader's work on a later run, into the cache layout it writes (a folder
// per sticker): each file fetched into a reused buffer and compared with the
// file on disk, and only a file that changed replaced, through a temporary
// file and a rename; NewFiles: the same into an empty folder each pass
// (cleared with the clock stopped), as a first download does: every file then
// goes through a temporary file and a rename, each sticker's folder made as
// its first file comes; StraightIntoNewFiles: into an empty folder, each body
// written straight into its file as it arrives.
class CurlBaseline {
 public:
  explicit CurlBaseline(Corpus& files) : files_(files), out_(files.work.path() / "curl"), easy_(curl_easy_init()) {
    std::filesystem::remove_all(out_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  }
  ~CurlBaseline() { curl_easy_cleanup(easy_); }
  CurlBaseline(const CurlBaseline&) = delete;
  CurlBaseline& operator=(const CurlBaseline&) = delete;

  // With the clock stopped.
  void Prepare(Into into) {
    if (into == Into::NewFiles || into == Into::StraightIntoNewFiles) std::filesystem::remove_all(out_);
  }
  // One pass over the corpus; empty when it went well, else what failed.
  std::string Download(Into into) {
    for (std::size_t i = 0; i < files_.urls.size(); ++i) {
      const auto folder = out_ / std::to_string(i / 4);
      const auto path = folder / kNames[i % 4];
      Sink sink{BodyCheck(BodyKindForPath(path.native()))};
      if (into == Into::StraightIntoNewFiles) {
        if (i % 4 == 0) std::filesystem::create_directories(folder);
        sink.file = std::fopen(path.c_str(), "wb");
      } else {
        sink.body = &body_;
        body_.clear();
      }
      curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Take);
      curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &sink);
      curl_easy_setopt(easy_, CURLOPT_URL, files_.urls[i].c_str());
      long status = 0;
      const bool ok = curl_easy_perform(easy_) == CURLE_OK &&
                      (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status), status == 200);
      if (sink.file != nullptr) std::fclose(sink.file);
      if (!ok) return "curl easy fetch failed";
      if (!sink.check.Verdict().empty()) return "a body is not what it stands for";
      if (into == Into::Memory || into == Into::StraightIntoNewFiles || SameAsFile(path)) continue;
      if (i % 4 == 0) std::filesystem::create_directories(folder);
      auto part = path;
      part += ".part";
      std::FILE* f = std::fopen(part.c_str(), "wb");
      const bool written = f != nullptr && std::fwrite(body_.data(), 1, body_.size(), f) == body_.size();
      if (f != nullptr) std::fclose(f);
      std::error_code ec;
      if (written) std::filesystem::rename(part, path, ec);
      if (!written || ec) return "cannot replace a file";
    }
    return {};
  }
  std::filesystem::path File(std::size_t i) const { return out_ / std::to_string(i / 4) / kNames[i % 4]; }

 private:
  struct Sink {
    BodyCheck check;
    std::vector<std::uint8_t>* body = nullptr;
    std::FILE* file = nullptr;
  };
  static std::size_t Take(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t n = size * count;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    sink.check.Feed(bytes, n);
    if (sink.file != nullptr) return std::fwrite(data, 1, n, sink.file);
    sink.body->insert(sink.body->end(), bytes, bytes + n);
    return n;
  }
  // The file at `path` holds exactly the body.
  bool SameAsFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    onDisk_.resize(body_.size() + 1);
    const std::size_t got = std::fread(onDisk_.data(), 1, onDisk_.size(), f);
    std::fclose(f);
    return got == body_.size() && std::equal(body_.begin(), body_.end(), onDisk_.begin());
  }

  Corpus& files_;
  std::filesystem::path out_;
  CURL* easy_;
  std::vector<std::uint8_t> body_, onDisk_;
};

void CurlSequential(benchmark::State& state, Into into) {
  CurlBaseline curl(Files());
  for (auto _ : state) {
    state.PauseTiming();
    curl.Prepare(into);
    state.ResumeTiming();
    if (const std::string failed = curl.Download(into); !failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
  }
  Report(state);
}

void BM_CurlEasyIntoMemory(benchmark::State& state) { CurlSequential(state, Into::Memory); }
void BM_CurlEasyIntoFiles(benchmark::State& state) { CurlSequential(state, Into::Files); }
void BM_CurlEasyIntoNewFiles(benchmark::State& state) { CurlSequential(state, Into::NewFiles); }
void BM_CurlEasyStraightIntoNewFiles(benchmark::State& state) { CurlSequential(state, Into::StraightIntoNewFiles); }

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and main-thread CPU seconds of one side's pass.
struct Spent {
  double wall = 0;
  double cpu = 0;
};
template <typename Work>
Spent Measure(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ThreadCpuSeconds();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ThreadCpuSeconds() - cpu};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What a side keeps: each file's inode (a later run leaves every equal file
// as it was) and whether every file holds the served bytes.
struct Kept {
  std::vector<ino_t> inodes;
  bool served = true;
};
template <typename FileOf>
Kept Inspect(const Corpus& files, FileOf fileOf) {
  Kept kept;
  for (std::size_t i = 0; i < files.urls.size(); ++i) {
    const std::filesystem::path path = fileOf(i);
    struct stat info {};
    kept.inodes.push_back(::stat(path.c_str(), &info) == 0 ? info.st_ino : 0);
    const std::string relative = files.urls[i].substr(files.server.BaseUrl().size() + 1);
    std::ifstream a(path, std::ios::binary), b(files.served.path() / relative, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(a)), {}), want((std::istreambuf_iterator<char>(b)), {});
    kept.served = kept.served && !want.empty() && got == want;
  }
  return kept;
}

// The app's pass and the baseline's pass of the same work, round after round
// in turn (which goes first alternates), each timed alone: the ratio is taken
// within each round, so a machine whose speed drifts moves both sides of it.
// One untimed pass of each first (the later run's files, warm caches).
// Reported: the wall ratio's min, median and max over the rounds, the
// median ratio of main-thread CPU, and each side's median wall time. Each iteration is one round.
void AppAgainstCurl(benchmark::State& state, Pass pass, Into into) {
  auto& files = Files();
  AppChain app(files);
  CurlBaseline curl(files);
  app.Prepare(pass);
  app.Download();
  curl.Prepare(into);
  std::string failed = curl.Download(into);
  const auto appFile = [&](std::size_t i) { return app.CachedFile(i); };
  const auto curlFile = [&](std::size_t i) { return curl.File(i); };
  const Kept appBefore = Inspect(files, appFile), curlBefore = Inspect(files, curlFile);
  std::vector<double> appTimes, curlTimes, ratios, cpuRatios;
  bool appFirst = true;
  for (auto _ : state) {
    if (!failed.empty() || !app.Complete()) break;
    app.Prepare(pass);
    curl.Prepare(into);
    Spent a, c;
    const auto runApp = [&] { a = Measure([&] { app.Download(); }); };
    const auto runCurl = [&] { c = Measure([&] { failed = curl.Download(into); }); };
    if (appFirst) {
      runApp();
      runCurl();
    } else {
      runCurl();
      runApp();
    }
    appFirst = !appFirst;
    state.SetIterationTime(a.wall + c.wall);
    appTimes.push_back(a.wall);
    curlTimes.push_back(c.wall);
    ratios.push_back(a.wall / c.wall);
    cpuRatios.push_back(a.cpu / c.cpu);
  }
  if (!failed.empty()) return state.SkipWithError(failed.c_str());
  if (!app.Complete()) return state.SkipWithError("a file failed");
  const Kept appAfter = Inspect(files, appFile), curlAfter = Inspect(files, curlFile);
  if (!appAfter.served || !curlAfter.served) return state.SkipWithError("a kept file differs from the served one");
  // On a later run neither side replaces a file (a first run writes every one anew on both).
  if (pass == Pass::Later && (appAfter.inodes != appBefore.inodes || curlAfter.inodes != curlBefore.inodes))
    return state.SkipWithError("a side replaced a file equal to the served one");
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_median"] = Median(ratios);
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  // The main thread's CPU alone (the server's threads left out): steadier on a busy machine.
  state.counters["cpu_ratio_median"] = Median(cpuRatios);
  state.counters["app_ms"] = Median(appTimes) * 1e3;
  state.counters["curl_ms"] = Median(curlTimes) * 1e3;
}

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

// Rounds of the app against the baseline; --benchmark_repetitions repeats the whole run.
constexpr int kRounds = 21;
BENCHMARK_CAPTURE(AppAgainstCurl, later_run, Pass::Later, Into::Files)
    ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AppAgainstCurl, first_run, Pass::FirstRun, Into::NewFiles)
    ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
// The same first run against a baseline that writes each body straight into its file.
BENCHMARK_CAPTURE(AppAgainstCurl, first_run_straight, Pass::FirstRun, Into::StraightIntoNewFiles)
    ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downloader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloaderFirstRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloaderChangedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoNewFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyStraightIntoNewFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasyIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgressLookupPerChunk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OrderStickers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
