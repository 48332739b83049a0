// TangramLevelManager: the tangram puzzle's level manager (ILevelManager).
//
// Contract:
// - playGame: when the active scene is "TangramLevelLoader" the live play controller rebuilds
//   the level in place (init); otherwise the scene is loaded through OrvoSceneManager. The
//   level built is LevelManager::currentSection / currentLevel. GetGameInfo() is always
//   section 0, level 0, Normal.
// - LoadChapterData(section): the chapter parsed from the section text of the tangram game
//   (GameConfig::GetSectionObject, cached per section for the run); null on any failure.
//   getLevel(section, level): that chapter's level, null outside the list.
// - Chapter files "ChapterData_<n>.json": saveChapterDataToGenerator / LoadChapterDataFromGenerator
//   in the authoring folder "<working directory at first use>/Tangram/", saveChapterData in
//   the cache folder "<private data directory>/Tangram/"; writes replace the file atomically
//   (a temporary file renamed over it) and answer whether they did; reads give null when the
//   file is missing or does not read. LoadChapterDataForGameRes reads the text resource
//   "ChapterData_<n>". authoringFolder / cacheFolder can be pointed elsewhere (tests).
// - currentChapter / currentLevel: stored integers ("currentChapter", "currentLevel", default
//   0); increseLevel advances them (next chapter after the last level) and leaves them as
//   they are when the chapter cannot be loaded.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

class TangramLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "TangramLevelLoader";
  static constexpr const char* CHAPTER_DATA_FILE_NAME = "ChapterData_";
  static constexpr const char* CHAPTER_DATA_FILE_SUFIX = ".json";

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }

  static std::shared_ptr<TangramChapterData> LoadChapterData(int chapterIndex);
  static tangram::LevelData* getLevel(int chapter, int level);
  static bool saveChapterDataToGenerator(const TangramChapterData& chapterData);
  static std::shared_ptr<TangramChapterData> LoadChapterDataFromGenerator(int chapterIndex);
  static bool saveChapterData(const TangramChapterData& chapterData);
  static std::shared_ptr<TangramChapterData> LoadChapterDataForGameRes(int chapterIndex);

  static int currentChapter();
  static void setCurrentChapter(int v);
  static int currentLevel();
  static void setCurrentLevel(int v);
  static void increseLevel();

  static std::string chapterFileName(int chapterIndex);
  static std::string& authoringFolder();
  static std::string& cacheFolder();
};
