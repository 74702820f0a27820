#include "engine/prefs.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/writer_thread.hpp"

namespace engine::prefs {
namespace {

// A text is a shared text: two words in the entry where a string takes four.
using Value = std::variant<int, float, SharedText>;

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// The entries' keys, side by side in chunks that never move: a key costs no
// allocation of its own (most stored keys are too long for a string to keep
// inline) and its entry only a pointer. The bytes of an erased key stay until
// the table copies its live keys afresh (see ValueTable::Erase).
class KeyChunks {
 public:
  // A copy of `key`, where it stays until Clear (or the chunks are let go).
  const char* Add(std::string_view key) {
    live_ += key.size();
    if (key.size() > kChunkBytes / 8) {
      // A long key has a chunk of its own, so a chunk never ends mostly unused.
      chunks_.push_back(std::make_unique<char[]>(key.size()));
      std::memcpy(chunks_.back().get(), key.data(), key.size());
      return chunks_.back().get();
    }
    if (room_ < key.size()) {
      chunks_.push_back(std::make_unique<char[]>(kChunkBytes));
      next_ = chunks_.back().get();
      room_ = kChunkBytes;
    }
    char* at = next_;
    if (!key.empty()) std::memcpy(at, key.data(), key.size());
    next_ += key.size();
    room_ -= key.size();
    return at;
  }
  // A key's bytes are no longer named by any entry.
  void Forget(std::size_t size) {
    live_ -= size;
    dead_ += size;
  }
  // Enough bytes are dead that copying the live ones afresh is worth it.
  bool WorthCompacting() const { return dead_ > kChunkBytes && dead_ > live_; }
  void Clear() {
    chunks_.clear();
    next_ = nullptr;
    room_ = 0;
    live_ = dead_ = 0;
  }

 private:
  static constexpr std::size_t kChunkBytes = 16384;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
  std::size_t live_ = 0;  // bytes of keys that entries name
  std::size_t dead_ = 0;  // bytes of keys erased since
};

// The in-memory store: open addressing over a dense array of entries. A slot
// holds part of its key's hash and the entry's position, so a lookup touches
// one slot and, when the hash matches, one entry; a key that is not there
// usually costs its slot alone. (A node-based map walks several scattered
// nodes per lookup, and the stores here hold tens of thousands of keys that
// are read on every configuration.)
class ValueTable {
 public:
  static constexpr std::uint32_t kMissing = std::numeric_limits<std::uint32_t>::max();

  Value* Find(std::string_view key) { return Find(key, Hash(key)); }

  // Find through what a handle learnt at `learnt` (see prefs::Handle): an
  // entry's position holds while no entry has moved or gone since, and a
  // key's absence while none has been added. Anything else is looked up
  // afresh and learnt again.
  Value* Find(std::string_view key, std::uint64_t& learnt, std::uint32_t& position) {
    if (Knows(learnt, position)) return Find(learnt, position);
    position = Position(key, Hash(key));
    learnt = clock_;
    return position == kMissing ? nullptr : &entries_[position].value;
  }
  // Entries keep their positions (growing moves slots, not positions) until
  // one is erased or all are cleared.
  bool Knows(std::uint64_t learnt, std::uint32_t position) const {
    return learnt != 0 && learnt >= (position == kMissing ? lastAdded_ : lastMoved_);
  }

  // The same while what the handle learnt holds (Knows), without its key;
  // null otherwise, as for a key known to be missing.
  Value* Find(std::uint64_t learnt, std::uint32_t position) {
    if (!Knows(learnt, position) || position == kMissing) return nullptr;
    return &entries_[position].value;
  }

  // Prefetch for a handle; false when it knows nothing and the key's own
  // lookup is what to prefetch.
  bool Prefetch(std::uint64_t learnt, std::uint32_t position) const {
    if (!Knows(learnt, position)) return false;
    if (position != kMissing) {
      const Value* v = &entries_[position].value;
      __builtin_prefetch(v);
      __builtin_prefetch(reinterpret_cast<const char*>(v + 1) - 1);
    }
    return true;
  }

  void Prefetch(std::string_view key) const { PrefetchHash(Hash(key)); }
  void PrefetchHash(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(hash)]);
  }

  // Find for each key. Every key's slot is requested before any is read, so
  // the reads wait for memory once rather than once per key.
  template <std::size_t N>
  void FindAll(std::span<const std::string_view> keys, Value* (&out)[N]) {
    std::uint64_t hashes[N];
    const std::size_t n = std::min(N, keys.size());
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = Hash(keys[i]);
      if (!slots_.empty()) __builtin_prefetch(&slots_[Home(hashes[i])]);
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = Find(keys[i], hashes[i]);
  }

  // The keys held.
  std::size_t Size() const { return entries_.size(); }
  // Room for `count` keys in all, taken at once rather than doubled again
  // and again as they are added. Positions and what handles learnt hold.
  void Reserve(std::size_t count) {
    if (count <= entries_.size()) return;
    entries_.reserve(count);
    if (count * 2 > slots_.size()) Grow(std::bit_ceil(count * 2));
  }

  // The value under `key`, created empty (as the int 0) when missing; the
  // flag says whether it was created.
  std::pair<Value*, bool> FindOrAdd(std::string_view key) {
    const auto [position, added] = PositionOrAdd(key);
    return {&entries_[position].value, added};
  }
  std::pair<std::uint32_t, bool> PositionOrAdd(std::string_view key) {
    const std::uint64_t hash = Hash(key);
    if (const std::uint32_t position = Position(key, hash); position != kMissing) return {position, false};
    return {Add(key, hash), true};
  }
  // Adds `key`, known to be missing, with its hash; its new entry's position.
  std::uint32_t Add(std::string_view key, std::uint64_t hash) {
    if (key.size() > kLongestKey) throw std::length_error("prefs: key too long");
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    entries_.push_back(Entry{keys_.Add(key), static_cast<std::uint32_t>(key.size()), false,
                             static_cast<std::uint32_t>(hash), Value{}});
    lastAdded_ = ++clock_;
    Place(hash, static_cast<std::uint32_t>(entries_.size() - 1));
    return static_cast<std::uint32_t>(entries_.size() - 1);
  }
  // Position for a key in two parts (`prefix` then `rest`), hashed whole
  // already: found without joining them.
  std::uint32_t Position(std::string_view prefix, std::string_view rest, std::uint64_t hash) const {
    return PositionWhere(hash, [&](std::string_view key) {
      return key.size() == prefix.size() + rest.size() && key.starts_with(prefix) && key.ends_with(rest);
    });
  }
  static std::uint64_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
  Value& At(std::uint32_t position) { return entries_[position].value; }
  // What a lookup made now has learnt (see Find through a handle).
  std::uint64_t Now() const { return clock_; }
  // Whether the entry's key is already in the store's list of keys to save
  // (kept here so that a key is listed once however often it changes).
  bool Listed(std::uint32_t position) const { return entries_[position].listed; }
  void SetListed(std::uint32_t position, bool listed) { entries_[position].listed = listed; }

