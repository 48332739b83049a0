// TaskManager: the mission clock (midnight reset and play-time counter) and the questions
// asked across all mission kinds.
//
// Contract (a plain singleton, GetInstance()):
// - Creating it brings the day's record up to date (TaskDataDaily::checkTaskData).
// - startDailyTimer(): when no midnight timer is armed, arms one for the next local
//   midnight on the wall clock (real time: it runs on while game time is paused or scaled;
//   the instant is found with the time zone's offset at that instant, so a day of 23 or 25
//   hours ends at its own midnight). At midnight the day's record is cleared, the timer is
//   armed again for the following midnight and the play-time counter starts afresh, every
//   midnight, whether or not the counter was running. A timer that fires before the local
//   date has changed (a clock set back) only re-arms.
// - starGameTimeCounter(): when not running, a 60 s game-time timer (it stands still while
//   the game is paused); each time it fires, unless today's minutes already reached the
//   target, TaskDataDailyGameTime::update(), TASK_GAME_TIME_UPDATE, and the next 60 s while
//   still below the target.
// - hasNewReward(): any task claimable, asked in the order daily game time, daily hint,
//   daily level, daily video, completed levels, player level, unlock rewards.
// - getFirstRewardIndex(): the mission list's first claimable row: 0 daily level, 1 daily
//   game time, 2 daily video, 3 daily hint, 4 player level, 5 completed levels, else 6 +
//   the unlock entry's position, else -1.
// - NextLocalMidnightUnixMs(nowMs, offsetAt): the first local midnight after nowMs, with
//   offsetAt(unixMs) giving the zone's offset east of UTC in minutes at an instant.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/time/Timers.h"
#include "framework/Singleton.h"

class TaskManager : public Orvo::Singleton<TaskManager> {
 public:
  static TaskManager* GetInstance() { return Instance(); }

  void startDailyTimer();
  void starGameTimeCounter();
  static bool hasNewReward();
  static int getFirstRewardIndex();

  static int64_t NextLocalMidnightUnixMs(int64_t nowMs, const std::function<int(int64_t)>& offsetAt);

  bool hasDailyTimer() const { return dailyTimer_.active(); }
  bool hasGameTimeCounter() const { return gameTimeTimer_.active(); }
  // Midnight resets done in this run.
  int midnightResets() const { return midnightResets_; }

 private:
  friend class Orvo::Singleton<TaskManager>;
  TaskManager();
  void OnMidnight();
  void OnGameMinute();

  engine::TimerHandle dailyTimer_;
  engine::TimerHandle gameTimeTimer_;
  int64_t armedForMs_ = 0;
  int midnightResets_ = 0;
};
