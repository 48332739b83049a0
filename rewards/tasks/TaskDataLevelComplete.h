// TaskDataLevelComplete: the completed-levels mission: checks its targets once per newly completed level.
//
// Contract: update() is the hook the save records and the level flow call; the mission
// logic itself (targets of the server settings, the stored mission record, TASK_NEW_REWARD)
// belongs to the mission module. Until that module installs its handler in onUpdate, a
// call is only counted (updateCount), so callers and their tests can see that it came.
// Main thread only.
#pragma once

#include <functional>

class TaskDataLevelComplete {
 public:
  static void update() {
    ++updateCount;
    if (onUpdate) onUpdate();
  }
  static inline int updateCount = 0;
  static inline std::function<void()> onUpdate;
};
