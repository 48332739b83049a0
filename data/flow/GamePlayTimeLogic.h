// GamePlayTimeLogic: counts the seconds the app is used and does the rate-the-app action.
//
// Contract:
// - A component singleton kept for the run. When it starts it reads the stored counters
//   and registers a repeating one-second timer of game time, bound to no owner. Each tick
//   adds a second to the total play time, counts a second since the rate prompt while the
//   player has not rated, starts today's count afresh (0, now) when the last count began on
//   an earlier local calendar day, then adds a second to today's time. The timer is paused
//   while the app is in the background and resumed when it comes back.
// - The counters are kept in memory and stored every kSaveEverySeconds ticks, when the app
//   goes to the background or loses focus, when it quits and when the component ends (a
//   new day's count is stored at once), so the store is not written once a second.
// - Every focus change (gained or lost) advances the activity record's run of days.
// - As a dialog logic of the automatic dialog queue it never shows anything (NeedShow and
//   Show answer false).
// - DoRateUs() marks the player as having rated, clears the seconds since the prompt and
//   opens the rate page LocalGlobalSetting::RATEUS_URL() with the link opener (nothing
//   when it is empty, as in this configuration).
// Main thread only.
#pragma once

#include <string>

#include "engine/time/Timers.h"
#include "framework/core/DateTime.h"
#include "framework/Singleton.h"

class GamePlayTimeLogic : public BaseMonoSingleton<GamePlayTimeLogic> {
 public:
  virtual bool NeedShow() { return false; }
  virtual bool Show() { return false; }
  void ResetSingleGamePlayTime();
  void DoRateUs();

  static constexpr int kSaveEverySeconds = 30;

  // One second of use (what the timer calls).
  void Tick();
  // Stores the counters when they changed since they were last stored.
  void Flush();
  // The counters as counted (stored or not yet).
  int PlayTime() const { return playTime_; }
  int TodayTime() const { return todayTime_; }
  const DateTime& TodayMoment() const { return todayMoment_; }
  const engine::TimerHandle& gameTimeTimer() const { return gameTimeTimer_; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  void Load();
  engine::TimerHandle gameTimeTimer_;
  bool loaded_ = false;
  bool dirty_ = false;
  int unsavedTicks_ = 0;
  int playTime_ = 0;
  int todayTime_ = 0;
  DateTime todayMoment_;
};
