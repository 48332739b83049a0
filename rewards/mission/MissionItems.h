// The rows of the mission list, one component kind per task kind.
//
// Contract (MissionItemDailyBase and its kinds; parts come from the view template):
// - When a row starts it fills itself (init): description, reward picture and label, the
//   bar (progress / target) and its text "progress/target", the tier marks of the tiered
//   rows (stars[i] lit below the tiers claimed) and the current target in targetDes, then
//   the action panel by status: 0 goNow, 1 claim, 2 the finished mark. The daily level row
//   shows claim at status 1 and goNow otherwise.
// - claim (coin rows): shows the touch blocker, claims, grants the coins at once
//   (PlayerData::AddCoinFromMission, kind mission, no event) and flies them from
//   iconReward over animSecondPos to animEndpos; at the first coin goldText counts up to the
//   balance and the coin counter pulses; at the last the tiered rows show their next target
//   and light the new tier mark; then the row moves to its new state (status 2 plays the
//   finished animation). claim (half-price rows: daily video and hint): claims, adds one
//   hour of half-price hints and plays the reward picture (MissionPropAnimView).
// - goNow: the daily, tiered and hint rows pop the mission view; the video row pops it at
//   home and elsewhere loads the home scene; an unlock row scrolls the home list to its game.
// - The game-time row refreshes on TASK_GAME_TIME_UPDATE, the video row on
//   TASK_GAME_VIDEO_UPDATE.
// - getCoinSprite(coins): "mission/gift-mis-coin1" below 100, "-coin2" below 300, else
//   "-coin4"; getOneSprite(): "mission/gift-mis-free50".
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/GameType.h"
#include "framework/events/UIEvent.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "rewards/tasks/TaskDataLevelUp.h"

#include "shell/game/PlayerCounters.h"

class MissionItemDailyBase : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> Des;
  engine::Ref<engine::ui::Text> targetDes;
  engine::Ref<engine::ui::Image> iconReward;
  engine::Ref<engine::ui::Text> textReward;
  engine::Ref<engine::ui::Text> progress;
  engine::Ref<engine::ui::Image> slider;
  engine::Ref<engine::ui::Button> claim;
  engine::Ref<engine::ui::Button> goNow;
  engine::Ref<engine::GameObject> panelAction;
  engine::Ref<engine::GameObject> panelFinish;
  std::vector<engine::Ref<engine::ui::Image>> stars;
  engine::Ref<engine::GameObject> starAnimPrefab;
  engine::Ref<engine::GameObject> interceptTouchObj;
  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<engine::GameObject> animSecondPos;
  engine::Ref<engine::GameObject> animEndpos;
  std::string oneSprite = "gift-big-free50";

  virtual void init();
  void initStatusPanel();
  virtual void onClaimClicked();
  virtual void onGoNowClicked();

  void enableInterceptTouch();
  void disableInterceptTouch();
  static std::string getCoinSprite(int coins);
  static std::string getOneSprite() { return "mission/gift-mis-free50"; }
  void showFinishAnim();
  void showClaimAction();
  void showGoToAction();
  void setStar(int count);
  void showStarAnim(int index);

  // What a kind shows and does.
  virtual int Status() const = 0;
  virtual int Progress() const = 0;
  virtual int Target() const = 0;
  virtual std::string Description() const = 0;
  // Coins the claim pays (0 for the half-price rows).
  virtual int RewardCoins() const { return 0; }
  virtual enCoinChangeMissionType MissionKind() const { return enCoinChangeMissionType::nothing; }
  virtual void DoClaim() = 0;
  // Tiers claimed for the tiered rows, -1 for the others.
  virtual int TiersClaimed() const { return -1; }
  virtual bool ShowsTarget() const { return false; }
  virtual bool Repeatable() const { return false; }

  template <class C>
  static void Describe(engine::TypeBuilder<C>& t) {
    using B = MissionItemDailyBase;
    t.Field("Des", static_cast<engine::Ref<engine::ui::Text> C::*>(&B::Des))
        .Field("targetDes", static_cast<engine::Ref<engine::ui::Text> C::*>(&B::targetDes))
        .Field("iconReward", static_cast<engine::Ref<engine::ui::Image> C::*>(&B::iconReward))
        .Field("textReward", static_cast<engine::Ref<engine::ui::Text> C::*>(&B::textReward))
        .Field("progress", static_cast<engine::Ref<engine::ui::Text> C::*>(&B::progress))
        .Field("slider", static_cast<engine::Ref<engine::ui::Image> C::*>(&B::slider))
        .Field("claim", static_cast<engine::Ref<engine::ui::Button> C::*>(&B::claim))
        .Field("goNow", static_cast<engine::Ref<engine::ui::Button> C::*>(&B::goNow))
        .Field("panelAction", static_cast<engine::Ref<engine::GameObject> C::*>(&B::panelAction))
        .Field("panelFinish", static_cast<engine::Ref<engine::GameObject> C::*>(&B::panelFinish))
        .Field("stars", static_cast<std::vector<engine::Ref<engine::ui::Image>> C::*>(&B::stars))
        .Field("starAnimPrefab", static_cast<engine::Ref<engine::GameObject> C::*>(&B::starAnimPrefab))
        .Field("interceptTouchObj", static_cast<engine::Ref<engine::GameObject> C::*>(&B::interceptTouchObj))
        .Field("goldInfoUI", static_cast<engine::Ref<GoldInfoUI> C::*>(&B::goldInfoUI))
        .Field("goldText", static_cast<engine::Ref<engine::ui::Text> C::*>(&B::goldText))
        .Field("animSecondPos", static_cast<engine::Ref<engine::GameObject> C::*>(&B::animSecondPos))
        .Field("animEndpos", static_cast<engine::Ref<engine::GameObject> C::*>(&B::animEndpos))
        .Field("oneSprite", static_cast<std::string C::*>(&B::oneSprite));
  }

 protected:
  void Start() override;
  void OnDestroy() override;
  // Listens for `id` with init while the row lives.
  void RefreshOn(enUIEventID id);

 private:
  void ClaimCoins();
  void ClaimHalfPrice();
  void AfterClaim();
  void SetBar(int value, int target);
  void SetReward();
  bool bound_ = false;
  enUIEventID refreshId_ = enUIEventID::MAX_Tag;
  engine::SequenceRef finishSeq_;
};

