// Catalogue questions the shell's dialogs ask: a game's display name in the current
// language ("" when the catalogue has no such game, or is not initialised yet) and whether
// the player has unlocked it (its name is in the save root's unlocked games).
#pragma once

#include <string>

#include "framework/core/GameType.h"

class DialogsCatalogue {
 public:
  static std::string GameName(GameType gameType);
  static bool IsGameUnlocked(GameType gameType);
};
