// The unlock dialogs: a game (UnLockGameView) or a world of the current game
// (UnLockSectionView) for coins or for a trial after a rewarded video, and the announcement
// of a newly unlocked game (UnLockNewGameView).
//
// Contract (both unlock dialogs, opened by UnLockGameContext / UnLockSectionContext):
// - Every entry refills the view and clears isWatchVideo; while open the dialog listens to
//   the rewarded-video events (RewardVideo) and reacts to its own source only: "preview"
//   (game) or "trial_section" (world). A video that earned its reward runs nextToAction()
//   when it closes (and counts for the daily video mission); one closed early does nothing.
// - Layout by the trial-ran-out flag (IsTempUnlock) and whether the current game is on trial:
//     game dialog:   enter shown unless the flag is set; video shown unless the game is on trial
//     world dialog:  video shown and enter shown only when the game is on trial, both hidden
//                    when the flag is set
//   the coin panel at x -261, width 263 beside them, or at x 0, width 363 alone when the flag
//   is set; the line above the buttons and the video caption ("str_Trial" / "str_Continue")
//   follow the flag.
// - Coin unlock: something already unlocked only closes the dialog. With fewer coins than the
//   price a toast says so ("str_Notenoughcoins") and nothing is spent (the coin shop does not
//   open in this configuration). Otherwise the price is spent (kind unlock / unlock_section),
//   the game goes into the unlocked games (its unlock event leads to the announcement) or the
//   world is unlocked, taken off the trial list and Data_UnLockSection is dispatched; then
//   the dialog closes. A price equal to the balance leaves 0 coins.
// - Trial by video: a ready video is shown; without any network a toast ("str_Nonetworkcon");
//   otherwise the loading spinner (VideoLoadingContext) opens and readiness is polled once a
//   second for up to VideoLoadingTimeout seconds; then the spinner closes and the video is
//   shown or a toast says loading failed ("str_Loadingfaile"). Closing the spinner stops the
//   polling.
// - nextToAction (game): the game goes on the trial list unless unlocked; inside a game scene
//   the dialog closes; a game never played starts its first level; else every context is
//   popped and world selection opens 0.45 s later. A game whose level manager cannot be made
//   is never made current: the dialog only closes (logged).
// - nextToAction (world): a world that needs unlocking goes on the trial list, it becomes the
//   current section, world selection gives way to level selection and the dialog closes.
// - Close: after a trial ran out inside a game scene, every context is popped and home loads
//   0.45 s later; otherwise the dialog closes.
// UnLockNewGameView (opened by UnLockNewGameContext): names the game (when the catalogue
// knows it), plays the unlock sound and tells the home screen (UI_Refresh_UnLockGame). Play
// runs the game dialog's nextToAction; close pops it and shows the next waiting auto-dialog
// while an unlocked game still waits.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/GameType.h"
#include "framework/ui/AnimateView.h"

namespace Orvo {
struct ResponseSection;
}

// The steps the unlock dialogs share.
class UnLockBaseView : public Orvo::AnimateView {
 public:
  static constexpr int VideoLoadingTimeout = 10;  // seconds of readiness polling (VideoLoadingView::LOADING_TIMEOUT)
  static constexpr float kCoinPanelX = -261, kCoinPanelWidth = 263;
  static constexpr float kCoinPanelAloneX = 0, kCoinPanelAloneWidth = 363;

  engine::Ref<engine::ui::Text> txtUnlockLevel;
  engine::Ref<engine::ui::Text> txtBtnVideo;
  engine::Ref<engine::ui::Text> txtUnlockCoin;
  engine::Ref<engine::ui::Text> txtGameName;
  engine::Ref<engine::ui::Button> btnEnter;
  engine::Ref<engine::ui::Button> btnVideo;
  engine::Ref<engine::ui::Button> btnUnlock;
  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::GameObject> unlockObject;

  bool isWatchVideo = false;
  bool IsTempUnlock = false;
  // Seconds the last readiness polling ran (tests).
  int pollSeconds = 0;
  bool polling() const { return pollTask_.running(); }

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnPause(Orvo::ContextPtr) override {}
  void OnResume(Orvo::ContextPtr) override {}
  void OnExitAnimateEnd(Orvo::ContextPtr) override { SetActive(false); }

