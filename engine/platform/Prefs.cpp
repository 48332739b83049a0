#include "engine/platform/Prefs.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum ValueType : int { kInt = 1, kFloat = 2, kString = 3 };

struct Statement {
  sqlite3_stmt* s = nullptr;
  void Finalize() {
    sqlite3_finalize(s);
    s = nullptr;
  }
  // Resets the statement for its next use when a call is done with it.
  struct Use {
    sqlite3_stmt* s;
    ~Use() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  };
};

struct Store {
  sqlite3* db = nullptr;
  std::string path;  // empty: in memory
  Statement set, get, has, del, delAll;
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() {
    for (Statement* st : {&set, &get, &has, &del, &delAll}) st->Finalize();
    if (db) sqlite3_close_v2(db);
  }
};

std::mutex gMutex;
std::unique_ptr<Store> gStore;

struct OpenResult {
  std::unique_ptr<Store> store;
  std::string error;
  bool fileAtFault = false;  // the file's content or state is the problem, not the machine
};

bool Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int rc;
  bool first = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (first && firstValue) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      *firstValue = t ? reinterpret_cast<const char*>(t) : "";
    }
    first = false;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

bool FileFault(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
}

OpenResult TryOpen(const std::string& path) {
  OpenResult r;
  auto store = std::make_unique<Store>();
  store->path = path;
  const char* name = path.empty() ? ":memory:" : path.c_str();
  bool existed = !path.empty() && Files::Exists(path);
  int rc = sqlite3_open_v2(name, &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what) {
    int code = store->db ? sqlite3_extended_errcode(store->db) : rc;
    r.error = what + ": " + (store->db ? sqlite3_errmsg(store->db) : sqlite3_errstr(rc));
    r.fileAtFault = existed && FileFault(code);
    return std::move(r);
  };
  if (rc != SQLITE_OK) return fail("open");
  sqlite3_busy_timeout(store->db, 2000);
  sqlite3_extended_result_codes(store->db, 1);

  std::string mode;
  if (!Exec(store->db, "PRAGMA journal_mode=WAL", &mode)) return fail("journal mode");
  if (!path.empty() && mode != "wal") {
    r.error = "journal mode: WAL refused (" + mode + ")";
    r.fileAtFault = existed;
    return r;
  }
  if (!Exec(store->db, "PRAGMA synchronous=NORMAL")) return fail("synchronous");
  std::string check;
  if (!Exec(store->db, "PRAGMA quick_check", &check)) return fail("integrity check");
  if (check != "ok") {
    r.error = "integrity check: " + check;
    r.fileAtFault = existed;
    return r;
  }
  if (!Exec(store->db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"))
    return fail("create table");
  struct {
    Statement* st;
    const char* sql;
  } stmts[] = {
      {&store->set,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&store->get, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&store->has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&store->del, "DELETE FROM prefs WHERE key = ?1"},
      {&store->delAll, "DELETE FROM prefs"},
  };
  for (auto& s : stmts)
    if (sqlite3_prepare_v3(store->db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &s.st->s, nullptr) != SQLITE_OK)
      return fail("schema");
  r.store = std::move(store);
  return r;
}

// Renames a damaged store (and its WAL) aside. Returns the new name, or empty on failure.
std::string MoveAside(const std::string& path) {
  std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string target = base;
  for (int n = 2; Files::Exists(target) || Files::Exists(target + "-wal"); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    Log::Errorf("prefs: cannot move the unusable store '{}' to '{}': {}", path, target, ec.message());
    return "";
  }
  if (Files::Exists(path + "-wal")) fs::rename(path + "-wal", target + "-wal", ec);
  // The shared-memory index only mirrors the WAL; a stale one must not meet the fresh store.
  Files::Delete(path + "-shm");
  return target;
}

bool OpenLocked(const std::string& path) {
  gStore.reset();
  if (!path.empty()) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) Files::CreateDirectories(parent);
  }
  OpenResult r = TryOpen(path);
  if (!r.store && r.fileAtFault) {
    std::string aside = MoveAside(path);
    if (!aside.empty()) {
      Log::Errorf("prefs: the store '{}' is unusable ({}); it was moved to '{}' and a fresh store was created", path,
                  r.error, aside);
      r = TryOpen(path);
    }
  }
  if (r.store) {
    gStore = std::move(r.store);
    return true;
  }
  Log::Errorf("prefs: cannot open the store '{}' ({}); preferences are kept in memory for this run", path, r.error);
  r = TryOpen("");
  gStore = std::move(r.store);
  return false;
}

