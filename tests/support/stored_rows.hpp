#pragma once
// The rows of a settings store file as another connection (another process) reads them.
#include <sqlite3.h>

#include <map>
#include <string>

namespace glowtide::testing {

using StoredRows = std::map<std::string, std::string>;

// Every row of the store file, each value as text; none when the file cannot be read.
inline StoredRows RowsInFile(const std::string& path) {
  StoredRows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = value ? value : "";
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

}  // namespace glowtide::testing
