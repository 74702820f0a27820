// What opening the settings store does with a file it cannot use at once: a
// store locked by another connection is a healthy store, a damaged one is
// moved aside without losing an earlier copy.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace prefs = engine::prefs;
namespace fs = std::filesystem;

class PrefsStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::log::SetSink(sink_);
    prefs::Close();
  }
  void TearDown() override {
    prefs::Close();
    engine::log::SetSink(previous_);
  }
  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  glowtide::testing::ScratchDir dir_;
  std::string path_ = (dir_.path() / "settings.db").string();
  std::shared_ptr<engine::CaptureSink> sink_ = std::make_shared<engine::CaptureSink>();
  std::shared_ptr<engine::LogSink> previous_;
};

TEST_F(PrefsStoreFileTest, AStoreLockedByAnotherConnectionIsLeftInPlaceAndReadOnceFree) {
  prefs::Open(path_);
  prefs::SetString("kept", "yes");
  prefs::Save();
  prefs::Close();

  // Another connection holds the store exclusively (as another process would).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  sink_->Clear();
  prefs::Open(path_, std::chrono::milliseconds(1));
  EXPECT_FALSE(prefs::IsOpen());
  EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "cannot open store"));
  EXPECT_TRUE(sink_->Contains("locked"));
  EXPECT_FALSE(sink_->Contains("is unreadable"));
  EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
  EXPECT_TRUE(fs::exists(path_));
  ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  prefs::Open(path_);
  ASSERT_TRUE(prefs::IsOpen());
  EXPECT_EQ(prefs::GetString("kept"), "yes");
}

TEST_F(PrefsStoreFileTest, AnEarlierCopyMovedAsideIsNeverOverwritten) {
  const std::string first = "the first file that is not a settings store";
  const std::string second = "a second one, some runs later";
  std::ofstream(path_, std::ios::binary) << first;
  prefs::Open(path_);
  ASSERT_TRUE(prefs::IsOpen());
  prefs::Close();
  // The store is replaced whole: its file and the log a quit leaves beside it.
  fs::remove(path_);
  fs::remove(path_ + "-wal");
  std::ofstream(path_, std::ios::binary) << second;
  prefs::Open(path_);
  ASSERT_TRUE(prefs::IsOpen());

  EXPECT_EQ(Contents(path_ + ".corrupt"), first);
  EXPECT_EQ(Contents(path_ + ".corrupt.1"), second);
  EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "moved to \"" + path_ + ".corrupt.1\""));
}

namespace {
std::string Pragma(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  return value;
}
}  // namespace