Store* Current() {
  if (!gStore) OpenLocked(Prefs::DefaultPath());
  return gStore.get();
}

bool Step(Store* s, sqlite3_stmt* st, const char* what, const std::string& key) {
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  Log::Errorf("prefs: {} '{}' failed: {}", what, key, sqlite3_errmsg(s->db));
  return false;
}

bool BindKey(sqlite3_stmt* st, const std::string& key) {
  return sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

template <class BindValue>
bool Set(const std::string& key, int type, BindValue bindValue) {
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return false;
  Statement::Use use{s->set.s};
  if (!BindKey(use.s, key) || sqlite3_bind_int(use.s, 2, type) != SQLITE_OK || bindValue(use.s) != SQLITE_OK) {
    Log::Errorf("prefs: cannot write '{}': {}", key, sqlite3_errmsg(s->db));
    return false;
  }
  return Step(s, use.s, "writing", key);
}

// Reads the row of key with read(statement, default) when it holds the wanted type.
template <class Read, class T>
T Get(const std::string& key, int type, T defaultValue, Read read) {
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return defaultValue;
  Statement::Use use{s->get.s};
  if (!BindKey(use.s, key)) return defaultValue;
  int rc = sqlite3_step(use.s);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) Log::Errorf("prefs: reading '{}' failed: {}", key, sqlite3_errmsg(s->db));
    return defaultValue;
  }
  if (sqlite3_column_int(use.s, 0) != type) return defaultValue;
  return read(use.s, defaultValue);
}

}  // namespace

bool Prefs::Open(const std::string& path) {
  std::lock_guard lock(gMutex);
  return OpenLocked(path);
}

void Prefs::Close() {
  std::lock_guard lock(gMutex);
  gStore.reset();
}

bool Prefs::isOpen() {
  std::lock_guard lock(gMutex);
  return gStore != nullptr;
}

std::string Prefs::path() {
  std::lock_guard lock(gMutex);
  return gStore ? gStore->path : "";
}

std::string Prefs::DefaultPath() { return (fs::path(Platform::persistentDataPath()) / "prefs.sqlite").string(); }

bool Prefs::SetString(const std::string& key, const std::string& value) {
  return Set(key, kString, [&](sqlite3_stmt* st) {
    return sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

bool Prefs::SetInt(const std::string& key, int32_t value) {
  return Set(key, kInt, [&](sqlite3_stmt* st) { return sqlite3_bind_int(st, 3, value); });
}

bool Prefs::SetFloat(const std::string& key, float value) {
  // SQLite stores NaN as NULL; GetFloat maps NULL back to NaN.
  return Set(key, kFloat, [&](sqlite3_stmt* st) { return sqlite3_bind_double(st, 3, value); });
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get(key, kString, defaultValue, [](sqlite3_stmt* st, const std::string&) {
    const void* p = sqlite3_column_blob(st, 1);
    int n = sqlite3_column_bytes(st, 1);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  });
}

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) {
  return Get(key, kInt, defaultValue, [](sqlite3_stmt* st, int32_t def) {
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return def;
    sqlite3_int64 v = sqlite3_column_int64(st, 1);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int32_t>(v);
  });
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  return Get(key, kFloat, defaultValue, [](sqlite3_stmt* st, float def) {
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();
      case SQLITE_FLOAT:
      case SQLITE_INTEGER: return static_cast<float>(sqlite3_column_double(st, 1));
      default: return def;
    }
  });
}

bool Prefs::HasKey(const std::string& key) {
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return false;
  Statement::Use use{s->has.s};
  if (!BindKey(use.s, key)) return false;
  return sqlite3_step(use.s) == SQLITE_ROW;
}

bool Prefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return false;
  Statement::Use use{s->del.s};
  if (!BindKey(use.s, key)) return false;
  return Step(s, use.s, "deleting", key);
}

bool Prefs::DeleteAll() {
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return false;
  Statement::Use use{s->delAll.s};
  return Step(s, use.s, "deleting", "all keys");
}

bool Prefs::Save() {
  std::lock_guard lock(gMutex);
  return Current() != nullptr;
}

}  // namespace engine