  // Erases `key`; `wasListed` says whether its entry was listed.
  bool Erase(std::string_view key, bool& wasListed) {
    wasListed = false;
    if (slots_.empty()) return false;
    const std::uint64_t hash = Hash(key);
    std::size_t i = Home(hash);
    for (;; i = Next(i)) {
      if (slots_[i].entry == kEmpty) return false;
      if (slots_[i].tag == Tag(hash) && KeyOf(entries_[slots_[i].entry]) == key) break;
    }
    const std::uint32_t gone = slots_[i].entry;
    wasListed = entries_[gone].listed;
    keys_.Forget(entries_[gone].keySize);
    RemoveSlot(i);
    // The last entry fills the hole, and its slot follows it.
    const std::uint32_t last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (gone != last) {
      SlotOf(last).entry = gone;
      entries_[gone] = std::move(entries_[last]);
    }
    entries_.pop_back();
    lastMoved_ = ++clock_;
    if (keys_.WorthCompacting()) CompactKeys();
    return true;
  }

  void Clear() {
    entries_.clear();
    slots_.clear();
    keys_.Clear();
    lastMoved_ = ++clock_;
  }

 private:
  // Forty bytes: the key's bytes lie in keys_, and of its hash the entry
  // keeps the half that places it among the slots (its slot keeps the other).
  struct Entry {
    const char* key;
    std::uint32_t keySize : 31;
    std::uint32_t listed : 1;  // see Listed()
    std::uint32_t hashLow;
    Value value;
  };
  static constexpr std::size_t kLongestKey = (std::size_t{1} << 31) - 1;
  static_assert(sizeof(Entry) == 40);
  static std::string_view KeyOf(const Entry& e) { return {e.key, e.keySize}; }
  struct Slot {
    std::uint32_t tag;
    std::uint32_t entry;
  };
  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  // Only the hash's low half places a key: the slots never number more than 2^32.
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(hash)) & (slots_.size() - 1);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  Value* Find(std::string_view key, std::uint64_t hash) {
    const std::uint32_t position = Position(key, hash);
    return position == kMissing ? nullptr : &entries_[position].value;
  }

  // The entry of `key`, or kMissing.
  std::uint32_t Position(std::string_view key, std::uint64_t hash) const {
    return PositionWhere(hash, [key](std::string_view stored) { return stored == key; });
  }
  template <class IsKey>
  std::uint32_t PositionWhere(std::uint64_t hash, IsKey isKey) const {
    if (slots_.empty()) return kMissing;
    for (std::size_t i = Home(hash);; i = Next(i)) {
      const Slot slot = slots_[i];
      if (slot.entry == kEmpty) return kMissing;
      if (slot.tag == Tag(hash) && isKey(KeyOf(entries_[slot.entry]))) return slot.entry;
    }
  }

  Slot& SlotOf(std::uint32_t entry) {
    for (std::size_t i = Home(entries_[entry].hashLow);; i = Next(i))
      if (slots_[i].entry == entry) return slots_[i];
  }

  void Place(std::uint64_t hash, std::uint32_t entry) {
    std::size_t i = Home(hash);
    while (slots_[i].entry != kEmpty) i = Next(i);
    slots_[i] = Slot{Tag(hash), entry};
  }

  // Linear probing without markers for removed slots: the slots after the
  // hole move back when the hole lies between them and their home.
  void RemoveSlot(std::size_t hole) {
    for (std::size_t j = Next(hole); slots_[j].entry != kEmpty; j = Next(j)) {
      const std::size_t home = Home(entries_[slots_[j].entry].hashLow);
      const bool homeAfterHole = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (homeAfterHole) continue;
      slots_[hole] = slots_[j];
      hole = j;
    }
    slots_[hole] = Slot{0, kEmpty};
  }

  // Each key's whole hash is its slot's tag joined with its entry's low half.
  void Grow(std::size_t atLeast = 0) {
    const std::size_t size = std::max<std::size_t>({16, slots_.size() * 2, atLeast});
    if (size > (std::size_t{1} << 32)) throw std::length_error("prefs: too many keys");
    std::vector<Slot> old(size, Slot{0, kEmpty});
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.entry != kEmpty) Place(std::uint64_t{slot.tag} << 32 | entries_[slot.entry].hashLow, slot.entry);
  }

  // Every live key copied into fresh chunks; the entries keep their positions.
  void CompactKeys() {
    KeyChunks fresh;
    for (Entry& e : entries_) e.key = fresh.Add(KeyOf(e));
    keys_ = std::move(fresh);
  }

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
  KeyChunks keys_;
  // Ticks on every addition, erasure and clearing, never goes back: what a
  // handle learnt holds while nothing it depends on happened after it.
  std::uint64_t clock_ = 1;
  std::uint64_t lastAdded_ = 1;
  std::uint64_t lastMoved_ = 1;
};

// The type column keeps a value's type exact whatever SQLite's own storage
// class does with it (a NaN float, for one, is stored as NULL).
enum ValueType : int { kInt = 0, kFloat = 1, kString = 2 };

enum Query { kBegin, kCommit, kRollback, kUpsert, kErase, kEraseAll, kQueryCount };
constexpr const char* kQuerySql[kQueryCount] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// Small pages for a new store (an existing one keeps its own): every save
// appends each page it touched to the log, and a settings save touches one or
// two, so a quarter of the default size is a quarter of the bytes written and
// checksummed per save.
constexpr const char* kSchemaSql =
    "PRAGMA page_size = 1024;"
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";
// A store that does not exist yet is made without a rollback journal file and its syncs (creating, syncing
// and deleting it was most of what opening cost at every first start): it is switched to the log while
// empty and its table is made in the log with syncs off, so that the log's header is written here without
// the sync its first commit would otherwise wait for (a new log has no older frames to keep apart from its
// own). A crash or power loss while it is made leaves at worst a file the next open finds damaged and moves
// aside, or a log it reads as empty: it held nothing yet.
constexpr const char* kNewStoreSql =
    "PRAGMA page_size = 1024;"
    "PRAGMA journal_mode = MEMORY;"
    "PRAGMA synchronous = OFF;"
    "PRAGMA journal_mode = WAL;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA synchronous = NORMAL;";

// The table as SQLite keeps it in its schema (the statement it was made by, without IF NOT EXISTS).
constexpr std::string_view kTableSql =
    "CREATE TABLE prefs ( key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr std::size_t kNewStorePage = 1024;

