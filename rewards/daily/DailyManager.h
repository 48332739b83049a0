// The daily challenge: one fill level per difficulty mode per local day.
//
// Contract:
// - DailyManager (component singleton "DailyManager", GetSingleton(), kept across scene
//   loads). Init(): loads the day's list from the record file "DailyManager" of the private
//   data directory; when the stored day stamp is not today's or nothing was restored, draws
//   a new list (one entry per daily-match record of the game configuration, in its order:
//   a uniform level id in [minLevel, maxLevel]); listens for UI_Game_Completed (which
//   re-checks the unlock states). A record that cannot be read, names a level the game
//   configuration lacks, or holds more entries than the configuration has modes is treated
//   as absent (kept aside as "DailyManager.bad", logged) and the list is drawn again; the
//   unlock-hint flag of a readable record survives that. A saved entry's position is its
//   mode (EASY, NORMAL, HARD, HELL). Every change is written at once, atomically, whatever
//   the network says.
// - entries: the day's list in mode order (what the daily view shows). GetDailyInfo(mode):
//   the entry of a mode, or null.
// - StartDailyMatch(mode): sets the current game to FILL, starts the entry's level in
//   daily mode on the fill level manager (the last played level is left alone), pops every
//   view but the scene loading one and pushes the in-game frame titled with the mode's
//   name ("LB_DAILY_MODE_" + mode name). Answers false, doing nothing, for a mode without
//   an entry.
// - LevelComplete(section, levelId): the first entry of that section and level index is
//   finished (FinishMatch); no match, nothing happens. FinishMatch(mode): pays the
//   completion and marks the entry complete, then dispatches UI_Game_Completed (int_param1
//   section and int_param2 level of the running level, bool_param1 the new star, gameType
//   the current game). The payment is one commit of the store: one star on the mode's first
//   completion of the day, the result's 20 coins (kind mission, no event: the daily result
//   announces them, TakeFinishCoins) and the day's paid mark (kPaidKey, "<day stamp>
//   <bit mask of the modes paid>"). The record file is written after it; Init finds a mode
//   the mark holds that the file does not show complete and completes it, so a run that ends
//   between the two keeps the payment and never pays the mode again.
// - A record file that cannot be written is a save problem of the run
//   (engine::Prefs::ReportSaveProblem: the toast, and a headless run's exit status 3).
// - CheckMatchStatus(): every entry unlocked when the star total reaches its unlockStar
//   (saved when a state changed); run by Init, on every UI_Game_Completed and at every local
//   midnight while the app runs (the list itself is redrawn only at start-up).
// - CanShowUnlockHint(): the unlock dialog was never shown and EASY is open.
//   IsShowUnlockHint reads as the flag; assigning it stores the flag and saves.
//   IsMatchUnlock(mode): true without an entry or when its entry is unlocked.
// - DrawLevel: the random source of the draw (tests seed or replace it).
// DailyContext, CompleteDailyMatchContext and UnLockDailyMatchContext open the daily view,
// the daily result and the daily unlock dialog.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/config/proto/game_config.pb.h"
#include "data/prefs/JsonHelper.h"
#include "engine/time/Timers.h"
#include "framework/Singleton.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/BaseContext.h"

namespace vantor {

// The saved form of one entry: the drawn level id, completion and unlock state.
struct UserDailyInfo {
  int levelId = 0;
  bool isComplete = false;
  bool isUnlock = false;
  template <class V>
  void JsonFields(V& v) {
    v.Field("levelId", levelId);
    v.Field("isComplete", isComplete);
    v.Field("isUnlock", isUnlock);
  }
};

// The daily record file: the entries in mode order, the unlock-hint flag and the day stamp.
struct UserDailyManager {
  static constexpr const char* kRecordTypeName = "vantor.UserDailyManager";
  std::vector<UserDailyInfo> levelInfos;
  bool isShowUnlockHint = false;
  int64_t lastCreateTime = 0;
  template <class V>
  void JsonFields(V& v) {
    v.Field("levelInfos", levelInfos);
    v.Field("isShowUnlockHint", isShowUnlockHint);
    v.Field("lastCreateTime", lastCreateTime);
  }
};

}  // namespace vantor

// One entry of the day. `mode` is the GameConfigDailyMatch::MODE value; `levelId` the level's
// index in its world and `section` the world's id; `uId` the drawn level id.
struct DailyInfo {
  int mode = 0;
  int section = 0;
  int levelId = 0;
  bool isComplete = false;
  bool isUnlock = false;
  int uId = 0;
  const GameConfigDailyMatch* config = nullptr;

  int UnlockStar() const { return config ? config->unlockstar() : 0; }
  void CheckUnlock();
  // Fills levelId and section from uId; false when the configuration has no such level.
  bool SetInfo();
  vantor::UserDailyInfo toUserDailyInfo() const { return {uId, isComplete, isUnlock}; }
};

class DailyManager : public MonoBehaviourSingleton<DailyManager> {
 public:
  using DailyEntry = DailyInfo;
  static constexpr const char* kFileName = "DailyManager";

  // The unlock-hint flag as a property: reading gives it, assigning stores it and saves.
  class UnlockHintProperty {
   public:
    explicit UnlockHintProperty(DailyManager* owner) : owner_(owner) {}
    operator bool() const { return owner_->isShowUnlockHint; }
    UnlockHintProperty& operator=(bool value) {
      owner_->isShowUnlockHint = value;
      owner_->SaveData();
      return *this;
    }

   private:
    DailyManager* owner_;
  };

  static constexpr int kCompletionCoins = 20;
  static constexpr const char* kPaidKey = "KIVORA_DAILY_PAID";
  // Coins a completion paid, for the daily result to announce: the balance before and after.
  struct PaidCoins {
    bool paid = false;
    int before = 0;
    int after = 0;
  };

  void Init();
  DailyInfo* GetDailyInfo(int mode);
  bool StartDailyMatch(int mode);
  void LevelComplete(int section, int levelId);
  void FinishMatch(int mode);
  void CheckMatchStatus();
  bool CanShowUnlockHint();
  bool IsMatchUnlock(int mode);

  void SaveData();
  void LoadData();
  void CreateDailyList();

  bool inited() const { return inited_; }
  // Whether the last FinishMatch added a star (the daily result flies it in).
  bool lastFinishAddedStar() const { return lastFinishAddedStar_; }
  // The coins of the last completion, once (a second call answers nothing paid).
  PaidCoins TakeFinishCoins() { return std::exchange(lastFinishCoins_, PaidCoins{}); }
  // Whether today's paid mark holds mode.
  bool IsPaid(int mode) const;
  static std::string ModeName(int mode);

  bool isShowUnlockHint = false;
  int64_t lastCreateTime = 0;
  std::vector<DailyInfo> entries;
  UnlockHintProperty IsShowUnlockHint{this};

  static inline std::function<int(int minLevel, int maxLevel)> DrawLevel;

 protected:
  void OnDestroy() override;

 private:
  void OnGameCompleted(OUIEvent& e);
  void ArmMidnight();
  // Keeps a copy of the record file aside before it is replaced.
  void KeepRecordAside(const std::string& why);
  int PaidMask() const;
  void MarkPaid(int mode);
  // Completes the entries the paid mark holds and the record file does not.
  void ApplyPaidMark();

  bool inited_ = false;
  bool listening_ = false;
  bool lastFinishAddedStar_ = false;
  PaidCoins lastFinishCoins_;
  engine::TimerHandle midnight_;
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
