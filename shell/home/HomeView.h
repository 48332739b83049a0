// The home screen: one card per catalogue game, closed by a coming-soon card, under a
// header with the player's level, stars and coins, the timed-reward (slot machine) button
// with its countdown, the last-played card, and the buttons to the daily challenge,
// missions, player level, settings, support mail, the publisher page, the sound switch and
// the video offer.
//
// Contract:
// - HomeContext (view type HomeView) reads the catalogue's games when it is made.
// - On entry the cards are rebuilt from the context's games (name, last-played marker, icon,
//   completed sections and levels, new-game flag, lock overlay and label, card colour; card
//   i at y = -93 - 428 i, the coming-soon card after them), the list opens at the last
//   played game, the cards enter one after another, the last-played card is filled once per
//   run (LastPlayOnHome::InitLastPlay) and enters with the cards, the publisher plug-in is
//   asked for an interstitial at "pos2", the sound toggle shows the stored mute state and
//   the timed-reward button is brought up to date. When the entry animation ends the
//   auto-dialog queue shows its first due offer, or else the promotion offer decides. On
//   resume the counters and the timed reward are refreshed and, after a full-screen view,
//   the queue is asked again. On exit the cards are destroyed.
// - Counters: coin events refresh the coin and star counter (video and shop gains also fly
//   coins to the counter, whose icon pulses at the first arrival); star, experience and
//   level events refresh it too and rewrite the level badge.
// - Timed reward: a real-time one-second timer (made once, paused while the app is in the
//   background) writes the time left ("hh:mm:ss") until the settings' interval has passed
//   since GameData::LastGotReward, shows the label only while it is not empty, and shakes
//   the gift while a reward is ready. Its button opens the slot machine when one is ready.
//   Without timed-reward settings no reward is ever ready; a stored time in the future
//   counts as at most one interval left.
// - A card tap: a game not unlocked (a trial counts as locked) opens the unlock dialog; a
//   game whose forced new-player guide applies plays its first level at once; otherwise the
//   cards leave and the world list opens. The coming-soon card shows fakeView.
// - Continue (last-played card): the cards leave, then the stored last level is played when
//   the network is reachable, else the no-network dialog offers to play it anyway (its
//   close brings the cards back).
// - Buttons open the daily challenge, the missions and the shop (dropped by the view stack)
//   through ViewOpener and RewardHooks, and push PlayerLevelContext and SettingContext; mail hands the default body to EmailUtil::ContactUs;
//   the page button opens the publisher's page; the video button shows the video panel; the
//   sound toggle stores its state as the mute switch.
// - Current() is the live home view (null while none exists).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ResponseGames.h"
#include "engine/anim/Animator.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/GameType.h"
#include "framework/events/UIEvent.h"
#include "framework/text/LanguagesManager.h"
#include "framework/ui/AnimateView.h"

class PlayerInfoUI;
class GoldInfoUI;
class StatuImage;
class LastPlayOnHome;

class HomeContext : public Orvo::BaseContext {
 public:
  HomeContext();
  void InitGameInfo();
  std::vector<Orvo::ResponseGameInfoPtr> gameInfos;
};

// A card of the home list: plays "OnEnter" when it becomes active and "OnExit" through
// PlayExit, each Delay(i) = i x 0.1 s after the call, i the card's place among the list's
// live children, so the cards follow one another down the list. Before that it logs
// "PlayAnimation 1:<name> <i>" (error level) and, when the state starts, "PlayAnimation
// 2:<name> <real time since start-up>"; the animator (`animator`, else the card's own) is
// updated once before the state plays.
// A vertical layout group on the list, when there is one, is switched on for one frame as the
// first card starts and switched on again 0.5 s after the last card has started. A new call
// replaces a waiting one.
class GameItem : public engine::Component {
 public:
  static constexpr float kStaggerSeconds = 0.1f;
  engine::Ref<engine::Animator> animator;
  void PlayEnter();
  void PlayExit();
  static float Delay(int siblingIndex);
  static void Describe(engine::TypeBuilder<GameItem>& t) { t.Field("animator", &GameItem::animator); }

 protected:
  void OnEnable() override { PlayEnter(); }

 private:
  void Start(bool exit);
  engine::Routine PlayAnimation(bool exit);
  engine::RoutineHandle routine_;
};

enum class SlotIconState : int { Ready = 0, NotReady = 1, OneMoreSpin_icon = 2, INIT = 3 };

class HomeView : public Orvo::AnimateView {
 public:
  static constexpr int firstPosition = -93;
  static constexpr int height = 378;
  static constexpr int paddingBottom = 50;

