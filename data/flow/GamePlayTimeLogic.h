// GamePlayTimeLogic: counts the seconds the app is used and does the rate-the-app action.
//
// Contract:
// - A component singleton kept for the run. When it starts it registers a repeating
//   one-second timer of game time, bound to no owner. Each tick stores the total play time
//   + 1, counts a second since the rate prompt while the player has not rated, starts
//   today's count afresh (0, now) when the last count began on an earlier local calendar
//   day, then stores today's time + 1. The timer is paused while the app is in the
//   background and resumed when it comes back.
// - Every focus change (gained or lost) advances the activity record's run of days.
// - As a dialog logic of the automatic dialog queue it never shows anything (NeedShow and
//   Show answer false).
// - DoRateUs() marks the player as having rated, clears the seconds since the prompt and
//   opens the rate page (RATEUS_URL; empty, so nothing is opened).
// Main thread only.
#pragma once

#include <string>

#include "engine/time/Timers.h"
#include "framework/Singleton.h"

class GamePlayTimeLogic : public BaseMonoSingleton<GamePlayTimeLogic> {
 public:
  // The rate page's address (a setting of the global settings; empty in this configuration).
  static inline std::string RATEUS_URL;

  virtual bool NeedShow() { return false; }
  virtual bool Show() { return false; }
  void ResetSingleGamePlayTime();
  void DoRateUs();

  // One second of use (what the timer calls).
  void Tick();
  const engine::TimerHandle& gameTimeTimer() const { return gameTimeTimer_; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  engine::TimerHandle gameTimeTimer_;
};
