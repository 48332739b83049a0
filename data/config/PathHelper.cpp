/*
 * Builds the paths of cached and bundled game data, and reads, writes and clears the files behind
 * them. Cache paths hang off the persistent data folder and resource paths off Assets/Resources
 * under the working directory; nearly all are joined by Combine. ResourceLoader looks in the cache
 * before the bundled resources, while InnerSectionFileList keeps the names of the bundled section
 * files in a '|' separated text. Initialize has to run on both before their lookups are of use.
 */
#include "data/config/PathHelper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "data/config/ResponseGames.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtil.h"

namespace {

std::string P() { return engine::Platform::persistentDataPath(); }

// Depends on the process's working directory at the time of the call. The error_code overload
// reports a failed lookup without throwing, and the path then becomes "./Assets/Resources".
std::string R() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return PathHelper::Combine(PathHelper::Combine(ec ? std::string(".") : cwd.string(), "Assets"), "Resources");
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // plain char can hold for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Shared by both FileHelper writers. error must not be null, and is set only when the result is
// false.
bool WriteFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  // A bare file name has an empty parent, and then there is no folder to create.
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty() && !engine::Files::CreateDirectories(parent)) {
    *error = "cannot create the folder " + parent.string();
    return false;
  }
  if (!engine::Files::WriteAllAtomic(path, bytes)) {
    *error = "the file could not be written";
    return false;
  }
  return true;
}

}  // namespace

