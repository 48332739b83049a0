/*
 * Keeps the furthest entered level per game and section in a map and rewrites that whole map to
 * its key when a count grows or two games swap. The constructor reads the store once; later
 * lookups use the map alone.
 */
#include "data/save/GameEnterLevelRecordData.h"

#include "data/save/SaveRecovery.h"

GameEnterLevelRecordData::GameEnterLevelRecordData() {
  using Map = std::map<GameType, std::vector<EnterLevelRecord>>;
  auto stored = SaveRecovery::Read<Map>(PREFS_KEY);
  if (stored.value) {
    enterLevels = *stored.value;
  } else if (!OPrefs::HasKey(PREFS_KEY) || stored.damaged) {
    // A key that is present and undamaged but gives no value is left as stored.
    Save();
  }
}

bool GameEnterLevelRecordData::AddEnterLevel(GameType gameType, int sectionId, int levelId) {
  auto& list = enterLevels[gameType];
  for (auto& r : list) {
    if (r.sectionId != sectionId) continue;
    if (r.levelCount >= levelId) return false;
    r.levelCount = levelId;
    Save();
    return true;
  }
  list.push_back({sectionId, levelId});
  Save();
  return true;
}

// Equality counts as first, so the answer stays true after AddEnterLevel has stored that level:
// with 5 stored, 5 and 6 give true, 4 gives false.
bool GameEnterLevelRecordData::IsFirstEnterLevel(GameType gameType, int sectionId, int levelId) {
  const auto& list = enterLevels[gameType];
  for (const auto& r : list)
    if (r.sectionId == sectionId) return levelId >= r.levelCount;
  return false;
}

int GameEnterLevelRecordData::GetLevelCount(GameType gameType, int sectionId) const {
  auto it = enterLevels.find(gameType);
  if (it == enterLevels.end()) return 0;
  for (const auto& r : it->second)
    if (r.sectionId == sectionId) return r.levelCount;
  return 0;
}

void GameEnterLevelRecordData::SwapEnterLevelLog(GameType g1, GameType g2) {
  auto a = enterLevels.find(g1);
  auto b = enterLevels.find(g2);
  if (a != enterLevels.end() || b != enterLevels.end()) {
    // Both lists are copied first because the assignment to g1 overwrites its old list.
    std::vector<EnterLevelRecord> fromG1 = a != enterLevels.end() ? a->second : std::vector<EnterLevelRecord>{};
    std::vector<EnterLevelRecord> fromG2 = b != enterLevels.end() ? b->second : std::vector<EnterLevelRecord>{};
    enterLevels[g1] = std::move(fromG2);
    enterLevels[g2] = std::move(fromG1);
  }
  Save();
}

void GameEnterLevelRecordData::Save() { SaveRecovery::Write(PREFS_KEY, enterLevels); }
