/*
 * Implements the dialogs as views that follow one cycle: OnAwake binds the buttons, OnEnter fills
 * the controls from the context and resets the state of the last showing, and a button handler
 * pops the view by its type. Handlers that offer a choice only record it; the message and network
 * dialogs run the matching callback in OnExitAnimateEnd, when the view is already hidden. Views
 * that hide themselves can be entered again, so their flags must be reset on entry, while views
 * that call DestroySelf end with that showing.
 */
#include "shell/dialogs/CommonDialogs.h"

#include "data/flow/GamePlayTimeLogic.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/MultiText.h"
#include "framework/ui/ContextManager.h"
#include "shell/RewardHooks.h"
#include "shell/ViewOpener.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/dialogs/DialogsCatalogue.h"
#include "shell/home/HomeView.h"

using Orvo::ContextPtr;
using Orvo::UIType;

Orvo::UIType* ViewTypeOf(const ContextPtr& context, UIType* fallback) {
  // A context whose ViewType is null is treated like a missing one.
  return context && context->ViewType ? context->ViewType : fallback;
}

namespace {
// Attaches a member function as click handler. The listener holds the bare view pointer, so it
// must not fire after the view is gone. A button the template does not provide is skipped.
template <class V>
void Bind(const engine::Ref<engine::ui::Button>& button, V* view, void (V::*action)()) {
  if (button) button->onClick.AddListener([view, action] { (view->*action)(); });
}
}  // namespace

// ---- GameDialogView ----

void GameDialogView::Describe(engine::TypeBuilder<GameDialogView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("btnOk", &GameDialogView::btnOk)
      .Field("btnCenter", &GameDialogView::btnCenter)
      .Field("txtTitle", &GameDialogView::txtTitle)
      .Field("txtContent", &GameDialogView::txtContent)
      .Field("txtOk", &GameDialogView::txtOk)
      .Field("txtCenter", &GameDialogView::txtCenter);
}

void GameDialogView::OnAwake() {
  // A repeated wake would add the listeners again, and a single tap would then run its handler
  // twice.
  if (bound_) return;
  bound_ = true;
  Bind(btnOk, this, &GameDialogView::OnOkClick);
  Bind(btnCenter, this, &GameDialogView::OnCenterClick);
}

void GameDialogView::SetButtonsInteractable(bool on) {
  if (btnOk) btnOk->SetInteractable(on);
  if (btnCenter) btnCenter->SetInteractable(on);
}

void GameDialogView::OnEnter(ContextPtr context) {
  auto dialog = std::dynamic_pointer_cast<GameDialogContext>(context);
  // The cast gives null for a null context as well as for one of another type. Leaving here,
  // before any field is touched, keeps the state of an earlier showing unchanged.
  if (!dialog) {
    LogUtil::LogError("GameDialogView entered without a GameDialogContext", this);
    return;
  }
  SetActive(true);
  mDialogContext = dialog;
  if (txtTitle) txtTitle->text = dialog->title;
  if (txtContent) txtContent->text = dialog->content;
  if (txtOk) txtOk->text = dialog->okText;
  if (txtCenter) txtCenter->text = dialog->centerText;
  // Copied, not moved, so that the context still has its callbacks if it is entered again.
  onOk = dialog->onOk;
  onCenter = dialog->onCenter;
  // Exits that no button caused therefore count as the centre choice.
  isOk = false;
  // Undoes the disabling that OnExit did at the end of the previous showing.
  SetButtonsInteractable(true);
  Orvo::AnimateView::OnEnter(context);
}

void GameDialogView::OnOkClick() {
  // Set before the pop, because OnExitAnimateEnd reads it to pick the callback.
  isOk = true;
  UIPopSelf(UIType::GameDialogView);
}

void GameDialogView::OnCenterClick() {
  isOk = false;
  UIPopSelf(UIType::GameDialogView);
}

void GameDialogView::OnExit(ContextPtr context) {
  // Disabled before the animation starts, so a late tap cannot change isOk while the dialog is
  // leaving.
  SetButtonsInteractable(false);
  Orvo::AnimateView::OnExit(context);
}

