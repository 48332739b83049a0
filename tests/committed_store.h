// Reads the preferences store as another process (or the next run after a kill) sees it:
// through a connection of its own, so only what was committed shows. The store holds its
// file's lock for the whole run and every commit reaches the main file, so the file is read
// as it lies, without taking the lock.
#pragma once

#include <sqlite3.h>

#include <string>

#include "engine/platform/Prefs.h"

namespace testing_store {

// The committed value of key in the open store's file; "" when absent.
inline std::string Committed(const std::string& key) {
  sqlite3* db = nullptr;
  std::string out;
  const std::string name = "file:" + engine::Prefs::path() + "?immutable=1";
  if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace testing_store
