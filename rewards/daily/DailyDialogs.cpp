/*
 * Runs the result dialog of a solved daily level, with its coin and star flights and a video
 * bonus, and a small unlock notice. Coin gains reach the result dialog through the coin-changed
 * event, which OnCoinChanged turns into a flight that updates the counters as coins arrive. The
 * finish button ends the dialog: the star lands if there is one, the view pops, and the home scene
 * loads.
 */
#include "rewards/daily/DailyDialogs.h"

#include "data/save/GameData.h"
#include "engine/time/Timers.h"
#include "framework/audio/AudioManager.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "rewards/daily/DailyManager.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/unlock/RewardVideo.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/PlayerCounters.h"
#include "shell/home/HomeView.h"

namespace {
constexpr int kCoinTag = 1;

engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& obj) {
  return obj ? obj->transform().position() : engine::Vec3{};
}

void Bind(const engine::Ref<engine::ui::Button>& button, std::function<void()> fn) {
  if (button) button->onClick.AddListener(std::move(fn));
}
}  // namespace

// ---- CompleteDailyMatchView ----

void CompleteDailyMatchView::Describe(engine::TypeBuilder<CompleteDailyMatchView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("playerInfoUI", &CompleteDailyMatchView::playerInfoUI)
      .Field("goldInfoUI", &CompleteDailyMatchView::goldInfoUI)
      .Field("btnPlayVideo", &CompleteDailyMatchView::btnPlayVideo)
      .Field("btnClose", &CompleteDailyMatchView::btnClose)
      .Field("starTxt", &CompleteDailyMatchView::starTxt)
      .Field("coinTxt", &CompleteDailyMatchView::coinTxt)
      .Field("coinStartPoint", &CompleteDailyMatchView::coinStartPoint)
      .Field("coinEndPoint", &CompleteDailyMatchView::coinEndPoint)
      .Field("starStartPoint", &CompleteDailyMatchView::starStartPoint)
      .Field("starEndPoint", &CompleteDailyMatchView::starEndPoint)
      .Field("starSprite", &CompleteDailyMatchView::starSprite);
}

void CompleteDailyMatchView::OnAwake() {
  // The handler is keyed by this view and kCoinTag, which lets OnDestroy remove it by passing an
  // empty handler with the same key.
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::Data_PlayerCoin_Changed,
      OUIEventManager::OnUIEventHandler::Keyed(this, kCoinTag, [this](OUIEvent& e) { OnCoinChanged(e); }));
  RewardVideo::Listen(
      this, [this](const std::string& from) { OnRewardVideoComplete(from); },
      [this](const std::string& from) { OnRewardVideoClose(from); });
  listening_ = true;
  Bind(btnPlayVideo, [this] { OnBtnPlayVideo(); });
  Bind(btnClose, [this] { OnBtnFinishClicked(); });
}

void CompleteDailyMatchView::OnDestroy() {
  // Without a completed OnAwake there is nothing to unregister.
  if (!listening_) return;
  listening_ = false;
  RewardVideo::Unlisten(this);
  // Checked first so that teardown does not ask for a manager that is already gone.
  if (OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(
        enUIEventID::Data_PlayerCoin_Changed, OUIEventManager::OnUIEventHandler::Keyed(this, kCoinTag, [](OUIEvent&) {}));
}

void CompleteDailyMatchView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  // Kept for the whole dialog, so the star text and the finish button agree on whether a star has
  // to fly.
  newStar_ = DailyManager::HasInstance() && DailyManager::GetSingleton()->lastFinishAddedStar();
  if (btnPlayVideo) btnPlayVideo->SetInteractable(true);
  // OnBtnFinishClicked hides this button, so a later entry has to show it again.
  if (btnClose) btnClose->gameObject()->SetActive(true);
  if (playerInfoUI) playerInfoUI->Refresh();
  Orvo::AnimateView::OnEnter(context);
  AudioManager::PlayOneShot(eAudioId::mission_complete);
}

void CompleteDailyMatchView::OnEnterAnimateEnd(Orvo::ContextPtr) {
  const int stars = GameData::GetPlayerData()->GetAllStar();
  // The star this completion earned is still to fly in.
  if (starTxt) starTxt->text = std::to_string(newStar_ ? stars - 1 : stars);
  // The completion's coins were paid (and saved) with it; the dialog shows their arrival.
  if (DailyManager::HasInstance()) {
    const DailyManager::PaidCoins paid = DailyManager::GetSingleton()->TakeFinishCoins();
    // Only announces the change, since adding the coins here would pay them twice. A balance going
    // from 100 to 120 comes back to OnCoinChanged as a gain of 20.
    if (paid.paid) PlayerData::AnnounceCoinChange(paid.before, paid.after, enCoinChangeType::mission, 0.1f);
  }
}