void GameDialogView::OnExitAnimateEnd(ContextPtr) {
  SetActive(false);
  // Taken out first: a continuation may open this dialog again.
  auto ok = std::move(onOk);
  auto center = std::move(onCenter);
  // A moved-from std::function has an unspecified value, so both are emptied explicitly. This has
  // to happen before the calls below, or it would wipe the callbacks of a dialog reopened by one
  // of them.
  onOk = nullptr;
  onCenter = nullptr;
  // After OK with an empty onOk nothing runs; it does not fall through to the centre callback.
  if (isOk) {
    if (ok) ok();
  } else if (center) {
    center();
  }
}

// ---- NetworkErrorView ----

void NetworkErrorView::Describe(engine::TypeBuilder<NetworkErrorView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("btnPlay", &NetworkErrorView::btnPlay).Field("btnClose", &NetworkErrorView::btnClose);
}

void NetworkErrorView::OnAwake() {
  Bind(btnPlay, this, &NetworkErrorView::OnBtnPlay);
  Bind(btnClose, this, &NetworkErrorView::OnBtnCloseClicked);
}

void NetworkErrorView::OnEnter(ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  auto ctx = std::dynamic_pointer_cast<NetworkErrorContext>(context);
  // Unlike GameDialogView, this dialog also opens without its own context; both callbacks are then
  // empty and closing it just hides it.
  onConfirm = ctx ? ctx->onConfirm : nullptr;
  onClose = ctx ? ctx->onClose : nullptr;
  AudioManager::PlayOneShot(eAudioId::unlock);
  isConfirm = false;
  // OnExit left this set and the buttons disabled, so a view that is shown again has to clear all
  // of it here.
  closing_ = false;
  if (btnPlay) btnPlay->SetInteractable(true);
  if (btnClose) btnClose->SetInteractable(true);
}

void NetworkErrorView::OnBtnPlay() {
  // The first tap decides: a close tap after play returns early and leaves isConfirm true, so only
  // onConfirm will run.
  if (closing_) return;
  closing_ = true;
  isConfirm = true;
  UIPopSelf(UIType::NetworkErrorView);
}

void NetworkErrorView::OnBtnCloseClicked() {
  if (closing_) return;
  closing_ = true;
  UIPopSelf(UIType::NetworkErrorView);
  // The hook is tested before it is called because it may be unset. The queue is asked only after
  // this dialog's pop was requested.
  if (RewardHooks::HasWaitingUnlockGame && RewardHooks::HasWaitingUnlockGame())
    if (DialogLogic* queue = DialogLogic::Instance()) queue->DisplayDialog();
}

void NetworkErrorView::OnExit(ContextPtr context) {
  // A second tap while the dialog leaves must not run a continuation twice.
  closing_ = true;
  if (btnPlay) btnPlay->SetInteractable(false);
  if (btnClose) btnClose->SetInteractable(false);
  Orvo::AnimateView::OnExit(context);
}

void NetworkErrorView::OnExitAnimateEnd(ContextPtr) {
  SetActive(false);
  // Moved to locals and cleared before the call, so a callback that opens this dialog again does
  // not lose the newly assigned ones.
  auto confirm = std::move(onConfirm);
  auto close = std::move(onClose);
  onConfirm = nullptr;
  onClose = nullptr;
  if (isConfirm) {
    if (confirm) confirm();
  } else if (close) {
    close();
  }
}

// ---- NewFeaturesView ----

void NewFeaturesView::Describe(engine::TypeBuilder<NewFeaturesView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("game1", &NewFeaturesView::game1)
      .Field("game2", &NewFeaturesView::game2)
      .Field("btnText1", &NewFeaturesView::btnText1)
      .Field("btnText2", &NewFeaturesView::btnText2)
      .Field("btnUnlockGame", &NewFeaturesView::btnUnlockGame)
      .Field("btnGame2", &NewFeaturesView::btnGame2)
      .Field("btnMission", &NewFeaturesView::btnMission)
      .Field("btnHonor", &NewFeaturesView::btnHonor);
}

void NewFeaturesView::OnAwake() {
  Bind(btnUnlockGame, this, &NewFeaturesView::OnBtnUnlockGameClicked);
  Bind(btnGame2, this, &NewFeaturesView::UnlockGame2);
  Bind(btnMission, this, &NewFeaturesView::OnBtnGoMissionClicked);
  Bind(btnHonor, this, &NewFeaturesView::OnHonorClick);
}