TEST_F(PrefsStoreFileTest, AFirstRunMakesAStoreInTheLogWithSmallPagesThatKeepsItsSaves) {
  const struct {
    const char* what;
    bool emptyFileThere;
  } cases[] = {{"no file yet", false}, {"an empty file a killed run left", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    if (c.emptyFileThere) std::ofstream(path_, std::ios::binary).flush();
    sink_->Clear();
    prefs::Open(path_);
    ASSERT_TRUE(prefs::IsOpen());
    prefs::SetInt("count", 7);
    prefs::Save();
    prefs::Close();
    EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(Pragma(db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Pragma(db, "PRAGMA page_size"), "1024");
    EXPECT_EQ(Pragma(db, "PRAGMA quick_check"), "ok");
    sqlite3_close(db);
    prefs::Open(path_);
    EXPECT_EQ(prefs::GetInt("count"), 7);
    prefs::Close();
  }
}

// A first run's store is made either way: from nothing, or over an empty file a killed run left. Both hold
// what SQLite itself makes of the table, and both share the file with another connection as any store does.
TEST_F(PrefsStoreFileTest, AFirstRunsStoreHoldsTheTableSqliteMakesAndSharesItsFileWithAnotherConnection) {
  const auto schema = [](sqlite3* db) {
    std::string rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_schema", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < 5; ++c) rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))) + "|";
    sqlite3_finalize(s);
    return rows;
  };
  // What SQLite makes of the table in a file of its own.
  const std::string reference = (dir_.path() / "reference.db").string();
  sqlite3* made = nullptr;
  ASSERT_EQ(sqlite3_open(reference.c_str(), &made), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(made,
                         "CREATE TABLE IF NOT EXISTS prefs ("
                         " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string expected = schema(made);
  sqlite3_close(made);
  ASSERT_NE(expected, "");

  for (const bool emptyFileThere : {false, true}) {
    SCOPED_TRACE(emptyFileThere ? "an empty file a killed run left" : "no file yet");
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    if (emptyFileThere) std::ofstream(path_, std::ios::binary).flush();
    prefs::Open(path_);
    prefs::SetInt("ours", 1);
    prefs::Save();
    ASSERT_TRUE(prefs::Flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(schema(other), expected);
    EXPECT_EQ(Pragma(other, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Pragma(other, "SELECT value FROM prefs WHERE key = 'ours'"), "1");
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO prefs (key, type, value) VALUES ('theirs', 0, 2)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // Our next save lands beside their row, which the next open reads back.
    prefs::SetInt("ours", 3);
    prefs::Save();
    ASSERT_TRUE(prefs::Flush());
    EXPECT_EQ(Pragma(other, "SELECT group_concat(key || '=' || value, ',') FROM prefs ORDER BY key"),
              "ours=3,theirs=2");
    sqlite3_close(other);
    prefs::Close();
    prefs::Open(path_);
    EXPECT_EQ(prefs::GetInt("theirs"), 2);
    EXPECT_EQ(prefs::GetInt("ours"), 3);
    prefs::Close();
  }
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
}

TEST_F(PrefsStoreFileTest, AStoreWithNoFileYetIsMadeByItsFirstSaveAndNotBefore) {
  const auto files = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "opened in the background" : "opened at once");
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    background ? prefs::BeginOpen(path_) : prefs::Open(path_);
    ASSERT_TRUE(prefs::IsOpen());
    // Reads, writes without a save, a save with nothing changed and a close make no file.
    EXPECT_EQ(prefs::GetInt("count", -1), -1);
    EXPECT_FALSE(prefs::HasKey("count"));
    prefs::Save();
    prefs::SetInt("unsaved", 1);
    prefs::DeleteKey("unsaved");
    prefs::Save();
    EXPECT_TRUE(prefs::Flush());
    prefs::Close();
    EXPECT_EQ(files(), std::vector<std::string>{});

    background ? prefs::BeginOpen(path_) : prefs::Open(path_);
    prefs::SetInt("count", 7);
    prefs::Save();
    // Committed where another connection sees it, before any close.
    ASSERT_TRUE(prefs::Flush());
    EXPECT_TRUE(prefs::Saved());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(Pragma(db, "SELECT value FROM prefs WHERE key = 'count'"), "7");
    EXPECT_EQ(Pragma(db, "PRAGMA journal_mode"), "wal");
    sqlite3_close(db);
    prefs::Close();
    prefs::Open(path_);
    EXPECT_EQ(prefs::GetInt("count"), 7);
    prefs::Close();
  }
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
}

TEST_F(PrefsStoreFileTest, RunAfterRunTheLogBesideTheStoreKeepsEverySaveAndStaysBounded) {
  // Each run saves a few hundred pages once and quits. A short log is left beside the file and read back
  // by the next open; a long one is copied in, so the log never grows with the number of runs.
  constexpr int kRuns = 12;
  constexpr int kKeys = 4000;
  const auto value = [](int run) { return "run " + std::to_string(run) + std::string(40, '.'); };
  std::uintmax_t largestLog = 0;
  for (int run = 0; run < kRuns; ++run) {
    prefs::Open(path_);
    ASSERT_TRUE(prefs::IsOpen());
    if (run > 0) {
      EXPECT_EQ(prefs::GetString("key0"), value(run - 1));
      EXPECT_EQ(prefs::GetString("key" + std::to_string(kKeys - 1)), value(run - 1));
    }
    for (int i = 0; i < kKeys; ++i) prefs::SetString("key" + std::to_string(i), value(run));
    prefs::Save();
    prefs::Close();
    if (fs::exists(path_ + "-wal")) largestLog = std::max(largestLog, fs::file_size(path_ + "-wal"));
  }
  // Copied in once it reaches a thousand pages of 1 KB, one run's save on top of that at most.
  EXPECT_GT(largestLog, 0u);
  EXPECT_LT(largestLog, 2u << 20);
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));

  // Another connection sees the last run's saves too.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(Pragma(db, "SELECT value FROM prefs WHERE key = 'key7'"), value(kRuns - 1));
  EXPECT_EQ(Pragma(db, "PRAGMA quick_check"), "ok");
  sqlite3_close(db);
}

}  // namespace
