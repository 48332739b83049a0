// Preferences: a small typed key-value store kept in SQLite.
//
// One process-wide store. It opens on first use at <dataDir>/prefs.sqlite (Platform::Init
// must have run), or wherever Prefs::Open points it. Every Set is its own committed
// transaction before it returns (write-through); Save() has nothing left to flush.
//
// Durability: the database runs in WAL mode with synchronous=FULL. A commit is written to the
// WAL file and synced to the disk before it returns, so a write that returned survives the
// process being killed (SIGKILL, crash) and an operating-system crash or power cut. Callers
// keep state that changes every second in memory and store it at a slower rate.
//
// Types: each key holds an int (int32), a float or a string. A getter of another type than
// the stored one returns the default; Set of another type replaces the value and its type.
//
// Only a damaged file (SQLite reports it corrupt or not a database, a failed integrity check,
// a database whose table is not the store's) is moved aside: it is renamed to
// "<file>.corrupt-<unixtime>" (its -wal file alongside), an error line names both paths,
// and a fresh store is created. A sound file that cannot be written (no rights, a read-only
// folder, a broken -shm file) is never moved or changed: it is opened read-only when it can
// be, else the store lives in memory for this run; either way the run's save problem is set.
// When no store can be made at all, the store lives in memory for this run (logged as an
// error) so callers keep working.
//
// Save problems: the first failure to save of a run (the store cannot be written, or a write
// did not commit, e.g. a full disk) is logged and kept as SaveProblem(); the problem listener
// is told of it once per run (at once when it is set after the problem).
//
// Groups: while a Transaction lives, the writes made (through any call of the store) are not
// committed one by one but together when the outermost Transaction ends: all of them or, when
// one write or the commit fails, none (the failure is a save problem as above). Reads inside
// see the group's writes. Groups nest; only the outermost commits.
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
  // Closes the store (checkpoints the WAL) and forgets the run's save problem. The next call
  // reopens the default store.
  static void Close();
  static bool isOpen();
  // The file in use; empty when in memory or closed.
  static std::string path();
  static std::string DefaultPath();

  // Setters return false (and log) when the write did not commit.
  static bool SetString(const std::string& key, const std::string& value);
  static bool SetInt(const std::string& key, int32_t value);
  static bool SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);

  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static bool DeleteAll();
  // Writes are already committed; kept for callers that flush at known points.
  static bool Save();

  // False while writes cannot reach a file (the store is read-only or in memory).
  static bool Saving();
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
};

}  // namespace engine