void CompleteDailyMatchView::OnCoinChanged(OUIEvent& e) {
  const int from = e.m_eventParams.int_param1;
  const int to = e.m_eventParams.int_param2;
  const int n = to - from;
  const enCoinChangeType kind = e.m_eventParams.enCoinChangeType;
  if (n <= 0 || (kind != enCoinChangeType::video && kind != enCoinChangeType::mission)) return;
  // The listener lasts from OnAwake to OnDestroy, so events also arrive while the view is hidden;
  // those start no flight.
  if (!gameObject()->activeInHierarchy()) return;
  // The view may be destroyed while the coins are in the air, so the flight callback tests this
  // Ref.
  engine::Ref<CompleteDailyMatchView> self(this);
  const engine::Vec3 start = PositionOf(coinStartPoint);
  FlyPanelController::showFlyAnim(
      n,
      [self, from, to](CoinType type, float animTime) {
        if (!self) return;
        // The first coin to arrive starts the number counting from the old balance to the new one;
        // the full counter refresh waits for the last.
        if (type == CoinType::First) {
          if (self->coinTxt) UIExtension::DoIntValueTween(self->coinTxt.get(), from, to, animTime);
          if (self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
        }
        if (type == CoinType::Last && self->playerInfoUI) {
          // The star counter waits for its own flight.
          const std::string stars = self->starTxt ? self->starTxt->text : std::string();
          self->playerInfoUI->Refresh();
          if (self->starTxt) self->starTxt->text = stars;
        }
      },
      start, start, PositionOf(coinEndPoint));
}

void CompleteDailyMatchView::OnBtnPlayVideo() { RewardVideo::Show(videoFrom); }

// Only marks the reward as earned, whatever the source; OnRewardVideoClose checks the source and
// pays.
void CompleteDailyMatchView::OnRewardVideoComplete(const std::string&) { shouldAddCoinByAD = true; }

void CompleteDailyMatchView::OnRewardVideoClose(const std::string& from) {
  if (!shouldAddCoinByAD) return;
  // Cleared before the source test, so a reward earned by another screen's video cannot be paid at
  // a later close of this one.
  shouldAddCoinByAD = false;
  if (from != videoFrom) return;
  {
    // The video mission, the day's video count and the coins are one commit.
    GameData::SaveBatch batch;
    TaskDataDailyVideo::update();
    GameData::DecreaseVideoADCount();
    // The kind video lets OnCoinChanged fly these 20 coins as well.
    GameData::GetPlayerData()->AddCoin(kReward, enCoinChangeType::video, true, 0.1f);
  }
  // One bonus per showing: the button stays off until the next OnEnter.
  if (btnPlayVideo) btnPlayVideo->SetInteractable(false);
}

void CompleteDailyMatchView::OnBtnFinishClicked() {
  // Hidden at once so that a second tap cannot start another flight and another scene load.
  if (btnClose) btnClose->gameObject()->SetActive(false);
  engine::Ref<CompleteDailyMatchView> self(this);
  // The shared last step, run by the star's flight when it lands or called directly when there is
  // no flight.
  auto land = [self] {
    engine::Timers::After(0.1, [self] {
      // With the star landed, this refresh may show the full total that was held back until now.
      if (self && self->playerInfoUI) self->playerInfoUI->Refresh();
      if (self) self->UIPopSelf(Orvo::UIType::CompleteDailyMatchView);
      // Outside the test of self, so the player still gets home if the view has gone by then.
      OrvoSceneManager::DelayLoadToHome(0.45f, false, [] {
        auto* contexts = Orvo::ContextManager::Instance();
        contexts->Push(std::make_shared<HomeContext>());
        contexts->Push(std::make_shared<DailyContext>());
      });
    });
  };
  // The flight is tried only for a new star. If showFlySprite returns false, land runs directly,
  // so the dialog still closes.
  if (!newStar_ || !FlyPanelController::showFlySprite(starSprite, PositionOf(starStartPoint), PositionOf(starEndPoint),
                                                      nullptr, land))
    land();
}

void CompleteDailyMatchView::OnExit(Orvo::ContextPtr context) { Orvo::AnimateView::OnExit(context); }

void CompleteDailyMatchView::OnExitAnimateEnd(Orvo::ContextPtr) { SetActive(false); }

void CompleteDailyMatchView::InitUI() { AudioManager::PlayOneShot(eAudioId::mission_complete); }

// ---- UnLockDailyMatchView ----

void UnLockDailyMatchView::Describe(engine::TypeBuilder<UnLockDailyMatchView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("btnClose", &UnLockDailyMatchView::btnClose);
}

void UnLockDailyMatchView::OnAwake() { Bind(btnClose, [this] { OnBtnCloseClicked(); }); }

void UnLockDailyMatchView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  AudioManager::PlayOneShot(eAudioId::unlock);
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Refresh_UnLockDailyMatch);
}

void UnLockDailyMatchView::OnBtnCloseClicked() {
  // Popped first, so this view is already leaving when the next dialog is asked for.
  UIPopSelf(Orvo::UIType::UnLockDailyMatchView);
  if (UIQueueTempData::HasWaitShowUnlockGame()) DialogLogic::Instance()->DisplayDialog();
}

void UnLockDailyMatchView::OnExit(Orvo::ContextPtr context) { Orvo::AnimateView::OnExit(context); }

// Waits for the exit animation to end, since deactivating the object sooner would cut it off.
void UnLockDailyMatchView::OnExitAnimateEnd(Orvo::ContextPtr) { SetActive(false); }

void UnLockDailyMatchView::InitUI() { AudioManager::PlayOneShot(eAudioId::unlock); }