// A new store's file as kNewStoreSql leaves it once its log is copied in: two small pages, the schema
// holding the table and the table's empty root, marked for the log. Written whole, it spares a first
// start the setup statements and the dozens of locks and writes SQLite takes to make them.
std::array<unsigned char, 2 * kNewStorePage> NewStoreImage() {
  std::array<unsigned char, 2 * kNewStorePage> image{};
  unsigned char* const page = image.data();
  const auto put32 = [](unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  const auto put16 = [](unsigned char* at, std::size_t v) {
    at[0] = static_cast<unsigned char>(v >> 8);
    at[1] = static_cast<unsigned char>(v);
  };
  std::memcpy(page, "SQLite format 3", 16);
  put16(page + 16, kNewStorePage);
  page[18] = page[19] = 2;  // read and written through the log
  page[21] = 64, page[22] = 32, page[23] = 32;
  put32(page + 24, 1);  // change counter
  put32(page + 28, 2);  // pages
  put32(page + 40, 1);  // schema cookie
  put32(page + 44, 4);  // schema format
  put32(page + 56, 1);  // UTF-8
  put32(page + 92, 1);  // the change counter the version below goes with
  put32(page + 96, static_cast<std::uint32_t>(sqlite3_libversion_number()));
  // The schema's one row, at the page's end: (type, name, tbl_name, rootpage, sql) =
  // ("table", "prefs", "prefs", 2, kTableSql).
  const auto varint = [](unsigned char* at, std::size_t v) {  // v < 2^14
    if (v < 0x80) {
      at[0] = static_cast<unsigned char>(v);
      return 1;
    }
    at[0] = static_cast<unsigned char>(0x80 | v >> 7);
    at[1] = static_cast<unsigned char>(v & 0x7f);
    return 2;
  };
  unsigned char record[256];
  const std::size_t sqlType = 13 + 2 * kTableSql.size();
  const std::size_t headerSize = 1 + 3 + 1 + (sqlType < 0x80 ? 1 : 2);
  std::size_t n = static_cast<std::size_t>(varint(record, headerSize));
  for (int i = 0; i < 3; ++i) record[n++] = 13 + 2 * 5;  // five-byte texts
  record[n++] = 1;                                       // a one-byte integer
  n += static_cast<std::size_t>(varint(record + n, sqlType));
  for (const std::string_view text : {"table", "prefs", "prefs"}) {
    std::memcpy(record + n, text.data(), text.size());
    n += text.size();
  }
  record[n++] = 2;
  std::memcpy(record + n, kTableSql.data(), kTableSql.size());
  n += kTableSql.size();
  unsigned char cell[8];
  std::size_t cellHead = static_cast<std::size_t>(varint(cell, n));
  cell[cellHead++] = 1;  // rowid
  const std::size_t cellAt = kNewStorePage - cellHead - n;
  std::memcpy(page + cellAt, cell, cellHead);
  std::memcpy(page + cellAt + cellHead, record, n);
  page[100] = 0x0d;  // table leaf
  put16(page + 103, 1);
  put16(page + 105, cellAt);
  put16(page + 108, cellAt);
  // The table's root: an empty index leaf, as a table without rowids is kept.
  page[kNewStorePage] = 0x0a;
  put16(page + kNewStorePage + 5, kNewStorePage);
  return image;
}
static_assert(kTableSql.size() < 200, "the schema row must fit NewStoreImage's record");

// Puts a new store's file in place at `path` whole, or not at all: written unnamed and then linked, so that
// a kill at any moment leaves no file or the whole one, and a file another run made meanwhile (even an
// empty one) is never overwritten. False when it could not, the store then being made by SQL as before.
bool PlaceNewStore(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::array<unsigned char, 2 * kNewStorePage> image = NewStoreImage();
  char name[32];
  std::snprintf(name, sizeof(name), "/proc/self/fd/%d", fd);
  const bool placed = ::write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()) &&
                      ::linkat(AT_FDCWD, name, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  ::close(fd);
  return placed;
}

// No file (or an empty one) and no log a crash could have left beside it.
bool IsNewStore(const std::string& path) {
  std::error_code ec;
  const bool empty = !std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0;
  return empty && !ec && !std::filesystem::exists(path + "-wal", ec) && !ec;
}

// A new store whose folder takes new files: it can be made when it is first saved to.
bool CanMakeLater(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return IsNewStore(path) && ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { Close(); }

  // Open, made or still to be made (see Made); changed only by Open and Close.
  bool IsOpen() const { return open_; }
  std::string Error() const {
    if (db_ != nullptr) return sqlite3_errmsg(db_);
    return error_.empty() ? "out of memory" : error_;
  }
  // Prepared at its first use: a store that never erases or rolls back parses only what saving needs. Null
  // when it cannot be prepared, which the step then fails on.
  sqlite3_stmt* Statement(Query q) const {
    if (statements_[q] == nullptr && db_ != nullptr)
      sqlite3_prepare_v3(db_, kQuerySql[q], -1, SQLITE_PREPARE_PERSISTENT, &statements_[q], nullptr);
    return statements_[q];
  }

  // Opens the file, checks it and loads every row. Leaves the database closed
  // on failure, with OpenError() saying why. A store that is not there yet is
  // open at once with no rows and made by its first commit (see Make): a run
  // that saves nothing leaves no files, and one that does makes them on the
  // writer thread rather than before its first read can be answered.
  bool Open(const std::string& path, ValueTable& out, std::chrono::milliseconds busyTimeout) {
    if (CanMakeLater(path)) {
      OpenToMake(path, busyTimeout);
      return true;
    }
    Begin(busyTimeout);
    if (Connect(path) && sqlite3_exec(db_, kSchemaSql, nullptr, nullptr, nullptr) == SQLITE_OK && QuickCheck()) {
      if (Prepare() && Load(out)) {
        open_ = true;
        return true;
      }
      // A sound database whose table has another shape (a store of an older make, or another program's):
      // the statements are refused against it, so nothing here can read or save it, at this run or the
      // next. It goes aside as a damaged one does rather than leave every start without its settings.
      if (db_ != nullptr && (sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR) corrupt_ = true;
    }
    error_ = Error();
    if (db_ != nullptr) corrupt_ = corrupt_ || IsCorruption(sqlite3_errcode(db_));
    Close();
    return false;
  }

  // Open for a store that CanMakeLater found can be made by its first commit: no rows yet.
  void OpenToMake(const std::string& path, std::chrono::milliseconds busyTimeout) {
    Begin(busyTimeout);
    unmade_ = path;
    open_ = true;
  }

  // The file exists (or the store failed to open): false only while a store
  // opened before it existed has not been committed to yet.
  bool Made() const { return unmade_.empty(); }

  // Makes the store Open found missing, run by whoever commits. On failure it
  // stays to be made (the save fails and is kept for the next), Error() saying why.
  bool Make() {
    const bool fresh = IsNewStore(unmade_);  // else made by another run meanwhile: used as it is
    lockedOut_ = false;
    // A file placed whole has an empty log: its first commit writes the log's header, without a sync (as
    // kNewStoreSql's table is made), and syncs go to normal after it (see Committed).
    logUnstarted_ = fresh && PlaceNewStore(unmade_);
    const char* setup = logUnstarted_ ? "PRAGMA synchronous = OFF;" : fresh ? kNewStoreSql : kSchemaSql;
    if (Connect(unmade_) && sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) == SQLITE_OK && Prepare()) {
      unmade_.clear();
      return true;
    }
    lockedOut_ = db_ != nullptr && (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY;
    error_ = Error();
    CloseConnection();
    return false;
  }
  const std::string& OpenError() const { return error_; }
  // Logs the stored keys the last Open skipped; run by the main thread (log
  // sinks need not be safe to write from another), after Open.
  void LogSkipped() {
    for (const std::string& key : std::exchange(skipped_, {}))
      log::Warning("prefs: skipped stored key \"" + key + "\" of unknown type");
  }
  // The failed Open found the file damaged or not a store at all (its table
  // of another shape included), rather than busy, locked, unreadable or out
  // of space.
  bool FoundCorrupt() const { return corrupt_; }

  void Close() {
    CloseConnection();
    unmade_.clear();
    open_ = false;
  }

  // Steps a statement without result rows and resets it for the next use.
  bool Run(sqlite3_stmt* s) const {
    lockedOut_ = false;
    if (s == nullptr) return false;  // not prepared: Error() says why
    const int stepped = sqlite3_step(s);
    lockedOut_ = (stepped & 0xff) == SQLITE_BUSY;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return stepped == SQLITE_DONE;
  }
  // After each commit: the first one to a store Make placed whole has started its log.
  void Committed() {
    if (!logUnstarted_) return;
    logUnstarted_ = false;
    sqlite3_exec(db_, "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
  }
  // The last statement run (or the last Make) failed on another connection's lock, which outlasted the wait.
  bool LockedOut() const { return lockedOut_; }

  // Another connection's lock is waited for until `deadline` at the latest (never past the busy timeout);
  // without one, for the whole busy timeout again.
  void LimitLockWait(std::optional<std::chrono::steady_clock::time_point> deadline) {
    lockWait_ = busyTimeout_;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      lockWait_ = std::clamp(left, std::chrono::milliseconds(0), busyTimeout_);
    }
    if (db_ != nullptr) sqlite3_busy_timeout(db_, static_cast<int>(lockWait_.count()));
  }
  bool InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

 private:
  // Closes what is open and starts afresh for an open.
  void Begin(std::chrono::milliseconds busyTimeout) {
    Close();
    corrupt_ = false;
    error_.clear();
    busyTimeout_ = busyTimeout;
    lockWait_ = busyTimeout;
  }

  // Opens the file (made empty when missing) for this store's use; false with db_ kept for Error().
  bool Connect(const std::string& path) {
    const int opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) return false;
    // Another connection's lock is waited for, not taken for a broken file. Saves wait as long as opening
    // does: they commit on the writer thread, not in a frame.
    sqlite3_busy_timeout(db_, static_cast<int>(lockWait_.count()));
    // A short log is left beside the file at close rather than copied in: that copy synced the log and
    // the file, which made every quit wait for the disk twice. The log holds every commit as soundly (the
    // next open reads it back), and a later run's first commit appends to it instead of restarting it
    // with a synced header. A log grown long is copied in at close as before (see CloseConnection).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    logPages_ = 0;
    sqlite3_wal_hook(db_, &Database::AfterCommit, this);
    return true;
  }

  void CloseConnection() {
    for (sqlite3_stmt*& s : statements_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    // A log read back at every open must stay short: the next open reads all of it, and a run's log
    // is only restarted by a commit after a checkpoint, which a run that saves once never makes.
    if (db_ != nullptr && logPages_.load(std::memory_order_relaxed) >= kCheckpointPages)
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

  static bool IsCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  }

  bool QuickCheck() {
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
              sqlite3_step(s) == SQLITE_ROW;
    // A check that ran and found faults is corruption whatever the error code says.
    if (ok && Text(s, 0) != "ok") {
      ok = false;
      corrupt_ = true;
    }
    sqlite3_finalize(s);
    return ok;
  }

  // What every save runs; the rest wait for their first use (see Statement).
  bool Prepare() {
    for (const Query q : {kBegin, kCommit, kUpsert})
      if (Statement(q) == nullptr) return false;
    return true;
  }

  static std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
  }

  bool Load(ValueTable& out) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const std::string key = Text(s, 0);
      switch (sqlite3_column_int(s, 1)) {
        case kInt:
          *out.FindOrAdd(key).first = sqlite3_column_int(s, 2);
          break;
        case kFloat:
          *out.FindOrAdd(key).first = sqlite3_column_type(s, 2) == SQLITE_NULL
                                          ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(sqlite3_column_double(s, 2));
          break;
        case kString:
          *out.FindOrAdd(key).first = SharedText(Text(s, 2));
          break;
        default:
          skipped_.push_back(key);
      }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
  }

  // SQLite's own automatic checkpoint, which this hook replaces, at the same size; run by the committing
  // thread.
  static constexpr int kCheckpointPages = 1000;
  static int AfterCommit(void* self, sqlite3* db, const char* name, int pages) {
    static_cast<Database*>(self)->logPages_.store(pages, std::memory_order_relaxed);
    if (pages >= kCheckpointPages) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }

  sqlite3* db_ = nullptr;
  bool open_ = false;
  std::string unmade_;  // the file of a store still to be made (see Make)
  std::chrono::milliseconds busyTimeout_{};
  std::chrono::milliseconds lockWait_{};  // what a lock is waited for now (see LimitLockWait)
  mutable bool lockedOut_ = false;        // see LockedOut
  // Pages in the log after the last commit.
  std::atomic<int> logPages_ = 0;
  mutable sqlite3_stmt* statements_[kQueryCount] = {};
  std::string error_;
  bool corrupt_ = false;
  bool logUnstarted_ = false;  // see Make
  std::vector<std::string> skipped_;  // keys of an unknown type, see LogSkipped
};

