// OneStrokeLevelManager: the one-stroke puzzle's level manager (ILevelManager).
//
// Contract:
// - playGame: when "OneStrokeLevelLoader" is the active scene the live play controller
//   rebuilds its board (init); otherwise that scene is loaded through OrvoSceneManager. The
//   board built is LevelManager::currentSection / currentLevel. GetGameInfo() is all zero.
// - LoadChapterData(section): the chapter parsed from the ONESTROKE section text (cached per
//   section for the run by GameConfig::GetSectionObject); null on any failure. getLevel:
//   the first level of that chapter whose levelIndex matches; null when none.
// - Authoring files: GENEARTOR_PATH_DIR = authoringFolder() (unless set, the folder
//   "OneStroke/" of the working directory at the time of the call), files
//   "OneStrokeChapterData_<n>.json". saveChapterDataToGenerator writes the chapter text
//   atomically (temporary file renamed over the old one) and answers whether it did, the
//   failure being logged; LoadChapterDataFromGenerator answers null when the file is
//   missing, unreadable or not a chapter.
// - Playing authored levels: while playAuthoringFiles() is set (the editor's play button sets
//   it), LoadChapterData reads the chapter from its authoring file, afresh on every call, so a
//   level just saved in the editor is the one the play scene builds (each chapter read is
//   kept for the run, so levels handed out stay valid). PlayAuthoringFilesInPlayScene() sets
//   it until the play scene is left: the first later load of another scene clears it, so
//   later one-stroke levels come from the catalogue again.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeRecords.h"

class OneStrokeLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "OneStrokeLevelLoader";
  static constexpr const char* CHAPTER_DATA_FILE_NAME = "OneStrokeChapterData_";
  static constexpr const char* CHAPTER_DATA_FILE_SUFIX = ".json";

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }

  static std::shared_ptr<OneStrokeChapterData> LoadChapterData(int chapterIndex);
  static const OneStrokeLevelData* getLevel(int chapter, int level);

  // The authoring folder (ends with '/'); empty means the data directory's "OneStroke/".
  static std::string& authoringFolder();
  static std::string GENEARTOR_PATH_DIR();
  static std::string GENEARTOR_PATH() { return GENEARTOR_PATH_DIR() + CHAPTER_DATA_FILE_NAME; }
  static std::string chapterFilePath(int chapterIndex);
  // error (when given) receives why a save failed.
  static bool saveChapterDataToGenerator(const OneStrokeChapterData& chapterData, std::string* error = nullptr);
  static std::shared_ptr<OneStrokeChapterData> LoadChapterDataFromGenerator(int chapterIndex);
  static bool& playAuthoringFiles();
  static void PlayAuthoringFilesInPlayScene();
};
