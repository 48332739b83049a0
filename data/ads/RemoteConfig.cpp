/*
 * Keeps the ad settings record in one shared slot that is filled on first use from the cached file
 * or with defaults. Cached and fetched texts both go through FromJson, so they are accepted or
 * refused by the same rules. Replacing the record swaps the pointer, so a caller holding its own
 * shared_ptr copy keeps the old values.
 */
#include "data/ads/RemoteConfig.h"

#include "data/config/PathHelper.h"
#include "data/prefs/JsonHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

std::shared_ptr<RemoteConfig>& RemoteConfig::Slot() {
  static std::shared_ptr<RemoteConfig> instance;
  return instance;
}

const std::shared_ptr<RemoteConfig>& RemoteConfig::Instance() {
  if (!Slot()) {
    // Without a data directory there is no stored file to read: the defaults answer, and the
    // file is read once the platform is up.
    if (!engine::Platform::initialized()) {
      // Kept out of the slot on purpose: the slot stays empty, so a later call tries init() again
      // once the platform is up.
      static const std::shared_ptr<RemoteConfig> defaults = std::make_shared<RemoteConfig>();
      return defaults;
    }
    init();
  }
  return Slot();
}

void RemoteConfig::Instance(std::shared_ptr<RemoteConfig> record) { Slot() = std::move(record); }

std::shared_ptr<RemoteConfig> RemoteConfig::FromJson(std::string_view text, std::string* error) {
  try {
    const OJson j = OJson::parse(text);
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    auto record = std::make_shared<RemoteConfig>();
    // A failure midway throws, and the partly filled record is dropped with it, so callers never
    // see a mix of read and default members.
    json_io::FromJson(j, *record);
    return record;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

void RemoteConfig::init() {
  const std::string path = PathHelper::CACHE_REMOTE_CONFIG_FILE();
  std::shared_ptr<RemoteConfig> record;
  if (engine::Files::Exists(path)) {
    // This text is logged when readAllText yields nothing, since FromJson then never runs to set a
    // reason.
    std::string error = "the file cannot be read";
    if (auto text = FileHelper::readAllText(path)) record = FromJson(*text, &error);
    if (!record) engine::Log::Error("RemoteConfig: " + path + " does not read (" + error + "); the defaults are used");
  }
  // The slot is never left null here, which stops Instance() from reading the file again.
  Slot() = record ? record : std::make_shared<RemoteConfig>();
}

bool RemoteConfig::UseFetched(const std::string& text) {
  std::string error;
  auto record = FromJson(text, &error);
  if (!record) {
    engine::Log::Error("RemoteConfig: the fetched ad switches do not read (" + error + "); kept as they were");
    return false;
  }
  // The record takes effect before the write, so a failed write still returns true and affects
  // only later runs.
  Slot() = std::move(record);
  if (FileHelper::WriteAllText(PathHelper::CACHE_REMOTE_CONFIG_FILE(), text))
    engine::Log::Error("云端配置数据更新成功");
  else
    engine::Log::Error("RemoteConfig: the fetched ad switches are in force but could not be written to " +
                       PathHelper::CACHE_REMOTE_CONFIG_FILE());
  return true;
}
