#include "engine/prefs.hpp"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/log.hpp"

namespace engine::prefs {
namespace {

using Value = std::variant<int, float, std::string>;

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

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

constexpr const char* kSchemaSql =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";

class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { Close(); }

  bool IsOpen() const { return db_ != nullptr; }
  std::string Error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }
  sqlite3_stmt* Statement(Query q) const { return statements_[q]; }

  // Opens the file, checks it and loads every row. Leaves the database closed
  // on failure, with OpenError() saying why.
  bool Open(const std::string& path, ValueMap& out) {
    Close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, kSchemaSql, nullptr, nullptr, nullptr) == SQLITE_OK && QuickCheck() && Prepare() &&
        Load(out)) {
      return true;
    }
    error_ = Error();
    Close();
    return false;
  }
  const std::string& OpenError() const { return error_; }

  void Close() {
    for (sqlite3_stmt*& s : statements_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
  }

  // Steps a statement without result rows and resets it for the next use.
  bool Run(sqlite3_stmt* s) const {
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
  }
  bool InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

 private:
  bool QuickCheck() {
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
              sqlite3_step(s) == SQLITE_ROW && Text(s, 0) == "ok";
    sqlite3_finalize(s);
    return ok;
  }

  bool Prepare() {
    for (int q = 0; q < kQueryCount; ++q) {
      if (sqlite3_prepare_v3(db_, kQuerySql[q], -1, SQLITE_PREPARE_PERSISTENT, &statements_[q], nullptr) !=
          SQLITE_OK) {
        return false;
      }
    }
    return true;
  }

  static std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
  }

  bool Load(ValueMap& out) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::string key = Text(s, 0);
      switch (sqlite3_column_int(s, 1)) {
        case kInt:
          out.insert_or_assign(std::move(key), sqlite3_column_int(s, 2));
          break;
        case kFloat:
          out.insert_or_assign(std::move(key), sqlite3_column_type(s, 2) == SQLITE_NULL
                                                   ? std::numeric_limits<float>::quiet_NaN()
                                                   : static_cast<float>(sqlite3_column_double(s, 2)));
          break;
        case kString:
          out.insert_or_assign(std::move(key), Text(s, 2));
          break;
        default:
          log::Warning("prefs: skipped stored key \"" + key + "\" of unknown type");
      }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kQueryCount] = {};
  std::string error_;
};

struct Store {
  ValueMap values;
  KeySet changed;      // keys set or deleted since the last save; tracked only while open
  bool cleared = false;  // DeleteAll() since the last save
  Database db;
};

Store& TheStore() {
  static Store store;
  return store;
}

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

void MarkChanged(Store& s, std::string_view key) {
  if (s.db.IsOpen()) s.changed.emplace(key);
}

void Put(std::string_view key, Value value) {
  Store& s = TheStore();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
  } else if (SameValue(it->second, value)) {
    return;  // nothing to save
  } else {
    it->second = std::move(value);
  }
  MarkChanged(s, key);
}

template <class T>
const T* Find(std::string_view key) {
  const ValueMap& values = TheStore().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

void Bind(sqlite3_stmt* s, const std::string& key, const Value& value) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(s, 2, kInt);
    sqlite3_bind_int(s, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(s, 2, kFloat);
    sqlite3_bind_double(s, 3, *f);
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_int(s, 2, kString);
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

bool WriteChanges(Store& s) {
  const Database& db = s.db;
  if (!db.Run(db.Statement(kBegin))) return false;
  if (s.cleared && !db.Run(db.Statement(kEraseAll))) return false;
  for (const std::string& key : s.changed) {
    auto it = s.values.find(key);
    sqlite3_stmt* stmt = db.Statement(it == s.values.end() ? kErase : kUpsert);
    if (it == s.values.end()) {
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    } else {
      Bind(stmt, key, it->second);
    }
    if (!db.Run(stmt)) return false;
  }
  return db.Run(db.Statement(kCommit));
}

}  // namespace

void Open(const std::string& file_path) {
  Close();
  Store& s = TheStore();
  if (s.db.Open(file_path, s.values)) return;
  s.values.clear();
  std::error_code ec;
  if (std::filesystem::is_regular_file(file_path, ec)) {
    const std::string aside = file_path + ".corrupt";
    std::filesystem::rename(file_path, aside, ec);
    if (!ec) {
      log::Error("prefs: store \"" + file_path + "\" is unreadable (" + s.db.OpenError() + "); moved to \"" +
                 aside + "\", starting empty");
      // A leftover log of the bad file must not be replayed into the new one.
      std::filesystem::rename(file_path + "-wal", aside + "-wal", ec);
      std::filesystem::remove(file_path + "-shm", ec);
      if (s.db.Open(file_path, s.values)) return;
      s.values.clear();
    }
  }
  log::Error("prefs: cannot open store \"" + file_path + "\" (" + s.db.OpenError() +
             "); settings are kept in memory only");
}

void Close() {
  Store& s = TheStore();
  s.db.Close();
  s.values.clear();
  s.changed.clear();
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

std::string GetString(std::string_view key, std::string_view fallback) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(fallback);
}

void SetInt(std::string_view key, int value) { Put(key, value); }
void SetFloat(std::string_view key, float value) { Put(key, value); }
void SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool HasKey(std::string_view key) { return TheStore().values.find(key) != TheStore().values.end(); }

void DeleteKey(std::string_view key) {
  Store& s = TheStore();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  MarkChanged(s, key);
}

void DeleteAll() {
  Store& s = TheStore();
  s.values.clear();
  s.changed.clear();
  s.cleared = s.db.IsOpen();
}

void Save() {
  Store& s = TheStore();
  if (!s.db.IsOpen() || (s.changed.empty() && !s.cleared)) return;
  if (WriteChanges(s)) {
    // A fresh set, not clear(): clear() walks every bucket a large batch left behind.
    s.changed = KeySet();
    s.cleared = false;
    return;
  }
  log::Error("prefs: save failed (" + s.db.Error() + "); changes kept for the next save");
  if (s.db.InTransaction()) s.db.Run(s.db.Statement(kRollback));
}

}  // namespace engine::prefs
