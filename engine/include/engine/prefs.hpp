#pragma once
// Stored key-value settings (int, float, string). Reads come from memory,
// which is the truth at once: a change reads back the moment it is made.
// Save() hands only what changed since the last save to the store's writer
// thread, which commits each save in one transaction, in the order they were
// made, so a frame never waits for the file and saving after every setter
// stays cheap however large the store grows.
//
// The store is an SQLite file in WAL mode. A process crash or kill at any
// point loses at most the saves not yet committed and never corrupts the
// file; Close() (which quitting calls) waits for every save handed over, so
// a quit loses nothing, and does not wait for the disk: a short log stays
// beside the file for the next open. After a power loss the most recent
// saves may be missing, but the file stays sound.
//
// A key holds one value of one type: setting another type replaces it, and
// reading it as a different type gives the fallback.
//
// Before Open() and after Close() the store lives purely in memory and
// Save() does nothing. Main thread only.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/same_text.hpp"
#include "engine/shared_text.hpp"

namespace engine::prefs {

// Opens (or creates) the store file and loads it into memory, replacing the
// in-memory contents. A lock held by another connection is waited for up to
// the busy timeout, here and by each commit. A store that SQLite reports
// corrupt or not a database is logged as an error and moved aside as
// "<file>.corrupt" (".corrupt.1" and so on when an earlier copy is there); an
// empty store takes its place. A store that stays locked, cannot be read or
// cannot be created there is logged and left as it is, and the settings stay
// in memory (IsOpen() is false).
// Opening while another file is open closes that one first (see Close()).
// For kill tests, GLOWTIDE_KILL_AFTER_SAVES=N in the environment makes the
// process kill itself (SIGKILL) right after its Nth commit since Open().
inline constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};
void Open(const std::string& file_path);
void Open(const std::string& file_path, std::chrono::milliseconds busyTimeout);
// Waits until every save handed over has been committed or has failed, then
// closes the file: changes not saved (and those of a save that failed) are
// dropped and the store is left empty, in memory.
void Close();
bool IsOpen();
// Open(file_path), its work done on a thread of its own while the caller
// goes on: the first call of anything else here (IsOpen, a read, a write,
// Close) waits for it to finish, and then finds everything, a failure's log
// lines included, as Open would have left it.
void BeginOpen(const std::string& file_path);

int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0.0f);
std::string GetString(std::string_view key, std::string_view fallback = "");
// GetString without the copy: the stored text itself, valid until the next
// call that sets or deletes a key, opens or closes the store.
std::string_view GetStringView(std::string_view key, std::string_view fallback = "");
// GetStringView for several keys at once (a missing or mistyped one reads
// ""). The reads overlap their memory accesses, so a batch of related keys
// costs little more than one read.
void GetStringViews(std::span<const std::string_view> keys, std::span<std::string_view> values);
// Hints that `key` is about to be read, so that its lookup starts fetching
// memory now (the store of a large configuration does not stay in cache);
// reads and changes nothing.
void Prefetch(std::string_view key);
// Room for `count` keys more than the store holds, for a caller about to add
// that many (a first configuration's stickers): the store grows once rather
// than doubling again and again as they come. A store already holding at
// least `count` keys most likely holds those, and is left as it is. Reads and
// changes no value.
void ReserveKeys(std::size_t count);

// A key read over and over (a record's flag, on every configuration), kept
// with what the store last told about it. While no entry has moved or gone
// since (no DeleteKey, DeleteAll, Open or Close), a key found is read from
// its entry without hashing or probing; while no key has been added since, a
// key found missing is known to be missing. Otherwise the read is a plain
// lookup, and what it finds is kept for the next one. A read through a
// Handle always gives what the same read by the key's text would.
class Handle {
 public:
  Handle() = default;
  explicit Handle(std::string_view key) { Assign(key); }
  // Names `key` (`prefix` followed by `rest`). Naming the same text again
  // keeps what was learnt; any other text starts afresh.
  void Assign(std::string_view key) { Assign(std::string_view(), key); }
  void Assign(std::string_view prefix, std::string_view rest) {
    if (!SameText(prefix_, prefix) || !SameText(rest_, rest)) Rename(prefix, rest);
  }
  // The same, sharing `rest` (a record's id) rather than copying it.
  void AssignShared(std::string_view prefix, const SharedText& rest) {
    if (!SameText(prefix_, prefix) || !(rest_ == rest)) Rename(prefix, rest);
  }
  void AssignShared(const SharedText& key) { AssignShared(std::string_view(), key); }
  std::string Key() const { return prefix_ + rest_; }

