/*
 * Turns the world configuration into playable fill boards and starts play at a chosen position. A
 * board request runs from getLevel through getWorld and getData to a world's level texts, which
 * are cached on first use, then through the record check to a freshly built graph. The position
 * and both caches are static, so every instance shares them and they outlive a single manager.
 */
#include "puzzles/fill/FillLevelManager.h"

#include "data/config/VantorConfig.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/fill/FillGameController.h"
#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "puzzles/fill/rules/FillRecordCheck.h"

#include <optional>

#include "engine/core/Log.h"

void FillLevelManager::playGame(int section, int level, GameInfo::MODE mode) {
  // The position has to be stored before the reload or the scene load, because the controller
  // takes the level to show from gameInfo.
  gameInfo.SetGameInfo(section, level, mode);
  if (engine::SceneManager::activeSceneName() == sceneName) {
    if (FillGameController* controller = FillGameController::Instance.get()) {
      controller->reloadData();
      return;
    }
    LogUtil::LogError("FillLevelManager.playGame: the scene " + sceneName + " has no play controller; loading it again");
  }
  OrvoSceneManager::LoadSceneAsync(sceneName, true, nullptr);
}

// The pointers lead into the configuration object itself, so they hold no longer than it does.
// Without a configuration the list is empty.
std::vector<const GameConfigWorld*> FillLevelManager::getWorlds() {
  std::vector<const GameConfigWorld*> out;
  if (const GameConfigAll* config = vantor::VantorConfig::getConfig())
    for (const GameConfigWorld& w : config->worlds()) out.push_back(&w);
  return out;
}

const GameConfigWorld* FillLevelManager::getWorld(int section) {
  if (const GameConfigAll* config = vantor::VantorConfig::getConfig())
    for (const GameConfigWorld& w : config->worlds())
      if (w.uid() == section) return &w;
  return nullptr;
}

std::vector<GameConfigLevel> FillLevelManager::getData(int section) {
  std::vector<GameConfigLevel> out;
  const GameConfigWorld* world = getWorld(section);
  const GameConfigAll* config = vantor::VantorConfig::getConfig();
  if (!world || !config) return out;
  // Levels are matched by type and not by section, so two worlds of the same type get the same
  // levels.
  for (const GameConfigLevel& level : config->levels())
    if (level.type() == world->type()) out.push_back(level);
  return out;
}

std::vector<std::string> FillLevelManager::getConfigList(const std::vector<GameConfigLevel>& levels) {
  std::vector<std::string> out;
  out.reserve(levels.size());
  for (const GameConfigLevel& level : levels) out.push_back(level.config());
  return out;
}

FillGraph FillLevelManager::getLevel(int section, int index) {
  auto it = levelData.find(section);
  if (it == levelData.end()) {
    if (!getWorld(section)) {
      // Nothing is cached for a world the configuration lacks: it may still be loaded later.
      LogUtil::LogError("FillLevelManager.getLevel: no world " + std::to_string(section));
      return FillGraph();
    }
    std::vector<GameConfigLevel> levels = getData(section);
    // The texts are copied out before the move below, which leaves the contents of `levels`
    // unspecified.
    levelData[section] = getConfigList(levels);
    levelConfigData[section] = std::move(levels);
    it = levelData.find(section);
  }
  const std::vector<std::string>& texts = it->second;
  // This test has to precede the clamping: with a count of 0 the index would end at 0, and
  // texts[0] does not exist.
  if (texts.empty()) {
    LogUtil::LogError("FillLevelManager.getLevel: world " + std::to_string(section) + " has no level");
    return FillGraph();
  }
  const int count = static_cast<int>(texts.size());
  // With 5 levels, index 7 becomes 4 and index -2 becomes 0.
  if (index >= count) index = count - 1;
  if (index < 0) index = 0;
  // A record is checked before it becomes a board: a broken board is never shown, and the
  // solver is never run on a record that could make it loop or fail.
  std::string error;
  std::optional<FillGraphBuilder> record = FillGraphBuilder::FromText(texts[static_cast<size_t>(index)], &error);
  if (record) error = ValidateFillRecord(*record);
  if (!error.empty()) {
    LogUtil::LogError("FillLevelManager.getLevel: level " + std::to_string(index) + " of world " +
                      std::to_string(section) + " is refused: " + error);
    engine::Log::Error("fill level " + std::to_string(index) + " of world " + std::to_string(section) +
                       " is refused: " + error);
    return FillGraph();
  }
  return record->Build();
}

void FillLevelManager::ResetForTests() {
  gameInfo = GameInfo{};
  levelConfigData.clear();
  levelData.clear();
}
