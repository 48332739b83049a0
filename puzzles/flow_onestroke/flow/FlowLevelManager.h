// FlowLevelManager: the flow puzzle's level manager (ILevelManager) over the section texts of
// GameType::FLOW.
//
// Contract:
// - playGame: when the active scene is "FlowGamePlay" the live FlowGameController reloads the
//   current level in place; otherwise the scene is loaded through OrvoSceneManager. The
//   controller reads LevelManager::currentSection / currentLevel itself. GetGameInfo() is
//   all zero.
// - getLevel(section, index): the cached graph of that level after reset() (index past the
//   end gives the last level; a negative index gives none). A section's text is read
//   (GameConfig::GetSectionStr) and parsed once: one level line per non-empty line (CR and LF
//   both end a line). A line that does not read fails the whole section with an error log
//   and no entry is kept; such a section, or one without lines, gives none.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"

class FlowLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "FlowGamePlay";
  std::string sceneName = kSceneName;

  static inline std::map<int, std::vector<flow::Graph>> levelData;

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }

  static flow::Graph* getLevel(int section, int index);
  // The graphs of a section's text; throws std::invalid_argument naming the line that does not read.
  static std::vector<flow::Graph> parseSection(const std::string& text);
  static std::vector<std::string> splitLines(const std::string& text);

  static void ResetForTests() { levelData.clear(); }
};
