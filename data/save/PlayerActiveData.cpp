/*
 * Tracks the run of consecutive active days and the number of levels completed per day, comparing
 * calendar dates rather than hours. Both update methods also prune the history, so that it holds
 * only the latest unbroken run of days. Changes are stored as the whole object through save.
 */
#include "data/save/PlayerActiveData.h"

#include <algorithm>

#include "data/prefs/JsonHelper.h"
#include "data/save/SaveRecovery.h"
#include "framework/LogUtil.h"
#include "framework/util/CoreExtension.h"

namespace {
bool SameDate(const DateTime& a, const DateTime& b) { return CoreExtension::GetToTatalDays(a, b) == 0; }
}  // namespace

void PlayerActiveData::UpdateLevelsHistory() {
  const DateTime today = DateTime::Today();
  auto it = std::find_if(levelsHistory.begin(), levelsHistory.end(),
                         [&](const ActiveLevelsData& e) { return SameDate(e.dateTime, today); });
  if (it != levelsHistory.end()) {
    it->count += 1;
  } else {
    levelsHistory.emplace_back(today, 1);
  }
  // Pruning comes after today's entry exists. It saves only when it removed something, so the save
  // below is still needed for the new count.
  clearLevelsHistoryForTimeError();
  save();
}

void PlayerActiveData::clearLevelsHistoryForTimeError() {
  if (levelsHistory.empty()) return;
  const DateTime today = DateTime::Today();
  std::vector<ActiveLevelsData> copy = levelsHistory;
  const bool hasToday = std::any_of(copy.begin(), copy.end(),
                                    [&](const ActiveLevelsData& e) { return SameDate(e.dateTime, today); });
  // Today is added to the copy alone, so a gap between the last stored day and today shows up as a
  // break. With a last entry on 5 March and today 8 March the distance is 3, and all stored
  // entries go.
  if (!hasToday) copy.emplace_back(today, 0);

  size_t cut = 0;
  // The copy holds at least one entry here, so size() - 1 cannot wrap around.
  for (size_t i = copy.size() - 1; i > 0; --i) {
    const double d = CoreExtension::GetToTatalDays(copy[i].dateTime, copy[i - 1].dateTime);
    // Distances of 0 and 1 continue the run. For the days 1, 2, 5, 6 the pair 5 and 2 gives 3, so
    // cut is 2 and the days 1 and 2 are removed.
    if (d < 0 || d > 1) {
      cut = i;  // scanning from the last pair, the first break found is the latest
      break;
    }
  }
  if (cut == 0) return;

  bool removed = false;
  for (size_t i = 0; i < cut; ++i) {
    const DateTime date = copy[i].dateTime;
    if (SameDate(date, today)) continue;
    // Looked up by date because each erase shifts the positions in levelsHistory away from those
    // in the copy.
    auto it = std::find_if(levelsHistory.begin(), levelsHistory.end(),
                           [&](const ActiveLevelsData& e) { return e.dateTime == date; });
    if (it == levelsHistory.end()) continue;
    levelsHistory.erase(it);
    LogUtil::LogError("clear a:" + date.ToString());
    removed = true;
  }
  if (removed) save();
}

void PlayerActiveData::UpdateLastOnlineTime() {
  clearLevelsHistoryForTimeError();
  const DateTime now = DateTime::Now();
  const double x = CoreExtension::GetToTatalDays(now, LastOnlineTime);
  if (x > 1) {
    LastOnlineTime = now;
    ContinuousActiveDays = 1;
    save();
    LogUtil::LogError(" UpdateLastOnlineTime reset onlineTime");
  } else if (x == 1) {
    LastOnlineTime = now;
    ContinuousActiveDays += 1;
    save();
    LogUtil::LogError("UpdateLastOnlineTime add continuousDays:" + std::to_string(ContinuousActiveDays));
  } else if (x == 0) {
    // Same day: nothing changes.
  } else {
    // The clock went back. Storing the earlier date lets the run grow again: last active on the
    // 10th and now the 8th gives -2 and a run of 1, and the 9th then makes it 2.
    LastOnlineTime = now;
    ContinuousActiveDays = 1;
    save();
    LogUtil::LogError(" UpdateLastOnlineTime reset ContinuousActiveDays  to one");
  }
}

void PlayerActiveData::save() {
  SaveRecovery::Write(PREFS_KEY, *this);
  LogUtil::LogError("UpdateLevelsHistory:" + JsonHelper::SerializeObject(*this));
}
