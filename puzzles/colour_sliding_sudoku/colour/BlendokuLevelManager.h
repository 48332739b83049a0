// BlendokuLevelManager: the colour-ordering puzzle's level manager (ILevelManager).
//
// Contract:
// - playGame: when the active scene is "BlendokuGame" and its controller has started, the
//   controller loads the given section and level in place, forgetting earlier hints;
//   otherwise the scene is loaded and its controller builds the level flow's current level.
//   The mode is not read. GetGameInfo() is always section 0, level 0, mode Normal.
// - ParseSection: a section text's levels in line order (CR, LF and CR LF end a line, empty
//   lines skipped); throws std::invalid_argument for a line that does not read.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

class BlendokuLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "BlendokuGame";
  std::string gameName = kSceneName;

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }

  static std::vector<Blendoku::LevelData> ParseSection(const std::string& text);
  // The text of a section: GameConfig::GetSectionStr, or sectionText when set (tests).
  static std::string SectionText(int sectionId);
  static inline std::function<std::string(int sectionId)> sectionText;
};
