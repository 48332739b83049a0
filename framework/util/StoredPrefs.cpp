/*
 * Puts one gate, Available(), in front of the engine's string and integer preferences. The gate is
 * asked afresh on each call, so a read or write that came too early has no effect on later ones.
 */
#include "framework/util/StoredPrefs.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

namespace StoredPrefs {

// One condition is enough: an already open store keeps serving even if the platform is not
// initialised.
bool Available() { return engine::Prefs::isOpen() || engine::Platform::initialized(); }

std::string GetString(const std::string& key, const std::string& defaultValue) {
  return Available() ? engine::Prefs::GetString(key, defaultValue) : defaultValue;
}

bool SetString(const std::string& key, const std::string& value) {
  if (!Available()) {
    engine::Log::Errorf("prefs: '{}' not stored: the preferences store is not available yet", key);
    return false;
  }
  return engine::Prefs::SetString(key, value);
}

int32_t GetInt(const std::string& key, int32_t defaultValue) {
  return Available() ? engine::Prefs::GetInt(key, defaultValue) : defaultValue;
}

bool SetInt(const std::string& key, int32_t value) {
  if (!Available()) {
    engine::Log::Errorf("prefs: '{}' not stored: the preferences store is not available yet", key);
    return false;
  }
  return engine::Prefs::SetInt(key, value);
}

}  // namespace StoredPrefs
