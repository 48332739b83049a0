// Preferences: a small typed key-value store kept in SQLite.
//
// One process-wide store. It opens on first use at <dataDir>/prefs.sqlite (Platform::Init
// must have run), or wherever Prefs::Open points it. Every Set is its own committed
// transaction before it returns (write-through).
//
// Durability: the store commits through a rollback journal (truncated after each commit)
// with synchronous=FULL. When a commit returns, the main file holds it and is synced, so it
// survives the process being killed (SIGKILL, crash) and an operating-system crash or power
// cut, and no journal beside the file is needed to read it. A store left in WAL mode by an
// earlier version is checkpointed into its main file when it opens. Before that, its WAL is
// read frame by frame: a WAL SQLite could not use in full (a damaged header or frame, a
// cut-off tail) is copied aside with its store ("<file>.corrupt-<unixtime>" and "-wal") and
// reported as the run's save problem; an empty main file beside a WAL is made again from the
// WAL's committed frames (a copy of both kept aside). A hot journal (a commit cut short) is
// read before SQLite plays it back: one whose sizes cannot belong to the store (its size
// before the commit, page size or record count against the main file and its own length) is
// copied aside with its store and reported, and the store is rolled back without it to the
// size its copy of the first page gives; a store longer than the pages its header names is
// cut back to them. Callers keep state that changes every second in memory and store it at
// a slower rate.
//
// Ownership: the app locks the store's folder (flock) and then holds the file's exclusive
// lock from the open to the close (exclusive locking mode; no shared-memory file), neither
// with a busy wait. Another process opening the same file finds it in use at once (InUse()):
// its store lives in memory, nothing it writes is saved, and the save problem says so; of
// two started at the same moment exactly one gets the store. Before each commit the store
// checks that its file is still the one it wrote (device, inode, size and database header at
// the path), and the close (and Save(true)) reads the whole file back; a file that was
// deleted, replaced, damaged in place or whose folder was removed is written again from every
// row the app holds (what stood in its place is moved aside), and the save problem says so.
//
// Failed writes (a full disk, a file-size limit): the write is kept in memory, every read
// sees it, and the next commit (or Save(), or the close) carries it together with the new
// write in one transaction. The file thus always holds the state after some whole prefix of
// the run's writes, and a write that succeeds later is applied once.
//
// Types: each key holds an int (int32), a float or a string. A getter of another type than
// the stored one returns the default; Set of another type replaces the value and its type.
//
// Only a damaged file (SQLite reports it corrupt or not a database, a failed integrity check,
// a database whose table is not the store's) is moved aside: it is renamed to
// "<file>.corrupt-<unixtime>" (its journals alongside), the save problem says that the saved
// progress could not be read and names both paths, and a fresh store is created. The same
// damage met again is not kept twice (a copy of the same bytes is kept once). A store that is
// missing or empty beside the files an earlier run leaves is a save problem too. Temporary
// files of copies that a killed process left ("<file>.corrupt-<time>.tmp-<pid>-<n>") are
// removed at the open. A sound file that cannot be written (no rights, a read-only
// folder or file) is never moved or changed: the run reads a copy of what it holds (its WAL
// applied, or the rollback of its hot journal), writes stay in memory, and the run's save
// problem is set. A store that cannot be created (a full disk, a file-size limit) is treated
// like a failed write: the writes are kept and every commit (and Save()) tries to create it
// again. When no store can be made at all (its folder cannot be), the store lives in memory
// for this run (logged as an error) so callers keep working.
//
// Save problems: the first saving problem of a run (the store cannot be written, is in use,
// vanished, lost a journal, or a write did not commit, e.g. a full disk) is logged and kept
// as SaveProblem(); the problem listener is told of it once per run (at once when it is set
// after the problem).
//
// Groups: while a Transaction lives, the writes made (through any call of the store) are not
// committed one by one but together when the outermost Transaction ends, in one transaction:
// all of them or none. A group whose commit fails stays with the kept writes and is tried
// again as a whole with the next commit, like any failed write. Reads inside see the group's
// writes. Groups nest; only the outermost commits.
//
// Kill hook (tests of durability): when the environment variable KIVORA_KILL_AT_COMMIT holds
// a number N >= 1, the process sends itself SIGKILL right after its N-th commit to the file
// (a write outside a group, or a group that wrote), before the call returns. Commits that
// fail do not count.
//
// Thread: meant for the main thread; calls are serialised by a lock, so a call from another
// thread is safe but waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Prefs {
 public:
  // Opens the store at path, closing the current one. False when the file could not be used
  // and the store fell back to memory.
  static bool Open(const std::string& path);
  // Closes the store (a last try for kept writes, and its file read back and written again
  // when it no longer holds a sound store) and forgets the run's save problem. The next call
  // reopens the default store.
  static void Close();
  static bool isOpen();
  // The file in use; empty when in memory or closed.
  static std::string path();
  static std::string DefaultPath();

  // Setters return false (and log) when the write did not commit; the write is then kept
  // (reads see it) and committed with a later one.
  static bool SetString(const std::string& key, const std::string& value);
  static bool SetInt(const std::string& key, int32_t value);
  static bool SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);

  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static bool DeleteAll();
  // Tries again to commit writes kept after a failure, and writes the store again when its
  // file vanished or was damaged in place (its header changed); false while some writes are
  // still not in the file. With readBack, the whole file is also read back from the disk and
  // written again when it does not hold a sound store (the close does this too).
  static bool Save(bool readBack = false);

  // False while writes cannot reach a file (the store is read-only, in use, in memory, or
  // its vanished file could not be written again yet).
  static bool Saving();
  // True when another process (another copy of the app) holds the store's file.
  static bool InUse();
  // True while writes of the run are kept in memory, not yet in the file.
  static bool Unsaved();
  // The first save problem of the run; empty while there is none.
  static std::string SaveProblem();
  // Records a save problem met outside the store (a record file that could not be written):
  // it is kept and told like the store's own.
  static void ReportSaveProblem(const std::string& problem);
  using ProblemListener = std::function<void(const std::string& problem)>;
  // Told once per run of the first save problem, never while the store's lock is held.
  static void SetProblemListener(ProblemListener listener);

  // The stored type of key (None when absent), and a copy of a row, type and all, to another
  // key (false when from is absent or the copy did not commit).
  enum class Type { None, Int, Float, String, Other };
  static Type TypeOf(const std::string& key);
  static bool CopyKey(const std::string& from, const std::string& to);

  // Writes made while one lives are committed together when the outermost one ends.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
  };
  // Whether a Transaction is open.
  static bool InTransaction();

  // Makes every write fail as on a full disk until Close (tests of the failure paths).
  static void FailWritesForTests(bool fail);
  // Runs `act` once, in the next commit, after the store has checked its file and before it
  // writes (tests of a file that vanishes at that moment); cleared by Close.
  static void BeforeNextWriteForTests(std::function<void()> act);
};

}  // namespace engine
