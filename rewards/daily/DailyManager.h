// The daily challenge as the start-up chain, the in-game frame and the fill puzzle reach it.
//
// Contract:
// - DailyManager (component singleton, GetSingleton(), kept across scene loads):
//   Init() loads the day's daily entries (one per difficulty mode) and adds its completion
//   handler; drawing the entries from the game configuration belongs to the daily module,
//   so in this configuration the day's list stays empty. StartDailyMatch(mode) starts the
//   entry of that mode (LevelManager::gameType = FILL, then the fill level manager's
//   playGame in Daily mode); a mode without an entry starts nothing and answers false.
//   LevelComplete(section, levelId) marks the matching entry complete, adds one star on its
//   first completion and dispatches UI_Game_Completed (int_param1 section, int_param2
//   level, bool_param1 first completion, gameType); without a match nothing happens.
//   CanShowUnlockHint() answers whether the daily unlock hint may show (false here);
//   IsShowUnlockHint records that it was shown.
// - DailyContext, CompleteDailyMatchContext and UnLockDailyMatchContext open the daily
//   view, the daily result and the daily unlock dialog.
// Main thread only.
#pragma once

#include <vector>

#include "framework/Singleton.h"
#include "framework/ui/BaseContext.h"

class DailyManager : public MonoBehaviourSingleton<DailyManager> {
 public:
  struct DailyEntry {
    int mode = 0;
    int section = 0;
    int levelId = 0;
    bool complete = false;
  };

  void Init();
  bool StartDailyMatch(int mode);
  void LevelComplete(int section, int levelId);
  bool CanShowUnlockHint() const { return false; }

  bool IsShowUnlockHint = false;
  std::vector<DailyEntry> entries;
  bool inited() const { return inited_; }

 private:
  bool inited_ = false;
};

class DailyContext : public Orvo::BaseContext {
 public:
  DailyContext() : Orvo::BaseContext(Orvo::UIType::DailyView) {}
};

class CompleteDailyMatchContext : public Orvo::BaseContext {
 public:
  CompleteDailyMatchContext() : Orvo::BaseContext(Orvo::UIType::CompleteDailyMatchView) {}
};

class UnLockDailyMatchContext : public Orvo::BaseContext {
 public:
  UnLockDailyMatchContext() : Orvo::BaseContext(Orvo::UIType::UnLockDailyMatchView) {}
};