 private:
  // Each part is kept on its own so that a short one stays inside the
  // handle (a key's prefix and an id, not their join, which would not), and
  // a long id is shared with the record it names.
  void Rename(std::string_view prefix, std::string_view rest);
  void Rename(std::string_view prefix, const SharedText& rest);
  friend struct HandleAccess;
  SharedText prefix_;
  SharedText rest_;
  // When it was learnt, on the store's own clock; 0 for never.
  mutable std::uint64_t learnt_ = 0;
  // Once learnt, the entry's position in the store, or kMissing. Before,
  // with hashHigh_, the key's hash as a prefetch worked it out, kept for the
  // read that follows it (0 for none): that read neither joins nor hashes
  // the key again.
  mutable std::uint32_t position_ = 0;
  mutable std::uint32_t hashHigh_ = 0;
};
int GetInt(const Handle& key, int fallback = 0);
// GetStringView through a handle: valid, as that one is, until the next call
// that sets or deletes a key, opens or closes the store.
std::string_view GetStringView(const Handle& key, std::string_view fallback = "");
// The int under `key`, or, when it holds none (missing, or a value of
// another type), `value` stored under it first as SetInt would, with
// `stored` set to say so: a flag read and, when new, written, in one lookup.
int GetOrSetInt(const Handle& key, int value, bool& stored);
// Prefetch for a handle: a key known to be missing needs no memory at all.
void Prefetch(const Handle& key);

void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Hands the changes made since the last save to the writer thread, which
// commits them after every earlier save (a DeleteKey() or DeleteAll() lands
// in the file with the save after it). A commit that fails (one that finds
// the store locked by another connection for longer than the busy timeout,
// for one) is logged, on the main thread at the next save, flush, close or
// frame, and its changes stay pending: the next Save(), even one with
// nothing new, commits them with its own, whose newer values win.
void Save();
// True once every save asked for so far is committed (or the store is not
// open): a kill from then on cannot take them back. Does not wait.
bool Saved();
// Waits up to `limit` for every save handed over to be tried: by the writer
// thread, or, while CommitWhenWaitedFor is on, by the calling thread for those
// the writer has not taken (it retries no failed one); true when all are
// committed, as Saved() would then say.
bool WaitForCommits(std::chrono::milliseconds limit);
// For a loop that, at the end of every frame that saved, waits for the saves
// (WaitForCommits): while on, a save is left for that wait, which commits it on
// the waiting thread, instead of being handed to the writer thread at once, and
// a store still to be made (see BeginOpen) starts no writer thread. A save the
// wait cannot commit in its time (another connection holding the store's lock)
// goes on to the writer thread, which waits the whole busy timeout for it, as
// every save does while off. Flush() and Close() commit what is left either way.
void CommitWhenWaitedFor(bool on);
// Waits until every save handed over has been committed or has failed (those
// the writer has not taken yet are committed on the calling thread): what a
// reader of the file itself (another connection or process) sees from then on
// includes them. True when none is left failed and pending. Close() and
// Open() flush first.
bool Flush();

// While one is open, Save() hands nothing over and only notes that it was
// called; when the outermost closes, everything changed is saved as one
// save (one transaction) if a save was asked for. A piece of work that saves
// after every setter (a configuration's records) then costs one commit, not
// one per record, and the rows stored are the same.
class SaveBatch {
 public:
  SaveBatch();
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;
};

}  // namespace engine::prefs
