/*
 * Starts tangram levels, loads chapters for play and for tools, and keeps a stored chapter and
 * level position. Play reads go through GameConfig with a converter that throws on unreadable
 * text, and LoadChapterData turns the exception into null, so callers test for null only. Both
 * save calls share WriteChapter and differ just in the folder. Saving and reading back in the
 * authoring folder build the name with chapterFileName, so the two stay in step.
 */
#include "puzzles/shapes/tangram/TangramLevelManager.h"

#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/config/GameConfig.h"
#include "data/prefs/OPrefs.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/core/GameType.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/shapes/tangram/TangramLevelLoader.h"

namespace {

const Orvo::SectionStringToObject<TangramChapterData>& Converter() {
  static const Orvo::SectionStringToObject<TangramChapterData> converter = [](const std::string& text) {
    std::string error;
    auto chapter = tangram::ParseChapter(text, &error);
    if (!chapter) LogUtil::LogError("TangramLevelManager: a chapter text does not read: " + error);
    // Throws rather than returning null, so a failed parse takes the exception path that
    // LoadChapterData catches.
    if (!chapter) throw std::runtime_error("it is not a tangram chapter: " + error);
    return chapter;
  };
  return converter;
}

bool WriteChapter(const std::string& folderName, const TangramChapterData& chapter) {
  try {
    namespace fs = std::filesystem;
    const fs::path folder = folderName;
    fs::create_directories(folder);
    const fs::path target = folder / TangramLevelManager::chapterFileName(chapter.chapterIndex);
    // The temporary file sits beside its target, so the rename stays inside one folder:
    // ChapterData_3.json.tmp replaces ChapterData_3.json.
    const fs::path temp = target.string() + ".tmp";
    {
      // The inner scope closes the stream before the rename, since some platforms refuse to rename
      // an open file.
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << tangram::ChapterText(chapter);
      // Flushing before the test brings buffered write errors into the stream state, so a failed
      // write returns while the old chapter file is still untouched.
      out.flush();
      if (!out) return false;
    }
    fs::rename(temp, target);
    return true;
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("TangramLevelManager: a chapter file is not written: ") + e.what());
    return false;
  }
}

}  // namespace

void TangramLevelManager::playGame(int, int, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == kSceneName) {
    // With the scene active but no live controller, control falls through to the scene load below.
    if (TangramLevelLoader* loader = TangramLevelLoader::instance.get()) {
      loader->init();
      return;
    }
  }
  OrvoSceneManager::LoadSceneAsync(kSceneName, true, nullptr);
}

std::shared_ptr<TangramChapterData> TangramLevelManager::LoadChapterData(int chapterIndex) {
  try {
    return Orvo::GameConfig::GetSectionObject<TangramChapterData>(GameType::TANGRAM, chapterIndex, Converter());
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("TangramLevelManager.LoadChapterData: ") + e.what());
    return nullptr;
  }
}

tangram::LevelData* TangramLevelManager::getLevel(int chapter, int level) {
  std::shared_ptr<TangramChapterData> data = LoadChapterData(chapter);
  if (!data || level < 0 || level >= static_cast<int>(data->levels.size())) return nullptr;
  // The pointer stays valid after the local shared_ptr goes because the config cache keeps the
  // chapter. Writing through it changes the cached chapter for later callers too.
  return &data->levels[static_cast<size_t>(level)];
}

std::string TangramLevelManager::chapterFileName(int chapterIndex) {
  return std::string(CHAPTER_DATA_FILE_NAME) + std::to_string(chapterIndex) + CHAPTER_DATA_FILE_SUFIX;
}

std::string& TangramLevelManager::authoringFolder() {
  static std::string folder = [] {
    // The error_code overload does not throw when the working directory cannot be read; the folder
    // then becomes "./Tangram/".
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return (ec ? std::string(".") : cwd.string()) + "/Tangram/";
  }();
  return folder;
}

std::string& TangramLevelManager::cacheFolder() {
  static std::string folder = engine::Platform::persistentDataPath() + "/Tangram/";
  return folder;
}

bool TangramLevelManager::saveChapterDataToGenerator(const TangramChapterData& chapterData) {
  return WriteChapter(authoringFolder(), chapterData);
}

bool TangramLevelManager::saveChapterData(const TangramChapterData& chapterData) {
  return WriteChapter(cacheFolder(), chapterData);
}

std::shared_ptr<TangramChapterData> TangramLevelManager::LoadChapterDataFromGenerator(int chapterIndex) {
  std::ifstream in(std::filesystem::path(authoringFolder()) / chapterFileName(chapterIndex), std::ios::binary);
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return tangram::ParseChapter(text.str());
}

std::shared_ptr<TangramChapterData> TangramLevelManager::LoadChapterDataForGameRes(int chapterIndex) {
  const auto text = engine::Resources::LoadText(std::string(CHAPTER_DATA_FILE_NAME) + std::to_string(chapterIndex));
  if (!text) return nullptr;
  return tangram::ParseChapter(*text);
}

int TangramLevelManager::currentChapter() { return OPrefs::GetValue<int>("currentChapter", 0); }
void TangramLevelManager::setCurrentChapter(int v) { OPrefs::SetValue<int>("currentChapter", v); }
int TangramLevelManager::currentLevel() { return OPrefs::GetValue<int>("currentLevel", 0); }
void TangramLevelManager::setCurrentLevel(int v) { OPrefs::SetValue<int>("currentLevel", v); }

void TangramLevelManager::increseLevel() {
  std::shared_ptr<TangramChapterData> chapter = LoadChapterData(currentChapter());
  if (!chapter) return;
  // With three levels, level 1 moves to 2, and level 2 moves to level 0 of the next chapter. The
  // cast to int matters for an empty chapter: the limit becomes -1 and the chapter is passed over,
  // where an unsigned size would wrap to a huge limit.
  if (currentLevel() < static_cast<int>(chapter->levels.size()) - 1) {
    setCurrentLevel(currentLevel() + 1);
  } else {
    setCurrentLevel(0);
    setCurrentChapter(currentChapter() + 1);
  }
}
