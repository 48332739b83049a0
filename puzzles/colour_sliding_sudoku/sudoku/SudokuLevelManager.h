// SudokuLevelManager: the sudoku puzzle's level manager (ILevelManager) over the section texts
// of GameType::SUDOKU, one level line per text line (see rules/SudokuGenCore.h).
//
// Contract:
// - playGame: when the active scene is "Sudoku" the live SudokuController rebuilds its board
//   in place (completed and guide cleared); otherwise the scene is loaded. The controller
//   reads LevelManager's current section and level itself. GetGameInfo() is all zero.
// - getLevel(section, index): a fresh copy of the cached grid (an index past the end gives the
//   last level); none, with an error log, for a section without levels, a negative index or
//   a section text that does not parse (nothing of that section is cached then).
// - A section's text is read and parsed once (CR and LF end a line, empty lines dropped).
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"

class SudokuLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "Sudoku";
  std::string sceneName = kSceneName;

  static inline std::map<int, std::vector<sudoku::Grid>> levelData;

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }

  static std::optional<sudoku::Grid> getLevel(int section, int index);
  // Throws std::invalid_argument for a line that does not read.
  static std::vector<sudoku::Grid> loadData(int section);
  static std::vector<sudoku::Grid> parseSection(const std::string& text);
  static sudoku::Grid cloneData(const sudoku::Grid& data) { return data; }

  static void ResetForTests() { levelData.clear(); }
};
