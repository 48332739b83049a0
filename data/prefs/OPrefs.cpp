#include "data/prefs/OPrefs.h"

#include <set>

#include "data/DataHooks.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

namespace {
bool Refuse(const std::string& key) {
  engine::Log::Errorf("OPrefs: '{}' not stored: the preferences store is not available yet", key);
  return false;
}

// Keys whose value of another type was kept aside in this run (not kept again), and keys
// whose value could not be kept aside (not written in this run).
std::set<std::string>& KeptKeys() {
  static std::set<std::string> keys;
  return keys;
}
std::set<std::string>& BlockedKeys() {
  static std::set<std::string> keys;
  return keys;
}

const char* TypeName(engine::Prefs::Type t) {
  switch (t) {
    case engine::Prefs::Type::Int: return "an integer";
    case engine::Prefs::Type::Float: return "a float";
    case engine::Prefs::Type::String: return "a text";
    default: return "an unknown type";
  }
}

// A value of another type than the one read is damage: it is copied, type and all, to a
// free backup key and reported; the reader gets its default. When the copy fails the key is
// not written in this run, so the value is never replaced before a copy of it exists.
template <class T>
T CheckedRead(const std::string& key, engine::Prefs::Type want, T value, const T& defaultValue) {
  if (value != defaultValue || KeptKeys().count(key)) return value;
  const engine::Prefs::Type stored = engine::Prefs::TypeOf(key);
  if (stored == engine::Prefs::Type::None || stored == want) return value;
  KeptKeys().insert(key);
  const std::string backup = OPrefs::FreeBackupKey(key);
  std::string message = "stored data of the wrong type under " + key + " (" + TypeName(stored) + ", read as " +
                        TypeName(want) + ")";
  if (engine::Prefs::CopyKey(key, backup) && engine::Prefs::TypeOf(backup) == stored) {
    message += ", kept as " + backup;
  } else {
    BlockedKeys().insert(key);
    message += ", and it could not be kept aside: " + key + " is not written in this run";
  }
  engine::Log::Error(message);
  DataHooks::Call(DataHooks::ReportError, message);
  return value;
}

bool MayWrite(const std::string& key) {
  if (!BlockedKeys().count(key)) return true;
  engine::Log::Errorf("OPrefs: '{}' not written: it holds a value of another type that could not be kept aside", key);
  return false;
}
}  // namespace

std::string OPrefs::FreeBackupKey(const std::string& key) {
  std::string candidate = key + "_BACKUP";
  for (int i = 1; HasKey(candidate); ++i) candidate = key + "_BACKUP_" + std::to_string(i);
  return candidate;
}

void OPrefs::ResetForTests() {
  KeptKeys().clear();
  BlockedKeys().clear();
}

bool OPrefs::Available() { return engine::Prefs::isOpen() || engine::Platform::initialized(); }

bool OPrefs::HasKey(const std::string& key) { return Available() && engine::Prefs::HasKey(key); }

bool OPrefs::DeleteKey(const std::string& key) { return Available() && engine::Prefs::DeleteKey(key); }

std::string OPrefs::StoreGetString(const std::string& key, const std::string& defaultValue) {
  if (!Available()) return defaultValue;
  return CheckedRead(key, engine::Prefs::Type::String, engine::Prefs::GetString(key, defaultValue), defaultValue);
}

int32_t OPrefs::StoreGetInt(const std::string& key, int32_t defaultValue) {
  if (!Available()) return defaultValue;
  return CheckedRead(key, engine::Prefs::Type::Int, engine::Prefs::GetInt(key, defaultValue), defaultValue);
}

float OPrefs::StoreGetFloat(const std::string& key, float defaultValue) {
  if (!Available()) return defaultValue;
  return CheckedRead(key, engine::Prefs::Type::Float, engine::Prefs::GetFloat(key, defaultValue), defaultValue);
}

bool OPrefs::StoreSetString(const std::string& key, const std::string& value) {
  return Available() ? MayWrite(key) && engine::Prefs::SetString(key, value) : Refuse(key);
}

bool OPrefs::StoreSetInt(const std::string& key, int32_t value) {
  return Available() ? MayWrite(key) && engine::Prefs::SetInt(key, value) : Refuse(key);
}

bool OPrefs::StoreSetFloat(const std::string& key, float value) {
  return Available() ? MayWrite(key) && engine::Prefs::SetFloat(key, value) : Refuse(key);
}