class MissionItemDailyLevelComplete : public MissionItemDailyBase {
 public:
  int Status() const override;
  int Progress() const override;
  int Target() const override;
  std::string Description() const override;
  int RewardCoins() const override;
  enCoinChangeMissionType MissionKind() const override { return enCoinChangeMissionType::m_daily_levelpass; }
  void DoClaim() override;
  bool ShowsTarget() const override { return true; }
  bool Repeatable() const override { return true; }
  static void Describe(engine::TypeBuilder<MissionItemDailyLevelComplete>& t) { MissionItemDailyBase::Describe(t); }
};

class MissionItemDailyGameTime : public MissionItemDailyBase {
 public:
  int Status() const override;
  int Progress() const override;
  int Target() const override;
  std::string Description() const override;
  int RewardCoins() const override;
  enCoinChangeMissionType MissionKind() const override { return enCoinChangeMissionType::m_daily_timesum; }
  void DoClaim() override;
  static void Describe(engine::TypeBuilder<MissionItemDailyGameTime>& t) { MissionItemDailyBase::Describe(t); }

 protected:
  void Start() override;
};

class MissionItemDailyVideo : public MissionItemDailyBase {
 public:
  int Status() const override;
  int Progress() const override;
  int Target() const override;
  std::string Description() const override;
  void DoClaim() override;
  void onGoNowClicked() override;
  static void Describe(engine::TypeBuilder<MissionItemDailyVideo>& t) { MissionItemDailyBase::Describe(t); }

 protected:
  void Start() override;
};

class MissionItemDailyHint : public MissionItemDailyBase {
 public:
  int Status() const override;
  int Progress() const override;
  int Target() const override;
  std::string Description() const override;
  void DoClaim() override;
  static void Describe(engine::TypeBuilder<MissionItemDailyHint>& t) { MissionItemDailyBase::Describe(t); }
};

// A tiered row over a tiered task kind (TaskDataLevelUp, TaskDataLevelComplete), its coin
// kind and its description key (taking the current target).
template <class Task, enCoinChangeMissionType Kind>
class MissionItemTiered : public MissionItemDailyBase {
 public:
  int Status() const override { return Task::getStatus(); }
  int Progress() const override { return Task::getProgress(); }
  int Target() const override { return Task::getCurrentTarget(); }
  int RewardCoins() const override { return Task::getReward(Target()); }
  enCoinChangeMissionType MissionKind() const override { return Kind; }
  void DoClaim() override { Task::claim(); }
  int TiersClaimed() const override { return Task::getCurrentStar(); }
  bool ShowsTarget() const override { return true; }
};

class MissionItemLevelUp : public MissionItemTiered<TaskDataLevelUp, enCoinChangeMissionType::m_lvup> {
 public:
  std::string Description() const override;
  static void Describe(engine::TypeBuilder<MissionItemLevelUp>& t) { MissionItemDailyBase::Describe(t); }
};

class MissionItemLevelComplete : public MissionItemTiered<TaskDataLevelComplete, enCoinChangeMissionType::m_levelsum> {
 public:
  std::string Description() const override;
  static void Describe(engine::TypeBuilder<MissionItemLevelComplete>& t) { MissionItemDailyBase::Describe(t); }
};

class MissionItemUnlock : public MissionItemDailyBase {
 public:
  engine::Ref<engine::ui::Image> gameIcon;
  engine::Ref<engine::ui::Text> title;
  // "IcoName:sprite" pairs: the picture of each game by its home-card icon name.
  std::vector<std::string> gameIcons;
  GameType gameName = GameType::FILL;

  void init() override;
  int Status() const override;
  int Progress() const override;
  int Target() const override { return 1; }
  std::string Description() const override;
  int RewardCoins() const override;
  enCoinChangeMissionType MissionKind() const override { return enCoinChangeMissionType::m_unlock; }
  void DoClaim() override;
  void onGoNowClicked() override;
  static void Describe(engine::TypeBuilder<MissionItemUnlock>& t) {
    MissionItemDailyBase::Describe(t);
    t.Field("gameIcon", &MissionItemUnlock::gameIcon)
        .Field("title", &MissionItemUnlock::title)
        .Field("gameIcons", &MissionItemUnlock::gameIcons);
  }
};