// Looks only at the end of a: "x" and "x/" with "y" both give "x/y", but a slash at the start of b
// is kept, so "x" with "/y" gives "x//y". An empty b leaves a trailing slash, while an empty a
// returns b alone.
std::string PathHelper::Combine(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

// These are functions, not constants, because the root is asked for on each call. The "pb_"
// variants sit in the same folder as their plain counterparts and differ only by that prefix.
std::string PathHelper::CACHE_ROOT_DIRECTORY() { return P(); }
std::string PathHelper::CACHE_GAME_DATA_DIRECTORY() { return Combine(P(), "Data"); }
std::string PathHelper::VERSION_FILEPATH() { return Combine(P(), VERSION_FILENAME); }
std::string PathHelper::APP_IS_TEST_FILEPATH() { return Combine(P(), APP_IS_TEST_FILENAME); }
std::string PathHelper::CACHE_GAME_DATA_FILEPATH() { return Combine(CACHE_GAME_DATA_DIRECTORY(), GAME_DATA_FILENAME); }
std::string PathHelper::PB_CACHE_GAME_DATA_FILEPATH() {
  return Combine(CACHE_GAME_DATA_DIRECTORY(), std::string("pb_") + GAME_DATA_FILENAME);
}
// Uses the folder "data", not the "Data" of the other cache files; on a case-sensitive file system
// these are two folders, and InitDirecory creates only the second.
std::string PathHelper::CACHE_REMOTE_CONFIG_FILE() { return Combine(Combine(P(), "data"), "remote.data"); }
std::string PathHelper::CACHE_LEVELDATA_ROOT() { return Combine(CACHE_GAME_DATA_DIRECTORY(), LEVELDATA_DIRECTORY_NAME); }
std::string PathHelper::CACHE_DATA_FILEPATH() {
  return Combine(CACHE_GAME_DATA_DIRECTORY(), std::string(DATA_FILENAME) + CACHE_FILE_EXTENSION);
}
std::string PathHelper::PB_CACHE_DATA_FILEPATH() {
  return Combine(CACHE_GAME_DATA_DIRECTORY(), std::string("pb_") + DATA_FILENAME + CACHE_FILE_EXTENSION);
}
std::string PathHelper::RES_ROOT() { return R(); }
std::string PathHelper::RES_LEVELSDATA_ROOT() { return Combine(R(), LEVELDATA_DIRECTORY_NAME); }
std::string PathHelper::RES_GAME_FILEPATH() { return Combine(R(), GAME_FILENAME); }
std::string PathHelper::RES_GAME_FILENAME_WITHEXTENSION() { return Combine(R(), std::string(GAME_FILENAME) + RES_FILE_EXTENSION); }
std::string PathHelper::PB_RES_GAME_FILEPATH() { return Combine(R(), std::string("pb_") + GAME_FILENAME); }
std::string PathHelper::PB_RES_GAME_FILENAME_WITHEXTENSION() {
  return Combine(R(), std::string("pb_") + GAME_FILENAME + RES_FILE_EXTENSION);
}
std::string PathHelper::RES_DATA_FILEPATH_WITHEXTENSION() { return Combine(R(), std::string(DATA_FILENAME) + RES_FILE_EXTENSION); }
std::string PathHelper::PB_RES_DATA_FILEPATH_WITHEXTENSION() {
  return Combine(R(), std::string("pb_") + DATA_FILENAME + RES_FILE_EXTENSION);
}

// Takes what follows the last slash: "a/b/fill_3" gives "fill_3". Without a slash the whole text
// is returned, and a trailing slash gives an empty name. A query part is not cut off:
// "a/fill_3?x=1" gives "fill_3?x=1".
std::string PathHelper::GetFileNameFromUrl(std::string_view url) {
  auto slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

bool PathHelper::IsSafeUrlFileName(std::string_view url) { return engine::Files::IsSafeFileName(GetFileNameFromUrl(url)); }

// The URL-based path builders below go through here, so each of them can throw
// std::invalid_argument. Callers that would rather ask first can use IsSafeUrlFileName.
std::string PathHelper::GetSafeFileNameFromUrl(std::string_view url) {
  std::string name = GetFileNameFromUrl(url);
  if (!engine::Files::IsSafeFileName(name)) {
    LogUtil::LogError(GameUtil::Format("从url[{0}]中获取文件名异常", std::string(url)));
    throw std::invalid_argument("unsafe file name in url: " + std::string(url));
  }
  return name;
}

// The result is relative to the level data folder's parent. No extension is added, but one already
// in the URL's name is not removed either.
std::string PathHelper::GetFileNameWithoutExtensionFromUrl(std::string_view url) {
  return Combine(LEVELDATA_DIRECTORY_NAME, GetSafeFileNameFromUrl(url));
}
std::string PathHelper::GetResFileNameFromUrl(std::string_view url) { return GetSafeFileNameFromUrl(url) + RES_FILE_EXTENSION; }
std::string PathHelper::GetCacheFileNameFromUrl(std::string_view url) { return GetSafeFileNameFromUrl(url) + CACHE_FILE_EXTENSION; }
std::string PathHelper::GetResFullNameFromUrl(std::string_view url) { return Combine(RES_LEVELSDATA_ROOT(), GetResFileNameFromUrl(url)); }
std::string PathHelper::GetCacheFullNameFromUrl(std::string_view url) {
  return Combine(CACHE_LEVELDATA_ROOT(), GetCacheFileNameFromUrl(url));
}

// The kind is lower-cased for both folder and file: "FILL" with section 3 gives
// "fill/fill_section_3". The cache variant below adds an extension to this, the resource variant
// does not.
std::string PathHelper::GetLevelFileName(std::string_view gameType, int sectionId) {
  const std::string lower = Lower(gameType);
  return Combine(lower, GameUtil::Format("{0}_section_{1}", lower, sectionId));
}
std::string PathHelper::GetCacheLevelPathName(std::string_view gameType, int sectionId) {
  return Combine(CACHE_LEVELDATA_ROOT(), GetLevelFileName(gameType, sectionId) + CACHE_FILE_EXTENSION);
}
std::string PathHelper::GetResourceLevelPathName(std::string_view gameType, int sectionId) {
  return Combine(RES_LEVELSDATA_ROOT(), GetLevelFileName(gameType, sectionId));
}

// Goes from parent to child folder. The results are not looked at, so a failure shows up only when
// a file is later written or read. The resource folder is created in the editor alone.
void PathHelper::InitDirecory() {
  engine::Files::CreateDirectories(CACHE_ROOT_DIRECTORY());
  engine::Files::CreateDirectories(CACHE_GAME_DATA_DIRECTORY());
  engine::Files::CreateDirectories(CACHE_LEVELDATA_ROOT());
  if (IsEditor()) engine::Files::CreateDirectories(RES_LEVELSDATA_ROOT());
}

std::string PathHelper::ToReadable() {
  std::string s;
  // Each format holds one {0} for the value, and the helper ends every entry with a newline.
  auto line = [&s](const char* format, const std::string& value) { s += GameUtil::Format(format, value) + "\n"; };
  line("VERSION_FILENAME(版本号文件名):{0}", VERSION_FILENAME);
  line("GAME_FILENAME(game配置文件名):{0}", GAME_FILENAME);
  line("SECTIONS_FILENAME(sectins目录名):{0}", SECTIONS_DIRECTORY_NAME);
  line("LEVELDATA_DIRECTORY_NAME(leveldata目录名):{0}", LEVELDATA_DIRECTORY_NAME);
  line("FILE_EXTENSION(文件后缀名):{0}", CACHE_FILE_EXTENSION);
  line("GAME_DATA_FILENAME(game 文件名):{0}", GAME_DATA_FILENAME);
  line("CACHE_ROOT_DIRECTORY(持久化数据跟目录):{0}", CACHE_ROOT_DIRECTORY());
  line("CACHE_GAME_DATA_DIRECTORY(持久化数据目录):{0}", CACHE_GAME_DATA_DIRECTORY());
  line("CACHE_GAME_DATA_FILEPATH(持久化数据game.data文件路径):{0}", CACHE_GAME_DATA_FILEPATH());
  line("CACHE_LEVELS_PATH(持久化leveldata目录):{0}", CACHE_LEVELDATA_ROOT());
  line("RES_GAME_FILEPATH(resource中game文件目录):{0}", RES_GAME_FILEPATH());
  return s;
}

// ---- FileHelper ----

bool FileHelper::WriteAllText(const std::string& path, std::string_view text) {
  std::string error;
  // The span views the text's own bytes without a copy, so nothing is converted and no terminating
  // zero is written.
  if (WriteFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &error))
    return true;
  engine::Log::Error("FileWrite:" + error + "    " + path + "   " + std::string(text));
  return false;
}

bool FileHelper::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (WriteFile(path, bytes, &error)) return true;
  // Logs the byte count instead of the content, which need not be printable.
  engine::Log::Error("WriteAllBytes:" + error + "    " + path + "   " + std::to_string(bytes.size()) + " bytes");
  return false;
}

