// Preferences: a small typed key-value store kept in SQLite.
//
// One process-wide store. It opens on first use at <dataDir>/prefs.sqlite (Platform::Init
// must have run), or wherever Prefs::Open points it. Every Set is its own committed
// transaction before it returns (write-through); Save() has nothing left to flush.
//
// Durability: the database runs in WAL mode with synchronous=NORMAL. A commit appends to the
// WAL file with write() before it returns, so a write that returned survives the process
// being killed (SIGKILL, crash) at any later point. An operating-system crash or power cut
// may lose the last commits but leaves the store consistent.
//
// Types: each key holds an int (int32), a float or a string. A getter of another type than
// the stored one returns the default; Set of another type replaces the value and its type.
//
// A file that cannot be opened or is not a usable store (garbage, a damaged header, a
// different schema, a failed integrity check) is never overwritten: it is renamed to
// "<file>.corrupt-<unixtime>" (its -wal file alongside), an error line names both paths,
// and a fresh store is created. When even that fails, the store lives in memory for this
// run (logged as an error) so callers keep working.
//
// Thread: meant for the main thread; calls are serialised by a lock, so a call from another
// thread is safe but waits.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Prefs {
 public:
  // Opens the store at path, closing the current one. False when the file could not be used
  // and the store fell back to memory.
  static bool Open(const std::string& path);
  // Closes the store (checkpoints the WAL). The next call reopens the default store.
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
};

}  // namespace engine
