// Run-wide state of the game that a fresh installation starts without, and the start-up
// steps shared by the road tests and the start-up benchmark (no test framework here).
#pragma once

#include <functional>

#include "data/config/ConfigVersion.h"
#include "data/config/GameConfig.h"
#include "data/config/VantorConfig.h"
#include "data/flow/LevelManager.h"
#include "data/patch/PatchManager.h"
#include "data/save/GameData.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/scene/OrvoSceneManager.h"
#include "game/startup/GameLauncher.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "game/Game.h"
#include "puzzles/fill/FillLevelManager.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "services/report/ReportError.h"
#include "shell/dialogs/LauncherView.h"
#include "services/ads/ATAdManager.h"
#include "services/ads/AdNetwork.h"
#include "services/ads/AdTool.h"
#include "services/analytics/ThirdSDK.h"
#include "shell/game/GameContext.h"
#include "shell/home/HomeView.h"

namespace road {

// Forgets every run-wide state so a test starts as a fresh installation does.
inline void ResetRun() {
  Orvo::UIManager::Destroy();
  Orvo::ContextManager::Destroy();
  OUIEventManager::Instance()->ResetForTests();
  GameData::ResetForTests();
  LevelManager::ResetForTests();
  FillLevelManager::ResetForTests();  // the fill puzzle's position and mode (daily or not)
  Orvo::GameConfig::ResetForTests();
  vantor::VantorConfig::ResetForTests();
  Orvo::PatchManager::ResetForTests();
  ConfigVersion::ResetForTests();
  UIQueueTempData::ResetForTests();
  LogUtil::ResetForTests();
  ReportError::Instance()->ClearForTests();
  ClientVersion::SetIsTestClient(false);
  PlayerExpQueue::Queue().clear();
  OrvoSceneManager::activeSceneName.clear();
  engine::Resources::ClearOverrides();
  // The stand-in ad network forgets its units, loads and scripted outcomes.
  adnet::AdNetwork::Get().ResetForTests();
  ATAdManager::Common::GetSingleton()->ResetForTests();
  AdTool::inst().ResetForTests();
  ThirdInnerSdk::StatsSDK::inst().SetEventsFile("");
}

// The home scene is active and the home context is on top of the view stack.
inline bool HomeOnTop() {
  return Orvo::ContextManager::HasInstance() && Orvo::ContextManager::Instance()->IsTargetContext<HomeContext>() &&
         engine::SceneManager::activeSceneName() == "Home";
}
// Loads the first scene; then `step` runs one frame at a time until the launcher has handed
// over to "Home" and the home context is on top, or `maxFrames` pass. Returns the frames it
// took, or -1.
inline int RunStartUp(const std::function<void()>& step, int maxFrames) {
  engine::SceneManager::LoadScene(game::FirstSceneName());
  for (int frame = 0; frame <= maxFrames; ++frame) {
    const bool handedOver = Orvo::GameLauncher::HasInstance() && Orvo::GameLauncher::Instance()->homeHandedOver();
    if (handedOver && HomeOnTop()) return frame;
    step();
  }
  return -1;
}

}  // namespace road