std::optional<std::string> FileHelper::readAllText(const std::string& path) { return engine::Files::ReadAllText(path); }

void FileHelper::DeleteAllCacheFiles() {
  // Removes just the two "pb_" files. The files without that prefix and the level data folder
  // stay; LevelsCacheClear removes the whole tree.
  for (const auto& path : {PathHelper::PB_CACHE_DATA_FILEPATH(), PathHelper::PB_CACHE_GAME_DATA_FILEPATH()})
    if (engine::Files::Exists(path)) engine::Files::Delete(path);
}

// ---- ResourceLoader ----

void ResourceLoader::Initialize() { DATAFILE_ROOT = PathHelper::CACHE_GAME_DATA_DIRECTORY(); }

// DATAFILE_ROOT gets its value in Initialize, so that call must come before any of these path
// getters.
std::string ResourceLoader::getDataConfigFullName(const std::string& name) const {
  return PathHelper::Combine(DATAFILE_ROOT, name + DATA_EXTENSION);
}

std::string ResourceLoader::getLevelConfigFullName(const std::string& name) const {
  return PathHelper::Combine(PathHelper::Combine(DATAFILE_ROOT, PathHelper::LEVELDATA_DIRECTORY_NAME), name + DATA_EXTENSION);
}

// Same folder as getLevelConfigFullName, but the name is used as given, without DATA_EXTENSION.
std::string ResourceLoader::getLevelConfigFileName(const std::string& name) const {
  return PathHelper::Combine(PathHelper::Combine(DATAFILE_ROOT, PathHelper::LEVELDATA_DIRECTORY_NAME), name);
}

// An empty or refused name and a missing file all answer nullopt, which LoadConfig takes as the
// cue to try the bundled resources.
std::optional<std::vector<uint8_t>> ResourceLoader::LoadConfigFromChache(const std::string& name) const {
  if (name.empty() || !engine::Files::IsSafeFileName(name)) return std::nullopt;
  const std::string path = getDataConfigFullName(name);
  if (!engine::Files::Exists(path)) return std::nullopt;
  return engine::Files::ReadAllBytes(path);
}

