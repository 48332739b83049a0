// LauncherSettings: the launcher settings file (resource "Config/launcher", a JSON file):
//
//   {
//     "gameLauncherConfig": {"globalGameConfig": "Config/GlobalGameConfig", "useLog": false,
//                            "devMode": false, "isTest": false, "gameChannel": "Official",
//                            "httpTimeOut": 3, "maxDownloads": 3, "maxErrorDownloads": 3},
//     "launcher": {"key": "<1..56 ASCII bytes>", "iv": "<8 ASCII bytes>",
//                  "isUpgradeVersion": false, "fromVersion": "", "toVersion": ""},
//     "service": {"testBaseUrl": "https://...", "onlineBaseUrl": "https://..."}
//   }
//
// Members missing from the file keep the defaults below (release client: no test flag, no
// developer mode). "key" and "iv" are the section cipher's key and initialisation vector:
// they are checked for size here ("Invalid key size.", "Invalid IV size.") and never
// written to any log. The service addresses must be http or https URLs.
// Parse throws std::runtime_error naming the fault; Load logs it and answers empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct LauncherSettings {
  // gameLauncherConfig
  std::string globalGameConfig = "Config/GlobalGameConfig";
  bool useLog = false;
  bool devMode = false;
  bool isTest = false;
  std::string gameChannel = "Official";
  int httpTimeOut = 3;
  int maxDownloads = 3;
  int maxErrorDownloads = 3;
  // launcher
  std::string key;
  std::string iv;
  bool isUpgradeVersion = false;
  std::string fromVersion;
  std::string toVersion;
  // service
  std::string testBaseUrl;
  std::string onlineBaseUrl;

  static constexpr const char* kResourcePath = "Config/launcher";

  static LauncherSettings Parse(std::string_view text);
  // The settings resource; empty (logged) when missing or invalid.
  static std::optional<LauncherSettings> Load(std::string_view resourcePath = kResourcePath);
  // A settings file on disk (tools); empty (message in *error) when unreadable or invalid.
  static std::optional<LauncherSettings> LoadFile(const std::string& path, std::string* error);
};
