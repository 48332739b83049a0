// BaseLevelHelper<L>: a ready-made level manager (ILevelManager) for puzzle modules whose
// sections are level lists {"list":[...]} of record type L in the catalogue's section texts.
//
// Contract:
// - SectionName(section) = GameType name + "_" + section id ("DOTLINE_3"): the cache key.
// - InitSectionData(section) parses the section text (GameConfig::GetSectionStr) once per
//   key and level type and keeps it for the run (levelDataDict, static per L). A text that
//   does not parse as a level list (also an empty text, e.g. a damaged download) goes to
//   the engine's error log,
//   nothing is cached, and the answer is null, so a later call tries again.
// - playGame(section, level, mode) parses the section, takes the level record at
//   LevelManager::currentLevel of LevelManager::currentSection (the arguments are not
//   used; LevelManager has set both) into levelData (none when the section has no list or
//   the index is out of range), then rebuilds the running scene (RefreshLevelData) when
//   the puzzle's scene is active, else loads it (OrvoSceneManager::LoadSceneAsync).
// - GetGameInfo() answers section 0, level 0, Normal (the position is not recorded here).
// - GetLevelData() (static per L): the record being played, or null.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/flow/ILevelManager.h"
#include "data/flow/LevelManager.h"
#include "data/levels/BaseLevelList.h"
#include "data/prefs/JsonHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/GameType.h"
#include "framework/scene/OrvoSceneManager.h"

template <class L>
class BaseLevelHelper : public ILevelManager {
 public:
  explicit BaseLevelHelper(GameType type) : gameType(type) {}

  GameType gameType;

  static inline std::map<std::string, std::shared_ptr<BaseLevelList<L>>> levelDataDict;
  static inline std::shared_ptr<L> levelData;

  void playGame(int section, int level, GameInfo::MODE mode) final {
    (void)level;
    (void)mode;
    InitSectionData(section);
    levelData = GetCurrentLevel();
    if (IsScenceActive()) {
      RefreshLevelData();
      return;
    }
    OrvoSceneManager::LoadSceneAsync(GetSceneName(), true, nullptr);
  }
  GameInfo GetGameInfo() final { return GameInfo{}; }

  virtual std::string GetSceneName() = 0;
  virtual bool RefreshLevelData() = 0;

  std::string SectionName(int section) const { return ToString(gameType) + "_" + std::to_string(section); }
  bool IsScenceActive() { return engine::SceneManager::activeSceneName() == GetSceneName(); }
  virtual std::string LoadSectionData(int section) { return Orvo::GameConfig::GetSectionStr(gameType, section); }

  // The section's records; empty when the section does not parse.
  std::vector<L> GetLevelList(int section) {
    auto parsed = InitSectionData(section);
    return parsed ? parsed->list : std::vector<L>{};
  }

  static std::shared_ptr<L> GetLevelData() { return levelData; }
  // Forgets the parsed sections and the current record (a fresh run in tests).
  static void ResetForTests() {
    levelDataDict.clear();
    levelData.reset();
  }

 protected:
  std::shared_ptr<BaseLevelList<L>> InitSectionData(int section) {
    const std::string key = SectionName(section);
    if (auto it = levelDataDict.find(key); it != levelDataDict.end()) return it->second;
    std::shared_ptr<BaseLevelList<L>> parsed;
    try {
      const OJson j = OJson::parse(LoadSectionData(section));
      if (!j.is_object()) throw std::runtime_error("not a JSON object");
      parsed = std::make_shared<BaseLevelList<L>>();
      json_io::FromJson(j, *parsed);
    } catch (const std::exception& e) {
      engine::Log::Error("BaseLevelHelper: section " + key + " does not read as a level list: " + e.what());
      return nullptr;
    }
    levelDataDict.emplace(key, parsed);
    return parsed;
  }

 private:
  // The record at the level flow's current position, sharing the cached list.
  std::shared_ptr<L> GetCurrentLevel() {
    auto parsed = InitSectionData(LevelManager::currentSection);
    if (!parsed) return nullptr;
    const int index = LevelManager::currentLevel;
    if (index < 0 || index >= static_cast<int>(parsed->list.size())) return nullptr;
    return std::shared_ptr<L>(parsed, &parsed->list[static_cast<size_t>(index)]);
  }
};