  engine::Ref<engine::GameObject> group;
  engine::Ref<engine::GameObject> gameTemplate;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<engine::ui::Text> txtTimeReward;
  engine::Ref<engine::GameObject> txtTimeObject;
  engine::Ref<StatuImage> statuImage;
  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<engine::GameObject> giftPanel;
  std::vector<Orvo::ResponseGameInfoPtr> gameInfos;
  engine::TimerHandle timerReward;
  float v = 1;
  engine::Ref<engine::ui::VerticalLayoutGroup> verticalLayoutGroup;
  engine::Ref<PlayerInfoUI> playerInfoUI;
  engine::Ref<engine::GameObject> startPoint;
  engine::Ref<engine::GameObject> endPoint;
  SlotIconState slotIconState = SlotIconState::INIT;
  engine::Ref<LastPlayOnHome> lastPlayOnHome;
  std::vector<GameType> oldGameList;
  engine::SequenceRef mySequence;
  engine::Ref<engine::ui::Toggle> soundToggle;
  engine::Ref<engine::GameObject> fakeView;

  // Buttons of the template, bound to the handlers when the view wakes.
  engine::Ref<engine::ui::Button> btnStart;
  engine::Ref<engine::ui::Button> btnDailyChallenge;
  engine::Ref<engine::ui::Button> btnMission;
  engine::Ref<engine::ui::Button> btnTimeReward;
  engine::Ref<engine::ui::Button> btnPlayerExp;
  engine::Ref<engine::ui::Button> btnGold;
  engine::Ref<engine::ui::Button> btnSetting;
  engine::Ref<engine::ui::Button> btnEmail;
  engine::Ref<engine::ui::Button> btnFacebook;
  engine::Ref<engine::ui::Button> btnHome;
  engine::Ref<engine::ui::Button> btnEarnGold;
  engine::Ref<engine::ui::Button> btnFakeClose;
  engine::Ref<engine::ui::Button> btnLastPlayContinue;
  engine::Ref<engine::ui::Button> btnLastPlayClose;
  // The player's level on the level button.
  engine::Ref<engine::ui::Text> txtPlayerLevel;

  HomeView();
  static HomeView* Current();

  void OnEnter(Orvo::ContextPtr context) override;
  void OnResume(Orvo::ContextPtr context) override;
  void OnPause(Orvo::ContextPtr) override {}
  void OnExit(Orvo::ContextPtr context) override;
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnAwake() override;

  // Button handlers.
  void OnClickButton_start();
  void OnClickButton_dailyChallenge();
  void onMissionClicked();
  void OnBtnTimeRewardClicked();
  void OnBtnPlayerExpClicked();
  void OnBtnGoldClicked();
  void OnBtnSettingClicked();
  void OnBtnEmailClicked();
  void OnBtnFackbookClicked();
  void OnClickButton_sound();
  void OnClickButton_home();
  void OnClickButton_fake();
  void OnClickButton_earnGold();
  void OnLastPlayContinueClick();
  void OnLastPlayCloseClick();

  void LocalteTheUnlockGameType(GameType gameType);
  void RefresUnlockStatu(const std::string& gameName);
  void onItemClick(const Orvo::ResponseGameInfoPtr& gameInfo);
  using Orvo::AnimateView::PlayAnimation;
  bool IsNewGame(GameType gameType) const;

  // Timed reward.
  bool hasTimeReward() const;
  double getTimeRewardTotalSeconds() const;
  std::string getCountDonwTimeStr() const;
  void timerRewardCall();
  void shakeAnim();
  void initTimeRewardButton();
  void restGameName();
  // Writes the level badge from the player's data.
  void RefreshPlayerLevel();

  // The instantiated cards, game cards first, then the coming-soon card.
  const std::vector<engine::Ref<engine::GameObject>>& cards() const { return mCaches; }

  static void Describe(engine::TypeBuilder<HomeView>& t);

 protected:
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void initUI();
  void SetUnlock(engine::GameObject* card, GameType gameType, bool isUnLocked, bool isTempUnlocked);
  engine::Routine PlayAnimation(bool isExit, std::function<void()> callback);
  // Plays the view's exit with the cards, then runs `then`.
  void LeaveThen(std::function<void()> then);
  void OnCoinChanged(OUIEvent& e);
  void RefreshCounters();
  void SetScroll(float value);
  LanguagesManager::ChangeHandler LanguageHandler();
  bool leaving_ = false;
};
