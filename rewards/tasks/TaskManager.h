// TaskManager: the mission timers started at start-up.
//
// Contract (a plain singleton, GetInstance()):
// - startDailyTimer(): when no daily timer exists yet, registers a real-time timer that fires
//   at the next local midnight (the mission module's day change; here it only restarts
//   itself for the following midnight).
// - starGameTimeCounter(): registers a 60 s game-time timer that counts one minute of play
//   (playMinutes) and dispatches TASK_GAME_TIME_UPDATE; it registers itself again. The
//   mission target that would end it belongs to the mission module.
// Main thread only.
#pragma once

#include "engine/time/Timers.h"
#include "framework/Singleton.h"

class TaskManager : public Orvo::Singleton<TaskManager> {
 public:
  static TaskManager* GetInstance() { return Instance(); }

  void startDailyTimer();
  void starGameTimeCounter();

  bool hasDailyTimer() const { return dailyTimer_.active(); }
  bool hasGameTimeCounter() const { return gameTimeTimer_.active(); }
  int playMinutes() const { return playMinutes_; }

 private:
  friend class Orvo::Singleton<TaskManager>;
  TaskManager() = default;
  engine::TimerHandle dailyTimer_;
  engine::TimerHandle gameTimeTimer_;
  int playMinutes_ = 0;
};
