#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "data/flow/LevelManager.h"
#include "engine/platform/Platform.h"
#include "game/startup/GameLauncher.h"
#include "framework/ui/ContextManager.h"
#include "game/Game.h"
#include "puzzles/fill/FillLevelManager.h"

namespace game {

namespace {
std::string g_startSceneError;
bool g_startSceneRefused = false;

// The play scenes and the game whose catalogue their --section and --level name.
struct PlayScene {
  std::string_view name;
  GameType type;
};
constexpr PlayScene kPlayScenes[] = {
    {"FillGame", GameType::FILL},          {"plumber_play", GameType::PLUMBER},
    {"DotLineGame", GameType::DOTLINE},    {"BlocksLevelLoader", GameType::BLOCKS},
    {"FlowGamePlay", GameType::FLOW},      {"UnblockMeGame", GameType::ESCAPE},
    {"OneStrokeLevelLoader", GameType::ONESTROKE}, {"Sudoku", GameType::SUDOKU},
    {"NumberLinkGame", GameType::NUMBERLINK},      {"UnrollBallGame", GameType::UNROLLBALL},
    {"TangramLevelLoader", GameType::TANGRAM},     {"BlendokuGame", GameType::BLENDOKU},
};

std::optional<GameType> PlaySceneType(const std::string& scene) {
  for (const PlayScene& p : kPlayScenes)
    if (p.name == scene) return p.type;
  return std::nullopt;
}

// The sections of a game's catalogue (the level flow's list for that game).
std::vector<SaveSectionInfo> SectionsOf(GameType type) {
  const GameType before = LevelManager::gameType;
  LevelManager::gameType = type;
  std::vector<SaveSectionInfo> sections = LevelManager::getSectionList();
  LevelManager::gameType = before;
  return sections;
}
}  // namespace

std::string StartPositionProblem(const std::string& scene, std::optional<int> section, std::optional<int> level) {
  const std::optional<GameType> type = PlaySceneType(scene);
  if (!type || (!section && !level)) return {};
  const std::vector<SaveSectionInfo> sections = SectionsOf(*type);
  if (sections.empty()) return "the catalogue has no section for the scene " + scene;
  const SaveSectionInfo* chosen = nullptr;
  auto find = [&](int id) -> const SaveSectionInfo* {
    for (const auto& s : sections)
      if (s.Id == id) return &s;
    return nullptr;
  };
  if (section) {
    chosen = find(*section);
    if (!chosen) {
      std::string ids;
      for (const auto& s : sections) ids += (ids.empty() ? "" : ", ") + std::to_string(s.Id);
      return "--section " + std::to_string(*section) + " is not a section of the scene " + scene + " (its sections: " +
             ids + ")";
    }
  } else {
    // Without --section the scene plays the current section, or the first one when the
    // catalogue does not list it.
    chosen = find(LevelManager::currentSection);
    if (!chosen) chosen = &sections.front();
  }
  if (level && (*level < 0 || *level >= chosen->Count))
    return "--level " + std::to_string(*level) + " is past the end of section " + std::to_string(chosen->Id) +
           " of the scene " + scene + " (levels 0 to " + std::to_string(chosen->Count - 1) + ")";
  return {};
}

void SetStartScene(const std::string& scene, std::optional<int> section, std::optional<int> level) {
  g_startSceneError.clear();
  g_startSceneRefused = false;
  Orvo::GameLauncher::startScene = scene;
  Orvo::GameLauncher::beforeStartScene = [scene, section, level] {
    // A position outside the catalogue is refused before anything is set or opened.
    if (std::string problem = StartPositionProblem(scene, section, level); !problem.empty()) {
      g_startSceneError = std::move(problem);
      g_startSceneRefused = true;
      engine::Platform::Quit();
      return;
    }
    if (section) LevelManager::currentSection = *section;
    if (level) LevelManager::currentLevel = *level;
    // The fill play scene reads the level to show from the fill level manager.
    if (scene == FillLevelManager::kSceneName)
      FillLevelManager::gameInfo.SetGameInfo(LevelManager::currentSection, LevelManager::currentLevel,
                                             GameInfo::MODE::Normal);
  };
  // The play scene shows with its in-game frame, as when the level is chosen.
  Orvo::GameLauncher::startSceneOpened = [scene] {
    if (scene != FillLevelManager::kSceneName || !LevelManager::GameContextMaker) return;
    const SaveSectionInfo* section = LevelManager::getCurrentSection();
    Orvo::ContextManager::Instance()->Push(
        LevelManager::GameContextMaker(section ? section->Name : std::string(), LevelManager::currentLevel + 1));
  };
  Orvo::GameLauncher::startSceneFailed = [](const std::string& error) {
    g_startSceneError = error.empty() ? "the scene did not load" : error;
    engine::Platform::Quit();
  };
}

std::string StartSceneError() { return g_startSceneError; }

bool StartSceneRefused() { return g_startSceneRefused; }

}  // namespace game