// A key to save, with where its entry was when it was listed: the save
// finds it there while no entry has moved since (see ValueTable::Knows),
// without hashing the key again. The key is a SharedText, which holds most
// keys (up to 15 bytes) in a handle half a std::string's size: a first
// configuration lists ten thousand, held until their save is committed.
struct ChangedKey {
  SharedText key;
  std::uint64_t learnt = 0;
  std::uint32_t position = ValueTable::kMissing;
};
static_assert(sizeof(ChangedKey) == 32);

// A changed key's value as a save took it: a number, or where its text lies
// among the save's texts; kErased for a key deleted since.
struct SavedValue {
  static constexpr int kErased = -1;
  int type = kErased;  // a ValueType, or kErased
  union {
    int i = 0;
    float f;
    std::uint32_t textAt;
  };
  std::uint32_t textSize = 0;
};

// One save as handed to the writer: the rows it commits in one transaction.
// The keys are the store's own list, moved; the texts of all its values lie
// in one buffer, so taking a save costs no allocation per key.
struct SaveJob {
  bool cleared = false;  // the table is emptied first
  std::vector<ChangedKey> keys;
  std::vector<SavedValue> values;  // values[i] is keys[i]'s
  std::string texts;

  bool Empty() const { return !cleared && keys.empty(); }
  // Some key is given a value (the rest are erased).
  bool StoresAny() const {
    return std::any_of(values.begin(), values.end(), [](const SavedValue& v) { return v.type != SavedValue::kErased; });
  }
  std::string_view Text(const SavedValue& v) const { return std::string_view(texts).substr(v.textAt, v.textSize); }

