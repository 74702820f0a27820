// A generated configuration message (packs x stickers) from its text through
// to the built model, the sticker lists, the stored settings saved and the
// app data file written, against simdjson parsing the same text alone.
//
// Sizes: 10 x 100 (1,000 stickers), and 10,000 stickers (about 9 MB) packed
// as 100 x 100, 1 x 10,000 and 1,000 x 10.
// "Steady" runs on a store that already holds every key (each configuration
// after the first); "Cached" also has every sticker recorded as downloaded,
// so each one is matched against its pack's downloaded list.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/config_parser.hpp"
#include "content/data_manager.hpp"
#include "engine/host.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/md5.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/scratch_dir.hpp"

// What this thread has allocated so far through operator new, for the
// configuration runs' allocation counters (the main thread's part, which the
// runs time). Thread-local: the writer threads' allocations are not counted,
// and counting costs no atomic update.
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tAllocatedBytes = 0;

namespace {
void* CountedAllocation(std::size_t size) noexcept {
  ++tAllocations;
  tAllocatedBytes += size;
  return std::malloc(size != 0 ? size : 1);
}
// Out of line: the compiler, seeing free meet operator new's memory, would take it for a mismatch.
[[gnu::noinline]] void CountedRelease(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { CountedRelease(p); }
void operator delete[](void* p) noexcept { CountedRelease(p); }
void operator delete(void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }

namespace {

using namespace com::kelvane::glowtide;

class DiscardSink : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

std::string Hex36(unsigned n) {
  char buf[40];
  std::snprintf(buf, sizeof(buf), "%08x-%04x-%04x-%04x-%012x", n, n & 0xFFFF, (n >> 4) & 0xFFFF, (n >> 8) & 0xFFFF, n);
  return buf;
}

std::string StickerId(int pack, int i) { return "sticker_p" + std::to_string(pack) + "_" + std::to_string(i); }

std::string Message(int packs, int perPack) {
  std::string s = R"({"action":"config","data":{"video_capturing_quality":640,"video_capturing_duration":12,)"
                  R"("video_capturing_fps":24,"stickers_download_threshold":20000,"games":[)";
  for (const char* g : {"evergreen_baseball", "evergreen_football", "evergreen_whackamole", "evergreen_basketball"})
    s += std::string(R"({"id":")") + g + R"(","is_sponsored":true,"sponsor_title":"Acme","sponsor_image":"//i/a.png"},)";
  s.back() = ']';
  s += R"(,"packs":[)";
  for (int p = 0; p < packs; ++p) {
    if (p) s += ',';
    s += R"({"id":"pack_)" + std::to_string(p) + R"(","title":"Pack )" + std::to_string(p) +
         R"(","state":"active","size":"single","background":"//cdn.example.net/)" + Hex36(900000u + p) +
         R"(/background.png","sponsor_image_url":"//cdn.example.net/)" + Hex36(800000u + p) +
         R"(/sponsor.png","sponsor_clickthrough_url":"https://sponsor.example.com/","sponsor_title":"Sponsor",)"
         R"("stickers":[)";
    for (int i = 0; i < perPack; ++i) {
      const unsigned n = static_cast<unsigned>(p * perPack + i);
      if (i) s += ',';
      s += R"({"id":")" + StickerId(p, i) + R"(","state":")" + (i % 10 == 0 ? "collectable" : "unlocked") +
           R"(","title":"Sticker number )" + std::to_string(i) + R"(","type":"2d","dos_trigger_id":"QR-)" +
           std::to_string(n) + R"(","dos_bonus_content_id":"",)"
           R"("asset_thumbnail":"//d1abcdefghijkl.cloudfront.net/)" + Hex36(2 * n) + R"(/thumb_foreground.png",)"
           R"("asset_thumbnail_bg":"//d1abcdefghijkl.cloudfront.net/)" + Hex36(2 * n + 1) + R"(/thumb_background.png",)"
           R"("asset_sprite_sheet":"//d1abcdefghijkl.cloudfront.net/)" + Hex36(3 * n) + R"(/sprite_sheet.png",)"
           R"("asset_sound":"//d1abcdefghijkl.cloudfront.net/)" + Hex36(5 * n) + R"(/sound.wav",)"
           R"("asset_size":412.5,"is_locked":false,"frames_count":48,"frame_size_x":256,"frame_size_y":256,)"
           R"("frame_rate":24,"scale_default":1.0,"scale_max":1.5,"scale_min":0.75,"drop_shadow":true,)"
           R"("sponsor_title":"Sticker sponsor","sponsor_image_url":"//cdn.example.net/sponsor_logo.png",)"
           R"("sponsor_clickthrough_url":"https://sponsor.example.com/sticker"})";
    }
    s += "]}";
  }
  s += R"(],"hth":{"is_live":true,"default_tile_image":"//t/)" + Hex36(1) + R"(.png","live_tile_image":"//t/)" +
       Hex36(2) + R"(.png","medal_tile_image":"//t/)" + Hex36(3) +
       R"(.png","user_levels":[{"name":"Rookie","required_xp":0},{"name":"Pro","required_xp":500}],)"
       R"("medal_collections":[{"hth_collection_medal_name":"Set","medals":[{"id":"m","is_available":true,)"
       R"("default_medal_image":"//m/a.png","active_medal_image":"//m/b.png","qr_codes":[{"id":"q",)"
       R"("hotspot_clue_path":"[[12,40],[300,40],[300,200],[12,200]]"}]}]}]}}})";
  return s;
}

