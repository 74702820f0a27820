#include "engine/prefs.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.hpp"

namespace prefs = engine::prefs;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Owns the folder, the store path and the captured log of one test. The sink is built with the
// fixture object, before SetUp runs, so it is ready to be installed there.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // tests of one process apart. A folder left under the same name is removed first, so that no
    // old store is loaded.
    dir_ = fs::temp_directory_path() /
           ("prefs_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.db").string();
    previous_sink_ = engine::log::SetSink(sink_);
    // Closing leaves an empty store in memory, which is the state tests that never call Open start
    // from.
    prefs::Close();
  }
  void TearDown() override {
    // The store is closed while the capturing sink is still installed and before its folder is
    // deleted, so it neither logs to the restored sink nor holds a file that is being removed.
    prefs::Close();
    engine::log::SetSink(previous_sink_);
    fs::remove_all(dir_);
  }
  // Drops everything held in memory and loads the file again, so whatever is read afterwards came
  // from disk. Tests call it straight after Save without Flush, which relies on Close finishing
  // saves already handed over.
  void Reopen() {
    prefs::Close();
    prefs::Open(path_);
    ASSERT_TRUE(prefs::IsOpen());
  }

  fs::path dir_;
  std::string path_;
  std::shared_ptr<engine::CaptureSink> sink_ = std::make_shared<engine::CaptureSink>();
  // The sink that was installed before the test; TearDown puts it back so that later tests do not
  // log into this one's capture.
  std::shared_ptr<engine::LogSink> previous_sink_;
};

// Keys from outside input must stay plain data all the way to the file.
const std::vector<std::string> kOddKeys = {"", "plain", "with space", "x'); DROP TABLE prefs; --",
                                           "nul\0inside"s, "\xC3\xA9t\xC3\xA9", "?1"};