void NewFeaturesView::OnEnter(ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  if (game1) game1->text = DialogsCatalogue::GameName(GameType::KAMI);
  // While KAMI is locked the label keeps the text of the template. The key goes to the MultiText
  // component on the same object, if there is one.
  if (btnText1 && DialogsCatalogue::IsGameUnlocked(GameType::KAMI))
    if (auto* label = btnText1->gameObject()->GetComponent<MultiText>()) label->SetKey("str_play");
}

void NewFeaturesView::Close() { UIPopSelf(UIType::NewFeaturesView); }

// Starts the newbie level when KAMI is unlocked. Otherwise it asks the home view to point at the
// game, and without a current home view the tap only closes the dialog.
void NewFeaturesView::OnBtnUnlockGameClicked() {
  Close();
  if (DialogsCatalogue::IsGameUnlocked(GameType::KAMI)) {
    LevelManager::playNewbieLevel(GameType::KAMI);
  } else if (HomeView* home = HomeView::Current()) {
    home->LocalteTheUnlockGameType(GameType::KAMI);
  }
}

void NewFeaturesView::OnBtnGoMissionClicked() {
  Close();
  ViewOpener::Open(UIType::MissionView);
}

void NewFeaturesView::OnHonorClick() {
  Close();
  ViewOpener::Open(UIType::HonorView);
}

void NewFeaturesView::UnlockGame2() { Close(); }

// Destroyed instead of hidden, so OnEnter has no state from an earlier showing to reset.
void NewFeaturesView::OnExitAnimateEnd(ContextPtr) { DestroySelf(); }

// ---- HavingFunView / RateusView ----

void HavingFunView::Describe(engine::TypeBuilder<HavingFunView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("btnLove", &HavingFunView::btnLove)
      .Field("btnNotReally", &HavingFunView::btnNotReally)
      .Field("btnClose", &HavingFunView::btnClose);
}

void HavingFunView::OnAwake() {
  Bind(btnLove, this, &HavingFunView::OnBtnLoveClicked);
  Bind(btnNotReally, this, &HavingFunView::OnBtnNotReallyClicked);
  Bind(btnClose, this, &HavingFunView::OnBtnCloseClicked);
}

void HavingFunView::OnEnter(ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
}

// Leaves the single-game play time alone; the buttons of RateusView deal with it once the player
// has decided there.
void HavingFunView::OnBtnLoveClicked() {
  UIPopSelf(UIType::HavingFunView);
  Orvo::ContextManager::Instance()->Push(std::make_shared<RateusContext>());
}

// Has the same effect as the close button: the play time counter starts again from 0.
void HavingFunView::OnBtnNotReallyClicked() {
  GameData::SetSingleGamePlayTime(0);
  UIPopSelf(UIType::HavingFunView);
}

void HavingFunView::OnBtnCloseClicked() {
  GameData::SetSingleGamePlayTime(0);
  UIPopSelf(UIType::HavingFunView);
}

void HavingFunView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }

void RateusView::Describe(engine::TypeBuilder<RateusView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("btnRate", &RateusView::btnRate).Field("btnClose", &RateusView::btnClose);
}

void RateusView::OnAwake() {
  Bind(btnRate, this, &RateusView::OnBtnRateClicked);
  Bind(btnClose, this, &RateusView::OnBtnCloseClicked);
}

void RateusView::OnEnter(ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
}

void RateusView::OnBtnRateClicked() {
  // The view still closes when the logic singleton does not exist; only the rating step is
  // skipped.
  if (GamePlayTimeLogic* logic = GamePlayTimeLogic::Instance()) logic->DoRateUs();
  UIPopSelf(UIType::RateusView);
}

void RateusView::OnBtnCloseClicked() {
  if (GamePlayTimeLogic* logic = GamePlayTimeLogic::Instance()) logic->ResetSingleGamePlayTime();
  UIPopSelf(UIType::RateusView);
}

void RateusView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }

// ---- FaceboolFollowView ----

void FaceboolFollowView::Describe(engine::TypeBuilder<FaceboolFollowView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("btnLike", &FaceboolFollowView::btnLike).Field("btnClose", &FaceboolFollowView::btnClose);
}