  // `newer` committed after this one, as one: its rows win where both name a
  // key (see WriteJob), and its clear drops every row before it.
  void Absorb(SaveJob&& newer) {
    if (newer.cleared) {
      *this = std::move(newer);
      return;
    }
    const auto shift = static_cast<std::uint32_t>(texts.size());
    texts += newer.texts;
    for (SavedValue& v : newer.values)
      if (v.type == kString) v.textAt += shift;
    keys.insert(keys.end(), std::make_move_iterator(newer.keys.begin()), std::make_move_iterator(newer.keys.end()));
    values.insert(values.end(), newer.values.begin(), newer.values.end());
  }
};

void Bind(sqlite3_stmt* s, std::string_view key, const SavedValue& value, const SaveJob& job) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value.type == SavedValue::kErased) return;
  sqlite3_bind_int(s, 2, value.type);
  if (value.type == kInt) {
    sqlite3_bind_int(s, 3, value.i);
  } else if (value.type == kFloat) {
    sqlite3_bind_double(s, 3, value.f);
  } else {
    const std::string_view text = job.Text(value);
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

// A key's first sixteen bytes as two big-endian words (zero past its end):
// comparing them orders keys as their texts do, unless both are equal, when
// the whole texts decide. Most keys are told apart there, without a look at
// their texts. Equal keys (a failed save's rows and the next save's) keep
// the order they were saved in. The key itself is read from the save, at
// `index`, only when the words tie: 24 bytes a row rather than 32, held
// while a save of ten thousand rows is written.
struct OrderedKey {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t index;  // in the save

  OrderedKey(std::string_view k, std::uint32_t i) : index(i) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, k.data(), std::min<std::size_t>(k.size(), sizeof(bytes)));
    high = Word(bytes);
    low = Word(bytes + 8);
  }
  static std::uint64_t Word(const unsigned char* b) {
    std::uint64_t w;
    std::memcpy(&w, b, sizeof(w));
    return std::endian::native == std::endian::little ? __builtin_bswap64(w) : w;
  }
};

bool WriteJob(const Database& db, const SaveJob& job) {
  if (!db.Run(db.Statement(kBegin))) return false;
  if (job.cleared && !db.Run(db.Statement(kEraseAll))) return false;
  // In key order: each row's place is then beside the last one's, on pages
  // the insert before has just walked, rather than anywhere in the table (a
  // large batch, such as the first configuration's 10,000 rows, spends a
  // tenth less). The rows stored are the same in any order.
  auto keyOf = [&job](const OrderedKey& k) { return std::string_view(job.keys[k.index].key); };
  std::vector<OrderedKey> order;
  order.reserve(job.keys.size());
  for (std::uint32_t i = 0; i < job.keys.size(); ++i) order.emplace_back(job.keys[i].key, i);
  std::sort(order.begin(), order.end(), [&keyOf](const OrderedKey& a, const OrderedKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (const int c = keyOf(a).compare(keyOf(b)); c != 0) return c < 0;
    return a.index < b.index;
  });
  for (std::size_t n = 0; n < order.size(); ++n) {
    // Of a key saved twice, the later value is the one to keep.
    if (n + 1 < order.size() && keyOf(order[n + 1]) == keyOf(order[n])) continue;
    const SavedValue& value = job.values[order[n].index];
    sqlite3_stmt* stmt = db.Statement(value.type == SavedValue::kErased ? kErase : kUpsert);
    Bind(stmt, keyOf(order[n]), value, job);
    if (!db.Run(stmt)) return false;
  }
  return db.Run(db.Statement(kCommit));
}

// Commits the saves handed to it on a thread of its own, one transaction
// each, in the order they were made. A save that fails is kept and committed
// together with the next (with every save waiting by then, so that a store
// locked for long costs one wait, not one per save), its rows giving way to
// theirs.
class Writer : WriterThread<Writer, SaveJob> {
 public:
  ~Writer() { Finish(); }

  // While idle (see Detach): the database to commit to and the
  // kill-after-commits hook (0: never), counted from now.
  void Attach(Database* db, std::uint64_t killAfter) {
    std::lock_guard lock(mutex_);
    db_ = db;
    commits_ = 0;
    killAfter_ = killAfter;
  }

  // Starts the thread with `first`, which it runs before it takes any save: the store's open, so that a
  // run starts one thread for the store rather than two. False when the thread runs already.
  using WriterThread::StartWith;

  // See prefs::CommitWhenWaitedFor.
  void CommitWhenWaitedFor(bool on) {
    std::lock_guard lock(mutex_);
    LeaveForWaiter(on);
  }
  bool CommitsWhenWaitedFor() {
    std::lock_guard lock(mutex_);
    return LeavesForWaiter();
  }

