#include "engine/platform/Prefs.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RollbackJournal.h"
#include "engine/platform/WalFile.h"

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

// One row's type and value as the table holds them.
struct Row {
  int type = 0;
  int kind = SQLITE_NULL;  // the value's storage class
  sqlite3_int64 i = 0;
  double d = 0;
  std::string bytes;
};

Row ReadRow(sqlite3_stmt* st, int typeColumn, int valueColumn) {
  Row r;
  r.type = sqlite3_column_int(st, typeColumn);
  r.kind = sqlite3_column_type(st, valueColumn);
  switch (r.kind) {
    case SQLITE_INTEGER: r.i = sqlite3_column_int64(st, valueColumn); break;
    case SQLITE_FLOAT: r.d = sqlite3_column_double(st, valueColumn); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(st, valueColumn);
      const int n = sqlite3_column_bytes(st, valueColumn);
      if (p) r.bytes.assign(static_cast<const char*>(p), static_cast<size_t>(n));
      break;
    }
    default: break;
  }
  return r;
}

// Binds key, type and value to ?1, ?2 and ?3.
bool BindRow(sqlite3_stmt* st, const std::string& key, const Row& r) {
  if (sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_int(st, 2, r.type) != SQLITE_OK)
    return false;
  const int n = static_cast<int>(r.bytes.size());
  switch (r.kind) {
    case SQLITE_INTEGER: return sqlite3_bind_int64(st, 3, r.i) == SQLITE_OK;
    case SQLITE_FLOAT: return sqlite3_bind_double(st, 3, r.d) == SQLITE_OK;
    case SQLITE_TEXT: return sqlite3_bind_text(st, 3, r.bytes.data(), n, SQLITE_TRANSIENT) == SQLITE_OK;
    case SQLITE_BLOB: return sqlite3_bind_blob(st, 3, r.bytes.data(), n, SQLITE_TRANSIENT) == SQLITE_OK;
    default: return sqlite3_bind_null(st, 3) == SQLITE_OK;
  }
}

// Which file the store wrote last: a different one at its path, or none, means the store
// vanished or was replaced under the app; the same file with another header was damaged in
// place (a flipped bit, zeros written over it).
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::array<uint8_t, 100> header{};  // the database header, the first 100 bytes
  bool known = false;
  // false after a failed commit, whose rollback may still change the size and the header
  bool sizeKnown = false;
};

// SQLite's own handle of the open store's file. The store reads its file through it: closing
// another descriptor of the file would drop the process's locks on it (POSIX locks).
sqlite3_file* StoreFile(sqlite3* db) {
  sqlite3_file* f = nullptr;
  if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
    return nullptr;
  return f;
}

// Reads n bytes at offset from the disk through the handle (not SQLite's cache of pages);
// past the end reads zeros.
bool ReadFromDisk(sqlite3_file* f, void* out, size_t n, sqlite3_int64 offset) {
  const int rc = f->pMethods->xRead(f, out, static_cast<int>(n), offset);
  return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

// The identity of the file at path; its header is read through db's handle of it.
Identity IdentityOf(const std::string& path, sqlite3* db) {
  Identity id;
  struct stat st {};
  sqlite3_file* f = StoreFile(db);
  if (!f || ::stat(path.c_str(), &st) != 0) return id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  if (ReadFromDisk(f, id.header.data(), id.header.size(), 0)) id.known = id.sizeKnown = true;
  return id;
}

// The store's folder, locked (flock) by the app that holds the store, before SQLite's own
// lock is asked for: of two copies started at once exactly one gets it at once, and the other
// is told at once that the store is in use. The lock stays while the folder is the same one
// (the store written again in it), and goes with the close.
struct FolderLock {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
};
FolderLock gFolderLock;

void UnlockFolder() {
  if (gFolderLock.fd >= 0) ::close(gFolderLock.fd);
  gFolderLock = {};
}

// False when another process holds the folder of path. A folder that cannot be opened is not
// locked (SQLite's lock still guards the file).
bool LockFolder(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return true;
  }
  if (gFolderLock.fd >= 0 && gFolderLock.dev == st.st_dev && gFolderLock.ino == st.st_ino) {
    ::close(fd);
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
  }
  UnlockFolder();
  gFolderLock = {fd, st.st_dev, st.st_ino};
  return true;
}

struct Store {
  sqlite3* db = nullptr;
  std::string path;       // the file written; empty: a store in memory
  bool readOnly = false;  // nothing reaches the file (a read-only store, a copy, a store in use)
  bool inUse = false;     // another process holds the file
  bool detached = false;  // the file vanished and could not be written again yet: db is a stand-in
  Identity file;
  Statement set, get, has, del, delAll, all;
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() {
    for (Statement* st : {&set, &get, &has, &del, &delAll, &all}) st->Finalize();
    if (db) sqlite3_close_v2(db);
  }
  bool fileBacked() const { return !path.empty() && !readOnly && !detached; }
};

std::mutex gMutex;
std::unique_ptr<Store> gStore;

constexpr const char* kDamagedInPlace = "it was damaged in place";

