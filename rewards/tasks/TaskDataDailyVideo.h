// TaskDataDailyVideo: a daily task capped at the settings' dailyVideo.Target.
//
// Contract: update() (the hook of a rewarded video that paid its reward) adds one to the day's count
// unless it already reached the target, saves, dispatches TASK_GAME_VIDEO_UPDATE and
// dispatches TASK_NEW_REWARD when the task became claimable; at the target it changes and
// dispatches nothing. getStatus(): 2 once claimed today, else 1 when the count reaches the
// target, else 0. claim(): when the count reaches the target, marks the day's reward
// claimed, saves and dispatches TASK_NEW_REWARD; else nothing. getProgress(): the count;
// getTarget(): the settings' target (0 without settings; a target of 0 or less is never
// claimable).
// updateCount counts the calls and onUpdate, when set, runs first (observers and tests).
// Main thread only.
#pragma once

#include <functional>

class TaskDataDailyVideo {
 public:
  static void update();
  static int getStatus();
  static void claim();
  static int getProgress();
  static int getTarget();

  static inline int updateCount = 0;
  static inline std::function<void()> onUpdate;
};
