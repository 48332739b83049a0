// The start-up chain: FirstScene (the first scene's starter), Orvo::GameLauncher (the staged
// start routine, the data-ready callbacks, the hand-over to "Home" and the back-key watch)
// and HomeController (the "Home" scene's marker component).
//
// Contract:
// - FirstScene: when created sets the target frame rate to 30; when it starts, initialises
//   OrvoSceneManager (which creates the event bus), loads "Loading" asynchronously with its
//   activation held, reads the progress once and allows activation at once at 0.9 or more,
//   else one frame later.
// - GameLauncher (component singleton kept across scene loads) runs, when it starts, one
//   routine of five stages showing progress 5, 10, 20, 25, 30 on the launcher view (0.2 s
//   each): it takes the settings (GameLauncherConfigCtl), shows the launcher view, switches
//   multi-touch off, sets ClientVersion::IsTestClient, waits for the fill world
//   configuration; creates the UI manager, view stack and event bus (each only when missing),
//   the ad front end and the promotion client; initialises the HTTP client, error reporter,
//   download queue and language tables; pre-loads the home view; starts the update step
//   (and, in a test client, the debug panel when one is configured).
//   onStart (from the update step): progress 50, the global game settings, the catalogue
//   (cipher key and IV from the settings file), progress 60, the server settings.
//   onInitDataConfig: stops with an error log when both catalogues or the server settings
//   are missing; else progress 70, the save records, the upgrade migration (when set), the
//   auto-dialog queue (new features, unlocked game, new-player reward, play time, daily
//   unlock), the daily challenge, new-player rewards, notifications, then progress 100 whose
//   end loads "Home" and pushes the home context (the launcher view hides); the lock state,
//   mission timers, promotion load and ad loads run without waiting for the bar.
// - The upgrade migration (from "1.3.0" or "1.3.1") swaps the stored NUMBERLINK and SUDOKU
//   progress once per installation: it records that it ran under
//   "KIVORA_UPGRADE_MIGRATION_" + from version and does nothing when that is recorded.
// - The back key opens one quit dialog at a time ("退出游戏"); its confirm quits the app.
// - A failure inside an initialiser that throws is logged and the chain goes on.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ResponseGames.h"
#include "data/config/ServerData.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "framework/Singleton.h"
#include "game/startup/GameLauncherConfig.h"

class FirstScene : public engine::Component {
 public:
  static constexpr const char* kLoadingScene = "Loading";
  // The load's progress when the starter read it, and whether it waited a frame.
  float readProgress = -1;
  bool waitedFrame = false;

  static void Describe(engine::TypeBuilder<FirstScene>&) {}

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine LoadRoutine();
};

class HomeController : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<HomeController>&) {}
};

namespace Orvo {

class GameLauncher : public BaseMonoSingleton<GameLauncher> {
 public:
  static constexpr const char* kUpgradeKeyPrefix = "KIVORA_UPGRADE_MIGRATION_";
  static const std::vector<engine::Color>& s_FillColors();

  std::string iv;
  std::string key;
  std::string debugViewTemplate;
  bool isUpgradeVersion = false;
  std::string fromVersion;
  std::string toVersion;
  GameLauncherConfig clientConfig;
  bool isExit = false;

  // The scene the chain opens at its end instead of "Home" (empty or "Home": the home screen
  // as usual), what runs right before that scene loads and once it is active, and what is
  // told when it cannot load (the engine's error). Set by the app's --scene before the
  // chain starts.
  static inline std::string startScene;
  static inline std::function<void()> beforeStartScene;
  static inline std::function<void()> startSceneOpened;
  static inline std::function<void(const std::string& error)> startSceneFailed;

  // The stage the start routine reached (0..4; 5 once it ended) and the last progress shown.
  int stage() const { return stage_; }
  bool started() const { return started_; }
  bool homeHandedOver() const { return handedOver_; }

  void onStart(ResponseGamesPtr resGames, ResponseGamesPtr cacheGames);
  void onInitDataConfig(ResponseGamesPtr resGames, ResponseGamesPtr cacheGames, std::shared_ptr<ServerData> serverData);
  void onAfterApplicationUpgrage(const std::string& fromVersion, const std::string& toVersion);
  void onBeforeApplicationUpgrade(const std::string& from, const std::string& to);
  void updateRemoteConfig();
  // Whether the migration from that version already ran on this installation.
  static bool UpgradeMigrated(const std::string& fromVersion);

  static void Describe(engine::TypeBuilder<GameLauncher>& t);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartRoutine();
  void OnHomeLoaded();
  engine::Routine OpenStartScene();
  void ShowQuitDialog();
  static void Progress(const char* label, float percent, std::function<void()> action = nullptr);
  int stage_ = 0;
  bool started_ = false;
  bool handedOver_ = false;
  bool configReady_ = false;
};

}  // namespace Orvo

// Registers FirstScene, HomeController, GameLauncherConfigCtl, GameLauncher and
// KeepAcrossScenes with the component registry. Idempotent.
void RegisterFrameworkStartupComponents();
