// BlocksLevelManager: the blocks puzzle's level manager (ILevelManager).
//
// Contract:
// - playGame: when the active scene is "BlocksLevelLoader" the live play controller rebuilds
//   the board in place (init); otherwise the scene is loaded through OrvoSceneManager. The
//   level built is LevelManager::currentSection / currentLevel. GetGameInfo() is always
//   section 0, level 0, Normal.
// - LoadChapterData(section): the chapter parsed from the section text of the blocks game
//   (GameConfig::GetSectionObject, cached per section for the run); null on any failure.
//   getLevel(section, level): that chapter's level, null outside the list.
// - Authoring files: "<working directory at first use>/Blocks/BlocksChapterData_<n>.json".
//   saveChapterDataToGenerator writes the chapter's text form (atomically: a temporary file
//   renamed over the old one) and answers whether it did; LoadChapterDataFromGenerator reads
//   one back, null when missing or unreadable. authoringFolder can be pointed elsewhere
//   (tests).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"

class BlocksLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "BlocksLevelLoader";
  static constexpr const char* kChapterFilePrefix = "BlocksChapterData_";

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }

  static std::shared_ptr<BlocksChapterData> LoadChapterData(int chapterIndex);
  static const BlocksLevelData* getLevel(int chapter, int level);
  static bool saveChapterDataToGenerator(const BlocksChapterData& chapterData);
  static std::shared_ptr<BlocksChapterData> LoadChapterDataFromGenerator(int chapterIndex);

  static std::string chapterFileName(int chapterIndex);
  static std::string& authoringFolder();
};