  void Post(SaveJob&& job) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    Handed();
  }

  // Waits until every save handed over has been tried; false when one failed
  // and its rows are still held.
  bool Wait() {
    Lock lock(mutex_);
    WaitForAll(lock);
    return !failed_;
  }

  // Wait() for at most `limit`, committing on this thread only the saves left for it (see
  // CommitWhenWaitedFor): true when every save is committed.
  bool WaitFor(std::chrono::milliseconds limit) {
    Lock lock(mutex_);
    WaitForAllFor(lock, limit);
    return Idle() && !failed_;
  }

  // Read without the lock: a save asks after every setter, and a failure
  // settled just after the read is as late as one settled after a locked one.
  bool HoldsFailure() const { return holdsFailure_.load(std::memory_order_acquire); }

  // Every save handed over is committed: none waiting, none held failed.
  bool AllCommitted() {
    std::lock_guard lock(mutex_);
    return Idle() && !failed_;
  }

  // Waits for every save handed over and drops a failed one's rows. The
  // thread stays for the next file: a thread woken from its wait runs soon,
  // where a new one can wait a whole scheduling period on a busy machine.
  void Detach() {
    Lock lock(mutex_);
    WaitForAll(lock);
    failed_.reset();
    holdsFailure_.store(false, std::memory_order_release);
    db_ = nullptr;
  }

  // What failed since the last call, to be logged on the main thread (whose
  // log sinks need not be safe to write from another).
  std::vector<std::string> TakeFailures() {
    if (!anyFailures_.load(std::memory_order_acquire)) return {};  // the lock only when there is something
    std::lock_guard lock(mutex_);
    anyFailures_.store(false, std::memory_order_release);
    return std::exchange(failures_, {});
  }
  // Logs them; run by the main thread.
  static void LogFailures();

 private:
  friend WriterThread;

  // The oldest save waiting; with a failed one before it, all of them as one.
  SaveJob Take() {
    SaveJob job = std::move(queue_.front());
    queue_.pop_front();
    if (!failed_) return job;
    SaveJob retry = std::move(*failed_);
    failed_.reset();
    holdsFailure_.store(false, std::memory_order_release);
    retry.Absorb(std::move(job));
    for (; !queue_.empty(); queue_.pop_front()) retry.Absorb(std::move(queue_.front()));
    return retry;
  }

  // The error, when the save was not committed.
  std::optional<std::string> Do(const SaveJob& job) {
    lockedOut_ = false;
    if (job.Empty()) return std::nullopt;
    if (!db_->Made()) {
      // Erasing from a store that holds nothing yet leaves it as it is: still not made.
      if (!job.StoresAny()) return std::nullopt;
      if (!db_->Make()) {
        lockedOut_ = db_->LockedOut();
        return db_->Error();
      }
    }
    if (WriteJob(*db_, job)) {
      db_->Committed();
      if (++commits_ == killAfter_) ::raise(SIGKILL);
      return std::nullopt;
    }
    std::string error = db_->Error();
    lockedOut_ = db_->LockedOut();
    if (db_->InTransaction()) db_->Run(db_->Statement(kRollback));
    return error;
  }

  // Do, with another connection's lock waited for no later than `deadline`: nothing, the save left as it
  // was, when that lock outlasted it; the thread then commits it, waiting the whole busy timeout.
  std::optional<std::optional<std::string>> DoBefore(const SaveJob& job, Deadline deadline) {
    db_->LimitLockWait(deadline);
    std::optional<std::string> error = Do(job);
    db_->LimitLockWait(std::nullopt);
    if (error && lockedOut_) return std::nullopt;
    return error;
  }

  void Settle(SaveJob&& job, std::optional<std::string> error) {
    if (!error) return;
    failed_ = std::move(job);
    failures_.push_back(std::move(*error));
    holdsFailure_.store(true, std::memory_order_release);
    anyFailures_.store(true, std::memory_order_release);
    MainThread::Post(&LogFailures);
  }

  std::optional<SaveJob> failed_;
  std::vector<std::string> failures_;
  // Whether failed_ holds a save and failures_ holds any, changed with the lock held.
  std::atomic<bool> holdsFailure_{false};
  std::atomic<bool> anyFailures_{false};
  // Set while idle; used by whoever commits.
  Database* db_ = nullptr;
  std::uint64_t commits_ = 0;
  std::uint64_t killAfter_ = 0;
  bool lockedOut_ = false;  // the last Do failed on another connection's lock
};

struct Store {
  ValueTable values;
  // Keys set or deleted since the last save, each once; tracked only while
  // open. A key's entry says it is listed; a listed key deleted since is in
  // `listedGone`, so that setting it again does not list it twice.
  std::vector<ChangedKey> changed;
  KeySet listedGone;
  bool cleared = false;  // DeleteAll() since the last save
  int batchDepth = 0;      // open SaveBatch scopes
  bool saveAsked = false;  // Save() called inside them
  Database db;
  Writer writer;  // after db: it ends before the connection closes
  // An open begun by BeginOpen: its first try runs on the writer's thread (or,
  // with that one running already, on a thread of its own), which alone
  // touches `values` and `db` until it is settled.
  struct Opening {
    std::thread thread;  // the open's own thread, when it has one
    std::future<bool> opened;
    std::string path;
    std::chrono::milliseconds busyTimeout{};
    // Waits for the first try; true when it opened the store.
    bool Finish() {
      const bool done = opened.get();
      if (thread.joinable()) thread.join();
      return done;
    }
  };
  std::optional<Opening> opening;

  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() {
    if (opening) opening->Finish();
  }
};

// The store without settling a begun open (see TheStore).
Store& StoreItself() {
  static Store store;
  return store;
}

void Settle(Store& s);

// The store, with a begun open finished first: every call of this interface
// comes through here, so none sees the store before it is loaded.
Store& TheStore() {
  Store& s = StoreItself();
  if (s.opening) [[unlikely]]
    Settle(s);
  return s;
}

void Writer::LogFailures() {
  for (const std::string& error : TheStore().writer.TakeFailures())
    log::Error("prefs: save failed (" + error + "); changes kept for the next save");
}

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// Put for the entry of `key` at `position`, `added` when it was just made.
void PutAt(Store& s, std::string_view key, std::uint32_t position, bool added, Value value) {
  Value& stored = s.values.At(position);
  if (!added && SameValue(stored, value)) return;  // nothing to save
  stored = std::move(value);
  if (!s.db.IsOpen() || s.values.Listed(position)) return;
  s.values.SetListed(position, true);
  if (added && !s.listedGone.empty()) {
    if (const auto gone = s.listedGone.find(key); gone != s.listedGone.end()) {
      s.listedGone.erase(gone);  // listed before it was deleted
      return;
    }
  }
  s.changed.push_back(ChangedKey{SharedText(key), s.values.Now(), position});
}

void Put(std::string_view key, Value value) {
  Store& s = TheStore();
  const auto [position, added] = s.values.PositionOrAdd(key);
  PutAt(s, key, position, added, std::move(value));
}

template <class T>
const T* Find(std::string_view key) {
  const Value* v = TheStore().values.Find(key);
  return v ? std::get_if<T>(v) : nullptr;
}

// What the changes since the last save commit, taken from the store, which
// then lists no change.
SaveJob TakeChanges(Store& s) {
  SaveJob job;
  job.cleared = s.cleared;
  job.values.resize(s.changed.size());
  for (std::size_t n = 0; n < s.changed.size(); ++n) {
    ChangedKey& changed = s.changed[n];
    const Value* value = s.values.Find(changed.key, changed.learnt, changed.position);
    if (value == nullptr) continue;  // deleted: kErased
    s.values.SetListed(changed.position, false);
    SavedValue& saved = job.values[n];
    if (const int* i = std::get_if<int>(value)) {
      saved.type = kInt;
      saved.i = *i;
    } else if (const float* f = std::get_if<float>(value)) {
      saved.type = kFloat;
      saved.f = *f;
    } else {
      const SharedText& text = std::get<SharedText>(*value);
      saved.type = kString;
      saved.textAt = static_cast<std::uint32_t>(job.texts.size());
      saved.textSize = static_cast<std::uint32_t>(text.size());
      job.texts += text;
    }
  }
  job.keys = std::move(s.changed);
  s.changed = {};
  // A fresh set, not clear(): clear() walks every bucket a large batch left behind.
  if (!s.listedGone.empty()) s.listedGone = KeySet();
  s.cleared = false;
  return job;
}

}  // namespace

