/*
 * Keeps two timers going for the daily tasks and answers which task has a reward to claim. The
 * midnight timer clears the stored day's record, arms itself again and restarts the minute
 * counter. Each counted minute goes through TaskDataDailyGameTime, and the counter stops once the
 * target is met. The reward questions keep no state here: they ask every task kind for its current
 * status.
 */
#include "rewards/tasks/TaskManager.h"

#include <ctime>

#include "engine/core/Time.h"
#include "framework/events/UIEvent.h"
#include "rewards/tasks/TaskDataDaily.h"
#include "rewards/tasks/TaskDataDailyGameTime.h"
#include "rewards/tasks/TaskDataDailyHint.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "rewards/tasks/TaskDataLevelUp.h"
#include "rewards/tasks/TaskDataUnlock.h"

namespace {

constexpr int64_t kDayMs = 86'400'000;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 ms over 1000 gives
// -1, not 0. Times before 1970 thus fall in the right second and day.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The zone's offset at an instant: the fixed offset of an overridden clock, else the
// system zone's rules for that instant.
int OffsetAt(int64_t unixMs) {
  if (engine::Clock::overridden()) return engine::Clock::UtcOffsetMinutes();
  std::time_t t = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

int64_t LocalDay(int64_t unixMs) { return FloorDiv(unixMs + static_cast<int64_t>(OffsetAt(unixMs)) * 60000, kDayMs); }

constexpr int kStatusHasReward = TaskDataDaily::STATUS_HAS_REWARD;

}  // namespace

// Runs before this object can count a minute, because each save stamps the record with the current
// time and would make yesterday's counts look like today's.
TaskManager::TaskManager() { TaskDataDaily::checkTaskData(); }

int64_t TaskManager::NextLocalMidnightUnixMs(int64_t nowMs, const std::function<int(int64_t)>& offsetAt) {
  const int64_t nowLocal = nowMs + static_cast<int64_t>(offsetAt(nowMs)) * 60000;
  const int64_t midnightLocal = (FloorDiv(nowLocal, kDayMs) + 1) * kDayMs;
  // The offset in force at midnight may differ from now's; settle it in two steps.
  int64_t u = midnightLocal - static_cast<int64_t>(offsetAt(nowMs)) * 60000;
  // Example: now has an offset of 60 minutes and midnight one of 120. The first guess is an hour
  // late, the first pass corrects it and the second confirms it.
  for (int i = 0; i < 2; ++i) u = midnightLocal - static_cast<int64_t>(offsetAt(u)) * 60000;
  // Keeps the result in the future, so a timer armed with it cannot fire at once and loop.
  return u > nowMs ? u : nowMs + 1000;
}

void TaskManager::startDailyTimer() {
  if (dailyTimer_.active()) return;
  const int64_t now = engine::Clock::NowUnixMs();
  armedForMs_ = NextLocalMidnightUnixMs(now, &OffsetAt);
  dailyTimer_ = engine::Timers::AtUnixMs(armedForMs_, [] { TaskManager::Instance()->OnMidnight(); });
}

void TaskManager::OnMidnight() {
  // Emptied first, since startDailyTimer does nothing while the handle is active.
  dailyTimer_ = {};
  const int64_t now = engine::Clock::NowUnixMs();
  // The clock was set back after arming: the day has not ended yet.
  if (LocalDay(now) < LocalDay(armedForMs_)) {
    startDailyTimer();
    return;
  }
  TaskDataDaily::clearTaskData();
  ++midnightResets_;
  startDailyTimer();
  // A minute begun before midnight is dropped, so the new day starts with a full 60 seconds.
  gameTimeTimer_.Cancel();
  gameTimeTimer_ = {};
  starGameTimeCounter();
}

void TaskManager::starGameTimeCounter() {
  if (gameTimeTimer_.active()) return;
  gameTimeTimer_ = engine::Timers::After(60.0, [] { TaskManager::Instance()->OnGameMinute(); });
}

void TaskManager::OnGameMinute() {
  gameTimeTimer_ = {};
  // Without settings the target is 0, so the counter ends here until it is started again.
  if (TaskDataDaily::getTaskData().dailyGameTime >= TaskDataDailyGameTime::getTarget()) return;
  TaskDataDailyGameTime::update();
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::TASK_GAME_TIME_UPDATE);
  if (TaskDataDaily::getTaskData().dailyGameTime < TaskDataDailyGameTime::getTarget()) starGameTimeCounter();
}

bool TaskManager::hasNewReward() {
  return TaskDataDailyGameTime::getStatus() == kStatusHasReward || TaskDataDailyHint::getStatus() == kStatusHasReward ||
         TaskDataDailyLevelComplete::getStatus() == kStatusHasReward ||
         TaskDataDailyVideo::getStatus() == kStatusHasReward || TaskDataLevelComplete::getStatus() == kStatusHasReward ||
         TaskDataLevelUp::getStatus() == kStatusHasReward || TaskDataUnlock::hasNewReward();
}

int TaskManager::getFirstRewardIndex() {
  const int order[] = {TaskDataDailyLevelComplete::getStatus(), TaskDataDailyGameTime::getStatus(),
                       TaskDataDailyVideo::getStatus(),         TaskDataDailyHint::getStatus(),
                       TaskDataLevelUp::getStatus(),            TaskDataLevelComplete::getStatus()};
  for (int i = 0; i < 6; ++i)
    if (order[i] == kStatusHasReward) return i;
  const int unlockIndex = TaskDataUnlock::getUnlockRewardIndex();
  // Rows 0 to 5 are the fixed tasks, so unlock entry 2 becomes row 8.
  return unlockIndex >= 0 ? 6 + unlockIndex : -1;
}
