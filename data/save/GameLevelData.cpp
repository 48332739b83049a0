/*
 * Tracks completed levels per game and section in two ways: a highest level id that only rises,
 * and a list of distinct completed ids. SetLevelCompleted raises the first and records the id in
 * the second, while AddCompletedLevelId fills in ids below the current progress. The totals skip
 * sections that SaveConfig does not recognise, though their data is kept.
 */
#include "data/save/GameLevelData.h"

#include <algorithm>

#include "data/save/SaveConfig.h"
#include "framework/LogUtil.h"

GameSectionData::GameSectionData(int sectionId, std::optional<std::vector<int>> levels)
    : Id(sectionId), Levels(std::move(levels)) {
  Init();
}

// An id equal to or below the current progress changes nothing, so PreviewLevels gains an id here
// only when progress rises.
bool GameSectionData::SetLastCompletedLevelId(int id) {
  if (id <= LastCompletedLevelId) return false;
  LastCompletedLevelId = id;
  if (std::find(PreviewLevels.begin(), PreviewLevels.end(), id) == PreviewLevels.end()) PreviewLevels.push_back(id);
  return true;
}

bool GameSectionData::AddCompletedLevelId(int id) {
  if (!Levels) Levels.emplace();
  if (std::find(Levels->begin(), Levels->end(), id) != Levels->end()) return false;
  Levels->push_back(id);
  return true;
}

int GameSectionData::GetCompletedLevelIdCount() const {
  // The progress level counts too: a section stored before the ids were gathered lists only
  // its first completed level.
  std::vector<int> ids = Levels.value_or(std::vector<int>{});
  // The sort and unique below drop the duplicate this may add: Levels {0} with progress 4 counts
  // 2, and Levels {0, 4} with progress 4 also counts 2.
  if (LastCompletedLevelId >= 0) ids.push_back(LastCompletedLevelId);
  std::sort(ids.begin(), ids.end());
  return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

int GameSectionData::GetLastCompletedLevelIdFromOldData() const {
  if (!Levels || Levels->empty()) return -1;
  return *std::max_element(Levels->begin(), Levels->end());
}

// Derives progress from the id list only while it is still -1, the mark for none; Levels {0, 3, 2}
// gives 3. An empty or absent list leaves it at -1.
void GameSectionData::Init() {
  if (LastCompletedLevelId != -1) return;
  const int old = GetLastCompletedLevelIdFromOldData();
  if (old == -1) return;
  SetLastCompletedLevelId(old);
  LogUtil::LogError("set SetLastCompletedLevelId:" + std::to_string(old));
}

GameSectionData* GameSectionsData::GetSectionData(int sectionId) const {
  for (const auto& s : gameSections)
    if (s && s->Id == sectionId) return s.get();
  return nullptr;
}

GameSectionsData* GameLevelData::GetSectionsData(GameType gameType) const {
  for (const auto& g : mLevelProgress)
    if (g && g->eGameType == gameType) return g.get();
  return nullptr;
}

GameSectionData* GameLevelData::GetSectionData(GameType gameType, int sectionId) const {
  GameSectionsData* g = GetSectionsData(gameType);
  return g ? g->GetSectionData(sectionId) : nullptr;
}

bool GameLevelData::SetLevelCompleted(GameType gameType, int sectionId, int levelId) {
  GameSectionsData* g = GetSectionsData(gameType);
  if (g == nullptr) {
    mLevelProgress.push_back(std::make_shared<GameSectionsData>(gameType));
    g = mLevelProgress.back().get();
  }
  if (GameSectionData* s = g->GetSectionData(sectionId)) {
    const bool raised = s->SetLastCompletedLevelId(levelId);
    if (raised) s->AddCompletedLevelId(levelId);
    return raised;
  }
  // No separate progress call is needed: the constructor runs Init, which takes the progress from
  // this one-element list.
  g->gameSections.push_back(std::make_shared<GameSectionData>(sectionId, std::vector<int>{levelId}));
  return true;
}

// Unlike SetLevelCompleted, this creates no game or section; it answers false when the section has
// no record or already lists the id.
bool GameLevelData::AddCompletedLevelId(GameType gameType, int sectionId, int levelId) {
  GameSectionData* s = GetSectionData(gameType, sectionId);
  return s && s->AddCompletedLevelId(levelId);
}

int GameLevelData::GetSectionCompletedLevelIdCount(GameType gameType, int sectionId) const {
  GameSectionData* s = GetSectionData(gameType, sectionId);
  return s ? s->GetCompletedLevelIdCount() : 0;
}

int GameLevelData::GetSectionCompletedCount(GameType gameType, int sectionId) const {
  GameSectionData* s = GetSectionData(gameType, sectionId);
  return s ? s->GetCompletedLevelCount() : 0;
}

int GameLevelData::GelAllCompletedLevels() const {
  int total = 0;
  for (const auto& g : mLevelProgress) {
    if (!g || g->gameSections.empty()) continue;
    for (const auto& s : g->gameSections)
      if (s && SaveConfig::IsValidSectionId(g->eGameType, s->Id)) total += s->GetCompletedLevelCount();
  }
  return total;
}

int GameLevelData::GetAllCompletedLevelsCount(GameType gameType) const {
  int total = 0;
  for (const auto& g : mLevelProgress) {
    if (!g || g->eGameType != gameType) continue;
    for (const auto& s : g->gameSections)
      if (s && SaveConfig::HasSection(gameType, s->Id)) total += s->GetCompletedLevelCount();
  }
  return total;
}

int GameLevelData::GetAllPreviewCompletedLevelsCount(GameType gameType) const {
  int total = 0;
  for (const auto& g : mLevelProgress) {
    if (!g || g->eGameType != gameType) continue;
    for (const auto& s : g->gameSections)
      if (s && SaveConfig::HasSection(gameType, s->Id)) total += s->GetPreviewLevelsCount();
  }
  return total;
}

bool GameLevelData::Clear(GameType gameType) {
  for (auto it = mLevelProgress.begin(); it != mLevelProgress.end(); ++it)
    if (*it && (*it)->eGameType == gameType) {
      // Erasing invalidates the iterator, so the loop must end here. Pointers handed out earlier
      // for this game's sections may dangle afterwards.
      mLevelProgress.erase(it);
      return true;
    }
  LogUtil::LogError("find temp section failured " + ToString(gameType));
  return false;
}

void GameLevelData::SwapProgress(GameType g1, GameType g2) {
  // Both records are looked up before either is relabelled; a later search for g2 could find the
  // record just renamed from g1. Only the labels change, so sections stay with their record, and a
  // game without one simply passes its label on.
  GameSectionsData* a = GetSectionsData(g1);
  GameSectionsData* b = GetSectionsData(g2);
  if (a) a->eGameType = g2;
  if (b) b->eGameType = g1;
}
