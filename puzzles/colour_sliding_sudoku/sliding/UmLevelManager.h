// UmLevelManager: the sliding-block puzzle's level manager (ILevelManager) over the section
// texts of GameType::ESCAPE.
//
// Contract:
// - playGame: when the active scene is "UnblockMeGame" the live UmGameController's reset
//   handler rebuilds the board in place; otherwise the scene is loaded through
//   OrvoSceneManager. The controller reads LevelManager's current section and level itself.
//   GetGameInfo() is all zero.
// - getLevel(section, index): a new board from the cached line (index past the end gives the
//   last line); none (with an error log) for a section without lines, a negative index or a
//   line that does not read. A section's text is read and split once (CR and LF both end a
//   line, empty lines dropped).
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/SlidingBoard.h"

class UmLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "UnblockMeGame";
  std::string sceneName = kSceneName;

  static inline std::map<int, std::vector<std::string>> levelData;

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }

  static std::optional<sliding::Board> getLevel(int section, int index);
  static std::vector<std::string> loadData(int section);

  static void ResetForTests() { levelData.clear(); }
};
