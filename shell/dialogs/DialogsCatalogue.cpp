/*
 * Forwards both questions to global stores, the game config for names and the save data for
 * unlocks, and caches nothing between calls.
 */
#include "shell/dialogs/DialogsCatalogue.h"

#include "data/config/GameConfig.h"
#include "data/save/GameData.h"

std::string DialogsCatalogue::GameName(GameType gameType) {
  if (!Orvo::GameConfig::IsInitialized()) return {};
  const Orvo::ResponseGameInfo* info = Orvo::GameConfig::GetGameInfo(gameType);
  return info ? info->GetName() : std::string();
}

bool DialogsCatalogue::IsGameUnlocked(GameType gameType) {
  return GameData::GetGameUnLockData()->IsUnlock(ToString(gameType));
}
