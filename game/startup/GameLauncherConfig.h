// The launcher settings: GameLauncherConfig (test or release client, log switch, developer
// mode, channel, HTTP time-out, parallel downloads, failures per download, the global game
// settings asset) and its holder component GameLauncherConfigCtl.
//
// Contract:
// - The settings come from the launcher settings file (LauncherSettings, resource
//   "Config/launcher"): its "gameLauncherConfig" section fills GameLauncherConfig and its
//   "launcher" section the launcher's cipher key and IV and upgrade fields. Anything the
//   file leaves out keeps the release defaults: no test client, no developer mode, HTTP
//   time-out 3 s, 3 parallel downloads, 3 failures per download, channel Official.
// - A missing or invalid file is logged (by the settings loader) and the defaults are used,
//   so a broken file yields a release client, never a test one.
// - GameLauncherConfigCtl becomes Instance() when it is created, marks its object to
//   survive scene loads and loads the settings from `settingsPath`.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/config/LauncherSettings.h"
#include "engine/scene/Registry.h"

enum class enGameChannel : int { AC = 0, Official = 1 };

struct GameLauncherConfig {
  std::string globalGameConfig = "Config/GlobalGameConfig";
  bool useLog = false;
  bool devMode = false;
  bool isTest = false;
  enGameChannel gameChannel = enGameChannel::Official;
  int httpTimeOut = 3;
  int maxDownloads = 3;
  int maxErrorDownloads = 3;

  // The "gameLauncherConfig" section of a settings file. An unknown channel name reads as
  // Official; non-positive counts and time-outs fall back to their defaults.
  static GameLauncherConfig FromSettings(const LauncherSettings& settings);
  static enGameChannel ParseChannel(std::string_view name);
};

class GameLauncherConfigCtl : public engine::Component {
 public:
  std::string settingsPath = LauncherSettings::kResourcePath;
  GameLauncherConfig gameLauncherConfig;
  // The whole settings file (defaults when it could not be read).
  LauncherSettings launcherSettings;
  bool loadedFromFile = false;

  static GameLauncherConfigCtl* Instance() { return instance_.get(); }
  // Reads the settings file again.
  void Load();

  static void Describe(engine::TypeBuilder<GameLauncherConfigCtl>& t) {
    t.Field("settingsPath", &GameLauncherConfigCtl::settingsPath);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<GameLauncherConfigCtl> instance_;
};