void FaceboolFollowView::OnAwake() {
  Bind(btnLike, this, &FaceboolFollowView::OnBtnLikeClicked);
  Bind(btnClose, this, &FaceboolFollowView::OnBtnCloseClicked);
}

void FaceboolFollowView::OnEnter(ContextPtr context) {
  SetActive(true);
  // Null for a context of another type, in which case OnBtnLikeClicked does nothing.
  faceboolFollowContext = std::dynamic_pointer_cast<FaceboolFollowContext>(context);
  Orvo::AnimateView::OnEnter(context);
}

std::string FaceboolFollowView::PageUrl() {
  // The page is addressed "fb://page/<id>"; only web addresses are ever opened, so the
  // social app's scheme opens nothing (and no id is configured).
  const std::string url = "fb://page/" + PageId;
  if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return url;
  return {};
}

void FaceboolFollowView::OnBtnLikeClicked() {
  if (!faceboolFollowContext || faceboolFollowContext->likeClicked) return;
  // Marked before the address is looked up, so a tap that finds no address also uses up the one
  // attempt of this context.
  faceboolFollowContext->likeClicked = true;
  const std::string url = PageUrl();
  if (url.empty()) {
    LogUtil::Log("FaceboolFollowView: no page address that may be opened");
    return;
  }
  // OpenUrl is empty until something assigns it, and calling an empty std::function would throw.
  if (OpenUrl) OpenUrl(url);
}

void FaceboolFollowView::OnBtnCloseClicked() { UIPopSelf(UIType::FaceboolFollowView); }

void FaceboolFollowView::OnExit(ContextPtr context) {
  // The base exit works on this object, so it has to come before DestroySelf.
  Orvo::AnimateView::OnExit(context);
  DestroySelf();
}

// ---- UserSuggestionView ----

void UserSuggestionView::Describe(engine::TypeBuilder<UserSuggestionView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("sug1", &UserSuggestionView::sug1)
      .Field("sug2", &UserSuggestionView::sug2)
      .Field("sug3", &UserSuggestionView::sug3)
      .Field("sug4", &UserSuggestionView::sug4)
      .Field("suggestionText", &UserSuggestionView::suggestionText)
      .Field("btnSubmit", &UserSuggestionView::btnSubmit)
      .Field("btnClose", &UserSuggestionView::btnClose);
}

void UserSuggestionView::OnAwake() {
  Bind(btnSubmit, this, &UserSuggestionView::OnBtnSubmitClicked);
  Bind(btnClose, this, &UserSuggestionView::OnBtnCloseClicked);
}

void UserSuggestionView::OnEnter(ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
}

void UserSuggestionView::OnBtnCloseClicked() { UIPopSelf(UIType::UserSuggestionView); }

void UserSuggestionView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }

// ---- CompensationCoinView ----

void CompensationCoinView::Describe(engine::TypeBuilder<CompensationCoinView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("Coin", &CompensationCoinView::Coin).Field("btnOk", &CompensationCoinView::btnOk);
}

// Needs no bound_ guard against double payment: claimed_ already stops a second run of the
// handler.
void CompensationCoinView::OnAwake() { Bind(btnOk, this, &CompensationCoinView::OnBtnOkClicked); }

void CompensationCoinView::OnEnter(ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  context_ = std::dynamic_pointer_cast<CompensationCoinContext>(context);
  claimed_ = false;
  // A num of 50 shows as "+50"; without a compensation context the label reads "+0".
  if (Coin) Coin->text = "+" + std::to_string(context_ ? context_->compensation.num : 0);
}

void CompensationCoinView::OnBtnOkClicked() {
  // One claim per opening, also when the button is tapped again during the exit.
  if (claimed_ || !context_) return;
  claimed_ = true;
  // Holds the record through the rest of the handler, even if the pop or onClaim leads to a new
  // entry that replaces context_.
  auto context = context_;
  UIPopSelf(UIType::CompensationCoinView);
  AudioManager::PlayOneShot(eAudioId::coin_drop);
  GameData::GetPlayerData()->AddCoin(context->compensation.num, enCoinChangeType::compensation, true, 0);
  // Comes last, so the callback runs after the coins have been added.
  if (context->onClaim) context->onClaim(context->compensation);
}

void CompensationCoinView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }
