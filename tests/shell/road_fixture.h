// Shared fixture of the start-up and road tests: a headless app (540 x 960) over the build's
// real asset root, with every run-wide state of the game reset before and after, the game's
// components registered, and helpers that run the start-up chain to the home screen and
// step until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
#include "framework/startup/GameLauncher.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "game/Game.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "services/report/ReportError.h"
#include "shell/dialogs/LauncherView.h"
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
}

inline engine::testing::TestAppOptions Options() {
  engine::testing::TestAppOptions o;
  o.width = 540;
  o.height = 960;
  o.reachable = true;
  return o;
}

class App : public ::testing::Test {
 protected:
  App() : app(Options()) {
    ResetRun();
    game::RegisterAll();
  }
  ~App() override { ResetRun(); }

  // Steps frames until pred() holds; false after maxSeconds of frames.
  bool StepUntil(const std::function<bool()>& pred, double maxSeconds = 20) {
    const int frames = static_cast<int>(maxSeconds * 30);
    for (int i = 0; i < frames; ++i) {
      if (pred()) return true;
      app.StepFrames(1);
    }
    return pred();
  }

  static bool HomeOnTop() {
    return Orvo::ContextManager::HasInstance() && Orvo::ContextManager::Instance()->IsTargetContext<HomeContext>() &&
           engine::SceneManager::activeSceneName() == "Home";
  }

  // Loads the first scene and runs the start-up chain until the home screen is up and its
  // entry animation has ended.
  bool StartToHome() {
    engine::SceneManager::LoadScene(game::FirstSceneName());
    Orvo::GameLauncher* launcher = nullptr;
    const bool ok = StepUntil([&] {
      launcher = Orvo::GameLauncher::HasInstance() ? Orvo::GameLauncher::Instance() : nullptr;
      return launcher && launcher->homeHandedOver() && HomeOnTop();
    });
    if (ok) app.StepSeconds(0.5);
    return ok;
  }

  template <class T>
  static T* View(Orvo::UIType* type) {
    if (!Orvo::UIManager::HasInstance()) return nullptr;
    auto& dict = Orvo::UIManager::Instance()->_UIDict;
    auto it = dict.find(type);
    if (it == dict.end() || !it->second) return nullptr;
    return it->second->GetComponent<T>();
  }

  static Orvo::BaseContext* Top() {
    return Orvo::ContextManager::HasInstance() ? Orvo::ContextManager::Instance()->PeekOrNull().get() : nullptr;
  }

  engine::testing::TestApp app;
};

}  // namespace road