// Writes that have not reached the file yet (a failed commit, a store that cannot be written):
// every read sees them over the table, and every commit carries them, oldest first, in one
// transaction with the new write, so the file always holds the state after some whole prefix
// of the run's writes, and a write retried later is never applied twice.
struct Pending {
  bool clearAll = false;                            // the table's rows are gone before rows
  std::map<std::string, std::optional<Row>> rows;  // empty optional: deleted
  bool empty() const { return !clearAll && rows.empty(); }
};
Pending gPending;
bool gFailing = false;  // the last commit failed (logged once until one succeeds)
// The depth of open groups of writes (Prefs::Transaction): while one is open, writes stay
// pending (reads see them) and are committed together when the outermost one ends.
int gGroupDepth = 0;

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
  bool inUse = false;    // another process holds the file
  bool readOnly = false;  // the file opens for reading only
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
// read-only folder, a full disk or a lock are the machine's state: the file is left where
// it is.
bool Damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Busy(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Prepares the store's statements; false (the error left on the connection) when the table
// is not the store's.
bool Prepare(Store& store) {
  struct {
    Statement* st;
    const char* sql;
  } stmts[] = {
      {&store.set,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&store.get, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&store.has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&store.del, "DELETE FROM prefs WHERE key = ?1"},
      {&store.delAll, "DELETE FROM prefs"},
      {&store.all, "SELECT key, type, value FROM prefs"},
  };
  for (auto& s : stmts)
    if (sqlite3_prepare_v3(store.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &s.st->s, nullptr) != SQLITE_OK) return false;
  return true;
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Opens the store at path for reading and writing (":memory:" when empty).
//
// The app owns its file: the connection takes an exclusive lock at once and keeps it for
// the run (exclusive locking mode), so another process cannot read or write the file while
// it is open, and no shared-memory file is used. Commits go through a rollback journal that
// is truncated after each commit, with synchronous=FULL: when a commit returns, the main
// file holds it and is synced, and the journal holds nothing a later run would need. A
// store left in WAL mode by an earlier version is checkpointed into its main file here.
OpenResult TryOpen(const std::string& path) {
  OpenResult r;
  if (!path.empty() && !LockFolder(path)) {
    r.error = "its folder is locked by another process";
    r.inUse = true;
    return r;
  }
  auto store = std::make_unique<Store>();
  store->path = path;
  const char* name = path.empty() ? ":memory:" : path.c_str();
  bool existed = !path.empty() && Files::Exists(path);
  int rc = sqlite3_open_v2(name, &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what) {
    int code = store->db ? sqlite3_extended_errcode(store->db) : rc;
    r.error = what + ": " + (store->db ? sqlite3_errmsg(store->db) : sqlite3_errstr(rc));
    r.damaged = existed && Damage(code);
    r.inUse = Busy(code);
    return std::move(r);
  };
  if (rc != SQLITE_OK) return fail("open");
  // No busy wait: a store another process holds is told at once.
  sqlite3_busy_timeout(store->db, 0);
  sqlite3_extended_result_codes(store->db, 1);
  if (sqlite3_db_readonly(store->db, "main") == 1) {
    r.error = "the file cannot be written";
    r.readOnly = true;
    return r;
  }
  if (!Exec(store->db, "PRAGMA locking_mode=EXCLUSIVE")) return fail("locking mode");
  std::string mode;
  if (!Exec(store->db, "PRAGMA journal_mode=TRUNCATE", &mode)) return fail("journal mode");
  if (!path.empty() && mode != "truncate") {
    r.error = "journal mode: a rollback journal refused (" + mode + ")";
    return r;
  }
  if (!Exec(store->db, "PRAGMA synchronous=FULL")) return fail("synchronous");
  std::string check;
  if (!Exec(store->db, "PRAGMA quick_check", &check)) return fail("integrity check");
  if (check != "ok") {
    r.error = "integrity check: " + check;
    r.damaged = existed;
    return r;
  }
  if (!Exec(store->db, kCreateTable)) return fail("create table");
  // Takes the file's exclusive lock now; exclusive locking mode keeps it until the close.
  if (!Exec(store->db, "BEGIN EXCLUSIVE") || !Exec(store->db, "COMMIT")) return fail("lock");
  if (!Prepare(*store)) {
    // A readable database whose table is not ours (SQLITE_ERROR) holds no store either.
    const int code = sqlite3_extended_errcode(store->db);
    OpenResult schema = fail("schema");
    schema.damaged = existed && ((code & 0xff) == SQLITE_ERROR || Damage(code));
    return schema;
  }
  if (!path.empty()) {
    store->file = IdentityOf(path, store->db);
    // An earlier version's shared-memory index only mirrored its WAL, which is gone now.
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path + "-shm", ec))) Files::Delete(path + "-shm");
  }
  r.store = std::move(store);
  return r;
}

std::string AsideName(const std::string& path) {
  std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string target = base;
  for (int n = 2; Files::Exists(target) || Files::Exists(target + "-wal") || Files::Exists(target + "-journal"); ++n)
    target = base + "-" + std::to_string(n);
  return target;
}

bool HasBytes(const std::string& path);

// No store is larger: a file beyond it is not read whole (a sparse file of gigabytes).
constexpr uintmax_t kLargestCopy = uintmax_t{1} << 30;

constexpr const char* kSideFiles[] = {"", "-wal", "-journal"};

// Whether two files hold the same bytes; an empty or missing file holds none.
bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  const auto sa = fs::file_size(a, ea), sb = fs::file_size(b, eb);
  const uintmax_t na = ea ? 0 : sa, nb = eb ? 0 : sb;
  if (na != nb) return false;
  if (na == 0) return true;
  if (na > kLargestCopy) return false;
  return Files::ReadAllBytes(a) == Files::ReadAllBytes(b);
}

