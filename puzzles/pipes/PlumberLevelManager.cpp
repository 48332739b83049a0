/*
 * Starts a pipe level on the live board when there is one, and otherwise through a scene load that
 * carries neither section nor level.
 */
#include "puzzles/pipes/PlumberLevelManager.h"

#include "engine/scene/SceneManager.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/pipes/LevelGenerator.h"

namespace Plumber {

std::shared_ptr<PlumberLevelManager> PlumberLevelManager::Shared() {
  static std::shared_ptr<PlumberLevelManager> manager = std::make_shared<PlumberLevelManager>();
  return manager;
}

void PlumberLevelManager::playGame(int section, int level, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == kSceneName) {
    if (LevelGenerator* board = LevelGenerator::Instance()) {
      board->LoadLevel(section, level);
      return;
    }
  }
  // Set before the load is requested, so the new scene's board can already see it.
  loadingScene = true;
  OrvoSceneManager::LoadSceneAsync(kSceneName, true, nullptr);
}

}  // namespace Plumber
