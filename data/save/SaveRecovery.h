// SaveRecovery: reading stored records that may be damaged, without losing them.
//
// Contract:
// - Read<T>(key) parses the key's text through JsonHelper::DeserializeObject (cached). An
//   absent or empty text gives null. A text that does not parse is damaged: it is copied to
//   a free backup key (key + "_BACKUP", else key + "_BACKUP_1", "_BACKUP_2", ...), the copy
//   is read back and compared, the fault is logged and reported (ReportError), and null is
//   answered so the caller starts a fresh record.
// - When the copy could not be written the key is blocked for the run: MayWrite(key) answers
//   false, and the records skip their writes of that key (logged), so the damaged text is
//   never replaced before a backup of it exists.
// Main thread only.
#pragma once

#include <exception>
#include <memory>
#include <set>
#include <string>

#include "data/prefs/JsonHelper.h"
#include "data/prefs/OPrefs.h"

class SaveRecovery {
 public:
  template <class T>
  struct Result {
    std::shared_ptr<T> value;
    bool damaged = false;
    std::string backupKey;  // where the damaged text was kept; empty when it could not be
  };

  template <class T>
  static Result<T> Read(const std::string& key) {
    Result<T> r;
    const std::string text = OPrefs::GetValue<std::string>(key);
    if (text.empty()) return r;
    try {
      r.value = JsonHelper::DeserializeObject<T>(text);
    } catch (const std::exception& e) {
      r.damaged = true;
      r.backupKey = KeepAside(key, text, e.what());
    }
    return r;
  }

  // Copies text to a free backup key of key, checks the copy, logs and reports the fault.
  // Answers the backup key, or "" (and blocks key) when the copy failed.
  static std::string KeepAside(const std::string& key, const std::string& text, const std::string& reason);
  static std::string FreeBackupKey(const std::string& key);
  static bool MayWrite(const std::string& key) { return Blocked().count(key) == 0; }
  // OPrefs::SetValue unless the key is blocked (then logged and false).
  template <class T>
  static bool Write(const std::string& key, const T& value) {
    if (!MayWrite(key)) {
      LogBlocked(key);
      return false;
    }
    return OPrefs::SetValue(key, value);
  }
  static void ResetForTests() { Blocked().clear(); }

 private:
  static std::set<std::string>& Blocked();
  static void LogBlocked(const std::string& key);
};