// A copy kept aside earlier that holds the same store and journals as path, byte for byte:
// a start that meets the same damage again keeps no second copy. Empty when there is none.
std::string SameAside(const std::string& path) {
  const fs::path p(path);
  const std::string prefix = p.filename().string() + ".corrupt-";
  std::error_code ec;
  for (fs::directory_iterator it(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name.find(".tmp-") != std::string::npos || name.ends_with("-wal") ||
        name.ends_with("-journal") || name.ends_with("-shm"))
      continue;
    const std::string candidate = it->path().string();
    bool same = true;
    for (const char* suffix : kSideFiles) same = same && SameBytes(path + suffix, candidate + suffix);
    if (same) return candidate;
  }
  return "";
}

// Renames an unusable store (and its journals) aside. Returns the new name, or empty on failure.
// When the same damage was kept aside before, the files are removed and that copy's name
// returned.
std::string MoveAside(const std::string& path) {
  if (std::string same = SameAside(path); !same.empty()) {
    for (const char* suffix : kSideFiles) Files::Delete(path + suffix);
    Files::Delete(path + "-shm");
    return same;
  }
  const std::string target = AsideName(path);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    Log::Errorf("prefs: cannot move the unusable store '{}' to '{}': {}", path, target, ec.message());
    return "";
  }
  for (const char* journal : {"-wal", "-journal"}) {
    if (!Files::Exists(path + journal)) continue;
    // An empty journal holds nothing; it is only left by an open of the file.
    if (fs::file_size(path + journal, ec) == 0 && !ec)
      Files::Delete(path + journal);
    else
      fs::rename(path + journal, target + journal, ec);
  }
  // The shared-memory index only mirrors a WAL; a stale one must not meet the fresh store.
  Files::Delete(path + "-shm");
  return target;
}

// Copies the store and its journals aside, byte for byte, leaving them in place. Returns the
// copy's name (an earlier copy of the same bytes, when there is one), or empty on failure.
std::string CopyAside(const std::string& path) {
  if (std::string same = SameAside(path); !same.empty()) return same;
  const std::string target = AsideName(path);
  for (const char* suffix : kSideFiles) {
    if (!HasBytes(path + suffix) && suffix[0] != '\0') continue;
    if (!Files::Exists(path + suffix)) continue;
    if (std::error_code ec; fs::file_size(path + suffix, ec) > kLargestCopy && !ec) {
      Log::Errorf("prefs: '{}{}' is too large to keep a copy of", path, suffix);
      continue;
    }
    auto bytes = Files::ReadAllBytes(path + suffix);
    if (!bytes || !Files::WriteAllAtomic(target + suffix, *bytes)) {
      Log::Errorf("prefs: cannot keep a copy of '{}{}' at '{}{}'", path, suffix, target, suffix);
      return "";
    }
  }
  return target;
}

// The store's WAL as an earlier version left it, read before SQLite opens the store: SQLite
// would pass over what it cannot use in the log, and it deletes a log beside an empty main
// file. A log that cannot be used in full is copied aside with its store and reported; an
// empty main file is made again from the log's committed frames.
void CheckWal(const std::string& path) {
  const std::string walPath = path + "-wal";
  std::error_code ec;
  const auto walSize = fs::file_size(walPath, ec);
  if (ec || walSize == 0) return;
  auto bytes = Files::ReadAllBytes(walPath);
  if (!bytes) return;  // SQLite reports a log it cannot read
  const WalFile wal = WalFile::Parse(std::move(*bytes));
  const auto mainSize = fs::file_size(path, ec);
  const bool emptyMain = (ec || mainSize == 0) && wal.commits() > 0;
  if (wal.complete() && !emptyMain) return;
  const std::string aside = CopyAside(path);
  const std::string kept = aside.empty() ? "no copy could be kept" : "a copy is kept at '" + aside + "-wal'";
  if (!wal.complete()) {
    const std::string problem = "prefs: the journal '" + walPath + "' of the store cannot be used in full (" +
                                wal.problem() + "); progress after its last good commit is lost and " + kept;
    Log::Error(problem);
    RecordProblem(problem);
  }
  if (emptyMain) {
    const std::vector<uint8_t> image = wal.Apply({});
    if (!image.empty() && Files::WriteAllAtomic(path, image)) {
      Files::Delete(walPath);
      Log::Errorf("prefs: the store '{}' was empty beside its journal; it was made again from the journal's {} "
                  "commits and {}",
                  path, wal.commits(), kept);
    } else {
      const std::string problem = "prefs: the store '" + path + "' is empty and could not be made again from its journal; " + kept;
      Log::Error(problem);
      RecordProblem(problem);
    }
  }
}

bool HasBytes(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return !ec && size > 0;
}

// Whether an earlier run of the app used the store's folder: it left its log there (for the
// data folder, before this run opened it).
bool EarlierRunLeftFiles(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
  std::error_code ec;
  if (Platform::initialized() && fs::equivalent(folder, Platform::persistentDataPath(), ec) && !ec)
    return Platform::earlierRun();
  return HasBytes((folder / Platform::kLogFileName).string());
}

