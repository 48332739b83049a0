// GameLockData: per game, the ids of the sections that are still locked, stored under
// "KEY_GAME_LOCK_DATA" as a JSON array of {"_gameType", "lockSections", "GameType"}.
//
// Contract:
// - updateLockState() (start-up) reads the stored list and appends, for each catalogue game
//   without an entry, an entry locking the sections that need unlocking - none when the
//   player has already entered a level of that game; existing entries are kept as they are.
//   Then the list is stored. A stored list that does not parse is kept aside (backup key)
//   and reported, and a fresh list is built.
// - IsLock(game, id, unlockByLogic): a section counts as locked while its id (> 0) is in the
//   game's entry. With unlockByLogic a locked section whose world is complete, whose star
//   requirement is met, or which is world 1 is unlocked on the way (and leaves the trial
//   section list), but this call still answers true; the next one answers false.
// - UnlockSection plays "unlock_section", removes the id from the game's entry and stores
//   the list.
// - An entry whose game text is not a GameType member name is skipped by IsLock and
//   UnlockSection (logged), and written with "GameType" -1.
// A component singleton kept across scene loads; main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "framework/core/GameType.h"

class GameLock {
 public:
  std::string _gameType;
  std::vector<int> lockSections;

  // _gameType parsed as a member name; empty when it is not one.
  std::optional<GameType> ParsedGameType() const { return GameTypeFromName(_gameType); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("_gameType", _gameType);
    v.Field("lockSections", lockSections);
    v.WriteOnly("GameType", static_cast<int>(ParsedGameType().value_or(GameType::UNKNOW)));
  }
};

class GameLockData : public BaseMonoSingleton<GameLockData> {
 public:
  static constexpr const char* PREFS_KEY = "KEY_GAME_LOCK_DATA";

  void updateLockState();
  std::vector<GameLock> GetLockData();
  void SetLockData();
  bool IsLock(GameType gameType, int sectionId, bool unlockByLogic);
  void UnlockSection(GameType gameType, int sectionId);

  const std::vector<GameLock>& lockList() const { return _gameLockList; }

 private:
  GameLock* FindEntry(GameType gameType);
  std::vector<GameLock> _gameLockList;
};