std::optional<std::vector<uint8_t>> ResourceLoader::LoadConfigFromResource(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  return engine::Resources::LoadBytes(name);
}

// An empty cache file counts as no data, so the resource is tried for it too.
std::optional<std::vector<uint8_t>> ResourceLoader::LoadConfig(const std::string& name) const {
  auto bytes = LoadConfigFromChache(name);
  if (!bytes || bytes->empty()) {
    auto res = LoadConfigFromResource(name);
    // The resource result replaces the cache result unless the cache gave an empty vector and the
    // resource gave nothing; then the empty vector stays. After a failure the caller can therefore
    // see either nullopt or an empty vector and should test for both.
    if (res || !bytes) bytes = std::move(res);
  }
  if (!bytes || bytes->empty()) engine::Log::Error("ResourceLoader.LoadConfig failured:" + name);
  return bytes;
}

// ---- InnerSectionFileList ----

std::string InnerSectionFileList::EDITRO_RES_FULL_NAME() { return PathHelper::Combine(R(), RES_FULL_NAME); }

// Returns itself so that calls can be chained. Later calls do nothing, as the flag guards the
// load.
InnerSectionFileList* InnerSectionFileList::Initialize() {
  if (isInitialized) return this;
  if (auto text = engine::Resources::LoadText(FILE_NAME)) {
    size_t start = 0;
    // For "a|b|" start takes the values 0, 2 and 4; the last piece is empty and is skipped, then
    // start becomes 5 and the loop ends. The <= lets the text after the final bar be handled like
    // any other piece.
    while (start <= text->size()) {
      size_t bar = text->find('|', start);
      if (bar == std::string::npos) bar = text->size();
      std::string name = text->substr(start, bar - start);
      if (!name.empty()) resSectionList.insert(std::move(name));
      start = bar + 1;
    }
  }
  // Set even when the resource was not found, so the load is not tried again and the list gains no
  // names.
  isInitialized = true;
  return this;
}

// Compares only the last part of the URL, so two URLs with different folders but the same file
// name count as the same file.
bool InnerSectionFileList::ExitsFile(std::string_view url) const {
  return resSectionList.count(PathHelper::GetFileNameFromUrl(url)) > 0;
}

// Writes the format that Initialize reads, with a '|' after each name. An empty game list returns
// early and leaves the existing file as it was. The names already loaded in memory are not
// updated.
void InnerSectionFileList::Save(const Orvo::ResponseGames& games) const {
  if (games.games.empty()) return;
  std::string text;
  for (const auto& game : games.games) {
    if (!game) continue;
    for (const auto& section : game->Sections)
      if (section) text += PathHelper::GetFileNameFromUrl(section->Url) + "|";
  }
  FileHelper::WriteAllText(EDITRO_RES_FULL_NAME(), text);
}

// ---- LevelsCacheClear ----

void LevelsCacheClear::ClearCaches() {
  const std::string files[] = {PathHelper::RES_GAME_FILENAME_WITHEXTENSION(),
                               PathHelper::RES_DATA_FILEPATH_WITHEXTENSION(),
                               PathHelper::PB_RES_GAME_FILENAME_WITHEXTENSION(),
                               PathHelper::PB_RES_DATA_FILEPATH_WITHEXTENSION(),
                               PathHelper::Combine(R(), "configversion.bytes"),
                               InnerSectionFileList::EDITRO_RES_FULL_NAME()};
  for (const auto& f : files) {
    // The try is inside the loop so that an exception from one file does not keep the rest from
    // being deleted.
    try {
      engine::Files::Delete(f);
    } catch (...) {
    }
  }
  // The cached level data lies below the game data folder and goes with that tree. Neither folder
  // is created again here; InitDirecory does that.
  for (const auto& dir : {PathHelper::RES_LEVELSDATA_ROOT(), PathHelper::CACHE_GAME_DATA_DIRECTORY()})
    if (engine::Files::Exists(dir)) engine::Files::DeleteTree(dir);
  LogUtil::Log("清除缓存数据成功!!");
}
