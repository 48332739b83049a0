// TaskDataDaily: the day's mission record and the settings every mission kind reads.
//
// Contract:
// - The record is stored as JSON text under "KIVORA_TASK_DATA" (members named as the fields
//   below). dailyDataDate is the local date-time of the last write as 100-ns ticks since
//   0001-01-01 on the local wall clock.
// - getTaskData(): the stored record, or a new all-zero record (not stored) when absent.
//   A stored text that does not read as the record (not JSON, members of the wrong type) is
//   kept aside and reported (SaveRecovery: key "KIVORA_TASK_DATA_BACKUP", ...) and replaced
//   by a cleared record; when it cannot be kept aside it is neither read nor written in this
//   run. A value of another store type is kept aside by OPrefs. saveTaskData(record): stamps dailyDataDate with now and stores it.
//   clearTaskData(): stores an all-zero record stamped with today's local 00:00.
//   checkTaskData(): keeps the stored record when its stamp falls on today's local date
//   (same year, same day of the year), else clearTaskData().
// - Settings(): the "mission" section of the server settings in force, or null.
// - STATUS_NO_REWARD 0 (in progress), STATUS_HAS_REWARD 1 (claimable), STATUS_FINISH 2.
// Main thread only.
#pragma once

#include <cstdint>

#include "data/prefs/JsonHelper.h"

class mission;

class TaskDataDaily {
 public:
  static constexpr int STATUS_NO_REWARD = 0;
  static constexpr int STATUS_HAS_REWARD = 1;
  static constexpr int STATUS_FINISH = 2;

  int64_t dailyDataDate = 0;
  int dailyGameTime = 0;
  bool dailyGameTimeFinished = false;
  int dailyHintTimes = 0;
  bool dailyHintTimesFinished = false;
  int dailyVideoTimes = 0;
  bool dailyVideoTimesFinished = false;
  int dailyLevelComplete = 0;
  bool dailyLevelCompleteFinished = false;

  template <class V>
  void JsonFields(V& v) {
    v.Field("dailyDataDate", dailyDataDate);
    v.Field("dailyGameTime", dailyGameTime);
    v.Field("dailyGameTimeFinished", dailyGameTimeFinished);
    v.Field("dailyHintTimes", dailyHintTimes);
    v.Field("dailyHintTimesFinished", dailyHintTimesFinished);
    v.Field("dailyVideoTimes", dailyVideoTimes);
    v.Field("dailyVideoTimesFinished", dailyVideoTimesFinished);
    v.Field("dailyLevelComplete", dailyLevelComplete);
    v.Field("dailyLevelCompleteFinished", dailyLevelCompleteFinished);
  }

  static TaskDataDaily getTaskData();
  static void saveTaskData(TaskDataDaily record);
  static void clearTaskData();
  static void checkTaskData();

  static const ::mission* Settings();
};
