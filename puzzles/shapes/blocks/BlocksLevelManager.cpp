/*
 * Starts the blocks scene and supplies its chapters, which arrive along two separate paths. Play
 * data comes from the game config through Converter, where a text that does not parse becomes an
 * exception that LoadChapterData turns into null. Authoring data goes through files under
 * authoringFolder, written with ChapterText and read back with ParseChapter, and leaves the play
 * data alone.
 */
#include "puzzles/shapes/blocks/BlocksLevelManager.h"

#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/config/GameConfig.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/core/GameType.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/shapes/blocks/BlocksLevelLoader.h"

namespace {

// Throws on a bad text instead of handing GetSectionObject a null chapter. The catch in
// LoadChapterData is where the failure ends.
const Orvo::SectionStringToObject<BlocksChapterData>& Converter() {
  static const Orvo::SectionStringToObject<BlocksChapterData> converter = [](const std::string& text) {
    std::string error;
    auto chapter = blocks::ParseChapter(text, &error);
    if (!chapter) LogUtil::LogError("BlocksLevelManager: a chapter text does not read: " + error);
    if (!chapter) throw std::runtime_error("it is not a blocks chapter: " + error);
    return chapter;
  };
  return converter;
}

}  // namespace

// The arguments are ignored, so the current section and level must be set in LevelManager before
// the call. An active scene without a live loader falls through to the scene load.
void BlocksLevelManager::playGame(int, int, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == kSceneName) {
    if (BlocksLevelLoader* loader = BlocksLevelLoader::instance.get()) {
      loader->init();
      return;
    }
  }
  OrvoSceneManager::LoadSceneAsync(kSceneName, true, nullptr);
}

std::shared_ptr<BlocksChapterData> BlocksLevelManager::LoadChapterData(int chapterIndex) {
  try {
    return Orvo::GameConfig::GetSectionObject<BlocksChapterData>(GameType::BLOCKS, chapterIndex, Converter());
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("BlocksLevelManager.LoadChapterData: ") + e.what());
    return nullptr;
  }
}

const BlocksLevelData* BlocksLevelManager::getLevel(int chapter, int level) {
  std::shared_ptr<BlocksChapterData> data = LoadChapterData(chapter);
  if (!data || level < 0 || level >= static_cast<int>(data->levels.size())) return nullptr;
  // The pointer owns nothing and points into the chapter, so it relies on the per-section cache
  // keeping that chapter after the local shared_ptr is gone.
  return &data->levels[static_cast<size_t>(level)];
}

std::string BlocksLevelManager::chapterFileName(int chapterIndex) {
  return std::string(kChapterFilePrefix) + std::to_string(chapterIndex) + ".json";
}

std::string& BlocksLevelManager::authoringFolder() {
  static std::string folder = [] {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return (ec ? std::string(".") : cwd.string()) + "/Blocks/";
  }();
  return folder;
}

bool BlocksLevelManager::saveChapterDataToGenerator(const BlocksChapterData& chapterData) {
  try {
    namespace fs = std::filesystem;
    const fs::path folder = authoringFolder();
    fs::create_directories(folder);
    const fs::path target = folder / chapterFileName(chapterData.chapterIndex);
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system.
    const fs::path temp = target.string() + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << blocks::ChapterText(chapterData);
      // Flushing first makes a failed buffered write show in the stream state, and the inner block
      // closes the file before it is renamed.
      out.flush();
      if (!out) return false;
    }
    fs::rename(temp, target);
    return true;
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("BlocksLevelManager.saveChapterDataToGenerator: ") + e.what());
    return false;
  }
}

std::shared_ptr<BlocksChapterData> BlocksLevelManager::LoadChapterDataFromGenerator(int chapterIndex) {
  std::ifstream in(std::filesystem::path(authoringFolder()) / chapterFileName(chapterIndex),
                   std::ios::binary);
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return blocks::ParseChapter(text.str());
}
