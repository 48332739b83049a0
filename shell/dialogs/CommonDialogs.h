// The shell's common dialogs: the two-button message dialog, the network-error dialog, the
// new-feature announcement, the rate-the-app pair, the follow offer, the suggestion form,
// the coin compensation and the scene-loading cover.
//
// Contract (every view reaches its controls through template references):
// - GameDialogView: labels from its GameDialogContext; OK and the centre button close the
//   dialog; once its exit animation has ended the view hides and calls onOk (after OK) or
//   onCenter (after the centre button), once, then forgets both. The buttons stop reacting
//   as soon as the exit starts. Entered with another kind of context it logs and stays shut.
// - NetworkErrorView: plays "unlock" on entry; confirm and close close it; after the exit
//   animation onConfirm (after confirm) or onClose runs. Close also asks the auto-dialog
//   queue again while a newly unlocked game waits to be announced.
// - NewFeaturesView: announces KAMI (its catalogue name, "str_play" on its button when it is
//   unlocked); its object is destroyed when its exit animation ends.
// - HavingFunView / RateusView: the rate question and the rate dialog; closing without
//   rating clears the single-game play time, rating runs GamePlayTimeLogic::DoRateUs.
// - FaceboolFollowView: like opens the page at most once per context (only an http or https
//   address is opened; the configured page link is none, so nothing opens); its object is
//   destroyed as soon as it exits.
// - UserSuggestionView: submit does nothing; close closes.
// - CompensationCoinView: shows "+" and the amount; OK closes, plays "coin_drop", grants the
//   coins (kind compensation, with event, no delay) and calls onClaim with the record.
// - SceneLoadingView: shown while entered, hidden on exit.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseView.h"
#include "shell/dialogs/CommonContexts.h"

// The view type of a context, or of `fallback` when there is none.
Orvo::UIType* ViewTypeOf(const Orvo::ContextPtr& context, Orvo::UIType* fallback);

class GameDialogView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Button> btnOk;
  engine::Ref<engine::ui::Button> btnCenter;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtContent;
  engine::Ref<engine::ui::Text> txtOk;
  engine::Ref<engine::ui::Text> txtCenter;
  std::function<void()> onOk;
  std::function<void()> onCenter;
  std::shared_ptr<GameDialogContext> mDialogContext;
  bool isOk = false;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnOkClick();
  void OnCenterClick();

  static void Describe(engine::TypeBuilder<GameDialogView>& t);

 private:
  void SetButtonsInteractable(bool on);
  bool bound_ = false;
};

class NetworkErrorView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Button> btnPlay;
  engine::Ref<engine::ui::Button> btnClose;
  std::function<void()> onConfirm;
  std::function<void()> onClose;
  bool isConfirm = false;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBtnPlay();
  void OnBtnCloseClicked();

  static void Describe(engine::TypeBuilder<NetworkErrorView>& t);

 private:
  bool closing_ = false;
};

class NewFeaturesView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Text> game1;
  engine::Ref<engine::ui::Text> game2;
  engine::Ref<engine::ui::Text> btnText1;
  engine::Ref<engine::ui::Text> btnText2;
  engine::Ref<engine::ui::Button> btnUnlockGame;
  engine::Ref<engine::ui::Button> btnGame2;
  engine::Ref<engine::ui::Button> btnMission;
  engine::Ref<engine::ui::Button> btnHonor;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBtnUnlockGameClicked();
  void OnBtnGoMissionClicked();
  void OnHonorClick();
  void UnlockGame2();

  static void Describe(engine::TypeBuilder<NewFeaturesView>& t);

 private:
  void Close();
};

class HavingFunView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Button> btnLove;
  engine::Ref<engine::ui::Button> btnNotReally;
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBtnLoveClicked();
  void OnBtnNotReallyClicked();
  void OnBtnCloseClicked();

  static void Describe(engine::TypeBuilder<HavingFunView>& t);
};

class RateusView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Button> btnRate;
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBtnRateClicked();
  void OnBtnCloseClicked();

  static void Describe(engine::TypeBuilder<RateusView>& t);
};

class FaceboolFollowView : public Orvo::AnimateView {
 public:
  // The social page id (a setting; none in this configuration).
  static inline std::string PageId;
  // What opening the page does (the platform's link opener); replaceable in tests.
  static inline std::function<void(const std::string&)> OpenUrl;

  engine::Ref<engine::ui::Button> btnLike;
  engine::Ref<engine::ui::Button> btnClose;
  std::shared_ptr<FaceboolFollowContext> faceboolFollowContext;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnBtnLikeClicked();
  void OnBtnCloseClicked();
  // The page address that like opens, or "" when there is none that may be opened.
  static std::string PageUrl();

  static void Describe(engine::TypeBuilder<FaceboolFollowView>& t);
};

class UserSuggestionView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Toggle> sug1;
  engine::Ref<engine::ui::Toggle> sug2;
  engine::Ref<engine::ui::Toggle> sug3;
  engine::Ref<engine::ui::Toggle> sug4;
  engine::Ref<engine::ui::Text> suggestionText;
  engine::Ref<engine::ui::Button> btnSubmit;
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBtnSubmitClicked() {}
  void OnBtnCloseClicked();

  static void Describe(engine::TypeBuilder<UserSuggestionView>& t);
};

class CompensationCoinView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Text> Coin;
  engine::Ref<engine::ui::Button> btnOk;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBtnOkClicked();

  static void Describe(engine::TypeBuilder<CompensationCoinView>& t);

 private:
  std::shared_ptr<CompensationCoinContext> context_;
  bool claimed_ = false;
};

class SceneLoadingView : public Orvo::BaseView {
 public:
  void OnEnter(Orvo::ContextPtr context) override { SetActive(true); }
  void OnExit(Orvo::ContextPtr context) override { SetActive(false); }
};
