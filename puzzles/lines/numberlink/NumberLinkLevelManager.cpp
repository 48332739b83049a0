/*
 * Supplies number-link level data: the catalogue's section sizes and the guide records that
 * replace normal levels. The guide list is static and read on first demand, so GetGuideLevelData
 * loads it before picking the record at LevelManager::currentLevel. Whether a level is a guide
 * level is decided by LineGuideQuery, not by this list.
 */
#include "puzzles/lines/numberlink/NumberLinkLevelManager.h"

#include "data/config/GameConfig.h"
#include "data/flow/LevelManager.h"
#include "data/flow/LineGuideQuery.h"
#include "data/levels/BaseGameController.h"
#include "data/prefs/JsonHelper.h"
#include "data/save/GameData.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"

namespace NumberLink {

bool NumberLinkLevelManager::RefreshLevelData() { return BaseGameController::RefreshLevelData(); }

std::vector<std::pair<int, int>> NumberLinkLevelManager::Sections() {
  std::vector<std::pair<int, int>> out;
  if (!Orvo::GameConfig::IsInitialized()) return out;
  for (const auto& s : Orvo::GameConfig::GetSections(GameType::NUMBERLINK))
    if (s) out.emplace_back(s->Id, s->Count);
  return out;
}

void NumberLinkLevelManager::InitGuideLevel() {
  // An empty list counts as not loaded, so a failed read is tried, and logged, again on the next
  // call.
  if (!guideLevelList.empty()) return;
  const std::optional<std::string> text = engine::Resources::LoadText(kGuideResource);
  if (!text) {
    LogUtil::LogError(std::string("NumberLinkLevelManager: no resource ") + kGuideResource);
    return;
  }
  try {
    const OJson j = OJson::parse(*text);
    NumberLinkLevelList list;
    // Parsing fills a local list first, so an exception leaves guideLevelList empty instead of
    // half filled.
    json_io::FromJson(j, list);
    guideLevelList = std::move(list.list);
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("NumberLinkLevelManager: ") + kGuideResource +
                      " does not read: " + e.what());
  }
}

int NumberLinkLevelManager::GetGuideLevelIndex() { return LevelManager::currentLevel; }

std::shared_ptr<NumberLinkLevel> NumberLinkLevelManager::GetGuideLevelData() {
  InitGuideLevel();
  const int index = GetGuideLevelIndex();
  if (index < 0 || index >= static_cast<int>(guideLevelList.size())) return nullptr;
  // The caller gets its own copy, so changing it leaves the cached record intact.
  return std::make_shared<NumberLinkLevel>(guideLevelList[static_cast<size_t>(index)]);
}

bool NumberLinkLevelManager::IsGuideLevel() { return LineGuideQuery::Get().NumberLinkIsGuideLevel(); }

bool NumberLinkLevelManager::IsForceGuideLevel() {
  return LineGuideQuery::Get().NumberLinkIsForceGuideLevel();
}

void NumberLinkLevelManager::SetForceGuideLevelDone() {
  if (IsGuideLevel()) GameData::SetNumberGuideLevelDone(LevelManager::currentLevel);
}

}  // namespace NumberLink
