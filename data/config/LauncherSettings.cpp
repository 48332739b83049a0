/*
 * Reads the launcher settings from JSON into a LauncherSettings and refuses a file whose cipher
 * key, initialisation vector or service addresses do not pass the checks. Parse does all the work:
 * Section picks each of three groups, Read copies single members over the defaults, and the checks
 * run last on the finished values. Load and LoadFile differ in where the text comes from and in
 * how they report a failure: one logs it, the other fills the caller's message.
 */
#include "data/config/LauncherSettings.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "data/config/SectionCipher.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Files.h"
#include "engine/scene/Resources.h"

namespace {

using nlohmann::json;

// Leaves out untouched when the member is absent or null, which is how the struct's defaults
// survive. A value that cannot be converted throws with its full name, such as "launcher.key". A
// fraction read into an int is cut, not refused: 3.7 becomes 3.
template <class T>
void Read(const json& section, const char* name, T& out, const char* sectionName) {
  auto it = section.find(name);
  if (it == section.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const std::exception&) {
    throw std::runtime_error(std::string("launcher settings: ") + sectionName + "." + name + " has the wrong type");
  }
}

const json& Section(const json& root, const char* name) {
  // An absent section yields this shared empty object, so each Read on it finds nothing and keeps
  // the default. Being static, it outlives the returned reference; otherwise the reference points
  // into root, which must stay alive.
  static const json empty = json::object();
  auto it = root.find(name);
  if (it == root.end()) return empty;
  if (!it->is_object()) throw std::runtime_error(std::string("launcher settings: ") + name + " is not an object");
  return *it;
}

}  // namespace

LauncherSettings LauncherSettings::Parse(std::string_view text) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("launcher settings: not JSON: ") + e.what());
  }
  if (!root.is_object()) throw std::runtime_error("launcher settings: the file is not an object");
  LauncherSettings s;
  const json& config = Section(root, "gameLauncherConfig");
  Read(config, "globalGameConfig", s.globalGameConfig, "gameLauncherConfig");
  Read(config, "useLog", s.useLog, "gameLauncherConfig");
  Read(config, "devMode", s.devMode, "gameLauncherConfig");
  Read(config, "isTest", s.isTest, "gameLauncherConfig");
  Read(config, "gameChannel", s.gameChannel, "gameLauncherConfig");
  Read(config, "httpTimeOut", s.httpTimeOut, "gameLauncherConfig");
  Read(config, "maxDownloads", s.maxDownloads, "gameLauncherConfig");
  Read(config, "maxErrorDownloads", s.maxErrorDownloads, "gameLauncherConfig");
  const json& launcher = Section(root, "launcher");
  Read(launcher, "key", s.key, "launcher");
  Read(launcher, "iv", s.iv, "launcher");
  Read(launcher, "isUpgradeVersion", s.isUpgradeVersion, "launcher");
  Read(launcher, "fromVersion", s.fromVersion, "launcher");
  Read(launcher, "toVersion", s.toVersion, "launcher");
  const json& service = Section(root, "service");
  Read(service, "testBaseUrl", s.testBaseUrl, "service");
  Read(service, "onlineBaseUrl", s.onlineBaseUrl, "service");

  // key and iv have no usable default, so a file without a "launcher" section fails here although
  // every other member is optional. size() counts bytes, not characters.
  if (s.key.empty() || s.key.size() > SectionCipher::kMaxKeySize) throw std::runtime_error("Invalid key size.");
  if (s.iv.size() != SectionCipher::kBlockSize) throw std::runtime_error("Invalid IV size.");
  // An empty address is allowed, since that is the default for a service that is not configured.
  for (const std::string* url : {&s.testBaseUrl, &s.onlineBaseUrl})
    if (!url->empty() && !engine::Http::IsSupportedUrl(*url))
      throw std::runtime_error("launcher settings: a service address is not an http or https URL: " + *url);
  return s;
}

std::optional<LauncherSettings> LauncherSettings::Load(std::string_view resourcePath) {
  auto text = engine::Resources::LoadText(resourcePath);
  if (!text) {
    engine::Log::Error("launcher settings not found: " + std::string(resourcePath));
    return std::nullopt;
  }
  try {
    return Parse(*text);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(e.what()) + " (" + std::string(resourcePath) + ")");
    return std::nullopt;
  }
}

// error may be null when the caller wants no message. It is written only on failure, so after a
// success it still holds its earlier content.
std::optional<LauncherSettings> LauncherSettings::LoadFile(const std::string& path, std::string* error) {
  auto text = engine::Files::ReadAllText(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  try {
    return Parse(*text);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}