// Whether another process holds the store: its folder's lock, or SQLite's lock bytes on the
// file (an older copy of the app, another program). A journal beside a store in use belongs
// to a commit that is still running.
bool HeldByAnother(const std::string& path) {
  if (!LockFolder(path)) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0x40000000;  // SQLite's pending, reserved and shared lock bytes
  probe.l_len = 512;
  const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

// The first bytes of the file at path (fewer when it is shorter).
std::vector<uint8_t> ReadHead(const std::string& path, size_t n) {
  std::vector<uint8_t> head(n);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ssize_t got = fd < 0 ? -1 : ::pread(fd, head.data(), n, 0);
  if (fd >= 0) ::close(fd);
  head.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return head;
}

// The rollback a hot journal asks of a store of mainSize bytes whose header is `head`: the
// journal as it stands, or read with the store's page size when it cannot be right (wrong
// says why), and the size in pages it rolls the store back to (the store's own header, else
// its length, when the journal says nothing sound).
struct Rollback {
  RollbackJournal journal;
  uint32_t pages = 0;
};
Rollback PlanRollback(const RollbackJournal& read, const std::string& wrong, const std::vector<uint8_t>& head,
                      uint64_t mainSize, uint32_t pageSize) {
  Rollback r{wrong.empty() ? read : read.WithPageSize(pageSize)};
  uint32_t headerPages = SqliteHeaderPages(head.data(), head.size());
  if (headerPages == 0 && pageSize > 0) headerPages = static_cast<uint32_t>(mainSize / pageSize);
  r.pages = r.journal.SoundPages(mainSize, pageSize, headerPages);
  return r;
}

// A hot journal (a commit cut short) read before SQLite plays it back. A journal whose sizes
// cannot belong to the store (its header's size before the commit, its page size or record
// count against the main file and its own length) would make the rollback write a store of
// the wrong size, up to gigabytes of zeros: it is copied aside with its store and reported,
// and the store is rolled back here instead, to the size the journal's copy of the first
// page gives (else the main file's own header), with the pages the journal holds.
void CheckJournal(const std::string& path) {
  const std::string journalPath = path + "-journal";
  std::error_code ec;
  const auto journalSize = fs::file_size(journalPath, ec);
  const auto mainSize = fs::file_size(path, ec);
  // SQLite passes over a journal beside an empty or missing store; one larger than any store
  // is no journal of this one.
  if (ec || mainSize == 0 || journalSize == 0 || journalSize > kLargestCopy) return;
  auto bytes = Files::ReadAllBytes(journalPath);
  if (!bytes) return;
  const RollbackJournal read = RollbackJournal::Parse(std::move(*bytes));
  if (!read.hot()) return;
  const std::vector<uint8_t> head = ReadHead(path, 100);
  const uint32_t pageSize = SqliteHeaderPageSize(head.data(), head.size());
  const std::string wrong = read.Check(mainSize, pageSize);
  if (wrong.empty()) return;
  const Rollback plan = PlanRollback(read, wrong, head, mainSize, pageSize);
  const RollbackJournal& journal = plan.journal;
  const uint32_t pages = plan.pages;
  const std::string aside = CopyAside(path);
  const std::string kept = aside.empty() ? "no copy could be kept" : "a copy is kept at '" + aside + "-journal'";
  const uint32_t size = pageSize ? pageSize : journal.pageSize();
  bool done = false;
  if (const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC); fd >= 0) {
    bool ok = true;
    if (journal.Playable(pageSize))
      journal.ForEachPage(pages, [&](uint32_t page, const uint8_t* data) {
        ok = ok && ::pwrite(fd, data, size, static_cast<off_t>(page - 1) * size) == static_cast<ssize_t>(size);
      });
    ok = ok && pages > 0 && size > 0 && ::ftruncate(fd, static_cast<off_t>(pages) * size) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    done = ok && Files::Delete(journalPath);
  }
  const std::string problem =
      "prefs: the journal '" + journalPath + "' of the store cannot be right (" + wrong + "); " +
      (done ? (journal.Playable(pageSize) ? "the store was rolled back without it to its " + std::to_string(pages) +
                                                " pages before the cut-short commit"
                                          : "it was not played back and the store was cut to its " +
                                                std::to_string(pages) + " pages")
            : std::string("the store could not be rolled back without it")) +
      ", and " + kept;
  Log::Error(problem);
  RecordProblem(problem);
}

// A store longer than the pages its header names (as a wrong rollback of an earlier run left
// it, a sparse file of gigabytes) is cut back to them; SQLite reads nothing past them.
void CutBack(const std::string& path) {
  if (HasBytes(path + "-wal") || HasBytes(path + "-journal")) return;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return;
  const std::vector<uint8_t> head = ReadHead(path, 100);
  const uint64_t pages = SqliteHeaderPages(head.data(), head.size());
  const uint64_t pageSize = SqliteHeaderPageSize(head.data(), head.size());
  if (pages == 0 || size <= pages * pageSize) return;
  if (::truncate(path.c_str(), static_cast<off_t>(pages * pageSize)) == 0)
    Log::Errorf("prefs: the store '{}' was {} bytes, longer than its {} pages; it was cut back to them", path, size,
                pages);
  else
    Log::Errorf("prefs: the store '{}' is {} bytes, longer than its {} pages, and could not be cut back: {}", path,
                size, pages, std::strerror(errno));
}

// A copy in memory of what the file at path holds, for a store that cannot be written (a
// read-only folder or file): the main file with its WAL's committed frames applied. Null
// when the file cannot be read or holds no store.
std::unique_ptr<Store> CopyOf(std::vector<uint8_t> image, const std::string& path, std::string& error);

