// TaskDataUnlock: a one-off coin reward per game of the settings' unlock list
// (mission.unlock.unlockGameCoin, game-type name -> coins, in settings order).
//
// Contract:
// - getStatus(game): 2 when "TaskDataUnlock_" + the game-type name is set; else 1 when the
//   game is unlocked (GameData's unlocked games); else 0. claim(game): sets that flag and
//   dispatches TASK_NEW_REWARD.
// - unlockGame(game) (the hook of the unlocked-games list) dispatches TASK_NEW_REWARD when
//   the game has an entry; without an unlock list it does nothing.
// - hasNewReward(): some entry has status 1. getUnlockRewardIndex(): position of the first
//   such entry, -1 when none. getReward(game): its coins (0 when absent). Games(): the
//   entries' game types in order.
// unlockedGames records the unlockGame calls (the newest kKeptUnlocks) and onUnlockGame,
// when set, runs first (observers and tests).
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/GameType.h"

class TaskDataUnlock {
 public:
  static constexpr const char* KEY_PREF = "TaskDataUnlock_";

  static void unlockGame(GameType gameType);
  static int getStatus(GameType gameType);
  static void claim(GameType gameType);
  static bool hasNewReward();
  static int getUnlockRewardIndex();
  static int getReward(GameType gameType);
  static std::vector<GameType> Games();

  static constexpr size_t kKeptUnlocks = 64;
  static inline std::vector<GameType> unlockedGames;
  static inline std::function<void(GameType)> onUnlockGame;
};
