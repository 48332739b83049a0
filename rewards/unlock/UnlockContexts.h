// The unlock dialogs' contexts and the two unlock offers of the auto-dialog queue.
//
// Contract:
// - UnLockGameContext(isTempUnlock): the unlock-a-game dialog for LevelManager's current game
//   (isTempUnlock: opened because a trial ran out). UnLockSectionContext(sectionId,
//   isTempUnlock) keeps the section id in the static SectinID. UnLockNewGameContext(name)
//   stores GameName and sets LevelManager::gameType to the type parsed from the name when
//   that type's level manager can be made (else the current game stays).
// - UnlockGameLogic: needs showing while its static PauseShow is false, the home scene is
//   active, the home context is on top and a newly unlocked game waits to be announced;
//   Show() asks again and pushes UnLockNewGameContext with the waiting game.
// - UnlockDailyMatchLogic: needs showing while PauseShow is false, the home scene is active,
//   the home context is on top and the daily challenge may show its unlock hint; Show()
//   pushes the daily unlock dialog and marks the hint shown.
// The home context's class is told by HomeContextCheck (installed by game/).
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/Singleton.h"
#include "framework/ui/BaseContext.h"
#include "shell/dialogs/DialogLogic.h"

class UnLockGameContext : public Orvo::BaseContext {
 public:
  explicit UnLockGameContext(bool isTempUnlock) : Orvo::BaseContext(Orvo::UIType::UnLockGameView), isTempUnlock(isTempUnlock) {}
  bool isTempUnlock;
};

class UnLockSectionContext : public Orvo::BaseContext {
 public:
  UnLockSectionContext(int sectionId, bool isTempUnlock)
      : Orvo::BaseContext(Orvo::UIType::UnLockSectionView), isTempUnlock(isTempUnlock) {
    SectinID = sectionId;
  }
  static inline int SectinID = 0;
  bool isTempUnlock;
};

class UnLockNewGameContext : public Orvo::BaseContext {
 public:
  explicit UnLockNewGameContext(std::string gameName);
  std::string GameName;
};

class UnlockGameLogic : public BaseMonoSingleton<UnlockGameLogic>, public IDiaplayDialog {
 public:
  static inline bool PauseShow = false;
  // True when the top of the view stack is the home screen's context.
  static inline std::function<bool()> HomeContextCheck;

  bool NeedShow() override;
  bool Show() override;
};

class UnlockDailyMatchLogic : public BaseMonoSingleton<UnlockDailyMatchLogic>, public IDiaplayDialog {
 public:
  static inline bool PauseShow = false;

  bool NeedShow() override;
  bool Show() override;
};