  void OnBtnWatchVideoClicked();
  void OnBtnEnterClicked() { nextToAction(); }
  void OnBtnCloseClicked();
  void OnRewardVideoComplete(const std::string& from);
  void OnRewardVideoClose(const std::string& from);
  void OnVideoLoadingClosed();
  bool isGmaeSceneAndPreviewedUnlcok() const;

  virtual void nextToAction() = 0;
  virtual void OnBtnUnlockClicked() = 0;

  template <class C>
  static void Describe(engine::TypeBuilder<C>& t) {
    Orvo::AnimateView::Describe(t);
    t.Field("txtUnlockLevel", static_cast<engine::Ref<engine::ui::Text> C::*>(&UnLockBaseView::txtUnlockLevel))
        .Field("txtBtnVideo", static_cast<engine::Ref<engine::ui::Text> C::*>(&UnLockBaseView::txtBtnVideo))
        .Field("txtUnlockCoin", static_cast<engine::Ref<engine::ui::Text> C::*>(&UnLockBaseView::txtUnlockCoin))
        .Field("txtGameName", static_cast<engine::Ref<engine::ui::Text> C::*>(&UnLockBaseView::txtGameName))
        .Field("btnEnter", static_cast<engine::Ref<engine::ui::Button> C::*>(&UnLockBaseView::btnEnter))
        .Field("btnVideo", static_cast<engine::Ref<engine::ui::Button> C::*>(&UnLockBaseView::btnVideo))
        .Field("btnUnlock", static_cast<engine::Ref<engine::ui::Button> C::*>(&UnLockBaseView::btnUnlock))
        .Field("btnClose", static_cast<engine::Ref<engine::ui::Button> C::*>(&UnLockBaseView::btnClose))
        .Field("unlockObject", static_cast<engine::Ref<engine::GameObject> C::*>(&UnLockBaseView::unlockObject));
  }

 protected:
  virtual std::string VideoFrom() const = 0;
  virtual Orvo::UIType* OwnType() const = 0;
  virtual void InitUI() = 0;
  // Shows the trial buttons, the coin panel and the video caption for the flag.
  void InitTempUnlockButtons(bool isGameDialog);
  engine::Routine checkVideoReady();
  engine::RoutineHandle pollTask_;
};

class UnLockGameView : public UnLockBaseView {
 public:
  static constexpr const char* STR_VIDEOFROM = "preview";
  engine::Ref<engine::ui::Image> statuImage;

  void nextToAction() override;
  void OnBtnUnlockClicked() override { OnBtnUnlockGameClicked(); }
  void OnBtnUnlockGameClicked();

  static void Describe(engine::TypeBuilder<UnLockGameView>& t) {
    UnLockBaseView::Describe(t);
    t.Field("statuImage", &UnLockGameView::statuImage);
  }

 protected:
  std::string VideoFrom() const override { return STR_VIDEOFROM; }
  Orvo::UIType* OwnType() const override;
  void InitUI() override;
};

class UnLockSectionView : public UnLockBaseView {
 public:
  static constexpr const char* STR_VIDEOFROM = "trial_section";
  Orvo::ResponseSection* CurSection = nullptr;

  void nextToAction() override;
  void OnBtnUnlockClicked() override { OnBtnUnlockSectionClicked(); }
  void OnBtnUnlockSectionClicked();

  static void Describe(engine::TypeBuilder<UnLockSectionView>& t) { UnLockBaseView::Describe(t); }

 protected:
  std::string VideoFrom() const override { return STR_VIDEOFROM; }
  Orvo::UIType* OwnType() const override;
  void InitUI() override;
};

class UnLockNewGameView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Text> txtGameName;
  engine::Ref<engine::ui::Image> StatuImage;
  engine::Ref<engine::ui::Button> btnPlay;
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr) override { SetActive(false); }
  void OnBtnPlayGameClicked();
  void OnBtnCloseClicked();

  static void Describe(engine::TypeBuilder<UnLockNewGameView>& t) {
    Orvo::AnimateView::Describe(t);
    t.Field("txtGameName", &UnLockNewGameView::txtGameName)
        .Field("StatuImage", &UnLockNewGameView::StatuImage)
        .Field("btnPlay", &UnLockNewGameView::btnPlay)
        .Field("btnClose", &UnLockNewGameView::btnClose);
  }
};

// The game dialog's next action, shared with the announcement: `self` is the dialog that
// closes (its view type).
void UnlockGameNextToAction(Orvo::UIType* self);
