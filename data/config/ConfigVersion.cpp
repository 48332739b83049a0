/*
 * Reads, compares and writes a pair of version numbers kept as one short text. Loading goes from
 * bytes to text to two integers, and Save writes the same form, so a saved record parses back to
 * an equal one. Malformed text raises an exception in the parser, which the two methods that read
 * through ResourceLoader catch and log. Initialize compares the cached copy with the built-in one,
 * behind a flag that turns later calls into no-ops.
 */
#include "data/config/ConfigVersion.h"

#include <filesystem>
#include <stdexcept>

#include "data/config/PathHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "framework/LogUtil.h"

namespace {

int ParseInt(const std::string& s) {
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(s, &used, 10);
  } catch (const std::exception&) {
    // Overflow arrives here as well, so callers see one exception type for each kind of bad
    // number.
    throw std::invalid_argument("not a version number: \"" + s + "\"");
  }
  // stoi stops at the first character it can't use: "12abc" gives 12 with used at 2 of 5, and is
  // refused here. Leading spaces and a sign still pass.
  if (used != s.size()) throw std::invalid_argument("not a version number: \"" + s + "\"");
  return v;
}

}  // namespace

std::string ConfigVersion::EditorResFullname() {
  return PathHelper::Combine(PathHelper::RES_ROOT(), std::string(FileName) + ResFileExtension);
}

std::string ConfigVersion::CacheFullname() {
  return PathHelper::Combine(PathHelper::CACHE_GAME_DATA_DIRECTORY(), std::string(FileName) + CacheFileExtension);
}

std::shared_ptr<ConfigVersion> ConfigVersion::GetConfigVersion() {
  try {
    auto* loader = ResourceLoader::Instance();
    std::optional<std::vector<uint8_t>> bytes;
    if (loader) bytes = loader->LoadConfig(FileName);
    if (!bytes || bytes->empty()) return std::make_shared<ConfigVersion>();
    return BytesToConfigVersion(&*bytes);
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("ConfigVersion.GetConfigVersion:") + e.what());
    return nullptr;
  }
}

std::shared_ptr<ConfigVersion> ConfigVersion::StringToConfigVersion(std::string_view text) {
  if (text.empty()) return nullptr;
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes text.size() so that the last entry is handled like the others. For "3||5|"
  // the loop keeps "3", skips the empty entry at 2, keeps "5", skips the empty tail at 5 and ends
  // with start at 6.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) bar = text.size();
    if (bar > start) parts.emplace_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  // Only the first two entries are read; in "3|5|9" the 9 is ignored.
  if (parts.size() < 2) throw std::invalid_argument("a configuration version needs two numbers: \"" + std::string(text) + "\"");
  auto out = std::make_shared<ConfigVersion>();
  out->GameConfigVersion = ParseInt(parts[0]);
  out->ServerConfigVersion = ParseInt(parts[1]);
  return out;
}

std::shared_ptr<ConfigVersion> ConfigVersion::BytesToConfigVersion(const std::vector<uint8_t>* bytes) {
  if (!bytes || bytes->empty()) return nullptr;
  return StringToConfigVersion(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void ConfigVersion::Save() const {
  const std::string path = PathHelper::IsEditor() ? EditorResFullname() : CacheFullname();
  const auto parent = std::filesystem::path(path).parent_path();
  // The write is not attempted when the directory can't be created; either failure ends in the
  // same exception.
  if (!engine::Files::CreateDirectories(parent) || !engine::Files::WriteAllAtomic(path, ToString()))
    throw std::runtime_error("cannot write the configuration version to " + path);
}

std::string ConfigVersion::ToString() const {
  return std::to_string(GameConfigVersion) + "|" + std::to_string(ServerConfigVersion);
}

bool ConfigVersion::Equals(const ConfigVersion* other) const {
  // A null argument is unequal even to a record of two zeros.
  return other && other->GameConfigVersion == GameConfigVersion && other->ServerConfigVersion == ServerConfigVersion;
}

void ConfigVersion::Initialize() {
  if (_isInitialized) return;
  // Set before the work, so a call that finds no loader or an unreadable text is not repeated
  // later in the run.
  _isInitialized = true;
  auto* loader = ResourceLoader::Instance();
  if (!loader) return;
  auto cached = loader->LoadConfigFromChache(FileName);
  auto builtIn = loader->LoadConfigFromResource(FileName);
  if (!cached || cached->empty()) return;
  std::shared_ptr<ConfigVersion> cachedVersion, resVersion;
  try {
    cachedVersion = BytesToConfigVersion(&*cached);
    if (builtIn) resVersion = BytesToConfigVersion(&*builtIn);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("ConfigVersion.Initialize:") + e.what());
    return;
  }
  if (!cachedVersion || !resVersion) return;
  // One newer number is enough: built-in 5|2 against cached 4|9 deletes the cached file, although
  // its second number is higher. Equal pairs keep it.
  if (resVersion->GameConfigVersion > cachedVersion->GameConfigVersion ||
      resVersion->ServerConfigVersion > cachedVersion->ServerConfigVersion) {
    engine::Log::Error("删除本地版本文件");
    if (!engine::Files::Delete(loader->getDataConfigFullName(FileName)))
      engine::Log::Error("cannot delete " + loader->getDataConfigFullName(FileName));
  }
}