std::unique_ptr<Store> ReadCopy(const std::string& path, std::string& error) {
  std::optional<std::vector<uint8_t>> main;
  std::error_code ec;
  if (const auto size = fs::file_size(path, ec); !ec && size > kLargestCopy) {
    // Only the pages the header names are read of a file longer than any store.
    const std::vector<uint8_t> head = ReadHead(path, 100);
    const uint64_t pages = SqliteHeaderPages(head.data(), head.size());
    const uint64_t bytes = pages * SqliteHeaderPageSize(head.data(), head.size());
    if (bytes > 0 && bytes <= kLargestCopy) main = ReadHead(path, static_cast<size_t>(bytes));
  } else {
    main = Files::ReadAllBytes(path);
  }
  if (!main) {
    error = "the file cannot be read";
    return nullptr;
  }
  std::vector<uint8_t> image = std::move(*main);
  if (auto walBytes = Files::ReadAllBytes(path + "-wal"); walBytes && !walBytes->empty()) {
    const WalFile wal = WalFile::Parse(std::move(*walBytes));
    if (!wal.complete()) Log::Errorf("prefs: the journal '{}-wal' cannot be used in full: {}", path, wal.problem());
    if (wal.commits() > 0) image = wal.Apply(std::move(image));
  } else if (auto journalBytes = Files::ReadAllBytes(path + "-journal"); journalBytes && !image.empty()) {
    // A commit cut short: the copy is what the rollback the next writable start plays makes.
    const RollbackJournal read = RollbackJournal::Parse(std::move(*journalBytes));
    const uint32_t pageSize = SqliteHeaderPageSize(image.data(), image.size());
    if (read.hot() && pageSize > 0) {
      const std::string wrong = read.Check(image.size(), pageSize);
      if (!wrong.empty()) Log::Errorf("prefs: the journal '{}-journal' cannot be right: {}", path, wrong);
      const Rollback plan = PlanRollback(read, wrong, image, image.size(), pageSize);
      const RollbackJournal& journal = plan.journal;
      const uint32_t pages = plan.pages;
      if (journal.Playable(pageSize))
        image = journal.Apply(std::move(image), pages);
      else
        image.resize(size_t{pages} * pageSize);
    }
  }
  return CopyOf(std::move(image), path, error);
}

// A store in memory holding the database image (null when it holds no readable store).
std::unique_ptr<Store> CopyOf(std::vector<uint8_t> image, const std::string& path, std::string& error) {
  if (image.size() >= 100 && image[18] == 2) image[18] = image[19] = 1;  // no WAL in memory
  auto store = std::make_unique<Store>();
  store->path = path;
  store->readOnly = true;
  if (sqlite3_open_v2(":memory:", &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = "no memory for a copy";
    return nullptr;
  }
  sqlite3_extended_result_codes(store->db, 1);
  if (!image.empty()) {
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buffer) {
      error = "no memory for a copy";
      return nullptr;
    }
    std::memcpy(buffer, image.data(), image.size());
    const auto n = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_deserialize(store->db, "main", buffer, n, n,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK) {
      error = std::string("copy: ") + sqlite3_errmsg(store->db);
      return nullptr;
    }
  }
  std::string check;
  if (!Exec(store->db, "PRAGMA quick_check", &check) || check != "ok" || !Exec(store->db, kCreateTable) ||
      !Prepare(*store)) {
    error = "the file holds no readable store";
    return nullptr;
  }
  return store;
}

// True when a file at path can be written in its folder (a journal beside it included).
bool Writable(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  if (::access(parent.empty() ? "." : parent.c_str(), W_OK) != 0) return false;
  return !Files::Exists(path) || ::access(path.c_str(), W_OK) == 0;
}

std::unique_ptr<Store> MemoryStore() { return TryOpen("").store; }

// Commits what is pending; keeps it when the commit fails.
bool CommitLocked(const char* what, const std::string& key);

void WriteAgain(const std::string& what);
std::string Vanished(const Store& s);

// Reads the store's file back from the disk (not SQLite's cache of it) and, when it no
// longer holds a sound store, writes it again from the rows the run holds.
void ReadBackLocked() {
  if (!gStore || !gStore->fileBacked()) return;
  std::string damage = Vanished(*gStore);
  if (damage.empty()) {
    sqlite3_file* f = StoreFile(gStore->db);
    sqlite3_int64 size = 0;
    std::vector<uint8_t> bytes;
    if (f && f->pMethods->xFileSize(f, &size) == SQLITE_OK && size >= 0 && static_cast<uintmax_t>(size) <= kLargestCopy) {
      bytes.resize(static_cast<size_t>(size));
      if (!ReadFromDisk(f, bytes.data(), bytes.size(), 0)) bytes.clear();
    }
    if (std::string error; !bytes.empty() && !CopyOf(std::move(bytes), gStore->path, error))
      damage = std::string(kDamagedInPlace) + ": " + error;
  }
  if (damage.empty()) return;
  WriteAgain(damage);
  CommitLocked("saving", "the store written again");
}

void CloseLocked() {
  if (gStore && !gPending.empty() && (gStore->fileBacked() || gStore->detached))
    CommitLocked("saving", "the run's last writes");
  ReadBackLocked();
  if (!gPending.empty() && gStore && !gStore->path.empty())
    Log::Errorf("prefs: {} writes of this run never reached the store '{}'", gPending.rows.size(), gStore->path);
  gStore.reset();
  UnlockFolder();
  gPending = {};
  gFailing = false;
}

