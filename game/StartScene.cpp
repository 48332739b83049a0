#include <cstdio>

#include "data/flow/LevelManager.h"
#include "engine/platform/Platform.h"
#include "game/startup/GameLauncher.h"
#include "framework/ui/ContextManager.h"
#include "game/Game.h"
#include "puzzles/fill/FillLevelManager.h"

namespace game {

namespace {
std::string g_startSceneError;
}

void SetStartScene(const std::string& scene, std::optional<int> section, std::optional<int> level) {
  g_startSceneError.clear();
  Orvo::GameLauncher::startScene = scene;
  Orvo::GameLauncher::beforeStartScene = [scene, section, level] {
    if (section) LevelManager::currentSection = *section;
    if (level) LevelManager::currentLevel = *level;
    // The fill play scene reads the level to show from the fill level manager.
    if (scene == FillLevelManager::kSceneName)
      FillLevelManager::gameInfo.SetGameInfo(LevelManager::currentSection, LevelManager::currentLevel,
                                             GameInfo::MODE::Normal);
  };
  // The play scene shows with its in-game frame, as when the level is chosen.
  Orvo::GameLauncher::startSceneOpened = [scene] {
    if (scene != FillLevelManager::kSceneName || !LevelManager::GameContextMaker) return;
    const SaveSectionInfo* section = LevelManager::getCurrentSection();
    Orvo::ContextManager::Instance()->Push(
        LevelManager::GameContextMaker(section ? section->Name : std::string(), LevelManager::currentLevel + 1));
  };
  Orvo::GameLauncher::startSceneFailed = [](const std::string& error) {
    g_startSceneError = error.empty() ? "the scene did not load" : error;
    engine::Platform::Quit();
  };
}

std::string StartSceneError() { return g_startSceneError; }

}  // namespace game
