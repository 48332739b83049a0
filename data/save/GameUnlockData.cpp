/*
 * Maintains one list of unlocked names, tells the interested parties about additions and stores
 * the list under its key. Add does the work in memory, while its public callers decide when to
 * write, so a batch costs a single write. ReadUnlockData has to be called explicitly to bring back
 * what an earlier run stored.
 */
#include "data/save/GameUnlockData.h"

#include <algorithm>

#include "data/DataHooks.h"
#include "data/prefs/OPrefs.h"
#include "data/save/SaveRecovery.h"
#include "framework/util/CoreExtension.h"

std::string ToString(enUnlockGameType t) {
  switch (t) {
    case enUnlockGameType::levelup: return "levelup";
    case enUnlockGameType::buy: return "buy";
    case enUnlockGameType::trial: return "trial";
  }
  // Reached only by a value outside the enumerators; a cast 7 gives "7".
  return std::to_string(static_cast<int>(t));
}

bool GameUnlockData::IsUnlock(const std::string& game) const {
  return std::find(unlockGames.begin(), unlockGames.end(), game) != unlockGames.end();
}

bool GameUnlockData::Add(const std::string& game, enUnlockGameType kind, bool needCallback) {
  if (IsUnlock(game)) return false;
  // The name goes in before the hook and the handlers run, so a handler that asks IsUnlock already
  // gets true. The store is written only after they return.
  unlockGames.push_back(game);
  // Section lists hold decimal ids, which name no game, so the hook is limited to game lists.
  if (IsGame) DataHooks::Call(DataHooks::GameUnlocked, CoreExtension::ToGameType(game));
  if (needCallback && !OnUnLockGames.empty()) OnUnLockGames.Invoke(kind, game);
  return true;
}

bool GameUnlockData::DoUnlockGame(const std::string& game, enUnlockGameType kind, bool needCallback) {
  if (!Add(game, kind, needCallback)) return false;
  WriteUnlockData();
  return true;
}

void GameUnlockData::DoUnlockGames(const std::vector<std::string>& needUnlockGames, enUnlockGameType kind) {
  for (const auto& game : needUnlockGames) Add(game, kind, true);
  WriteUnlockData();
}

bool GameUnlockData::RemoveUnlockGame(const std::string& name) {
  auto it = std::find(unlockGames.begin(), unlockGames.end(), name);
  if (it == unlockGames.end()) return false;
  unlockGames.erase(it);
  WriteUnlockData();
  return true;
}

void GameUnlockData::WriteUnlockData() {
  // A list without a key is stored as part of the save root, so there is nothing to write here.
  if (pref_key.empty()) return;
  SaveRecovery::Write(pref_key, unlockGames);
}

void GameUnlockData::ReadUnlockData() {
  if (pref_key.empty()) return;
  auto stored = SaveRecovery::Read<std::vector<std::string>>(pref_key);
  if (stored.value && !stored.value->empty())
    unlockGames.insert(unlockGames.end(), stored.value->begin(), stored.value->end());
}
