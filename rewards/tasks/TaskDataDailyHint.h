// TaskDataDailyHint: the daily hint mission, told of every paid hint.
//
// Contract: update() is the hook the in-game frame calls after a paid hint; the mission
// logic (targets of the server settings, the stored daily record, TASK_NEW_REWARD) belongs
// to the mission module. Until that module installs its handler in onUpdate, a call is only
// counted (updateCount). Main thread only.
#pragma once

#include <functional>

class TaskDataDailyHint {
 public:
  static void update() {
    ++updateCount;
    if (onUpdate) onUpdate();
  }
  static inline int updateCount = 0;
  static inline std::function<void()> onUpdate;
};