namespace {
// "<file>.corrupt", or the first "<file>.corrupt.<n>" not taken: an earlier
// copy moved aside is never overwritten.
std::string AsideName(const std::string& file_path) {
  const std::string base = file_path + ".corrupt";
  std::error_code ec;
  std::string name = base;
  for (int n = 1; std::filesystem::exists(name, ec) || std::filesystem::exists(name + "-wal", ec); ++n)
    name = base + "." + std::to_string(n);
  return name;
}
}  // namespace

void Open(const std::string& file_path) { Open(file_path, kDefaultBusyTimeout); }

namespace {
// GLOWTIDE_KILL_AFTER_SAVES=N makes the process kill itself (SIGKILL) right
// after its Nth commit to the file, by whichever thread made it, so that
// tests can stop the real program between two chosen saves and look at what
// a later run makes of the store.
std::uint64_t KillAfterSavesFromEnvironment() {
  const char* text = std::getenv("GLOWTIDE_KILL_AFTER_SAVES");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  return *end == '\0' ? n : 0;
}
}  // namespace

namespace {
// The rest of an open whose first try failed: a damaged store is moved aside
// and an empty one made; anything else is logged and left.
void AfterFailedOpen(Store& s, const std::string& file_path, std::chrono::milliseconds busyTimeout);

void Settle(Store& s) {
  const bool opened = s.opening->Finish();
  Store::Opening opening = std::move(*s.opening);
  s.opening.reset();
  s.db.LogSkipped();
  if (!opened) AfterFailedOpen(s, opening.path, opening.busyTimeout);
}
}  // namespace

void Open(const std::string& file_path, std::chrono::milliseconds busyTimeout) {
  Close();
  Store& s = TheStore();
  s.writer.Attach(&s.db, KillAfterSavesFromEnvironment());
  const bool opened = s.db.Open(file_path, s.values, busyTimeout);
  s.db.LogSkipped();
  if (!opened) AfterFailedOpen(s, file_path, busyTimeout);
}

void BeginOpen(const std::string& file_path) {
  // A store still to be made opens at once: there is nothing to load. Its writer starts now all the same,
  // readying SQLite itself (no file), so that the first save, which a frame may wait for, makes the store
  // without first waiting for a thread and the library's set-up.
  if (CanMakeLater(file_path)) {
    Close();
    Store& s = TheStore();
    s.writer.Attach(&s.db, KillAfterSavesFromEnvironment());
    s.db.OpenToMake(file_path, kDefaultBusyTimeout);
    // Its saves committed by the frames' waits, it needs no thread at all (one is started if a lock holds
    // a save up).
    if (s.writer.CommitsWhenWaitedFor()) return;
    try {
      s.writer.StartWith([] { sqlite3_initialize(); });
    } catch (const std::system_error&) {
      // No thread to be had now: the first save starts one, as without this.
    }
    return;
  }
  Close();
  Store& s = TheStore();
  s.writer.Attach(&s.db, KillAfterSavesFromEnvironment());
  Store::Opening& opening = s.opening.emplace();
  opening.path = file_path;
  opening.busyTimeout = kDefaultBusyTimeout;
  auto open = std::make_shared<std::packaged_task<bool()>>(
      [&s, &opening] { return s.db.Open(opening.path, s.values, opening.busyTimeout); });
  opening.opened = open->get_future();
  try {
    if (!s.writer.StartWith([open] { (*open)(); })) opening.thread = std::thread([open] { (*open)(); });
  } catch (const std::system_error&) {
    // No thread to be had: opened here instead.
    s.opening.reset();
    Open(file_path);
  }
}

namespace {
void AfterFailedOpen(Store& s, const std::string& file_path, std::chrono::milliseconds busyTimeout) {
  s.values.Clear();
  std::error_code ec;
  // Only a store SQLite finds damaged is moved aside; a busy or unreadable one
  // is left as it is for a later run.
  if (s.db.FoundCorrupt() && std::filesystem::is_regular_file(file_path, ec)) {
    const std::string aside = AsideName(file_path);
    std::filesystem::rename(file_path, aside, ec);
    if (!ec) {
      log::Error("prefs: store \"" + file_path + "\" is unreadable (" + s.db.OpenError() + "); moved to \"" +
                 aside + "\", starting empty");
      // A leftover log of the bad file must not be replayed into the new one.
      std::filesystem::rename(file_path + "-wal", aside + "-wal", ec);
      std::filesystem::remove(file_path + "-shm", ec);
      const bool opened = s.db.Open(file_path, s.values, busyTimeout);
      s.db.LogSkipped();
      if (opened) return;
      s.values.Clear();
    }
  }
  log::Error("prefs: cannot open store \"" + file_path + "\" (" + s.db.OpenError() +
             "); settings are kept in memory only");
}
}  // namespace

void Close() {
  Store& s = TheStore();
  s.writer.Detach();
  Writer::LogFailures();
  s.db.Close();
  s.values.Clear();
  s.changed.clear();
  s.listedGone.clear();
  s.cleared = false;
}

bool IsOpen() { return TheStore().db.IsOpen(); }

int GetInt(std::string_view key, int fallback) {
  const int* v = Find<int>(key);
  return v ? *v : fallback;
}

float GetFloat(std::string_view key, float fallback) {
  const float* v = Find<float>(key);
  return v ? *v : fallback;
}

std::string GetString(std::string_view key, std::string_view fallback) { return std::string(GetStringView(key, fallback)); }

std::string_view GetStringView(std::string_view key, std::string_view fallback) {
  const SharedText* v = Find<SharedText>(key);
  return v ? v->view() : fallback;
}

void GetStringViews(std::span<const std::string_view> keys, std::span<std::string_view> values) {
  constexpr std::size_t kBatch = 8;
  for (std::size_t start = 0; start < keys.size() && start < values.size(); start += kBatch) {
    const std::size_t n = std::min({kBatch, keys.size() - start, values.size() - start});
    Value* found[kBatch];
    TheStore().values.FindAll(keys.subspan(start, n), found);
    for (std::size_t i = 0; i < n; ++i) {
      const SharedText* text = found[i] ? std::get_if<SharedText>(found[i]) : nullptr;
      values[start + i] = text ? text->view() : std::string_view();
    }
  }
}

