/*
 * Copies text that failed to parse to a backup key and remembers the keys for which that failed.
 * Read in the header calls KeepAside from its catch block, and Write consults the same set through
 * MayWrite.
 */
#include "data/save/SaveRecovery.h"

#include "data/DataHooks.h"
#include "framework/LogUtil.h"
#include "engine/core/Log.h"

std::set<std::string>& SaveRecovery::Blocked() {
  static std::set<std::string> keys;
  return keys;
}

std::string SaveRecovery::FreeBackupKey(const std::string& key) { return OPrefs::FreeBackupKey(key); }

std::string SaveRecovery::KeepAside(const std::string& key, const std::string& text, const std::string& reason) {
  const std::string backup = FreeBackupKey(key);
  const bool kept = OPrefs::SetValue(backup, text) && OPrefs::GetValue<std::string>(backup) == text;
  std::string message = "unreadable stored data under " + key + " (" + reason + ")";
  if (kept) {
    message += ", kept as " + backup;
  } else {
    // Nothing but ResetForTests takes a key out again, so a later copy that succeeds does not lift
    // the block.
    Blocked().insert(key);
    message += ", and it could not be kept aside: " + key + " is not written in this run";
  }
  engine::Log::Error(message);
  DataHooks::Call(DataHooks::ReportError, message + " data:" + text);
  return kept ? backup : std::string();
}

void SaveRecovery::LogBlocked(const std::string& key) {
  engine::Log::Error("not written: " + key + " holds unreadable data that could not be kept aside");
}