bool OpenLocked(const std::string& path) {
  CloseLocked();
  if (path.empty()) {
    gStore = MemoryStore();
    return gStore != nullptr;
  }
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) Files::CreateDirectories(parent);
  OpenResult r;
  // A journal left by a commit that was cut short: SQLite rolls the store back with it, or
  // passes over one it cannot use. When the store turns out damaged, the journal is kept
  // beside it as it was.
  std::optional<std::vector<uint8_t>> journal;
  if (std::error_code ec; fs::file_size(path + "-journal", ec) > 0 && !ec)
    journal = Files::ReadAllBytes(path + "-journal");
  Files::RemoveStaleTemps(path);
  const bool writable = Writable(path);
  if (writable) {
    // A missing or empty store beside what a run leaves: the progress of that run is gone.
    const bool lost = !HasBytes(path) && !HasBytes(path + "-wal") && EarlierRunLeftFiles(path);
    const bool existed = Files::Exists(path);
    CheckWal(path);
    if (!HeldByAnother(path)) {
      CheckJournal(path);
      CutBack(path);
    }
    r = TryOpen(path);
    if (r.store && lost) {
      const std::string problem = "prefs: the saved progress in '" + path + "' could not be read (the store " +
                                  (existed ? "was empty" : "is missing") +
                                  " beside the files of an earlier run); a new store was started";
      Log::Error(problem);
      RecordProblem(problem);
    }
  } else {
    r.error = "the folder or the file cannot be written";
    r.readOnly = true;
  }
  if (r.inUse) {
    const std::string problem = "prefs: the store '" + path +
                                "' is in use by another copy of the app; nothing is saved in this run (" + r.error + ")";
    Log::Error(problem);
    RecordProblem(problem);
    gStore = MemoryStore();
    if (gStore) gStore->readOnly = gStore->inUse = true;
    return false;
  }
  if (!r.store && r.damaged) {
    std::string aside = MoveAside(path);
    if (!aside.empty() && journal && !Files::Exists(aside + "-journal"))
      Files::WriteAllAtomic(aside + "-journal", *journal);
    if (!aside.empty()) {
      const std::string problem = "prefs: the saved progress in '" + path + "' could not be read (" + r.error +
                                  "); a copy was kept at '" + aside + "' and a new store was started";
      Log::Error(problem);
      RecordProblem(problem);
      r = TryOpen(path);
    }
  }
  if (!r.store && !r.damaged && !r.readOnly && writable && !HasBytes(path) &&
      fs::is_directory(parent.empty() ? fs::path(".") : parent)) {
    // The store could not be made (a full disk, a file-size limit): as with a failed write,
    // the run's writes are kept and every commit (the app's periodic save among them) tries
    // to create it again.
    const std::string problem = "prefs: the store '" + path + "' cannot be created (" + r.error +
                                "); progress is kept for this run and it is tried again";
    Log::Error(problem);
    RecordProblem(problem);
    gStore = MemoryStore();
    if (gStore) {
      gStore->path = path;
      gStore->detached = true;
    }
    return false;
  }
  if (!r.store && !r.damaged && Files::Exists(path)) {
    // The file is sound but cannot be written (rights, a read-only folder): the run reads
    // a copy of what it holds, the file is left as it is, and nothing is saved.
    std::string copyError;
    if (auto copy = ReadCopy(path, copyError)) {
      const std::string problem =
          "prefs: the store '" + path + "' cannot be written (" + r.error + "); progress is not saved in this run";
      Log::Error(problem);
      RecordProblem(problem);
      gStore = std::move(copy);
      return false;
    }
    r.error += "; " + copyError;
  }
  if (r.store) {
    gStore = std::move(r.store);
    return true;
  }
  const std::string problem =
      "prefs: cannot open the store '" + path + "' (" + r.error + "); preferences are kept in memory for this run";
  Log::Error(problem);
  RecordProblem(problem);
  gStore = MemoryStore();
  return false;
}

Store* Current() {
  if (!gStore) OpenLocked(Prefs::DefaultPath());
  return gStore.get();
}

// Whether the file the store wrote last is still at its path, unchanged by anyone else.
// Damage in place (the same file, another header) is told by this prefix.
// Empty when it is; else what happened to it.
std::string Vanished(const Store& s) {
  struct stat st {};
  if (::stat(s.path.c_str(), &st) != 0)
    return Files::Exists(fs::path(s.path).parent_path()) ? "it was deleted" : "its folder was removed";
  if (!s.file.known) return "";
  if (st.st_dev != s.file.dev || st.st_ino != s.file.ino) return "it was replaced by another file";
  if (s.file.sizeKnown && st.st_size != s.file.size) return "it was changed by another program";
  if (s.file.sizeKnown) {
    const Identity now = IdentityOf(s.path, s.db);
    if (now.known && now.dev == s.file.dev && now.ino == s.file.ino && now.header != s.file.header)
      return std::string(kDamagedInPlace) + ": its header changed";
  }
  return "";
}

