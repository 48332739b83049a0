// The game's scene manager: follows the engine's scene changes, announces every scene load
// on the UI event bus, and offers the two scene loads the game uses.
//
// Contract:
// - A component singleton kept across scene loads. Initialize() (also run as the
//   singleton's creation hook; a second call does nothing) adds handlers to the engine's
//   scene-loaded, active-scene-changed and scene-unloaded notifications and a handler of
//   UI_OnLoad_GameScene to the event bus.
// - After every scene load, UI_OnLoad_GameScene is dispatched with isGameScene = whether the
//   loaded scene is a game scene; on that event with isGameScene set, every active event
//   system after the first found has its object deactivated and every enabled audio
//   listener after the first found is disabled.
// - activeSceneName follows the engine's active scene. Entering or leaving a game scene
//   while a game is selected (CurrentGameType, installed from game/ to answer
//   LevelManager::gameType, is not UNKNOW) logs "OnEnterGameScene:" /
//   "OnLeaveGameScene:" + scene name + two spaces + the game type's name (LogUtil::LogError).
// - IsGame(name): not empty and none of "Home", "GameLauncher", "Loading".
// - LoadSceneAsync(name, showLoading, callback): on the manager's object, one frame later,
//   pushes the scene-loading context, starts the engine's asynchronous single-mode load
//   without waiting for it, pops SceneLoadingView with resume and calls the callback, so the
//   callback runs before the new scene is active. showLoading has no effect. A name the
//   engine cannot load is logged and gets no callback.
// - DelayLoadToHome(seconds, showHomeView, callback): waits `seconds` of game time (at least
//   one frame), loads "Home" asynchronously and waits until it is active, pushes the home
//   context when showHomeView, then calls the callback. A load that fails is logged and
//   ends the routine without the push or the callback.
// - LoadScene(name, callback): loads at once; the callback runs only when the load happened.
// - The contexts pushed by the loads come from the two makers below, installed by the shell
//   at start-up (this layer cannot name the shell's types). Without a maker the push is
//   skipped with a logged error.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/time/Routine.h"
#include "framework/Singleton.h"
#include "framework/core/GameType.h"
#include "framework/ui/BaseContext.h"

class OUIEvent;

class OrvoSceneManager : public BaseMonoSingleton<OrvoSceneManager> {
 public:
  static inline std::string activeSceneName;

  static inline std::function<Orvo::ContextPtr()> SceneLoadingContextMaker;
  static inline std::function<Orvo::ContextPtr()> HomeContextMaker;
  // The game being played (LevelManager::gameType); installed from game/.
  static inline std::function<GameType()> CurrentGameType;

  void Initialize() override;

  static bool IsGame() { return IsGame(activeSceneName); }
  static bool IsGame(std::string_view sceneName);
  static bool IsHome() { return IsHome(activeSceneName); }
  static bool IsHome(std::string_view sceneName) { return sceneName == "Home"; }
  static bool IsLauncher() { return IsLauncher(activeSceneName); }
  static bool IsLauncher(std::string_view sceneName) { return sceneName == "GameLauncher"; }
  static bool IsLoading() { return IsLoading(activeSceneName); }
  static bool IsLoading(std::string_view sceneName) { return sceneName == "Loading"; }

  static void LoadScene(const std::string& sceneName, std::function<void()> callback = nullptr);
  static void LoadSceneAsync(const std::string& sceneName, bool showLoading = true,
                             std::function<void()> callback = nullptr);
  static void DelayLoadToHome(float time, bool showHomeView = false, std::function<void()> callback = nullptr);

 protected:
  void OnDestroy() override;

 private:
  static void OnUILoadGameScene(OUIEvent& e);
  static engine::Routine LoadGameSceneRoutine(std::string sceneName, std::function<void()> callback);
  static engine::Routine LoadHomeRoutine(float time, bool showHomeView, std::function<void()> callback);
  bool installed_ = false;
  int loadedId_ = 0, changedId_ = 0, unloadedId_ = 0;
};
