#include "engine/platform/Prefs.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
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
  bool readOnly = false;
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

// The open group of writes (Prefs::Transaction): its depth, whether its BEGIN took (else its
// writes commit one by one), whether it wrote anything, and whether a write of it failed (it
// was rolled back then).
struct Group {
  int depth = 0;
  bool begun = false;
  bool wrote = false;
  bool failed = false;
};
Group gGroup;

// The first saving problem of the run, and whether the listener has been told of it.
std::mutex gProblemMutex;
std::string gProblem;
bool gProblemTold = false;
Prefs::ProblemListener gListener;

void RecordProblem(const std::string& text) {
  std::lock_guard lock(gProblemMutex);
  if (gProblem.empty()) gProblem = text;
}

// Tells the listener of a recorded problem once. Runs with the store's lock released, so the
// listener may use the store.
void TellProblem() {
  Prefs::ProblemListener listener;
  std::string text;
  {
    std::lock_guard lock(gProblemMutex);
    if (gProblem.empty() || gProblemTold || !gListener) return;
    gProblemTold = true;
    listener = gListener;
    text = gProblem;
  }
  listener(text);
}

// Declared before a call's lock, so the problem is told after the lock is released.
struct TellAfter {
  ~TellAfter() { TellProblem(); }
};

struct OpenResult {
  std::unique_ptr<Store> store;
  std::string error;
  bool damaged = false;  // the file's content is damaged or is not a store; never the machine's state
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

// Only a file SQLite reports as damaged or as no database is damage. Missing rights, a
// read-only folder, a broken -shm file, a full disk or a lock are the machine's state: the
// file is left where it is.
bool Damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Opens the store at path (":memory:" when empty). readOnly opens an existing file for
// reading only, without changing its journal mode or schema.
OpenResult TryOpen(const std::string& path, bool readOnly = false) {
  OpenResult r;
  auto store = std::make_unique<Store>();
  store->path = path;
  const char* name = path.empty() ? ":memory:" : path.c_str();
  bool existed = !path.empty() && Files::Exists(path);
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(name, &store->db, flags, nullptr);
  auto fail = [&](const std::string& what) {
    int code = store->db ? sqlite3_extended_errcode(store->db) : rc;
    r.error = what + ": " + (store->db ? sqlite3_errmsg(store->db) : sqlite3_errstr(rc));
    r.damaged = existed && Damage(code);
    return std::move(r);
  };
  if (rc != SQLITE_OK) return fail("open");
  sqlite3_busy_timeout(store->db, 2000);
  sqlite3_extended_result_codes(store->db, 1);
  store->readOnly = readOnly || sqlite3_db_readonly(store->db, "main") == 1;

  if (!store->readOnly) {
    std::string mode;
    if (!Exec(store->db, "PRAGMA journal_mode=WAL", &mode)) return fail("journal mode");
    if (!path.empty() && mode != "wal") {
      r.error = "journal mode: WAL refused (" + mode + ")";
      return r;
    }
    // FULL: a commit syncs the WAL before it returns, so it also survives a power cut.
    if (!Exec(store->db, "PRAGMA synchronous=FULL")) return fail("synchronous");
  }
  std::string check;
  if (!Exec(store->db, "PRAGMA quick_check", &check)) return fail("integrity check");
  if (check != "ok") {
    r.error = "integrity check: " + check;
    r.damaged = existed;
    return r;
  }
  if (!store->readOnly &&
      !Exec(store->db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"))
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
    if (sqlite3_prepare_v3(store->db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &s.st->s, nullptr) != SQLITE_OK) {
      // A readable database whose table is not ours (SQLITE_ERROR) holds no store either.
      const int code = sqlite3_extended_errcode(store->db);
      OpenResult schema = fail("schema");
      schema.damaged = existed && !store->readOnly && ((code & 0xff) == SQLITE_ERROR || Damage(code));
      return schema;
    }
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
  gGroup.begun = false;  // closing the file ended its open group
  if (!path.empty()) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) Files::CreateDirectories(parent);
  }
  OpenResult r = TryOpen(path);
  if (!r.store && r.damaged) {
    std::string aside = MoveAside(path);
    if (!aside.empty()) {
      Log::Errorf("prefs: the store '{}' is unusable ({}); it was moved to '{}' and a fresh store was created", path,
                  r.error, aside);
      r = TryOpen(path);
    }
  }
  if (!r.store && !r.damaged && !path.empty() && Files::Exists(path)) {
    // The file is sound but cannot be written (rights, a read-only folder, a broken -shm):
    // read what it holds, leave it as it is, and say that nothing is saved.
    OpenResult ro = TryOpen(path, true);
    if (ro.store) {
      const std::string problem =
          "prefs: the store '" + path + "' cannot be written (" + r.error + "); progress is not saved in this run";
      Log::Error(problem);
      RecordProblem(problem);
      gStore = std::move(ro.store);
      return false;
    }
  }
  if (r.store) {
    gStore = std::move(r.store);
    if (gStore->readOnly) {
      const std::string problem = "prefs: the store '" + path + "' is read-only; progress is not saved in this run";
      Log::Error(problem);
      RecordProblem(problem);
      return false;
    }
    return true;
  }
  const std::string problem =
      "prefs: cannot open the store '" + path + "' (" + r.error + "); preferences are kept in memory for this run";
  Log::Error(problem);
  if (!path.empty()) RecordProblem(problem);
  r = TryOpen("");
  gStore = std::move(r.store);
  return false;
}

Store* Current() {
  if (!gStore) OpenLocked(Prefs::DefaultPath());
  return gStore.get();
}

// A test hook: makes every commit fail as a full disk would.
bool gFailWrites = false;

// Counts the commits that reached the file; at the one KIVORA_KILL_AT_COMMIT names the
// process is killed, so tests can stop the app at every commit of a flow.
void AfterCommit() {
  static const long target = [] {
    const char* v = std::getenv("KIVORA_KILL_AT_COMMIT");
    return v && *v ? std::strtol(v, nullptr, 10) : 0L;
  }();
  static long count = 0;
  if (target > 0 && ++count == target) std::raise(SIGKILL);
}

// Ends a failed group: what it wrote is rolled back, and its later writes are refused.
void FailGroup(Store* s) {
  gGroup.failed = true;
  if (s && s->db && !sqlite3_get_autocommit(s->db)) Exec(s->db, "ROLLBACK");
}

bool Step(Store* s, sqlite3_stmt* st, const char* what, const std::string& key) {
  const bool grouped = gGroup.depth > 0 && gGroup.begun;
  if (grouped && gGroup.failed) {
    Log::Errorf("prefs: {} '{}' skipped: its group of writes failed", what, key);
    return false;
  }
  int rc = gFailWrites ? SQLITE_FULL : sqlite3_step(st);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
    if (grouped) gGroup.wrote = true;
    else if (!s->path.empty()) AfterCommit();
    return true;
  }
  const std::string error = gFailWrites ? sqlite3_errstr(rc) : sqlite3_errmsg(s->db);
  const std::string problem = "prefs: " + std::string(what) + " '" + key + "' failed: " + error;
  Log::Error(problem);
  RecordProblem(problem + "; progress may not be saved");
  if (grouped) FailGroup(s);
  return false;
}

