// TaskDataDailyLevelComplete: levels completed today, claimable once per `Target` levels.
//
// Contract: update() (the hook of every newly completed level in normal mode) adds one to
// the day's count whatever its value, saves, and dispatches TASK_NEW_REWARD while the count
// is at or above the settings' dailyPuzzleCompleted.Target. getStatus() is 1 while the count
// reaches the target, else 0 (never 2). claim() subtracts the target when the count
// reaches it, saves and dispatches TASK_NEW_REWARD, so 2 x Target levels give two claims.
// getProgress(): the count; getTarget(), getReward(): the settings' Target and Reward
// coins (0 without settings; a target of 0 or less is never claimable).
// updateCount counts the calls and onUpdate, when set, runs first (observers and tests).
// Main thread only.
#pragma once

#include <functional>

class TaskDataDailyLevelComplete {
 public:
  static void update();
  static int getStatus();
  static void claim();
  static int getProgress();
  static int getTarget();
  static int getReward();

  static inline int updateCount = 0;
  static inline std::function<void()> onUpdate;
};
