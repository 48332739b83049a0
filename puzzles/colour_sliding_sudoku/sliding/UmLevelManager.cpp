/*
 * Turns a section's text into lines of level data and a chosen line into a sliding::Board. Control
 * comes in through playGame, which rebuilds the board of a live controller or loads the scene.
 * Board data goes through getLevel, which fills the shared levelData map from loadData on a
 * section's first use and parses the line anew on each call.
 */
#include "puzzles/colour_sliding_sudoku/sliding/UmLevelManager.h"

#include <stdexcept>

#include "data/common/SectionReport.h"
#include "data/config/GameConfig.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/colour_sliding_sudoku/sliding/UmGameController.h"

// An active scene without a live controller falls through to the scene load, so a null Instance is
// not an error here.
void UmLevelManager::playGame(int, int, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == sceneName) {
    if (UmGameController* controller = UmGameController::Instance.get()) {
      OUIEvent e;
      controller->onReset(e);
      return;
    }
  }
  OrvoSceneManager::LoadSceneAsync(sceneName, true, nullptr);
}

std::vector<std::string> UmLevelManager::loadData(int section) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : Orvo::GameConfig::GetSectionStr(GameType::ESCAPE, section)) {
    if (ch == '\r' || ch == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  // A last line without a line end is still pending in cur when the loop stops.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::optional<sliding::Board> UmLevelManager::getLevel(int section, int index) {
  auto it = levelData.find(section);
  if (it == levelData.end()) {
    // An empty result is cached too, so an unreadable section is reported once and not read again
    // until levelData is cleared.
    it = levelData.emplace(section, loadData(section)).first;
    if (it->second.empty())
      ReportUnreadableSection("UmLevelManager", GameType::ESCAPE, section, "it is empty, does not decipher or holds no level");
  }
  const std::vector<std::string>& lines = it->second;
  // With 3 lines, index 7 becomes 2; with no lines it becomes -1 and ends in the error branch
  // below.
  if (index >= static_cast<int>(lines.size())) index = static_cast<int>(lines.size()) - 1;
  if (index < 0) {
    LogUtil::LogError("UmLevelManager.getLevel: section " + std::to_string(section) + " has no level " +
                      std::to_string(index));
    return std::nullopt;
  }
  try {
    return sliding::Board::fromString(lines[static_cast<size_t>(index)]);
  } catch (const std::exception& e) {
    LogUtil::LogError("UmLevelManager.getLevel: level " + std::to_string(index) + " of section " +
                      std::to_string(section) + " does not read: " + e.what());
    ReportRefusedLevel("UmLevelManager", GameType::ESCAPE, section, index, e.what());
    return std::nullopt;
  }
}
