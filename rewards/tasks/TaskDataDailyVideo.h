// TaskDataDailyVideo: the daily rewarded-video mission, told of every watched video.
//
// Contract: update() is the hook the level result calls when the level-up video was
// watched; the mission logic (targets, the stored daily record, TASK_GAME_VIDEO_UPDATE and
// TASK_NEW_REWARD) belongs to the mission module. Until that module installs its handler in
// onUpdate, a call is only counted (updateCount). Main thread only.
#pragma once

#include <functional>

class TaskDataDailyVideo {
 public:
  static void update() {
    ++updateCount;
    if (onUpdate) onUpdate();
  }
  static inline int updateCount = 0;
  static inline std::function<void()> onUpdate;
};