void Prefetch(std::string_view key) { TheStore().values.Prefetch(key); }

void ReserveKeys(std::size_t count) {
  Store& s = TheStore();
  const std::size_t held = s.values.Size();
  if (held >= count) return;  // most likely holds them already
  s.values.Reserve(held + count);
  if (s.db.IsOpen()) s.changed.reserve(s.changed.size() + count);
}

void Handle::Rename(std::string_view prefix, std::string_view rest) { Rename(prefix, SharedText(rest)); }

void Handle::Rename(std::string_view prefix, const SharedText& rest) {
  prefix_.Set(prefix);
  rest_ = rest;
  learnt_ = 0;
  position_ = 0;
  hashHigh_ = 0;
}

namespace {
// A handle's key joined in memory kept for the purpose (the thread's), valid
// until the next call: a key new to its handle is looked up without an
// allocation of its own (a first configuration asks for one per sticker).
std::string_view JoinedKey(std::string_view prefix, std::string_view rest) {
  if (prefix.empty()) return rest;  // a key kept whole (a sticker's collected flag) is read as it stands
  thread_local std::string joined;
  joined.assign(prefix).append(rest);
  return joined;
}
}  // namespace

struct HandleAccess {
  static std::string_view Joined(const Handle& key) { return JoinedKey(key.prefix_, key.rest_); }
  // The key's hash: the one its prefetch kept, else worked out now.
  static std::uint64_t Hash(const Handle& key) {
    if (key.learnt_ == 0) {
      const std::uint64_t kept = std::uint64_t{key.hashHigh_} << 32 | key.position_;
      if (kept != 0) return kept;  // a hash of 0 is worked out again
    }
    return ValueTable::Hash(Joined(key));
  }
  // Where the key's entry is (kMissing for none), from what the handle learnt
  // while that holds, else looked up afresh and learnt again; `hash` is the
  // key's hash when the lookup took it, 0 otherwise.
  static std::uint32_t Position(ValueTable& values, const Handle& key, std::uint64_t& hash) {
    hash = 0;
    if (values.Knows(key.learnt_, key.position_)) return key.position_;
    hash = Hash(key);
    Learn(values, key, values.Position(key.prefix_, key.rest_, hash));
    return key.position_;
  }
  static void Learn(const ValueTable& values, const Handle& key, std::uint32_t position) {
    key.learnt_ = values.Now();
    key.position_ = position;
    key.hashHigh_ = 0;
  }
  static void Prefetch(const ValueTable& values, const Handle& key) {
    if (values.Prefetch(key.learnt_, key.position_)) return;
    // What a stale handle learnt never holds again: the hash takes its place.
    const std::uint64_t hash = Hash(key);
    key.learnt_ = 0;
    key.position_ = static_cast<std::uint32_t>(hash);
    key.hashHigh_ = static_cast<std::uint32_t>(hash >> 32);
    values.PrefetchHash(hash);
  }
};

int GetInt(const Handle& key, int fallback) {
  ValueTable& values = TheStore().values;
  std::uint64_t hash = 0;
  const std::uint32_t position = HandleAccess::Position(values, key, hash);
  const Value* v = position == ValueTable::kMissing ? nullptr : &values.At(position);
  assert(values.Find(key.Key()) == v);  // what was learnt is what a plain read finds
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : fallback;
}

std::string_view GetStringView(const Handle& key, std::string_view fallback) {
  ValueTable& values = TheStore().values;
  std::uint64_t hash = 0;
  const std::uint32_t position = HandleAccess::Position(values, key, hash);
  const Value* v = position == ValueTable::kMissing ? nullptr : &values.At(position);
  assert(values.Find(key.Key()) == v);  // what was learnt is what a plain read finds
  const SharedText* text = v ? std::get_if<SharedText>(v) : nullptr;
  return text ? text->view() : fallback;
}

int GetOrSetInt(const Handle& key, int value, bool& stored) {
  Store& s = TheStore();
  std::uint64_t hash = 0;
  std::uint32_t position = HandleAccess::Position(s.values, key, hash);
  const bool missing = position == ValueTable::kMissing;
  if (!missing)
    if (const int* i = std::get_if<int>(&s.values.At(position))) {
      stored = false;
      return *i;
    }
  const std::string_view joined = HandleAccess::Joined(key);
  if (missing) position = s.values.Add(joined, hash != 0 ? hash : ValueTable::Hash(joined));
  PutAt(s, joined, position, missing, value);
  HandleAccess::Learn(s.values, key, position);
  assert(s.values.Find(key.Key()) == &s.values.At(position));
  stored = true;
  return value;
}

void Prefetch(const Handle& key) { HandleAccess::Prefetch(TheStore().values, key); }

void SetInt(std::string_view key, int value) { Put(key, value); }
void SetFloat(std::string_view key, float value) { Put(key, value); }
void SetString(std::string_view key, std::string_view value) { Put(key, SharedText(value)); }

bool HasKey(std::string_view key) { return TheStore().values.Find(key) != nullptr; }

void DeleteKey(std::string_view key) {
  Store& s = TheStore();
  bool wasListed = false;
  if (!s.values.Erase(key, wasListed) || !s.db.IsOpen()) return;
  if (!wasListed) s.changed.push_back(ChangedKey{SharedText(key)});
  s.listedGone.emplace(key);
}

void DeleteAll() {
  Store& s = TheStore();
  s.values.Clear();
  s.changed.clear();
  s.listedGone.clear();
  s.cleared = s.db.IsOpen();
}

void Save() {
  Store& s = TheStore();
  if (s.batchDepth > 0) {
    s.saveAsked = true;
    return;
  }
  Writer::LogFailures();
  if (!s.db.IsOpen()) return;
  // With nothing changed, a save still retries a failed one.
  if (s.changed.empty() && !s.cleared && !s.writer.HoldsFailure()) return;
  s.writer.Post(TakeChanges(s));
}

bool Saved() {
  Store& s = TheStore();
  if (s.batchDepth > 0 && s.saveAsked) return false;
  return !s.db.IsOpen() || s.writer.AllCommitted();
}

bool WaitForCommits(std::chrono::milliseconds limit) {
  Store& s = TheStore();
  if (s.batchDepth > 0 && s.saveAsked) return false;
  return !s.db.IsOpen() || s.writer.WaitFor(limit);
}

void CommitWhenWaitedFor(bool on) { StoreItself().writer.CommitWhenWaitedFor(on); }

bool Flush() {
  const bool saved = TheStore().writer.Wait();
  Writer::LogFailures();
  return saved;
}

SaveBatch::SaveBatch() { ++TheStore().batchDepth; }

SaveBatch::~SaveBatch() {
  Store& s = TheStore();
  if (--s.batchDepth > 0 || !s.saveAsked) return;
  s.saveAsked = false;
  Save();
}

}  // namespace engine::prefs