// Reads back what SetRoundTripValues stored. A one-letter prefix turns each odd key into seven
// entries, so "plain" becomes "iplain", "jplain" and so on, and the two functions must use the
// same letters for the same values.
void ExpectRoundTrips() {
  for (const std::string& key : kOddKeys) {
    SCOPED_TRACE("key [" + key + "]");
    EXPECT_EQ(prefs::GetInt("i" + key), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs::GetInt("j" + key), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs::GetFloat("f" + key), 1.25f);
    EXPECT_EQ(prefs::GetFloat("g" + key), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ could not be used. The fallback is an ordinary
    // number, so a lost value fails the check.
    EXPECT_TRUE(std::isnan(prefs::GetFloat("n" + key, 7.0f)));
    // The s suffix makes a std::string of the full literal length. Without it the text would end
    // at the embedded NUL and the tail would go untested.
    EXPECT_EQ(prefs::GetString("s" + key), "caf\xC3\xA9 'quoted' \0 tail"s);
    // An empty text that is stored must differ from a missing key: HasKey is true and the read
    // gives "" instead of the fallback.
    EXPECT_TRUE(prefs::HasKey("e" + key));
    EXPECT_EQ(prefs::GetString("e" + key, "fallback"), "");
  }
}

void SetRoundTripValues() {
  for (const std::string& key : kOddKeys) {
    prefs::SetInt("i" + key, std::numeric_limits<int>::min());
    prefs::SetInt("j" + key, std::numeric_limits<int>::max());
    prefs::SetFloat("f" + key, 1.25f);
    prefs::SetFloat("g" + key, -std::numeric_limits<float>::infinity());
    prefs::SetFloat("n" + key, std::numeric_limits<float>::quiet_NaN());
    prefs::SetString("s" + key, "caf\xC3\xA9 'quoted' \0 tail"s);
    prefs::SetString("e" + key, "");
  }
}

TEST_F(PrefsTest, ValuesRoundTripInMemoryAndThroughTheFile) {
  SetRoundTripValues();
  ExpectRoundTrips();  // not open: memory only

  prefs::Open(path_);
  // Opening replaces what was held in memory, so the values are set a second time before they can
  // be saved.
  SetRoundTripValues();
  prefs::Save();
  Reopen();
  ExpectRoundTrips();
  EXPECT_FALSE(sink_->Contains(engine::LogLevel::Error, "prefs"));
}

TEST_F(PrefsTest, MissingKeysAndOtherTypesReadAsTheFallback) {
  EXPECT_EQ(prefs::GetInt("missing"), 0);
  EXPECT_EQ(prefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(prefs::GetString("missing"), "");
  EXPECT_EQ(prefs::GetInt("missing", 5), 5);
  EXPECT_EQ(prefs::GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(prefs::GetString("missing", "dflt"), "dflt");
  EXPECT_FALSE(prefs::HasKey("missing"));

  prefs::Open(path_);
  prefs::SetInt("k", 3);
  // The stored 3 is not converted: reading an int as a float or as text gives the caller's
  // fallback.
  EXPECT_EQ(prefs::GetFloat("k", 9.0f), 9.0f);
  EXPECT_EQ(prefs::GetString("k", "d"), "d");

  prefs::SetString("k", "text");  // replaces the int
  EXPECT_EQ(prefs::GetInt("k", -1), -1);
  EXPECT_EQ(prefs::GetString("k"), "text");
  // This is the third type under the same key. After the reopen only the float may remain, so the
  // saved row must have changed its type together with its value.
  prefs::SetFloat("k", 0.5f);
  prefs::Save();
  Reopen();
  EXPECT_EQ(prefs::GetFloat("k"), 0.5f);
  EXPECT_EQ(prefs::GetString("k", "d"), "d");
  EXPECT_EQ(prefs::GetInt("k", -1), -1);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
  prefs::Open(path_);
  prefs::SetInt("a", 1);
  prefs::SetInt("b", 2);
  prefs::SetString("c", "three");
  prefs::Save();

  prefs::DeleteKey("a");
  // Deleting a key that was never stored must do no harm, either in memory or in the save that
  // follows.
  prefs::DeleteKey("never-there");
  EXPECT_FALSE(prefs::HasKey("a"));
  prefs::Save();
  Reopen();
  EXPECT_FALSE(prefs::HasKey("a"));
  EXPECT_EQ(prefs::GetInt("b"), 2);

  // Set, delete and set again between saves: the last action wins.
  prefs::SetInt("a", 10);
  // The row for "b" is already in the file, so the save must end with 20 there, neither the old 2
  // nor a leftover deletion.
  prefs::DeleteKey("b");
  prefs::SetInt("b", 20);
  prefs::Save();
  Reopen();
  EXPECT_EQ(prefs::GetInt("a"), 10);
  EXPECT_EQ(prefs::GetInt("b"), 20);

  prefs::DeleteAll();
  EXPECT_FALSE(prefs::HasKey("c"));
  prefs::SetInt("after", 7);  // set after the clear, so it survives it
  prefs::Save();
  Reopen();
  EXPECT_FALSE(prefs::HasKey("a"));
  EXPECT_FALSE(prefs::HasKey("b"));
  EXPECT_FALSE(prefs::HasKey("c"));
  EXPECT_EQ(prefs::GetInt("after"), 7);

  // This time nothing is set after the clear, so the save has a clear and no new values to write,
  // and the file must still end up empty.
  prefs::DeleteAll();
  prefs::Save();
  Reopen();
  EXPECT_FALSE(prefs::HasKey("after"));
}

TEST_F(PrefsTest, UnsavedChangesAreLostOnCloseAndOnOpeningAnotherFile) {
  prefs::SetInt("before-open", 1);  // memory only; Save has nowhere to write
  prefs::Save();
  prefs::Open(path_);
  EXPECT_FALSE(prefs::HasKey("before-open"));

  prefs::SetInt("saved", 1);
  prefs::Save();
  // From here on nothing is saved. The file keeps the 1 written above, which is what the next Open
  // must give back.
  prefs::SetInt("saved", 2);
  prefs::SetInt("unsaved", 3);
  prefs::DeleteAll();  // an unsaved clear is dropped too
  prefs::Close();
  EXPECT_FALSE(prefs::IsOpen());
  EXPECT_FALSE(prefs::HasKey("unsaved"));  // closing leaves an empty in-memory store

  prefs::Open(path_);
  EXPECT_EQ(prefs::GetInt("saved"), 1);
  EXPECT_FALSE(prefs::HasKey("unsaved"));

  prefs::SetInt("pending", 4);
  const std::string other = (dir_ / "other.db").string();
  // Opens a second file with no Close in between. The pending 4 must neither be written to the
  // first file nor carried over into this one.
  prefs::Open(other);
  EXPECT_TRUE(prefs::IsOpen());
  EXPECT_FALSE(prefs::HasKey("saved"));
  prefs::SetInt("in-other", 5);
  prefs::Save();
  Reopen();
  EXPECT_EQ(prefs::GetInt("saved"), 1);
  EXPECT_FALSE(prefs::HasKey("pending"));
  EXPECT_FALSE(prefs::HasKey("in-other"));
}

// A handle learns where its key was; whatever changes in the store after
// that, a read through it gives what a plain read of the key gives.
TEST_F(PrefsTest, HandleReadsGiveWhatPlainReadsGiveAfterEveryKindOfChange) {
  const std::string other = (dir_ / "other.db").string();
  // One change made after the handles have read their keys, with the values expected from then on.
  struct Case {
    const char* name;
    std::function<void()> change;
    int a, c, m;  // what "a", "c" and the missing "m" read afterwards (-1: missing or not an int)
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, 1, 3, -1},
      {"a value changed in place", [] { prefs::SetInt("a", 10); }, 10, 3, -1},
      {"a value of another type", [] { prefs::SetString("a", "text"); }, -1, 3, -1},
      {"the key deleted, the last one moving into its place", [] { prefs::DeleteKey("a"); }, -1, 3, -1},
      {"another key deleted, this one moving and a new one taking its place",
       [] {
         prefs::DeleteKey("b");
         prefs::SetInt("n", 5);
       },
       1, 3, -1},
      {"the key deleted and set again",
       [] {
         prefs::DeleteKey("c");
         prefs::SetInt("c", 30);
       },
       1, 30, -1},
      {"the missing key set", [] { prefs::SetInt("m", 7); }, 1, 3, 7},
      {"the store grown many times over",
       [] {
         // A thousand new keys make the store outgrow the room it had when the handles learnt
         // their places.
         for (int i = 0; i < 1000; ++i) prefs::SetInt("k" + std::to_string(i), i);
       },
       1, 3, -1},
      {"the store cleared and filled again in another order",
       [] {
         // The keys return in the order c, m, a with new values, so a place remembered from the
         // order a, b, c would give another key's value.
         prefs::DeleteAll();
         prefs::SetInt("c", 33);
         prefs::SetInt("m", 77);
         prefs::SetInt("a", 11);
       },
       11, 33, 77},
      {"the store closed", [] { prefs::Close(); }, -1, -1, -1},
      // The file loads in key order, so the new key comes first on reopening.
      {"the store reopened with a key loaded ahead of the others",
       [this] {
         prefs::SetInt("0", 9);
         prefs::Save();
         Reopen();
       },
       1, 3, -1},
      {"another store opened",
       [&] {
         // Only "c" exists in the other store. A handle that kept its old place could still give
         // the 1 of "a" from the first store.
         prefs::Open(other);
         prefs::SetInt("c", 300);
       },
       -1, 300, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(other);
    prefs::Open(path_);
    // Whatever the previous case left in the file is cleared, so each case starts from a, b and c
    // saved as 1, 2 and 3.
    prefs::DeleteAll();
    prefs::SetInt("a", 1);
    prefs::SetInt("b", 2);
    prefs::SetInt("c", 3);
    prefs::Save();
    const prefs::Handle a("a");
    prefs::Handle cKey;
    // Names this handle through Assign where the others use the constructor, so both ways of
    // naming go through every change.
    cKey.Assign("", "c");
    const prefs::Handle m("m");
    // These reads let the handles learn their places before the change, including that "m" is
    // missing. Without them the later reads would be first reads and prove nothing about stale
    // places.
    for (const prefs::Handle* h : std::vector<const prefs::Handle*>{&a, &cKey, &m}) {
      prefs::Prefetch(*h);
      EXPECT_EQ(prefs::GetInt(*h, -1), prefs::GetInt(h->Key(), -1)) << h->Key();
    }
    // Copied after the original has read its key, so whatever the copy takes over from it must
    // survive the change too.
    const prefs::Handle aCopy = a;

    c.change();
    for (int read = 0; read < 2; ++read) {  // the read that learns again, then one through what it learnt
      prefs::Prefetch(a);
      EXPECT_EQ(prefs::GetInt(a, -1), c.a);
      EXPECT_EQ(prefs::GetInt(aCopy, -1), c.a);
      EXPECT_EQ(prefs::GetInt(cKey, -1), c.c);
      EXPECT_EQ(prefs::GetInt(m, -1), c.m);
      // The plain read confirms the expected value itself, so a mistake in the table is not taken
      // for a fault of the handle.
      EXPECT_EQ(prefs::GetInt("a", -1), c.a);
    }
  }
  prefs::Close();
  fs::remove(other);
}

// Get-or-store through a handle: an int found is given and nothing is
// written; anything else (no key, another type) becomes the int given, in
// memory and, once saved, in the file, whatever the handle learnt or had
// prefetched before the store changed.
TEST_F(PrefsTest, GetOrSetIntGivesAStoredIntOrStoresTheOneGiven) {
  struct Case {
    const char* name;
    std::function<void()> before;  // after the handle has read and prefetched its key
    int expected;
    bool stored;
  };
  const std::vector<Case> cases = {
      {"an int there", [] {}, 4, false},
      {"a stored 0", [] { prefs::SetInt("downloaded_s1", 0); }, 0, false},
      {"no key", [] { prefs::DeleteKey("downloaded_s1"); }, 9, true},
      {"a text", [] { prefs::SetString("downloaded_s1", "4"); }, 9, true},
      {"a float", [] { prefs::SetFloat("downloaded_s1", 4.0f); }, 9, true},
      {"the store grown many times over",
       [] {
         for (int i = 0; i < 2000; ++i) prefs::SetInt("k" + std::to_string(i), i);
       },
       4, false},
      {"room made for many keys, some of them added",
       [] {
         prefs::ReserveKeys(5000);
         for (int i = 0; i < 2000; ++i) prefs::SetInt("k" + std::to_string(i), i);
       },
       4, false},
      {"no key, room made for it",
       [] {
         prefs::DeleteKey("downloaded_s1");
         prefs::ReserveKeys(100);
       },
       9, true},
      {"the store cleared", [] { prefs::DeleteAll(); }, 9, true},
      {"the store closed", [] { prefs::Close(); }, 9, true},
  };
  for (const Case& c : cases) {
    for (const auto& [prefix, rest] : std::vector<std::pair<std::string, std::string>>{{"", "downloaded_s1"},
                                                                                     {"downloaded_", "s1"}}) {
      SCOPED_TRACE(std::string(c.name) + ", key in parts [" + prefix + "][" + rest + "]");
      prefs::Open(path_);
      prefs::DeleteAll();
      prefs::SetInt("downloaded_s1", 4);
      prefs::SetInt("downloaded_s2", 5);
      prefs::Save();
      prefs::Handle h;
      h.Assign(prefix, rest);
      EXPECT_EQ(prefs::GetInt(h, -1), 4);
      c.before();
      const bool open = prefs::IsOpen();
      prefs::Prefetch(h);
      bool stored = !c.stored;
      EXPECT_EQ(prefs::GetOrSetInt(h, 9, stored), c.expected);
      EXPECT_EQ(stored, c.stored);
      EXPECT_EQ(prefs::GetInt(h, -1), c.expected);
      EXPECT_EQ(prefs::GetInt("downloaded_s1", -1), c.expected);
      bool again = true;
      EXPECT_EQ(prefs::GetOrSetInt(h, 11, again), c.expected);
      EXPECT_FALSE(again);
      if (!open) continue;
      prefs::Save();
      Reopen();
      EXPECT_EQ(prefs::GetInt("downloaded_s1", -1), c.expected);
      EXPECT_EQ(prefs::GetInt(h, -1), c.expected);
      prefs::Close();
    }
  }
}

// A handle renamed to another key reads that key from then on, however
// alike the two texts are, whether it is named by text or shares a record's
// id (one too long to be kept inside the handle included).
TEST_F(PrefsTest, AHandleNamedAgainReadsItsNewKey) {
  prefs::SetInt("downloaded_a1", 1);
  prefs::SetInt("downloaded_a2", 2);
  prefs::SetInt("a1", 3);
  prefs::SetInt("downloaded_a_sticker_with_a_long_id", 4);
  prefs::SetInt("a_sticker_with_a_long_id", 5);
  prefs::Handle h;
  const std::vector<std::pair<std::pair<std::string, std::string>, int>> names = {
      {{"downloaded_", "a1"}, 1}, {{"downloaded_", "a2"}, 2}, {{"downloaded_a", "2"}, 2}, {{"", "a1"}, 3},
      {{"a1", ""}, 3},            {{"downloaded_", "a3"}, -1}, {{"downloaded_", "a1"}, 1}, {{"", ""}, -1},
      {{"downloaded_", "a_sticker_with_a_long_id"}, 4},        {{"", "a_sticker_with_a_long_id"}, 5},
      {{"downloaded_", "a_sticker_with_a_long_ie"}, -1},       {{"downloaded_", "a_sticker_with_a_long_id"}, 4},
  };
  for (int pass = 0; pass < 4; ++pass) {
    for (const auto& [name, value] : names) {
      if (pass < 2) {
        h.Assign(name.first, name.second);
      } else {
        h.AssignShared(name.first, engine::SharedText(name.second));
      }
      EXPECT_EQ(h.Key(), name.first + name.second);
      EXPECT_EQ(prefs::GetInt(h, -1), value) << h.Key();
    }
  }
}

// Writes bytes over the file from `offset` to its end.
void Damage(const std::string& path, std::streamoff offset) {
  // The store leaves its log beside the file: it is copied in first, so that the damage lands on pages the
  // next open reads rather than on ones the log supersedes.
  sqlite3* db = nullptr;
  // The store must be closed before this is called, or its own connection would keep the log in
  // use.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // SQLite removes the log when the last connection closes cleanly, so a log still present means
  // another connection is open.
  ASSERT_FALSE(fs::exists(path + "-wal"));
  const auto size = static_cast<std::streamoff>(fs::file_size(path));
  // Opening for both reading and writing keeps the existing bytes; opening for output alone would
  // empty the file.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  // The value changes from byte to byte, 0xA5 then 0xA4 and so on, repeating every 64 bytes. It
  // stays between 0x80 and 0xBF, so no damaged byte is zero and could pass for unused space.
  for (std::streamoff i = offset; i < size; ++i) f.put(static_cast<char>(0xA5 ^ (i & 0x3F)));
}

TEST_F(PrefsTest, UnreadableStoreIsMovedAsideAndReplacedByAnEmptyOne) {
  struct Case {
    const char* name;
    bool garbage_from_start;
  };
  for (const Case& c : {Case{"garbage file", true}, Case{"damaged pages", false}}) {
    SCOPED_TRACE(c.name);
    // Removes the copy the previous case moved aside, so that finding one below shows this case
    // made it, and under the plain name.
    fs::remove(path_ + ".corrupt");
    if (c.garbage_from_start) {
      std::ofstream(path_, std::ios::binary) << "this is not a settings store at all, just noise";
    } else {
      prefs::Open(path_);
      // The values alone come to 3000 times 40, or 120000 bytes, so most of the rows lie beyond
      // the offset where the damage starts.
      for (int i = 0; i < 3000; ++i) prefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
      prefs::Save();
      prefs::Close();
      // The file header and the first 8 KB stay intact, so the file still looks like a store and
      // the damage shows only when later pages are read.
      Damage(path_, 8192);
    }
    sink_->Clear();

    prefs::Open(path_);
    EXPECT_TRUE(prefs::IsOpen());
    // The replacement starts empty; rows from undamaged pages are not carried over.
    EXPECT_FALSE(prefs::HasKey("key1"));
    EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "is unreadable"));
    EXPECT_TRUE(fs::exists(path_ + ".corrupt"));

    // Shows that the replacement is a working file, not just an empty store in memory.
    prefs::SetInt("fresh", 1);
    prefs::Save();
    Reopen();
    EXPECT_EQ(prefs::GetInt("fresh"), 1);
    prefs::DeleteAll();
    prefs::Save();
    prefs::Close();
  }
}

TEST_F(PrefsTest, StoreThatCannotBeCreatedKeepsWorkingInMemory) {
  // SQLite creates a missing file but not a missing folder, so this open must fail.
  prefs::Open((dir_ / "no-such-dir" / "prefs.db").string());
  EXPECT_FALSE(prefs::IsOpen());
  EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "cannot open store"));
  prefs::SetInt("k", 4);
  // With no file to write to, the save must leave the value in memory readable.
  prefs::Save();
  EXPECT_EQ(prefs::GetInt("k"), 4);
}

