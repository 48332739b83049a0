// ConfigVersion: which catalogue version and which server-settings version the app holds.
//
// Stored as the text "{catalogue}|{settings}" (decimal integers; empty entries are
// ignored, so a trailing '|' is harmless) in a file named "configversion": one built-in
// resource, and the updated copy P/Data/configversion.data, which wins when present and
// not empty (ResourceLoader::LoadConfig).
// - GetConfigVersion() never throws: a record (0 and 0 without any bytes), or null after
//   logging an unreadable text (LogUtil::LogError).
// - StringToConfigVersion throws std::invalid_argument for a text whose first two entries
//   are not both decimal integers; null for an empty text.
// - Save() writes the cache copy atomically (the project copy in the editor) and throws
//   std::runtime_error when the write fails.
// - Initialize() (once per run; nothing calls it at start-up) deletes the cached version
//   file when the built-in catalogue or settings version is newer.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ConfigVersion {
 public:
  static constexpr const char* FileName = "configversion";
  static constexpr const char* ResFileExtension = ".bytes";
  static constexpr const char* CacheFileExtension = ".data";
  static std::string EditorResFullname();
  static std::string CacheFullname();

  int GameConfigVersion = 0;
  int ServerConfigVersion = 0;

  static std::shared_ptr<ConfigVersion> GetConfigVersion();
  static std::shared_ptr<ConfigVersion> StringToConfigVersion(std::string_view text);
  static std::shared_ptr<ConfigVersion> BytesToConfigVersion(const std::vector<uint8_t>* bytes);
  void Save() const;
  std::string ToString() const;
  bool Equals(const ConfigVersion* other) const;
  static void Initialize();
  static void ResetForTests() { _isInitialized = false; }

 private:
  static inline bool _isInitialized = false;
};