bool BindKey(sqlite3_stmt* st, const std::string& key) {
  return sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

template <class BindValue>
bool Set(const std::string& key, int type, BindValue bindValue) {
  TellAfter tell;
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
  TellAfter tell;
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
  TellAfter tell;
  std::lock_guard lock(gMutex);
  return OpenLocked(path);
}

void Prefs::Close() {
  std::lock_guard lock(gMutex);
  gStore.reset();
  gGroup.begun = false;
  std::lock_guard problemLock(gProblemMutex);
  gProblem.clear();
  gProblemTold = false;
  gFailWrites = false;
}

bool Prefs::Saving() {
  std::lock_guard lock(gMutex);
  return gStore && !gStore->path.empty() && !gStore->readOnly;
}

std::string Prefs::SaveProblem() {
  std::lock_guard lock(gProblemMutex);
  return gProblem;
}

void Prefs::ReportSaveProblem(const std::string& problem) {
  RecordProblem(problem);
  TellProblem();
}

void Prefs::SetProblemListener(ProblemListener listener) {
  {
    std::lock_guard lock(gProblemMutex);
    gListener = std::move(listener);
  }
  TellProblem();
}

void Prefs::FailWritesForTests(bool fail) {
  std::lock_guard lock(gMutex);
  gFailWrites = fail;
}

Prefs::Transaction::Transaction() {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  if (gGroup.depth++ > 0) return;
  gGroup.failed = false;
  gGroup.wrote = false;
  Store* s = Current();
  gGroup.begun = s && s->db && Exec(s->db, s->readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
  if (s && !gGroup.begun)
    Log::Errorf("prefs: cannot begin a group of writes ({}); they are committed one by one", sqlite3_errmsg(s->db));
}

Prefs::Transaction::~Transaction() {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  if (--gGroup.depth > 0 || !gGroup.begun) return;
  gGroup.begun = false;
  Store* s = gStore.get();
  if (gGroup.failed || !s) return;
  if (!Exec(s->db, "COMMIT")) {
    const std::string problem = std::string("prefs: committing a group of writes failed: ") + sqlite3_errmsg(s->db);
    Log::Error(problem);
    RecordProblem(problem + "; progress may not be saved");
    FailGroup(s);
    return;
  }
  if (gGroup.wrote && !s->path.empty()) AfterCommit();
}

bool Prefs::InTransaction() {
  std::lock_guard lock(gMutex);
  return gGroup.depth > 0;
}

Prefs::Type Prefs::TypeOf(const std::string& key) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return Type::None;
  Statement::Use use{s->get.s};
  if (!BindKey(use.s, key) || sqlite3_step(use.s) != SQLITE_ROW) return Type::None;
  switch (sqlite3_column_int(use.s, 0)) {
    case kInt: return Type::Int;
    case kFloat: return Type::Float;
    case kString: return Type::String;
    default: return Type::Other;
  }
}

bool Prefs::CopyKey(const std::string& from, const std::string& to) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(s->db, "INSERT OR REPLACE INTO prefs(key, type, value) SELECT ?2, type, value FROM prefs WHERE key = ?1",
                         -1, &st, nullptr) != SQLITE_OK) {
    Log::Errorf("prefs: cannot copy '{}': {}", from, sqlite3_errmsg(s->db));
    return false;
  }
  bool ok = BindKey(st, from) &&
            sqlite3_bind_text(st, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
            Step(s, st, "copying", from) && sqlite3_changes(s->db) == 1;
  sqlite3_finalize(st);
  return ok;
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
  TellAfter tell;
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return false;
  Statement::Use use{s->has.s};
  if (!BindKey(use.s, key)) return false;
  return sqlite3_step(use.s) == SQLITE_ROW;
}

bool Prefs::DeleteKey(const std::string& key) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  Store* s = Current();
  if (!s) return false;
  Statement::Use use{s->del.s};
  if (!BindKey(use.s, key)) return false;
  return Step(s, use.s, "deleting", key);
}

bool Prefs::DeleteAll() {
  TellAfter tell;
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
