// PlayerActiveData: when the player was last active, how many calendar days in a row the
// app gained or lost focus, and how many new levels were completed on each day of the
// current run of consecutive days. Stored under "KIVORA_PLAYER_ACTIVEDATA" as
// {"LastOnlineTime", "ContinuousActiveDays", "levelsHistory": [{"dateTime", "count"}]}.
//
// Contract:
// - Day distances are counts of local calendar dates (CoreExtension::GetToTatalDays), also
//   across New Year: 31 December to 1 January is one day.
// - UpdateLastOnlineTime(): one day after the last active day adds a day to the run; more
//   than one day, or a clock that went back, starts a new run of 1; the same day changes
//   nothing. The moment is stored when the run changes.
// - UpdateLevelsHistory(): counts one new level for today, then keeps only the days of the
//   latest run of consecutive days (an entry older than yesterday breaks the run).
// - Every change is stored at once (and logged with "UpdateLevelsHistory:" + the JSON).
// Main thread only.
#pragma once

#include <vector>

#include "framework/core/DateTime.h"

class PlayerActiveData {
 public:
  static constexpr const char* PREFS_KEY = "KIVORA_PLAYER_ACTIVEDATA";

  struct ActiveLevelsData {
    ActiveLevelsData() = default;
    ActiveLevelsData(DateTime date, int c) : dateTime(date), count(c) {}
    DateTime dateTime;
    int count = 0;
    // Two entries are equal when their dates are equal.
    bool operator==(const ActiveLevelsData& o) const { return dateTime == o.dateTime; }
    template <class V>
    void JsonFields(V& v) {
      v.Field("dateTime", dateTime);
      v.Field("count", count);
    }
  };

  DateTime LastOnlineTime;
  int ContinuousActiveDays = 0;
  std::vector<ActiveLevelsData> levelsHistory;

  void UpdateLevelsHistory();
  void UpdateLastOnlineTime();
  void clearLevelsHistoryForTimeError();

  template <class V>
  void JsonFields(V& v) {
    v.Field("LastOnlineTime", LastOnlineTime);
    v.Field("ContinuousActiveDays", ContinuousActiveDays);
    v.Field("levelsHistory", levelsHistory);
  }

 private:
  void save();
};
