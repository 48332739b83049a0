// LevelSettleMentView: the level result after every completed level in normal mode (view
// type LevelSettleMentView, opened with a LevelSettlementContext), with its experience bar
// and level-up reward panel.
//
// Contract:
// - Opening: the world's progress (integer percent of its completed levels / its levels,
//   rounded down but at least 1% once a level is completed; the same on a replay of an
//   earlier level) and "+20"; Next for a middle level, Complete for
//   the section's last; a first completion fills the badge over 0.5 s and then flies the new
//   star from it to the star counter (1 s), which counts up from the total less that star
//   to the total (0.2 s); a replay shows both at once. The 20 completion coins were granted and
//   saved when the level completed (LevelManager); the result only shows them: the coin
//   counter starts below them and the coin event follows 0.5 s after opening, which flies
//   them to the counter. Opening again pays nothing.
// - Next (goToNext, at most once per opening): a star still to fly or in the air arrives
//   first; then, on the
//   next timer tick, the routing: after the first completion of a section's last level the
//   section list celebrating that section; after a replay of the game's last level the
//   section list; otherwise the next level when the network is reachable, else the
//   no-network dialog (confirm: next level anyway; close: the section list).
// - Complete: after the star check the result pops and the section list opens after "Home"
//   has loaded; when the section was finished for the first time the completion badge
//   follows over it, and the list celebrates that section (fireworks) once the badge closes.
// - InitUi (started on every opening): the experience bar runs from the change the in-game
//   frame recorded (PlayerExpQueue) and pulses the level badge per level reached; when the
//   level rose and level-up coins were given the level-up panel opens: OK / no-thanks fly
//   the coins and route on; from the settings' levelUpVideo level on, a video button offers
//   levelUpReward x the coins (source "levelup_double"; with no video ready a toast says so).
//   Without a record the three bottom buttons show at once; otherwise they pop in when the
//   bar ends without a level-up.
// - After the entry animation the publisher plug-in is asked for an interstitial at "pos3".
// - The object is destroyed after every exit animation, so every result starts afresh.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/flow/LevelManager.h"
#include "engine/anim/Animator.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/GameType.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"

class GoldInfoUI;
class PlayerInfoUI;

class LevelSettlementContext : public Orvo::BaseContext {
 public:
  LevelSettlementContext(::GameType gameType, int sectionId, int levelId, bool completedNewLevel,
                         int completionCoins = 0)
      : Orvo::BaseContext(Orvo::UIType::LevelSettleMentView),
        SectionId(sectionId),
        LevelId(levelId),
        CompletedNewLevel(completedNewLevel),
        GameType(gameType),
        CompletionCoins(completionCoins) {}
  int SectionId;
  int LevelId;
  bool CompletedNewLevel;
  bool videoWatched = false;
  ::GameType GameType;
  // The completion coins already paid for this level (shown, never paid again here).
  int CompletionCoins = 0;
  int addedCoin = 0;
};

// The level-up panel's animation hooks.
class LevelSettlementRewardPanel : public engine::Component {
 public:
  void onBoxFly();
  void onBoxOpen() {}
  static void Describe(engine::TypeBuilder<LevelSettlementRewardPanel>&) {}
};

class LevelSettleMentView : public Orvo::AnimateView {
 public:
  static constexpr float AD_DELAY = 0.3f;
  static constexpr float AD_DELAY_CHANCE = 0.1f;
  static constexpr float AD_DELAY_DEFAULT = 0.f;
  static constexpr int kCompleteCoins = LevelManager::kCompleteCoins;
  // After a first completion the new star leaves the badge once its fill has ended.
  static constexpr float kStarFlightDelay = 0.5f;
  // The label under a puzzle module's progress (the fill game's says "of the world").
  static constexpr const char* kModuleProgressKey = "LB_LEVELS_PROGRESS";

