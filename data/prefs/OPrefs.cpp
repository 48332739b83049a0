#include "data/prefs/OPrefs.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

namespace {
bool Refuse(const std::string& key) {
  engine::Log::Errorf("OPrefs: '{}' not stored: the preferences store is not available yet", key);
  return false;
}
}  // namespace

bool OPrefs::Available() { return engine::Prefs::isOpen() || engine::Platform::initialized(); }

bool OPrefs::HasKey(const std::string& key) { return Available() && engine::Prefs::HasKey(key); }

bool OPrefs::DeleteKey(const std::string& key) { return Available() && engine::Prefs::DeleteKey(key); }

std::string OPrefs::StoreGetString(const std::string& key, const std::string& defaultValue) {
  return Available() ? engine::Prefs::GetString(key, defaultValue) : defaultValue;
}

int32_t OPrefs::StoreGetInt(const std::string& key, int32_t defaultValue) {
  return Available() ? engine::Prefs::GetInt(key, defaultValue) : defaultValue;
}

float OPrefs::StoreGetFloat(const std::string& key, float defaultValue) {
  return Available() ? engine::Prefs::GetFloat(key, defaultValue) : defaultValue;
}

bool OPrefs::StoreSetString(const std::string& key, const std::string& value) {
  return Available() ? engine::Prefs::SetString(key, value) : Refuse(key);
}

bool OPrefs::StoreSetInt(const std::string& key, int32_t value) {
  return Available() ? engine::Prefs::SetInt(key, value) : Refuse(key);
}

bool OPrefs::StoreSetFloat(const std::string& key, float value) {
  return Available() ? engine::Prefs::SetFloat(key, value) : Refuse(key);
}
