// TaskDataLevelComplete: the tiered mission over total completed levels (GameData, climbing the
// ordered targets of the settings' puzzleCompleted once for the whole game.
//
// Contract (k = tiers claimed, stored under "KEY_TASK_LEVELCOMPLETE_STAR", 0 when absent; n targets):
// - getProgress(): min(value, last target). getStatus(): 2 when k = n; else 1 when a tier
//   i >= k has its target reached; else 0. getCurrentTarget(): targets[min(k, n - 1)];
//   getCurrentStar(): k. getReward(target): the coins of that target (0 when absent).
// - update() (the hook of :GelAllCompletedLevels):a newly completed level in normal mode) dispatches TASK_NEW_REWARD once when some
//   unclaimed tier's target equals the progress exactly (the moment a target is reached).
// - claim(): k += 1 (stored) and TASK_NEW_REWARD; nothing once every tier is claimed.
// - Missing or empty settings: status 0, progress the value, target 0, nothing claimable.
//   update() then sends an error report naming what is missing, followed by the settings' JSON.
// updateCount counts the calls and onUpdate, when set, runs first (observers and tests).
// Main thread only.
#pragma once

#include <functional>
#include <vector>

class TaskDataLevelComplete {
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
