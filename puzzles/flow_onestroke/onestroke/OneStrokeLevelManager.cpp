/*
 * Resolves a chapter number to a parsed chapter and gets the play scene to build its board.
 * LoadChapterData is the one gate: a static flag decides whether the chapter comes from the game's
 * configuration or from an authoring file on disk, and getLevel goes through it, so the switch
 * covers both. Failures on the way are logged and end as null. Saving and loading authoring files
 * share chapterFilePath, so what one writes the other finds.
 */
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelManager.h"

#include <stdexcept>
#include <exception>
#include <filesystem>
#include <vector>

#include "data/config/GameConfig.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/core/GameType.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelLoader.h"

namespace {

// Unreadable text makes the converter throw instead of returning null; the catch in
// LoadChapterData turns that into a logged null.
const Orvo::SectionStringToObject<OneStrokeChapterData>& Converter() {
  static const Orvo::SectionStringToObject<OneStrokeChapterData> converter = [](const std::string& text) {
    std::string error;
    auto chapter = onestroke::ParseChapter(text, &error);
    if (!chapter) LogUtil::LogError("OneStrokeLevelManager: a chapter text does not read: " + error);
    if (!chapter) throw std::runtime_error("it is not a one-stroke chapter: " + error);
    return chapter;
  };
  return converter;
}

}  // namespace

// The arguments are ignored, so LevelManager's current section and level must be set before the
// call. If the scene is active but no loader instance is alive, control falls through and the
// scene is loaded again.
void OneStrokeLevelManager::playGame(int, int, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == kSceneName) {
    if (OneStrokeLevelLoader* loader = OneStrokeLevelLoader::instance.get()) {
      loader->init();
      return;
    }
  }
  OrvoSceneManager::LoadSceneAsync(kSceneName, true, nullptr);
}

std::shared_ptr<OneStrokeChapterData> OneStrokeLevelManager::LoadChapterData(int chapterIndex) {
  if (playAuthoringFiles()) {
    auto chapter = LoadChapterDataFromGenerator(chapterIndex);
    // A missing file and one that does not parse both arrive here as null, so the same message
    // covers either case.
    if (!chapter) {
      LogUtil::LogError("OneStrokeLevelManager.LoadChapterData: no authored chapter " + chapterFilePath(chapterIndex));
      return nullptr;
    }
    // Every chapter read is kept for the run, as the catalogue's cache keeps its own, so a
    // level handed out by getLevel stays valid after later reads.
    static std::vector<std::shared_ptr<OneStrokeChapterData>> kept;
    kept.push_back(chapter);
    return chapter;
  }
  try {
    return Orvo::GameConfig::GetSectionObject<OneStrokeChapterData>(GameType::ONESTROKE, chapterIndex, Converter());
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("OneStrokeLevelManager.LoadChapterData: ") + e.what());
    return nullptr;
  }
}

// The result points into the chapter, and the local shared_ptr ends with this call. It stays valid
// only because the chapter is also held elsewhere: in the kept list for authored chapters, in the
// section cache for the others.
const OneStrokeLevelData* OneStrokeLevelManager::getLevel(int chapter, int level) {
  std::shared_ptr<OneStrokeChapterData> data = LoadChapterData(chapter);
  return data ? data->findLevel(level) : nullptr;
}

bool& OneStrokeLevelManager::playAuthoringFiles() {
  static bool authored = false;
  return authored;
}

void OneStrokeLevelManager::PlayAuthoringFilesInPlayScene() {
  playAuthoringFiles() = true;
  static int handler = 0;
  auto& loaded = engine::SceneManager::sceneLoaded();
  // A second call before the play scene is left replaces the earlier handler, so at most one is
  // registered; 0 stands for none.
  if (handler != 0) loaded.Remove(handler);
  handler = loaded.Add([](engine::Scene* scene) {
    // Loading the play scene itself must not clear the flag, or the authored level would be lost
    // before its board is built.
    if (scene && scene->name() == kSceneName) return;
    playAuthoringFiles() = false;
    engine::SceneManager::sceneLoaded().Remove(handler);
    handler = 0;
  });
}

std::string& OneStrokeLevelManager::authoringFolder() {
  static std::string folder;
  return folder;
}

std::string OneStrokeLevelManager::GENEARTOR_PATH_DIR() {
  std::string f = authoringFolder();
  if (f.empty()) {
    // The authoring files live beside the tool: the working directory of the moment.
    std::error_code ec;
    // The error_code form does not throw; on failure the folder becomes "./OneStroke/".
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    f = (ec ? std::string(".") : cwd.string()) + "/OneStroke/";
  }
  // back() needs a non-empty string, which the branch above guarantees. A folder set as "/a/b"
  // becomes "/a/b/", so chapter 3 gets "/a/b/OneStrokeChapterData_3.json".
  if (f.back() != '/') f += '/';
  return f;
}

std::string OneStrokeLevelManager::chapterFilePath(int chapterIndex) {
  return GENEARTOR_PATH() + std::to_string(chapterIndex) + CHAPTER_DATA_FILE_SUFIX;
}

bool OneStrokeLevelManager::saveChapterDataToGenerator(const OneStrokeChapterData& chapterData, std::string* error) {
  try {
    std::error_code ec;
    // A folder that already exists is not an error here, so repeated saves pass.
    std::filesystem::create_directories(GENEARTOR_PATH_DIR(), ec);
    if (ec) throw std::runtime_error("cannot make " + GENEARTOR_PATH_DIR() + ": " + ec.message());
    const std::string path = chapterFilePath(chapterData.chapterIndex);
    if (!engine::Files::WriteAllAtomic(path, onestroke::ChapterText(chapterData)))
      throw std::runtime_error("cannot write " + path);
    return true;
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("OneStrokeLevelManager.saveChapterDataToGenerator: ") + e.what());
    if (error) *error = e.what();
    return false;
  }
}

std::shared_ptr<OneStrokeChapterData> OneStrokeLevelManager::LoadChapterDataFromGenerator(int chapterIndex) {
  const auto text = engine::Files::ReadAllText(chapterFilePath(chapterIndex));
  if (!text) return nullptr;
  return onestroke::ParseChapter(*text);
}
