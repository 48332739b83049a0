// Where the game keeps its data files, and the small file operations shared by the
// catalogue, the update, the configuration version, the remote ad switches and the server
// settings.
//
// Two base folders: P, the private data directory (engine::Platform::persistentDataPath(),
// read at each call so a test's fresh data folder is followed), and R, the project's
// resource folder (working directory/Assets/Resources), written only when the app runs in
// the development editor (never on the desktop: PathHelper::IsEditor() is false unless a
// tool sets it).
//
// Section file names come from outside data (the catalogue's URLs). Every operation that
// turns one into a path checks it with engine::Files::IsSafeFileName first and throws
// std::invalid_argument for an unsafe name ("", ".", "..", anything outside
// [A-Za-z0-9._-]), so a catalogue entry can never reach another folder.
//
// FileHelper's writers create the missing folders and replace the file atomically
// (engine::Files::WriteAllAtomic); a failure goes to the engine's error log and is
// swallowed (the bool result tells the caller). Readers answer empty when there is no file.
// Main thread only (ResourceLoader is a scene component).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "framework/Singleton.h"

namespace Orvo {
struct ResponseGames;
}

class PathHelper {
 public:
  static constexpr const char* VERSION_FILENAME = "version";
  static constexpr const char* APP_IS_TEST_FILENAME = "app";
  static constexpr const char* GAME_FILENAME = "game";
  static constexpr const char* DATA_FILENAME = "data";
  static constexpr const char* SECTIONS_DIRECTORY_NAME = "sections";
  static constexpr const char* LEVELDATA_DIRECTORY_NAME = "leveldata";
  static constexpr const char* CACHE_FILE_EXTENSION = ".data";
  static constexpr const char* RES_FILE_EXTENSION = ".bytes";
  static constexpr const char* GAME_DATA_FILENAME = "game.data";

  // Whether the app runs inside the development editor (false on the desktop).
  static bool IsEditor() { return editorMode_; }
  static void SetEditorMode(bool on) { editorMode_ = on; }

  // Joins with '/' (the platform separator here).
  static std::string Combine(std::string_view a, std::string_view b);

  static std::string CACHE_ROOT_DIRECTORY();
  static std::string CACHE_GAME_DATA_DIRECTORY();
  static std::string VERSION_FILEPATH();
  static std::string APP_IS_TEST_FILEPATH();
  static std::string CACHE_GAME_DATA_FILEPATH();
  static std::string PB_CACHE_GAME_DATA_FILEPATH();
  static std::string CACHE_REMOTE_CONFIG_FILE();
  static std::string CACHE_LEVELDATA_ROOT();
  static std::string CACHE_DATA_FILEPATH();
  static std::string PB_CACHE_DATA_FILEPATH();
  static std::string RES_ROOT();
  static std::string RES_LEVELSDATA_ROOT();
  static std::string RES_GAME_FILEPATH();
  static std::string RES_GAME_FILENAME_WITHEXTENSION();
  static std::string PB_RES_GAME_FILEPATH();
  static std::string PB_RES_GAME_FILENAME_WITHEXTENSION();
  static std::string RES_DATA_FILEPATH_WITHEXTENSION();
  static std::string PB_RES_DATA_FILEPATH_WITHEXTENSION();
  // The resource name of the built-in server settings file.
  static std::string RES_SERVERDATA_FILEPATH() { return DATA_FILENAME; }

  // The text after the last '/', the whole text without one ("" for a text ending in '/').
  static std::string GetFileNameFromUrl(std::string_view url);
  // True when the URL's file name is safe to use in a path or resource name.
  static bool IsSafeUrlFileName(std::string_view url);
  // The URL's file name, checked (std::invalid_argument, logged, when unsafe).
  static std::string GetSafeFileNameFromUrl(std::string_view url);
  // "leveldata/" + file name: the resource name of the built-in section file.
  static std::string GetFileNameWithoutExtensionFromUrl(std::string_view url);
  static std::string GetResFileNameFromUrl(std::string_view url);
  static std::string GetCacheFileNameFromUrl(std::string_view url);
  static std::string GetResFullNameFromUrl(std::string_view url);
  static std::string GetCacheFullNameFromUrl(std::string_view url);
  // lower(gameType)/"{lower}_section_{id}" and its cache and resource paths.
  static std::string GetLevelFileName(std::string_view gameType, int sectionId);
  static std::string GetCacheLevelPathName(std::string_view gameType, int sectionId);
  static std::string GetResourceLevelPathName(std::string_view gameType, int sectionId);