struct World {
  glowtide::testing::ScratchDir dir;
  DataManager* dm = nullptr;
  std::vector<std::string> games;
  bool live = false;
  bool mandatory = false;

  World(int packs, int perPack, bool cached) {
    engine::log::SetSink(std::make_shared<DiscardSink>());
    engine::Runtime::Reset();
    engine::paths::SetPersistentDataPath(dir.path().string());
    engine::host::SetIsEditor(false);
    engine::prefs::Open((dir.path() / "settings.db").string());
    dm = engine::World::Create("DataManager")->AddComponent<DataManager>();
    if (cached) {
      for (int p = 0; p < packs; ++p) {
        for (int i = 0; i < perPack; ++i) {
          const std::string key = "downloaded_" + StickerId(p, i);
          engine::prefs::SetInt(key, 1);
          engine::prefs::SetString(key + "_thumb", "CACHE/thumb_foreground.png");
          engine::prefs::SetString(key + "_imageUrl", "CACHE/sprite_sheet.png");
        }
      }
      engine::prefs::Save();
    }
  }
  ~World() {
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::log::SetSink(nullptr);
  }

  void Apply(const std::string& text) {
    auto doc = reader.Parse(text);
    ParseConfig(doc->Root()["data"], true, {games, live, mandatory});
    engine::prefs::Save();
    engine::Runtime::Step();  // the frame that applies the requested states and save completions
  }

  engine::json::Reader reader;  // kept, as the host bridge keeps its own
};

