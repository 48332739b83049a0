/*
 * Turns section texts into grids and hands out single levels, keeping parsed sections in a static
 * cache shared by all managers. A request goes from getLevel through loadData to parseSection on
 * the first use of a section, and straight to the cache afterwards. Parse errors travel up as
 * exceptions and stop in getLevel, which reports them and returns nothing.
 */
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuLevelManager.h"

#include <stdexcept>

#include "data/common/SectionReport.h"
#include "data/config/GameConfig.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuController.h"

void SudokuLevelManager::playGame(int, int, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == sceneName) {
    // With the scene active but no live controller, control falls through to a normal scene load.
    if (SudokuController* controller = SudokuController::Instance.get()) {
      controller->reloadData();
      return;
    }
  }
  OrvoSceneManager::LoadSceneAsync(sceneName, true, nullptr);
}

std::vector<sudoku::Grid> SudokuLevelManager::parseSection(const std::string& text) {
  std::vector<sudoku::Grid> out;
  std::string cur;
  auto flush = [&] {
    // The empty test drops blank lines and the second half of a CR LF pair. A line that does not
    // parse throws and loses the whole section.
    if (!cur.empty()) out.push_back(sudoku::ParseLevelLine(cur));
    cur.clear();
  };
  for (char ch : text) {
    if (ch == '\r' || ch == '\n')
      flush();
    else
      cur += ch;
  }
  // Takes the last line when the text has no final line end.
  flush();
  return out;
}

std::vector<sudoku::Grid> SudokuLevelManager::loadData(int section) {
  return parseSection(Orvo::GameConfig::GetSectionStr(GameType::SUDOKU, section));
}

std::optional<sudoku::Grid> SudokuLevelManager::getLevel(int section, int index) {
  auto it = levelData.find(section);
  if (it == levelData.end()) {
    try {
      // The entry is added only after loadData returns, so a throw caches nothing and the next
      // call tries again. A section without levels is cached as an empty list and reported once
      // here.
      it = levelData.emplace(section, loadData(section)).first;
      if (it->second.empty())
        ReportUnreadableSection("SudokuLevelManager", GameType::SUDOKU, section,
                                "it is empty, does not decipher or holds no level");
    } catch (const std::exception& e) {
      LogUtil::LogError("SudokuLevelManager.getLevel: section " + std::to_string(section) +
                        " does not read: " + e.what());
      ReportUnreadableSection("SudokuLevelManager", GameType::SUDOKU, section, e.what());
      return std::nullopt;
    }
  }
  const std::vector<sudoku::Grid>& levels = it->second;
  // With 5 levels, index 9 becomes 4; with none it becomes -1 and is caught below. The cast comes
  // before the subtraction because an unsigned 0 - 1 would wrap.
  if (index >= static_cast<int>(levels.size())) index = static_cast<int>(levels.size()) - 1;
  if (index < 0) {
    LogUtil::LogError("SudokuLevelManager.getLevel: section " + std::to_string(section) + " has no level " +
                      std::to_string(index));
    return std::nullopt;
  }
  // Checked per request, so one bad level does not block the others in its section.
  if (const std::string fault = sudoku::LevelLineProblem(levels[static_cast<size_t>(index)]); !fault.empty()) {
    ReportRefusedLevel("SudokuLevelManager", GameType::SUDOKU, section, index, fault);
    return std::nullopt;
  }
  return cloneData(levels[static_cast<size_t>(index)]);
}