// The store's file vanished or changed under the app: every row the app holds becomes a
// pending write over an empty table, and the store is created again at its path (what now
// stands there is moved aside first). Until that succeeds the store is detached: reads see
// the pending rows, and every commit tries again.
void WriteAgain(const std::string& what) {
  Store& old = *gStore;
  const std::string path = old.path;
  const bool retry = old.detached;
  if (!retry) {
    Pending all;
    all.clearAll = true;
    Statement::Use use{old.all.s};
    int rc;
    while ((rc = sqlite3_step(use.s)) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(use.s, 0);
      const int n = sqlite3_column_bytes(use.s, 0);
      all.rows[std::string(k ? reinterpret_cast<const char*>(k) : "", static_cast<size_t>(n))] = ReadRow(use.s, 1, 2);
    }
    if (rc != SQLITE_DONE) Log::Errorf("prefs: reading the store '{}' back failed: {}", path, sqlite3_errmsg(old.db));
    // Writes of the run that are still pending are newer than the table.
    if (!gPending.clearAll)
      for (auto& [key, row] : gPending.rows) all.rows[key] = row;
    else
      all.rows = gPending.rows;
    gPending = std::move(all);
  }
  gStore.reset();  // releases the old file and its lock

  std::string aside;
  if (HasBytes(path)) {
    aside = MoveAside(path);
  } else if (Files::Exists(path)) {
    // An empty file (a store that could not be created) holds nothing to keep.
    for (const char* suffix : kSideFiles) Files::Delete(path + suffix);
  }
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) Files::CreateDirectories(parent);
  OpenResult r = Writable(path) ? TryOpen(path) : OpenResult{};
  const bool damaged = what.rfind(kDamagedInPlace, 0) == 0;
  std::string problem = "prefs: the store '" + path + "' " +
                        (damaged ? "was damaged during the run (" : "vanished during the run (") + what + ")";
  if (!aside.empty()) problem += "; what stood in its place was moved to '" + aside + "'";
  if (r.store) {
    gStore = std::move(r.store);
    if (retry) {
      Log::Warningf("prefs: the store '{}' is written again from what the app holds", path);
      return;
    }
    problem += "; it is written again from what the app holds";
  } else {
    gStore = MemoryStore();
    if (gStore) {
      gStore->path = path;
      gStore->detached = true;
    }
    if (retry) return;
    problem += "; it cannot be written again yet (" + r.error + "), progress is kept for this run";
  }
  Log::Error(problem);
  RecordProblem(problem);
}

// A test hook: makes every commit fail as a full disk would.
bool gFailWrites = false;
std::function<void()> gBeforeNextWrite;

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

// Set while a commit is tried again after its file was written again.
bool gRetryingCommit = false;

bool CommitLocked(const char* what, const std::string& key) {
  // A detached store is made again even with nothing to write.
  if (gPending.empty() && !(gStore && gStore->detached)) return true;
  if (gGroupDepth > 0) return true;  // the group commits it as a whole
  if (!gStore) return false;
  if (gStore->readOnly) return false;  // said at the open
  if (gStore->detached) {
    WriteAgain("a retry");
  } else if (!gStore->path.empty()) {
    if (std::string vanished = Vanished(*gStore); !vanished.empty()) WriteAgain(vanished);
  }
  Store* s = gStore.get();
  if (!s || s->detached) return false;
  if (gBeforeNextWrite) std::exchange(gBeforeNextWrite, nullptr)();

  int rc = SQLITE_OK;
  std::string error;
  if (gFailWrites) {
    rc = SQLITE_FULL;
    error = sqlite3_errstr(rc);
  } else {
    auto step = [&](sqlite3_stmt* st) {
      const int r = sqlite3_step(st);
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      return r == SQLITE_DONE || r == SQLITE_ROW ? SQLITE_OK : r;
    };
    if (!Exec(s->db, "BEGIN IMMEDIATE")) rc = sqlite3_extended_errcode(s->db);
    if (rc == SQLITE_OK && gPending.clearAll) rc = step(s->delAll.s);
    for (auto it = gPending.rows.begin(); rc == SQLITE_OK && it != gPending.rows.end(); ++it) {
      const auto& [k, row] = *it;
      if (row) {
        rc = BindRow(s->set.s, k, *row) ? step(s->set.s) : SQLITE_MISUSE;
      } else {
        rc = sqlite3_bind_text(s->del.s, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT) == SQLITE_OK
                 ? step(s->del.s)
                 : SQLITE_MISUSE;
      }
    }
    if (rc == SQLITE_OK && !Exec(s->db, "COMMIT")) rc = sqlite3_extended_errcode(s->db);
    if (rc != SQLITE_OK) {
      error = sqlite3_errmsg(s->db);
      if (!sqlite3_get_autocommit(s->db)) Exec(s->db, "ROLLBACK");
    }
  }
  if (rc != SQLITE_OK) {
    // The file may have vanished or been replaced between the check above and the commit
    // (SQLite then refuses the write): it is written again and the commit tried once more.
    // The identity of the file the store wrote last is kept, so a later check still sees a
    // file that took its place.
    if (!s->path.empty() && !gRetryingCommit)
      if (std::string vanished = Vanished(*s); !vanished.empty()) {
        WriteAgain(vanished);
        gRetryingCommit = true;
        const bool ok = CommitLocked(what, key);
        gRetryingCommit = false;
        return ok;
      }
    s->file.sizeKnown = false;
    const std::string problem = "prefs: " + std::string(what) + " '" + key + "' failed: " + error;
    if (!gFailing) Log::Error(problem + "; the write is kept and tried again with the next one");
    gFailing = true;
    RecordProblem(problem + "; progress may not be saved");
    return false;
  }
  // The file keeps the identity it was opened with: a file that took its place since the check
  // above is not taken for it (the store's writes went to the file it holds open), so the next
  // check sees it and writes the store again.
  if (!s->path.empty()) {
    const Identity now = IdentityOf(s->path, s->db);
    if (now.known && (!s->file.known || (now.dev == s->file.dev && now.ino == s->file.ino))) s->file = now;
  }
  if (gFailing) Log::Warningf("prefs: the writes kept after a failure are saved now in '{}'", s->path);
  gFailing = false;
  gPending = {};
  if (!s->path.empty()) AfterCommit();
  return true;
}

