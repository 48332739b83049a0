// StoredPrefs: the preferences store as the framework's own switches use it (language
// choice, sound mute). Writes always go to the store, whether or not a network is up.
// Before the platform is initialised (no data folder, no store opened) reads give the
// default and writes are refused with an error line, instead of opening a store in a
// guessed place.
#pragma once

#include <cstdint>
#include <string>

namespace StoredPrefs {

bool Available();
std::string GetString(const std::string& key, const std::string& defaultValue);
bool SetString(const std::string& key, const std::string& value);
int32_t GetInt(const std::string& key, int32_t defaultValue);
bool SetInt(const std::string& key, int32_t value);

}  // namespace StoredPrefs