// Changes a stored row behind the store's back, through a second connection.
void WriteRowDirectly(const std::string& path, const std::string& key, int value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = ?2", -1, &s, nullptr), SQLITE_OK);
  sqlite3_bind_int(s, 1, value);
  // The length of -1 makes SQLite read up to the first NUL, so keys with a NUL inside cannot be
  // used here. SQLITE_TRANSIENT makes it copy the text.
  sqlite3_bind_text(s, 2, key.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
  // An UPDATE that matches no row also ends in SQLITE_DONE, so the count is what proves the key
  // was there.
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_F(PrefsTest, AStoreOpenedInTheBackgroundIsWholeAtTheFirstCallWhateverItIs) {
  // Whatever is asked first finds the store loaded, as after Open.
  const struct {
    // Each case makes a different function the first one called after BeginOpen, since each of
    // them has to wait for the load by itself.
    const char* first;
    std::function<void()> call;
    std::function<void()> check;  // after the store is closed and opened again
  } cases[] = {
      {"a read", [] { EXPECT_EQ(prefs::GetInt("kept"), 5); }, [] { EXPECT_EQ(prefs::GetInt("kept"), 5); }},
      {"a handle's read", [] { EXPECT_EQ(prefs::GetInt(prefs::Handle("kept")), 5); }, [] {}},
      {"a text read", [] { EXPECT_EQ(prefs::GetStringView("text"), "t"); }, [] {}},
      {"a key check", [] { EXPECT_TRUE(prefs::HasKey("text")); }, [] {}},
      {"whether it is open", [] { EXPECT_TRUE(prefs::IsOpen()); }, [] {}},
      {"a write, saved",
       [] {
         prefs::SetInt("kept", 6);
         prefs::Save();
       },
       [] {
         EXPECT_EQ(prefs::GetInt("kept"), 6);
         EXPECT_EQ(prefs::GetString("text"), "t");
       }},
      {"a deletion, saved",
       [] {
         prefs::DeleteKey("kept");
         prefs::Save();
       },
       [] {
         EXPECT_FALSE(prefs::HasKey("kept"));
         EXPECT_TRUE(prefs::HasKey("text"));
       }},
      {"deleting all, saved",
       [] {
         prefs::DeleteAll();
         prefs::Save();
       },
       [] { EXPECT_FALSE(prefs::HasKey("text")); }},
      {"a close", [] { prefs::Close(); }, [] { EXPECT_EQ(prefs::GetInt("kept"), 5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    prefs::Open(path_);
    prefs::SetInt("kept", 5);
    prefs::SetString("text", "t");
    prefs::Save();
    prefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // Adds a row that loading skips with a warning. The warning serves as the sign that the load
    // has finished and its messages were passed on.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs (key, type, value) VALUES ('odd', 9, 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    sink_->Clear();

    prefs::BeginOpen(path_);
    // Its log lines are written by the calling thread, when it asks.
    EXPECT_FALSE(sink_->Contains("skipped"));
    c.call();
    // Looked for before Reopen, which reads the same file again and could log the warning itself.
    // It is expected even when the first call is Close.
    EXPECT_TRUE(sink_->Contains(engine::LogLevel::Warning, "skipped stored key \"odd\""));
    Reopen();
    c.check();
    prefs::Close();
  }
}

TEST_F(PrefsTest, AStoreOpenedInTheBackgroundFailsAsOpenFails) {
  // Both failures must end as they do with Open: the unreadable file is moved aside and an empty
  // store opens, while the missing folder leaves the store in memory.
  const struct {
    const char* what;
    std::string path;
    bool opens;
    const char* logged;
  } cases[] = {
      {"a file that is not a store", path_, true, "is unreadable"},
      {"a folder that is not there", (dir_ / "no-such-dir" / "prefs.db").string(), false, "cannot open store"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path_, std::ios::binary) << "this is not a settings store at all";
    sink_->Clear();
    prefs::BeginOpen(c.path);
    EXPECT_FALSE(sink_->Contains(c.logged));
    // This is the first call to ask for the result, so the error is in the log only after it.
    EXPECT_EQ(prefs::IsOpen(), c.opens);
    EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, c.logged));
    prefs::SetInt("k", 4);
    prefs::Save();
    EXPECT_EQ(prefs::GetInt("k"), 4);
    prefs::Close();
    fs::remove(path_ + ".corrupt");
  }
}

TEST_F(PrefsTest, SaveWritesOnlyTheKeysChangedSinceTheLastSave) {
  prefs::Open(path_);
  for (int i = 0; i < 10000; ++i) prefs::SetInt("key" + std::to_string(i), i);
  prefs::Save();
  // The rows must be in the file before the outside edits below, or a write still under way could
  // replace them.
  ASSERT_TRUE(prefs::Flush());

  // If Save rewrote the whole store, it would overwrite these outside edits.
  WriteRowDirectly(path_, "key42", -42);
  WriteRowDirectly(path_, "key9999", -9999);
  prefs::SetInt("key7", 700);
  // The outside edit did not reach memory, where key42 is still 42. Setting 42 is therefore no
  // change, and the -42 in the file must survive the save.
  prefs::SetInt("key42", 42);  // same value as in memory: nothing to write
  prefs::Save();

  Reopen();
  EXPECT_EQ(prefs::GetInt("key7"), 700);
  EXPECT_EQ(prefs::GetInt("key42"), -42);
  EXPECT_EQ(prefs::GetInt("key9999"), -9999);
  EXPECT_EQ(prefs::GetInt("key5000"), 5000);
}

// A stored row read through a second connection; none when absent.
std::optional<int> ReadRowDirectly(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int> value;
  // Opened read-only so that looking cannot create or change the file. A failed open or query
  // gives no value, just as an absent row does.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  // SQLite hands out a connection even when opening fails, so it is closed on both paths.
  sqlite3_close(db);
  return value;
}

TEST_F(PrefsTest, SavesInsideABatchAreCommittedTogetherWhenTheOutermostBatchCloses) {
  prefs::Open(path_);
  {
    prefs::SaveBatch outer;
    prefs::SetInt("a", 1);
    prefs::Save();
    {
      prefs::SaveBatch inner;
      prefs::SetInt("b", 2);
      prefs::Save();
      // Replaces the 1 whose save was already asked for. The batch writes the latest value, so the
      // file receives 3.
      prefs::SetInt("a", 3);
      prefs::Save();
    }
    // The inner batch has closed but the outer one is still open, so neither key may be in the
    // file yet.
    EXPECT_EQ(ReadRowDirectly(path_, "a"), std::nullopt);
    EXPECT_EQ(ReadRowDirectly(path_, "b"), std::nullopt);
    EXPECT_EQ(prefs::GetInt("a"), 3);
    EXPECT_TRUE(prefs::Flush());  // inside a batch nothing was handed over to wait for
    EXPECT_EQ(ReadRowDirectly(path_, "a"), std::nullopt);
  }
  // Closing the outer batch hands the save over, and Flush waits until it is written and can be
  // seen from another connection.
  ASSERT_TRUE(prefs::Flush());
  EXPECT_EQ(ReadRowDirectly(path_, "a"), 3);
  EXPECT_EQ(ReadRowDirectly(path_, "b"), 2);

  // A batch in which nothing asked for a save commits nothing.
  {
    prefs::SaveBatch quiet;
    prefs::SetInt("c", 4);
  }
  ASSERT_TRUE(prefs::Flush());
  EXPECT_EQ(ReadRowDirectly(path_, "c"), std::nullopt);
  // The value set in the quiet batch was still pending, so an ordinary save afterwards writes it.
  prefs::Save();
  ASSERT_TRUE(prefs::Flush());
  EXPECT_EQ(ReadRowDirectly(path_, "c"), 4);
}

// Bytes the heap holds for the program, but for SQLite's own (its caches, which a commit fills).
long HeapInUseOutsideSqlite() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd) - static_cast<long>(sqlite3_memory_used());
}

// A first configuration saves ten thousand short keys (its stickers' flags) in one batch. What the save
// holds for them until it is committed (each key, where its entry was, its value) is let go of with the
// commit, and stays under 48 bytes a key: the heap holds it beside everything the configuration made.
TEST_F(PrefsTest, ABatchOfTenThousandShortKeysHoldsUnder48BytesAKeyUntilItIsCommitted) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator keeps its own account of the heap";
#endif
  Reopen();
  // The save is left for the flush below, so nothing commits it before the heap is looked at.
  prefs::CommitWhenWaitedFor(true);
  constexpr std::size_t kKeys = 10000;
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < kKeys; ++i)
    keys.push_back("sticker_p" + std::to_string(i / 100) + "_" + std::to_string(i % 100));
  prefs::ReserveKeys(kKeys);
  {
    prefs::SaveBatch batch;
    for (const std::string& key : keys) {
      prefs::SetInt(key, 1);
      prefs::Save();
    }
  }
  const long pending = HeapInUseOutsideSqlite();
  const bool flushed = prefs::Flush();
  const long committed = HeapInUseOutsideSqlite();
  prefs::CommitWhenWaitedFor(false);
  ASSERT_TRUE(flushed);
  EXPECT_LT((pending - committed) / static_cast<long>(kKeys), 48);
  Reopen();
  EXPECT_EQ(prefs::GetInt(keys.front()), 1);
  EXPECT_EQ(prefs::GetInt(keys.back()), 1);
}

}  // namespace
