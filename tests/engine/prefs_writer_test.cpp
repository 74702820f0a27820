// Saves are committed by the store's writer thread (or, for a loop that waits
// for them anyway, in that wait): a frame never waits for the file longer than
// it asks, the file ends up holding what the saves made in the order they were
// made, and a commit that fails is kept and lands with the next save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/stored_rows.hpp"

namespace {

namespace prefs = engine::prefs;
using Rows = glowtide::testing::StoredRows;
using glowtide::testing::RowsInFile;

// Another connection holding the store's write lock (as another process would) until Release().
class WriteLock {
 public:
  explicit WriteLock(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() { Release(); }
  void Release() {
    if (db_ == nullptr) return;
    EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

class PrefsWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::log::SetSink(sink_);
    engine::Runtime::Reset();
    prefs::Close();
  }
  void TearDown() override {
    prefs::Close();
    prefs::CommitWhenWaitedFor(false);
    engine::Runtime::Reset();
    engine::log::SetSink(previous_);
  }

  glowtide::testing::ScratchDir dir_;
  std::string path_ = (dir_.path() / "settings.db").string();
  std::shared_ptr<engine::CaptureSink> sink_ = std::make_shared<engine::CaptureSink>();
  std::shared_ptr<engine::LogSink> previous_;
};

TEST_F(PrefsWriterTest, ASaveReturnsAndFramesRunWhileAnotherConnectionHoldsTheStoreAndItLandsOnceThatLetsGo) {
  // Waits for the lock far longer than the test takes, so the commit can only be late, never fail.
  prefs::Open(path_, std::chrono::minutes(10));
  prefs::SetInt("count", 1);
  prefs::Save();
  ASSERT_TRUE(prefs::Flush());

  WriteLock other(path_);
  prefs::SetInt("count", 2);
  prefs::SetString("name", "after the lock");
  prefs::Save();
  engine::Runtime::Steps(3);
  // The frames ran while the commit still waits for the lock; reads see the change at once.
  EXPECT_EQ(prefs::GetInt("count"), 2);
  EXPECT_EQ(prefs::GetString("name"), "after the lock");
  EXPECT_EQ(RowsInFile(path_), (Rows{{"count", "1"}}));

  other.Release();
  EXPECT_TRUE(prefs::Flush());
  EXPECT_EQ(RowsInFile(path_), (Rows{{"count", "2"}, {"name", "after the lock"}}));
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
}

// A save that finds the store locked past its busy timeout is logged and held; what the next save
// carries decides what lands with it, its own values winning.
TEST_F(PrefsWriterTest, AFailedCommitIsLoggedAndLandsWithTheNextSaveUnderItsNewerValues) {
  struct Case {
    const char* name;
    std::function<void()> next;  // changes made before the next save
    Rows landed;
  };
  const std::vector<Case> cases = {
      {"nothing new", [] {}, {{"a", "2"}, {"b", "1"}, {"x", "5"}}},
      {"a newer value of a held key", [] { prefs::SetInt("a", 3); }, {{"a", "3"}, {"b", "1"}, {"x", "5"}}},
      {"a held key deleted", [] { prefs::DeleteKey("x"); }, {{"a", "2"}, {"b", "1"}}},
      {"the deleted key set again", [] { prefs::SetInt("gone", 9); }, {{"a", "2"}, {"b", "1"}, {"gone", "9"}, {"x", "5"}}},
      {"the store cleared, then a key set",
       [] {
         prefs::DeleteAll();
         prefs::SetInt("after", 1);
       },
       {{"after", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs::Close();
    std::filesystem::remove(path_);
    std::filesystem::remove(path_ + "-wal");
    prefs::Open(path_, std::chrono::milliseconds(1));
    prefs::SetInt("a", 1);
    prefs::SetInt("b", 1);
    prefs::SetInt("gone", 1);
    prefs::Save();
    ASSERT_TRUE(prefs::Flush());
    sink_->Clear();
    {
      WriteLock other(path_);
      prefs::SetInt("a", 2);
      prefs::SetInt("x", 5);
      prefs::DeleteKey("gone");
      prefs::Save();
      EXPECT_FALSE(prefs::Flush());
      EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "prefs: save failed"));
    }
    EXPECT_EQ(RowsInFile(path_), (Rows{{"a", "1"}, {"b", "1"}, {"gone", "1"}}));

    c.next();
    prefs::Save();
    EXPECT_TRUE(prefs::Flush());
    EXPECT_EQ(RowsInFile(path_), c.landed);
  }
}

// Another connection (as another process would) runs `sql` on the store.
void RunOnTheStore(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(PrefsWriterTest, ASaveRefusedPartWayIsUndoneWholeAndLandsWithTheNextSaveOnceTheStoreTakesIt) {
  // Keys are written in order: "a" is in the transaction before "refused" stops it.
  for (const bool madeThisRun : {true, false}) {
    SCOPED_TRACE(madeThisRun ? "a store made by this run's first save" : "a store an earlier run made");
    prefs::Close();
    std::filesystem::remove(path_);
    std::filesystem::remove(path_ + "-wal");
    prefs::Open(path_);
    prefs::SetInt("a", 1);
    prefs::Save();
    ASSERT_TRUE(prefs::Flush());
    if (!madeThisRun) {
      prefs::Close();
      prefs::Open(path_);
    }
    sink_->Clear();
    RunOnTheStore(path_,
                  "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'refused' "
                  "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    prefs::SetInt("a", 2);
    prefs::SetInt("refused", 1);
    prefs::SetInt("z", 1);
    prefs::Save();
    EXPECT_FALSE(prefs::Flush());
    EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "refused by the test"));
    EXPECT_EQ(RowsInFile(path_), (Rows{{"a", "1"}}));

    RunOnTheStore(path_, "DROP TRIGGER refuse;");
    prefs::Save();
    EXPECT_TRUE(prefs::Flush());
    EXPECT_EQ(RowsInFile(path_), (Rows{{"a", "2"}, {"refused", "1"}, {"z", "1"}}));
  }
}

TEST_F(PrefsWriterTest, EverySaveHandedOverIsInTheFileOnceTheStoreClosesOrAnotherFileOpens) {
  const std::string other = (dir_.path() / "other.db").string();
  const struct {
    const char* what;
    std::function<void()> end;
  } ends[] = {{"closed", [] { prefs::Close(); }}, {"another file opened", [&] { prefs::Open(other); }}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    prefs::Close();
    std::filesystem::remove(path_);
    prefs::Open(path_);
    Rows saved;
    for (int i = 0; i < 5000; ++i) {
      const std::string key = "sticker_" + std::to_string(i);
      prefs::SetString(key, "thumb for " + key);
      saved[key] = "thumb for " + key;
    }
    prefs::Save();
    prefs::SetInt("last", 1);
    prefs::Save();
    saved["last"] = "1";
    e.end();
    EXPECT_EQ(RowsInFile(path_), saved);
  }
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
}

// Saves, deletes and clears made one after another without waiting land as the in-memory store ends.
TEST_F(PrefsWriterTest, SavesMadeWithoutWaitingLandInTheOrderTheyWereMade) {
  prefs::Open(path_);
  std::mt19937 random(11);
  Rows model;
  for (int step = 0; step < 3000; ++step) {
    const std::string key = "key" + std::to_string(random() % 40);
    switch (random() % 20) {
      case 0:
        prefs::DeleteAll();
        model.clear();
        break;
      case 1:
      case 2:
        prefs::DeleteKey(key);
        model.erase(key);
        break;
      default: {
        const int value = static_cast<int>(random() % 1000);
        if (value % 2) {
          prefs::SetInt(key, value);
          model[key] = std::to_string(value);
        } else {
          prefs::SetString(key, "text " + std::to_string(value));
          model[key] = "text " + std::to_string(value);
        }
      }
    }
    if (random() % 3 == 0) prefs::Save();
  }
  prefs::Save();
  ASSERT_TRUE(prefs::Flush());
  EXPECT_EQ(RowsInFile(path_), model);
}

}  // namespace

// A loop that waits for the saves at the end of each frame has them committed in that wait: a store still
// to be made is made there, and a save that another connection's lock holds up past the wait is left to the
// writer thread, which lands it once the lock goes, with no error.
TEST_F(PrefsWriterTest, SavesLeftForTheFramesWaitAreCommittedThereAndOneALockHoldsUpGoesOnToTheWriter) {
  prefs::CommitWhenWaitedFor(true);
  prefs::Open(path_, std::chrono::minutes(10));
  prefs::SetInt("count", 1);
  prefs::Save();
  EXPECT_FALSE(std::filesystem::exists(path_));  // left for the wait: nothing made yet
  EXPECT_FALSE(prefs::Saved());
  EXPECT_TRUE(prefs::WaitForCommits(std::chrono::milliseconds(25)));
  EXPECT_TRUE(prefs::Saved());
  EXPECT_EQ(RowsInFile(path_), (Rows{{"count", "1"}}));

  WriteLock other(path_);
  prefs::SetInt("count", 2);
  prefs::Save();
  EXPECT_FALSE(prefs::WaitForCommits(std::chrono::milliseconds(0)));
  EXPECT_EQ(prefs::GetInt("count"), 2);
  EXPECT_EQ(RowsInFile(path_), (Rows{{"count", "1"}}));
  // Frames go on while the writer waits for the lock; one more save queues behind the one it holds.
  engine::Runtime::Steps(3);
  prefs::SetString("name", "after the lock");
  prefs::Save();
  EXPECT_FALSE(prefs::WaitForCommits(std::chrono::milliseconds(0)));

  other.Release();
  // The guard only bounds a hung test.
  EXPECT_TRUE(prefs::WaitForCommits(std::chrono::minutes(1)));
  EXPECT_EQ(RowsInFile(path_), (Rows{{"count", "2"}, {"name", "after the lock"}}));
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
}

// Saves left for a wait that never comes are committed by whatever ends or flushes the store.
TEST_F(PrefsWriterTest, SavesLeftForAWaitThatNeverComesLandWhenTheStoreIsFlushedOrClosed) {
  const struct {
    const char* what;
    std::function<void()> end;
  } ends[] = {{"flushed", [] { EXPECT_TRUE(prefs::Flush()); }}, {"closed", [] { prefs::Close(); }}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    prefs::Close();
    std::filesystem::remove(path_);
    std::filesystem::remove(path_ + "-wal");
    prefs::CommitWhenWaitedFor(true);
    prefs::Open(path_);
    prefs::SetInt("first", 1);
    prefs::Save();
    prefs::SetString("second", "two");
    prefs::Save();
    e.end();
    EXPECT_EQ(RowsInFile(path_), (Rows{{"first", "1"}, {"second", "two"}}));
  }
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
}
