#include "rewards/tasks/TaskManager.h"

#include "engine/core/Time.h"
#include "framework/events/UIEvent.h"

namespace {
// Seconds from now to the start of the next local day.
double SecondsToNextMidnight() {
  const engine::LocalDateTime now = engine::Clock::LocalNow();
  const double sinceMidnight = now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0;
  return 86400.0 - sinceMidnight;
}
}  // namespace

void TaskManager::startDailyTimer() {
  if (dailyTimer_.active()) return;
  dailyTimer_ = engine::Timers::After(
      SecondsToNextMidnight(),
      [] {
        TaskManager* self = TaskManager::Instance();
        self->dailyTimer_ = {};
        self->startDailyTimer();
      },
      engine::TimeKind::Real);
}

void TaskManager::starGameTimeCounter() {
  if (gameTimeTimer_.active()) return;
  gameTimeTimer_ = engine::Timers::After(60.0, [] {
    TaskManager* self = TaskManager::Instance();
    self->gameTimeTimer_ = {};
    ++self->playMinutes_;
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::TASK_GAME_TIME_UPDATE);
    self->starGameTimeCounter();
  });
}
