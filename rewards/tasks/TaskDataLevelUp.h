// TaskDataLevelUp: the tiered mission over the player level, climbing the
// ordered targets of the settings' playerLevel once for the whole game.
//
// Contract (k = tiers claimed, stored under "KEY_TASK_LEVELUP_STAR", 0 when absent; n targets):
// - getProgress(): min(value, last target). getStatus(): 2 when k = n; else 1 when a tier
//   i >= k has its target reached; else 0. getCurrentTarget(): targets[min(k, n - 1)];
//   getCurrentStar(): k. getReward(target): the coins of that target (0 when absent).
// - update() (the hook of a player level-up) dispatches TASK_NEW_REWARD once when some
//   unclaimed tier's target equals the progress exactly (the moment a target is reached).
// - claim(): k += 1 (stored) and TASK_NEW_REWARD; nothing once every tier is claimed.
// - Missing or empty settings: status 0, progress the value, target 0, nothing claimable.

// updateCount counts the calls and onUpdate, when set, runs first (observers and tests).
// Main thread only.
#pragma once

#include <functional>
#include <vector>

class TaskDataLevelUp {
 public:
  static void update();
  static int getStatus();
  static void claim();
  static int getProgress();
  static int getCurrentStar();
  static int getCurrentTarget();
  static int getReward(int target);
  static const std::vector<int>& getTargets();

  static inline int updateCount = 0;
  static inline std::function<void()> onUpdate;
};