  // Creates the cache folders (and, in the editor, the resource level folder).
  static void InitDirecory();
  // Eleven diagnostic lines, each ending with '\n'.
  static std::string ToReadable();

 private:
  static inline bool editorMode_ = false;
};

class FileHelper {
 public:
  static bool WriteAllText(const std::string& path, std::string_view text);
  static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);
  // The file's whole text; empty when there is no readable file.
  static std::optional<std::string> readAllText(const std::string& path);
  // Deletes the protocol-buffer caches of the server settings and the catalogue.
  static void DeleteAllCacheFiles();

  // The cached file parsed as T (JsonHelper::DeserializeObject); null when there is no
  // file or it does not parse (logged as "GetDataFromCaches Exception:").
  template <class T>
  static std::shared_ptr<T> GetJsonDataFromCaches(const std::string& path) {
    auto text = readAllText(path);
    if (!text) return nullptr;
    try {
      return JsonHelper::DeserializeObject<T>(*text);
    } catch (const std::exception& e) {
      engine::Log::Error("GetDataFromCaches Exception:" + path + "    " + e.what());
      return nullptr;
    }
  }
  // The built-in text resource parsed as T; null when there is none. Parse failures are
  // passed on.
  template <class T>
  static std::shared_ptr<T> GetJsonDataFromResource(const std::string& name) {
    auto text = engine::Resources::LoadText(name);
    if (!text) return nullptr;
    return JsonHelper::DeserializeObject<T>(*text);
  }
};

class ResourceLoader : public BaseMonoSingleton<ResourceLoader> {
 public:
  std::string DATA_EXTENSION = ".data";
  // P/"Data", set by the component's start-up hook.
  static inline std::string DATAFILE_ROOT;

  void Initialize() override;

  std::string getDataConfigFullName(const std::string& name) const;
  std::string getDataConfigFileName(const std::string& name) const { return name; }
  std::string getLevelConfigFullName(const std::string& name) const;
  std::string getLevelConfigFileName(const std::string& name) const;

  // The cached file's bytes, or empty (also for an empty or unsafe name).
  std::optional<std::vector<uint8_t>> LoadConfigFromChache(const std::string& name) const;
  // The built-in resource's bytes, or empty.
  std::optional<std::vector<uint8_t>> LoadConfigFromResource(const std::string& name) const;
  // The cached bytes when present and not empty, else the built-in bytes; empty (logged)
  // when neither exists; empty bytes (logged) when the chosen bytes are empty.
  std::optional<std::vector<uint8_t>> LoadConfig(const std::string& name) const;
};

// The names of the section files that ship as built-in resources (resource "sections":
// names joined by '|', empty entries ignored).
class InnerSectionFileList {
 public:
  static constexpr const char* FILE_NAME = "sections";
  static constexpr const char* RES_FULL_NAME = "sections.bytes";
  static std::string EDITRO_RES_FULL_NAME();

  std::set<std::string> resSectionList;
  bool isInitialized = false;

  // Reads the resource once per object; returns this object.
  InnerSectionFileList* Initialize();
  const std::set<std::string>& GetResSection() const { return resSectionList; }
  bool ExitsFile(std::string_view url) const;
  // Writes every section's file name followed by '|' (games and sections in order) to the
  // project's list file; nothing for a catalogue without games.
  void Save(const Orvo::ResponseGames& games) const;
};

// A development tool: deletes the data files made by updates (project and cache copies).
class LevelsCacheClear {
 public:
  static void ClearCaches();
};
