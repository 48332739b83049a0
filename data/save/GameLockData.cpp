/*
 * Keeps the stored per-game lists of locked sections in step with the catalogue and releases
 * sections once their world's conditions hold. updateLockState loads the stored entries, adds
 * those missing for catalogue games and stores the result; it has to run before the queries,
 * because IsLock and UnlockSection look only at the list in memory and treat a game without an
 * entry as unlocked. Each change is written back as the entire list.
 */
#include "data/save/GameLockData.h"

#include <algorithm>

#include "data/DataHooks.h"
#include "data/save/GameData.h"
#include "data/save/SaveConfig.h"
#include "data/save/SaveRecovery.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"

// Reads the store without touching the list in memory; without a stored value the result is empty,
// so updateLockState then builds an entry for every catalogue game.
std::vector<GameLock> GameLockData::GetLockData() {
  auto stored = SaveRecovery::Read<std::vector<GameLock>>(PREFS_KEY);
  return stored.value ? *stored.value : std::vector<GameLock>{};
}

void GameLockData::SetLockData() { SaveRecovery::Write(PREFS_KEY, _gameLockList); }

void GameLockData::updateLockState() {
  _gameLockList = GetLockData();
  const std::vector<SaveGameInfo> games = SaveConfig::Games();
  for (const SaveGameInfo& game : games) {
    const auto type = GameTypeFromName(game.type);
    // The test on type guards the dereference. A name that is no GameType member counts as not
    // entered, so its sections are locked.
    const bool entered = type && GameData::GetGameEnterLevelData()->HasEnterGame(*type);
    GameLock lock;
    lock._gameType = game.type;
    for (const SaveSectionInfo& s : game.sections)
      if (s.needUnlock && !entered &&
          std::find(lock.lockSections.begin(), lock.lockSections.end(), s.Id) == lock.lockSections.end())
        lock.lockSections.push_back(s.Id);
    // Compares the raw text, not the parsed type, so an entry with an unknown name is still
    // recognised and is not appended again at the next start.
    const bool present = std::any_of(_gameLockList.begin(), _gameLockList.end(),
                                     [&](const GameLock& l) { return l._gameType == game.type; });
    if (!present) _gameLockList.push_back(std::move(lock));
  }
  SetLockData();
}

// The pointer leads into _gameLockList and is valid only until that list grows or is reassigned.
GameLock* GameLockData::FindEntry(GameType gameType) {
  for (GameLock& l : _gameLockList) {
    const auto parsed = l.ParsedGameType();
    if (!parsed) {
      LogUtil::LogError("GameLockData: unknown game type \"" + l._gameType + "\" in the lock list");
      continue;
    }
    if (*parsed == gameType) return &l;
  }
  return nullptr;
}

bool GameLockData::IsLock(GameType gameType, int sectionId, bool unlockByLogic) {
  GameLock* entry = FindEntry(gameType);
  if (entry == nullptr) return false;
  const bool listed =
      std::find(entry->lockSections.begin(), entry->lockSections.end(), sectionId) != entry->lockSections.end();
  // Ids of 0 or below never count as locked, even when the entry lists them.
  const bool locked = listed && sectionId > 0;
  if (!locked || !unlockByLogic) return locked;

  const int stars = GameData::GetPlayerData()->GetAllStar();
  const auto world = SaveConfig::FillWorld(sectionId);
  const int progress = GameData::GetCompletedSectionCount(DataHooks::CurrentPlayedGame(), sectionId);
  if (world) {
    // The test for non-zero progress keeps a world with a levelCount of 0 from passing as
    // complete: 20 of 20 unlocks, 0 of 0 does not.
    if ((progress != 0 && progress == world->levelCount) || stars >= world->unlockStar || world->uId == 1) {
      UnlockSection(gameType, sectionId);
      GameData::GetTempSectionUnlockData()->RemoveUnlockGame(std::to_string(sectionId));
    }
  } else {
    LogUtil::LogError("GameLockData.IsLock: no world " + std::to_string(sectionId) + " in the game configuration");
  }
  return true;
}

void GameLockData::UnlockSection(GameType gameType, int sectionId) {
  AudioManager::PlayOneShot(eAudioId::unlock_section);
  if (GameLock* entry = FindEntry(gameType)) {
    auto it = std::find(entry->lockSections.begin(), entry->lockSections.end(), sectionId);
    if (it != entry->lockSections.end()) entry->lockSections.erase(it);
  }
  SetLockData();
}