// The row of key as the run sees it: a pending write over the table.
std::optional<Row> Lookup(Store* s, const std::string& key) {
  if (auto it = gPending.rows.find(key); it != gPending.rows.end()) return it->second;
  if (gPending.clearAll || !s) return std::nullopt;
  Statement::Use use{s->get.s};
  if (sqlite3_bind_text(use.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    return std::nullopt;
  const int rc = sqlite3_step(use.s);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) Log::Errorf("prefs: reading '{}' failed: {}", key, sqlite3_errmsg(s->db));
    return std::nullopt;
  }
  return ReadRow(use.s, 0, 1);
}

bool Write(const std::string& key, std::optional<Row> row) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  if (!Current()) return false;
  const char* what = row ? "writing" : "deleting";
  gPending.rows[key] = std::move(row);
  return CommitLocked(what, key);
}

bool SetRow(const std::string& key, int type, int kind, sqlite3_int64 i, double d, std::string bytes = {}) {
  Row r;
  r.type = type;
  r.kind = kind;
  r.i = i;
  r.d = d;
  r.bytes = std::move(bytes);
  return Write(key, std::move(r));
}

// Reads the row of key with read(row, default) when it holds the wanted type.
template <class Read, class T>
T Get(const std::string& key, int type, T defaultValue, Read read) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  std::optional<Row> row = Lookup(Current(), key);
  if (!row || row->type != type) return defaultValue;
  return read(*row, defaultValue);
}

}  // namespace

bool Prefs::Open(const std::string& path) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  return OpenLocked(path);
}

void Prefs::Close() {
  std::lock_guard lock(gMutex);
  CloseLocked();
  std::lock_guard problemLock(gProblemMutex);
  gProblem.clear();
  gProblemTold = false;
  gFailWrites = false;
  gBeforeNextWrite = nullptr;
}

bool Prefs::Saving() {
  std::lock_guard lock(gMutex);
  return gStore && gStore->fileBacked();
}

bool Prefs::InUse() {
  std::lock_guard lock(gMutex);
  return gStore && gStore->inUse;
}

bool Prefs::Unsaved() {
  std::lock_guard lock(gMutex);
  return !gPending.empty();
}

std::string Prefs::SaveProblem() {
  std::lock_guard lock(gProblemMutex);
  return gProblem;
}

void Prefs::ReportSaveProblem(const std::string& problem) {
  RecordProblem(problem);
  TellProblem();
}

Prefs::Transaction::Transaction() {
  std::lock_guard lock(gMutex);
  ++gGroupDepth;
}

Prefs::Transaction::~Transaction() {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  if (--gGroupDepth > 0 || !gStore) return;
  CommitLocked("committing", "a group of writes");
}

bool Prefs::InTransaction() {
  std::lock_guard lock(gMutex);
  return gGroupDepth > 0;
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

void Prefs::BeforeNextWriteForTests(std::function<void()> act) {
  std::lock_guard lock(gMutex);
  gBeforeNextWrite = std::move(act);
}

Prefs::Type Prefs::TypeOf(const std::string& key) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  std::optional<Row> row = Lookup(Current(), key);
  if (!row) return Type::None;
  switch (row->type) {
    case kInt: return Type::Int;
    case kFloat: return Type::Float;
    case kString: return Type::String;
    default: return Type::Other;
  }
}

bool Prefs::CopyKey(const std::string& from, const std::string& to) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  std::optional<Row> row = Lookup(Current(), from);
  if (!row) return false;
  gPending.rows[to] = std::move(row);
  return CommitLocked("copying", from);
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
  return SetRow(key, kString, SQLITE_TEXT, 0, 0, value);
}

bool Prefs::SetInt(const std::string& key, int32_t value) { return SetRow(key, kInt, SQLITE_INTEGER, value, 0); }

bool Prefs::SetFloat(const std::string& key, float value) {
  // SQLite stores NaN as NULL; GetFloat maps NULL back to NaN.
  if (std::isnan(value)) return SetRow(key, kFloat, SQLITE_NULL, 0, 0);
  return SetRow(key, kFloat, SQLITE_FLOAT, 0, value);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get(key, kString, defaultValue, [](const Row& r, const std::string&) { return r.bytes; });
}

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) {
  return Get(key, kInt, defaultValue, [](const Row& r, int32_t def) {
    if (r.kind != SQLITE_INTEGER) return def;
    if (r.i < std::numeric_limits<int32_t>::min() || r.i > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int32_t>(r.i);
  });
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  return Get(key, kFloat, defaultValue, [](const Row& r, float def) {
    switch (r.kind) {
      case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();
      case SQLITE_FLOAT: return static_cast<float>(r.d);
      case SQLITE_INTEGER: return static_cast<float>(r.i);
      default: return def;
    }
  });
}

bool Prefs::HasKey(const std::string& key) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  return Lookup(Current(), key).has_value();
}

bool Prefs::DeleteKey(const std::string& key) { return Write(key, std::nullopt); }

bool Prefs::DeleteAll() {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  if (!Current()) return false;
  gPending.clearAll = true;
  gPending.rows.clear();
  return CommitLocked("deleting", "all keys");
}

bool Prefs::Save(bool readBack) {
  TellAfter tell;
  std::lock_guard lock(gMutex);
  if (!Current()) return false;
  // A file that vanished or was damaged is noticed here too, with nothing pending to commit.
  if (gStore->fileBacked())
    if (std::string vanished = Vanished(*gStore); !vanished.empty()) WriteAgain(vanished);
  const bool saved = CommitLocked("saving", "the kept writes");
  if (!readBack || !saved) return saved;
  ReadBackLocked();
  return CommitLocked("saving", "the kept writes");
}

}  // namespace engine
