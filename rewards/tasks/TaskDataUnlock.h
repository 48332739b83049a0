// TaskDataUnlock: the game-unlock mission, told of every name newly added to a game list.
//
// Contract: unlockGame(gameType) is the hook the unlock records call; the mission logic
// (the unlock-mission rewards of the server settings, TASK_NEW_REWARD) belongs to the
// mission module. Until that module installs its handler in onUnlockGame, the games are only
// recorded in order (unlockedGames), so callers and their tests can see them.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "framework/core/GameType.h"

class TaskDataUnlock {
 public:
  static void unlockGame(GameType gameType) {
    unlockedGames.push_back(gameType);
    if (onUnlockGame) onUnlockGame(gameType);
  }
  static inline std::vector<GameType> unlockedGames;
  static inline std::function<void(GameType)> onUnlockGame;
};