// The baseline: simdjson's DOM parse of the same text with one parser kept
// for every parse, as a real reader keeps it.
void BM_SimdjsonParseOnly(benchmark::State& state) {
  const std::string text = Message(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) state.SkipWithError("the message does not parse");
  for (auto _ : state) {
    auto error = parser.parse(text).get(root);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// The app's parse of a configuration larger than any it has read, as a
// session's first one is: each round parses in a process of its own (forked),
// so the reader's buffers are new to the process as they are in the app and
// not memory an earlier round left resident in the heap. The message sits in a
// buffer with the parser's padding, as the session's lines arrive. Only the
// parse is timed (in the round's process), against BM_SimdjsonParseOnly's
// reused parser; "faults" counts the pages the parse faulted in, one fault
// each or many in one call, and "peak_MiB" how far the process's resident high
// point rose. `handed` parses a copy of the message moved in,
// as the host bridge hands its message over (the copy is made untimed).
void ReaderFirstParse(benchmark::State& state, bool handed) {
  const std::string message = Message(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string text;
  text.reserve(message.size() + simdjson::SIMDJSON_PADDING);
  text = message;
  struct Round {
    double seconds = 0;
    long faults = 0;
    long peakKiB = 0;
    bool parsed = false;
  };
  long faults = 0;
  long peakKiB = 0;
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      Round round;
      engine::json::Reader reader;
      // The bridge's reader has read small messages before a configuration;
      // this also spares the parse the new process's first writes to memory
      // it shares with the benchmark's.
      round.parsed = reader.Parse(std::string(R"({"action":"showdebug","data":{}})")).has_value();
      rusage before{}, after{};
      std::string copy;
      if (handed) {
        copy.reserve(text.capacity());
        copy = text;
      }
      getrusage(RUSAGE_SELF, &before);
      const auto start = std::chrono::steady_clock::now();
      std::optional<engine::json::Document> doc = handed ? reader.Parse(std::move(copy)) : reader.Parse(text);
      round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      getrusage(RUSAGE_SELF, &after);
      round.faults = after.ru_minflt - before.ru_minflt;
      round.peakKiB = after.ru_maxrss - before.ru_maxrss;
      round.parsed = round.parsed && doc.has_value();
      const bool written = write(pipeEnds[1], &round, sizeof(round)) == static_cast<ssize_t>(sizeof(round));
      _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    Round round;
    const bool read = child > 0 && ::read(pipeEnds[0], &round, sizeof(round)) == static_cast<ssize_t>(sizeof(round));
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (!read || !round.parsed) {
      state.SkipWithError("the round's process did not parse the message");
      break;
    }
    state.SetIterationTime(round.seconds);
    faults += round.faults;
    peakKiB = std::max(peakKiB, round.peakKiB);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  // How far the round's process's resident high point rose during the parse.
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}

void BM_ReaderFirstParse(benchmark::State& state) { ReaderFirstParse(state, false); }
void BM_ReaderFirstParseHanded(benchmark::State& state) { ReaderFirstParse(state, true); }

void RunConfig(benchmark::State& state, bool cached) {
  const int packs = static_cast<int>(state.range(0));
  const int perPack = static_cast<int>(state.range(1));
  const std::string text = Message(packs, perPack);
  World world(packs, perPack, cached);
  world.Apply(text);  // the first configuration creates every stored key
  for (auto _ : state) world.Apply(text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(state.iterations() * packs * perPack);
}

void BM_ConfigSteady(benchmark::State& state) { RunConfig(state, false); }
void BM_ConfigCached(benchmark::State& state) { RunConfig(state, true); }

// The main thread's part of a fresh World's configuration after `before`
// untimed ones of the same message: the settings' commit and the app data
// file's write run on their writer threads, and the untimed teardown waits
// for them. "allocs" and "alloc_KiB" count what the timed configuration
// allocated on the main thread (the same stickers packed as 1 x 10,000 and
// 1,000 x 10 differ by what 999 more packs cost).
void RunFresh(benchmark::State& state, int before) {
  const int packs = static_cast<int>(state.range(0));
  const int perPack = static_cast<int>(state.range(1));
  const std::string text = Message(packs, perPack);
  std::size_t allocations = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(packs, perPack, false);
    for (int k = 0; k < before; ++k) world->Apply(text);
    const std::size_t allocationsBefore = tAllocations;
    const std::size_t bytesBefore = tAllocatedBytes;
    state.ResumeTiming();
    world->Apply(text);
    state.PauseTiming();
    allocations += tAllocations - allocationsBefore;
    bytes += tAllocatedBytes - bytesBefore;
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * packs * perPack);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["alloc_KiB"] =
      benchmark::Counter(static_cast<double>(bytes) / 1024.0, benchmark::Counter::kAvgIterations);
}

void BM_ConfigFirstRun(benchmark::State& state) { RunFresh(state, 0); }
// The second configuration, the same as the first, over the records the
// first made (which keep no digests of their values, so it compares them
// field by field).
void BM_ConfigSecondRun(benchmark::State& state) { RunFresh(state, 1); }

// Each configuration changed from the one before: its video quality, which
// the app data file holds, alternates, so that every one writes the file
// anew. The main thread's part, as in the first run.
void BM_ConfigChanged(benchmark::State& state) {
  const int packs = static_cast<int>(state.range(0));
  const int perPack = static_cast<int>(state.range(1));
  std::string texts[2] = {Message(packs, perPack), Message(packs, perPack)};
  const std::string quality = R"("video_capturing_quality":640)";
  texts[1].replace(texts[1].find(quality), quality.size(), R"("video_capturing_quality":642)");
  World world(packs, perPack, false);
  world.Apply(texts[0]);
  std::size_t n = 0;
  for (auto _ : state) world.Apply(texts[++n % 2]);
  state.SetItemsProcessed(state.iterations() * packs * perPack);
}

// The first configuration's saves against SQLite driven directly. The rows
// are those the app stores on its first 100 x 100 configuration, read back
// from a store it wrote; the direct program writes them in the order the
// configuration names them (its settings, then every sticker in message
// order) into a new file with the store's schema and pragmas, in one
// transaction through one prepared statement.
struct Row {
  std::string key;
  int type = 0;  // the store's type column: 0 int, 1 float, 2 text
  std::int64_t number = 0;
  std::string text;
};

// The schema and pragmas of engine/src/prefs.cpp.
constexpr const char* kStoreSchemaSql =
    "PRAGMA page_size = 1024;"
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";

const std::vector<Row>& FirstConfigRows() {
  static const std::vector<Row> rows = [] {
    constexpr int kPacks = 100, kPerPack = 100;
    std::unordered_map<std::string, Row> byKey;
    {
      World world(kPacks, kPerPack, false);
      world.Apply(Message(kPacks, kPerPack));
      engine::prefs::Close();
      sqlite3* db = nullptr;
      sqlite3_open_v2((world.dir.path() / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
      while (sqlite3_step(s) == SQLITE_ROW) {
        Row r;
        r.key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        r.type = sqlite3_column_int(s, 1);
        if (r.type == 2) {
          r.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                        static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
        } else {
          r.number = sqlite3_column_int64(s, 2);
        }
        byKey.emplace(r.key, std::move(r));
      }
      sqlite3_finalize(s);
      sqlite3_close(db);
    }
    std::vector<Row> ordered;
    std::vector<std::string> stickers;
    for (int p = 0; p < kPacks; ++p)
      for (int i = 0; i < kPerPack; ++i) stickers.push_back(StickerId(p, i));
    const std::unordered_set<std::string> stickerKeys(stickers.begin(), stickers.end());
    for (auto& [key, row] : byKey) {
      if (row.type == 1) std::abort();  // the first configuration stores no floats
      if (!stickerKeys.contains(key)) ordered.push_back(row);
    }
    std::sort(ordered.begin(), ordered.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    for (const std::string& id : stickers) ordered.push_back(byKey.at(id));
    if (ordered.size() != byKey.size()) std::abort();  // a sticker row is missing or doubled
    return ordered;
  }();
  return rows;
}

void BM_FirstSavesSqliteDirect(benchmark::State& state) {
  const std::vector<Row>& rows = FirstConfigRows();
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<glowtide::testing::ScratchDir>();
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir->path() / "settings.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, kStoreSchemaSql, nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                       SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Row& r : rows) {
      sqlite3_bind_text(insert, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 2, r.type);
      if (r.type == 2) {
        sqlite3_bind_text(insert, 3, r.text.data(), static_cast<int>(r.text.size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_int64(insert, 3, r.number);
      }
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
      sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    state.PauseTiming();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    dir.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_FirstSavesSqliteDirect)->Unit(benchmark::kMillisecond)->Iterations(20)->MeasureProcessCPUTime();

// The same rows set through the settings store on a new file and saved once,
// as the first configuration's batch does, up to the writer thread's commit;
// the sets, which also note what the save commits, are timed with it. Both
// sides count the whole process's CPU time, the writer thread's included.
// With `handOverOnly`, only what the main thread spends: the sets and the
// save's hand-over, the commit waited for untimed.
void FirstSavesPrefs(benchmark::State& state, bool handOverOnly) {
  const std::vector<Row>& rows = FirstConfigRows();
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<glowtide::testing::ScratchDir>();
    engine::prefs::Open((dir->path() / "settings.db").string());
    state.ResumeTiming();
    for (const Row& r : rows) {
      if (r.type == 2) {
        engine::prefs::SetString(r.key, r.text);
      } else {
        engine::prefs::SetInt(r.key, static_cast<int>(r.number));
      }
    }
    engine::prefs::Save();
    if (handOverOnly) state.PauseTiming();
    if (!engine::prefs::Flush()) state.SkipWithError("the commit failed");
    if (!handOverOnly) state.PauseTiming();
    engine::prefs::Close();
    dir.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
void BM_FirstSavesPrefs(benchmark::State& state) { FirstSavesPrefs(state, false); }
void BM_FirstSavesPrefsHandOver(benchmark::State& state) { FirstSavesPrefs(state, true); }
BENCHMARK(BM_FirstSavesPrefs)->Unit(benchmark::kMillisecond)->Iterations(20)->MeasureProcessCPUTime();
BENCHMARK(BM_FirstSavesPrefsHandOver)->Unit(benchmark::kMillisecond)->Iterations(20);

// The digests behind a 10,000-sticker configuration's cache ids: each its
// two thumbnails' asset ids joined (72 bytes), asked for 32 at a time as the
// configuration's reader asks.
void BM_CacheIdDigests(benchmark::State& state) {
  std::vector<std::string> joined;
  for (unsigned n = 0; n < 10000; ++n) joined.push_back(Hex36(2 * n) + Hex36(2 * n + 1));
  const std::vector<std::string_view> texts(joined.begin(), joined.end());
  std::vector<engine::md5::Digest> digests(texts.size());
  constexpr std::size_t kAsked = 32;
  for (auto _ : state) {
    for (std::size_t k = 0; k < texts.size(); k += kAsked) {
      const std::size_t n = std::min(kAsked, texts.size() - k);
      engine::md5::ComputeMany(std::span(texts).subspan(k, n), std::span(digests).subspan(k, n));
    }
    benchmark::DoNotOptimize(digests.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_CacheIdDigests)->Unit(benchmark::kMillisecond);

// The digests a configuration read over the last one takes of its packs,
// one per pack, right after the parse that wrote the message's tape and
// texts (the parse is untimed): packed as 1 x 10,000 or as 1,000 x 10, the
// same stickers should cost about the same.
void BM_PackDigests(benchmark::State& state) {
  const std::string text = Message(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  engine::json::Reader reader;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = reader.Parse(text);
    state.ResumeTiming();
    std::uint64_t digests = 0;
    for (const engine::json::Node& pack : doc->Root()["data"]["packs"].Elements()) digests ^= pack.Fingerprint();
    benchmark::DoNotOptimize(digests);
  }
}

// 10 x 100 and 100 x 100, then the same 10,000 stickers as 1 x 10,000 and
// 1,000 x 10: a configuration's cost follows its stickers, not their packing.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({10, 100})->Args({100, 100})->Args({1, 10000})->Args({1000, 10})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SimdjsonParseOnly)->Apply(Sizes);
BENCHMARK(BM_ReaderFirstParse)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_ReaderFirstParseHanded)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_ConfigSteady)->Apply(Sizes);
BENCHMARK(BM_ConfigCached)->Apply(Sizes);
BENCHMARK(BM_ConfigFirstRun)->Apply(Sizes)->Iterations(5);
BENCHMARK(BM_ConfigSecondRun)->Apply(Sizes)->Iterations(5);
BENCHMARK(BM_ConfigChanged)->Apply(Sizes);
BENCHMARK(BM_PackDigests)->Apply(Sizes);

}  // namespace

// `bench_config --write-session=FILE [packs per_pack]` writes a device session
// that hands the app that configuration (for measuring a whole run's memory)
// instead of running the benchmarks.
int main(int argc, char** argv) {
  const std::string flag = "--write-session=";
  if (argc >= 2 && std::string_view(argv[1]).starts_with(flag)) {
    const int packs = argc >= 4 ? std::atoi(argv[2]) : 100;
    const int perPack = argc >= 4 ? std::atoi(argv[3]) : 100;
    std::ofstream out(std::string(argv[1]).substr(flag.size()), std::ios::binary);
    out << "@permission camera granted\n@seconds 1\n" << Message(packs, perPack) << "\n@frames 10\n@state\n@quit\n";
    return out ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
