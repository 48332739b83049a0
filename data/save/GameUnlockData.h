// GameUnlockData: a list of unlocked names - games by GameType member name ("FILL"), or
// sections by id as decimal text.
//
// Contract:
// - Three lists exist in the save root: the games unlocked for good (no key of its own; it
//   is written inside the root as {"unlocks": [names]}), the games unlocked on trial
//   ("KEY_GAME_TEMP_UNLOCK_GAME_DATA") and the sections unlocked for a trial
//   ("KEY_GAME_TEMP_UNLOCK_SECTION_DATA"); a list with a key stores itself there as a JSON
//   array of texts after every change.
// - Adding a name already held does nothing (false). In a game list every added name is
//   reported to the unlock mission; with needCallback the OnUnLockGames handlers are called
//   with the unlock kind and the name.
// - ReadUnlockData appends what the key holds (twice when called twice). A stored list that
//   does not parse is kept aside under a backup key and reported, and nothing is appended.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "framework/core/Delegate.h"

enum class enUnlockGameType : int { levelup = 0, buy = 1, trial = 2 };
std::string ToString(enUnlockGameType t);

class GameUnlockData {
 public:
  GameUnlockData() = default;
  GameUnlockData(std::string prefKey, bool isGame) : pref_key(std::move(prefKey)), IsGame(isGame) {}

  std::vector<std::string> unlockGames;
  Orvo::MulticastDelegate<void(enUnlockGameType, const std::string&)> OnUnLockGames;
  std::string pref_key;
  bool IsGame = true;

  bool IsUnlock(const std::string& game) const;
  bool DoUnlockGame(const std::string& game, enUnlockGameType enUnlockGameType, bool needCallback);
  void DoUnlockGames(const std::vector<std::string>& needUnlockGames, enUnlockGameType enUnlockGameType);
  bool RemoveUnlockGame(const std::string& name);
  void WriteUnlockData();
  void ReadUnlockData();

  template <class V>
  void JsonFields(V& v) {
    v.Field("unlocks", unlockGames);
  }

 private:
  bool Add(const std::string& game, enUnlockGameType enUnlockGameType, bool needCallback);
};