  float btnDuration = 0.25f;
  engine::Ref<engine::GameObject> particleSystem;
  std::shared_ptr<LevelSettlementContext> mSettlement;
  engine::Ref<PlayerInfoUI> playerInfo;
  engine::Ref<engine::ui::Text> textProgress;
  engine::Ref<engine::ui::Text> textAddGold;
  engine::Ref<engine::ui::Button> btnAd;
  engine::Ref<engine::ui::Button> btnNext;
  engine::Ref<engine::ui::Button> btnComplete;
  engine::Ref<engine::ui::Image> badgeComplete;
  bool isAddStar = false;
  bool isShowBadge = false;
  engine::Ref<engine::GameObject> startCoinPoint;
  engine::Ref<engine::GameObject> endCoinPoint;
  engine::Ref<engine::GameObject> startStarPoint;
  engine::Ref<engine::GameObject> endStarPoint;
  engine::Ref<engine::ui::Text> txtGold;
  engine::Ref<engine::ui::Text> txtStar;
  engine::Ref<GoldInfoUI> goldInfoUI;
  std::string starSprite = "builtin/circle";
  engine::Ref<engine::GameObject> contObj;
  engine::Ref<engine::GameObject> buttonAdd;
  engine::Ref<engine::GameObject> contAd;
  engine::Ref<engine::GameObject> contSectionCom;
  engine::Ref<engine::Animator> animatorSectionCom;
  engine::Ref<engine::GameObject> nativeAds;
  engine::Ref<engine::ui::Button> closeBtn;
  engine::Ref<engine::ui::Button> shareBtn;
  engine::Ref<engine::ui::Button> nextBtn;
  engine::Ref<engine::ui::Button> buttonAddBtn;
  // Level-up panel and experience bar.
  engine::Ref<engine::ui::Slider> sliderExp;
  engine::Ref<engine::ui::Text> txtPlayerLevel;
  engine::Ref<engine::ui::Image> levelBg;
  engine::Ref<engine::ui::Image> goldPanel;
  engine::Ref<engine::ui::Text> textGold;
  engine::Ref<engine::ui::Image> light;
  engine::Ref<engine::Animator> rewardPanelAnimator;
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<engine::GameObject> btnWatchVideo;
  engine::Ref<engine::GameObject> btnOk;
  engine::Ref<engine::GameObject> btnNoThanks;
  engine::Ref<engine::ui::Text> rewardBtnTxt;
  engine::Ref<engine::ui::Button> btnNoThanksComp;
  engine::Ref<engine::ui::Button> btnOkComp;
  engine::Ref<engine::ui::Button> btnWatchVideoComp;
  engine::Ref<engine::GameObject> goldJumpTransfrom;
  engine::Ref<engine::GameObject> glodSecondPoint;
  engine::Ref<engine::GameObject> glodEndPoint;

  bool showAdAfterClick = true;
  bool levelUp = false;
  bool goNext = false;
  // The completed level is the last of a puzzle module's last section (Finish goes home).
  bool moduleLastSection_ = false;
  // A module's section whose levels are not all completed (its last level may come first):
  // no section-complete banner.
  bool moduleSectionOpen_ = false;
  bool canLevelUp = false;
  bool isNewSectionComp = false;
  int coinCount = 0;
  int levelResult = 0;
  std::string videoFrom = "levelup_double";

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnPause(Orvo::ContextPtr) override {}
  void OnResume(Orvo::ContextPtr) override {}
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;

  void OnAdClick();
  void OnAdStateChange();
  void OnNextClick();
  void OnCompleteClick();
  void OnBtnNextClicked();
  void OnBtnCloseClicked();
  void OnBtnAddClicked();
  void OnBtnShareClicked();
  void OnBtnCoinClicked();
  void OnBtnWatchVideoClicked() {}
  void OnVideoLoadingClosed();
  void OnNoThanksClicked();
  void OnLevelUpVideoClicked();
  void OnVideoCompleted(const std::string& from);
  void OnVideoCloseed(const std::string& from);
  void goToNext();
  // The interstitial rule after a result (evaluated, its answer not acted on), from the
  // remote ad switches: never while interstitials are off or on a guide level, nor before the
  // completed levels + 1 reach interstitial_level_show; due once interstitial_level_interval
  // levels were completed since the last interstitial, or before that once
  // interstitial_time_interval seconds have passed since it (AdsManager's show time).
  static bool needShowAd();

  static void Describe(engine::TypeBuilder<LevelSettleMentView>& t);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void initPassComplete();
  void AddButtonClick();
  void RemoveButtonClick();
  void OnCoinChanged(OUIEvent& e);
  void CheckStarChanged(std::function<void()> next);
  // Flies the pending star to the counter; the steps waiting for it run on its arrival.
  void FlyStar();
  void StarArrived();
  void showAdAfterClicked();
  void showAdDelay();
  void showInterAd();
  void DoButtonsAnim();
  void ShowBottomButtons(bool visible, float scale);
  void PlayLevelPulse();
  void OpenLevelUpPanel();
  void SetPanelButtonsInteractable(bool on);
  engine::Routine InitUi();
  static void DelayNext(GameType gameType, int section, int level, bool isNew);
  static void PlayNextLevel();
  static void ReturnToSections(int newAchSectionId);
  static void ReturnHome();

  struct Attached {
    engine::Ref<engine::ui::Button> button;
    int id = 0;
  };
  std::vector<Attached> clicks_;
  int adStateListener_ = 0;
  bool coinHandler_ = false;
  bool panelBound_ = false;
  bool starInFlight_ = false;
  std::vector<std::function<void()>> afterStar_;
};
