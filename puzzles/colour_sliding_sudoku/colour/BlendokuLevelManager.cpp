/*
 * Sends a request for a level either to the running puzzle scene or into a scene load, and reads
 * section text into level records.
 */
#include "puzzles/colour_sliding_sudoku/colour/BlendokuLevelManager.h"

#include "data/config/GameConfig.h"
#include "engine/scene/SceneManager.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuController.h"

void BlendokuLevelManager::playGame(int section, int level, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == gameName) {
    if (BlendokuController* controller = BlendokuController::Instance.get()) {
      // While the scene starts, its controller builds the level itself.
      if (controller->started()) controller->LoadLevel(section, level, true);
      // Also reached before the controller has started, since a second load of the scene that is
      // just starting would be wasted.
      return;
    }
  }
  OrvoSceneManager::LoadSceneAsync(gameName, true, nullptr);
}

std::vector<Blendoku::LevelData> BlendokuLevelManager::ParseSection(const std::string& text) {
  std::vector<Blendoku::LevelData> out;
  // One bad line ends the whole parse: the levels read before it are lost with the exception.
  for (const std::string& line : Blendoku::SplitLines(text))
    out.push_back(Blendoku::LevelData::ParseData(line));
  return out;
}

std::string BlendokuLevelManager::SectionText(int sectionId) {
  if (sectionText) return sectionText(sectionId);
  return Orvo::GameConfig::GetSectionStr(GameType::BLENDOKU, sectionId);
}
