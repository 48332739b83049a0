// The daily result and the daily-unlock dialog.
//
// Contract:
// - CompleteDailyMatchView (view type CompleteDailyMatchView, pushed by the in-game frame
//   when a daily level is solved): on entry plays "mission_complete" and enables its video
//   and finish buttons; when the entry animation ends starTxt shows the star total less the
//   star still to fly (only when this completion earned one) and the 20 coins the
//   completion paid (DailyManager::FinishMatch) are announced (kind mission, event after
//   0.1 s). Every coin gain of kind video or mission while the
//   view lives flies that many coins from coinStartPoint to coinEndPoint and refreshes
//   playerInfoUI at the last one. btnPlayVideo shows a rewarded video from
//   "daily_complete"; a video that earned its reward and then closes with that source pays
//   20 coins (kind video), counts for the daily video mission and the day's videos, and
//   disables the button for this dialog; any other close pays nothing. btnClose hides
//   itself, flies the new star (when there is one) from starStartPoint to starEndPoint,
//   then refreshes the counters, pops the dialog and 0.45 s later loads the home scene with
//   the home view and the daily view on top.
// - UnLockDailyMatchView (view type UnLockDailyMatchView): on entry plays "unlock" and
//   dispatches UI_Refresh_UnLockDailyMatch; btnClose pops it and, when an unlocked game
//   waits to be announced, shows the next auto-dialog.
// Registered by RegisterDailyComponents(). Main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"


#include "shell/game/PlayerCounters.h"

class CompleteDailyMatchView : public Orvo::AnimateView {
 public:
  static constexpr int kReward = 20;
  static constexpr const char* videoFrom = "daily_complete";

  engine::Ref<PlayerInfoUI> playerInfoUI;
  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<engine::ui::Button> btnPlayVideo;
  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::ui::Text> starTxt;
  engine::Ref<engine::ui::Text> coinTxt;
  engine::Ref<engine::GameObject> coinStartPoint;
  engine::Ref<engine::GameObject> coinEndPoint;
  engine::Ref<engine::GameObject> starStartPoint;
  engine::Ref<engine::GameObject> starEndPoint;
  std::string starSprite = "shell/star";
  bool shouldAddCoinByAD = false;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnCoinChanged(OUIEvent& e);
  void OnBtnPlayVideo();
  void OnRewardVideoComplete(const std::string& from);
  void OnRewardVideoClose(const std::string& from);
  void OnBtnFinishClicked();
  void InitUI();

  static void Describe(engine::TypeBuilder<CompleteDailyMatchView>& t);

 protected:
  void OnDestroy() override;

 private:
  bool newStar_ = false;
  bool listening_ = false;
};

class UnLockDailyMatchView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBtnCloseClicked();
  void InitUI();

  static void Describe(engine::TypeBuilder<UnLockDailyMatchView>& t);
};
