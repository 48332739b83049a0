/*
 * Drives one pass through a slot dialog, from entry through draw, spin, payment and presentation
 * to an extra spin or the exit. The winner is drawn before the reels move, so they only act out a
 * known index. Payment happens when the last reel reports, or in OnExit if the view goes earlier,
 * and spinPaid_ keeps these two paths from paying twice. The presentation then runs on timers and
 * tweens until EndTest either makes the offer or leaves. An extra spin calls OnEnter again on the
 * same view and context, with secondTime telling the two entries apart.
 */
#include "rewards/slot/SlotContext.h"

#include <memory>

#include "data/config/ServerConfig.h"
#include "data/config/ServerData.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/time/Timers.h"
#include "engine/tween/Tween.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/util/CoreExtension.h"
#include "framework/ui/ContextManager.h"
#include "rewards/common/DialogMask.h"
#include "rewards/common/OneSpritePresentation.h"
#include "rewards/shop/ShopContext.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/unlock/RewardSettings.h"
#include "rewards/unlock/RewardVideo.h"
#include "shell/game/FlyPanelController.h"
#include "shell/toast/Toast.h"

// Copies the list once, so each entry with this context shows the same rewards in the same order.
// Without a timed-reward section the list stays empty, and OnBtnSpinClicked then refuses every
// draw by its range check.
SlotContext::SlotContext() : Orvo::BaseContext(Orvo::UIType::SlotView) {
  if (const timedReward* settings = RewardSettings::TimedReward()) rewards = settings->GetRewards();
}

void SlotView::Describe(engine::TypeBuilder<SlotView>& t) {
  ClosableView::Describe(t);
  t.Field("s1", &SlotView::s1)
      .Field("s2", &SlotView::s2)
      .Field("s3", &SlotView::s3)
      .Field("goLight", &SlotView::goLight)
      .Field("animatorBar", &SlotView::animatorBar)
      .Field("btnSpinAnimator", &SlotView::btnSpinAnimator)
      .Field("particleSystem", &SlotView::particleSystem)
      .Field("txtRewardTit", &SlotView::txtRewardTit)
      .Field("rewardTitPanel", &SlotView::rewardTitPanel)
      .Field("rewardTitStartPos", &SlotView::rewardTitStartPos)
      .Field("rewardTitEndPos", &SlotView::rewardTitEndPos)
      .Field("goGuide", &SlotView::goGuide)
      .Field("mask", &SlotView::mask)
      .Field("panelNewPlayer", &SlotView::panelNewPlayer)
      .Field("panelGold", &SlotView::panelGold)
      .Field("goldStartPos", &SlotView::goldStartPos)
      .Field("panelDouble", &SlotView::panelDouble)
      .Field("knifeLight", &SlotView::knifeLight)
      .Field("txtDoubleSpin", &SlotView::txtDoubleSpin)
      .Field("panelOneSprite", &SlotView::panelOneSprite)
      .Field("oneSpriteEndPos", &SlotView::oneSpriteEndPos)
      .Field("oneSpriteImage", &SlotView::oneSpriteImage)
      .Field("oneSpriteDes", &SlotView::oneSpriteDes)
      .Field("btnSpin", &SlotView::btnSpin)
      .Field("btnWatchVideo", &SlotView::btnWatchVideo)
      .Field("btnNo", &SlotView::btnNo)
      .Field("btnCoin", &SlotView::btnCoin)
      .Field("goldInfoUI", &SlotView::goldInfoUI)
      .Field("txtGold", &SlotView::txtGold);
}

namespace {
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
float AnchoredY(const engine::Ref<engine::GameObject>& o) { return o ? o->transform().anchoredPosition().y : 0.f; }
}  // namespace

// Null when no context is set yet or it is of another type, so callers test the result before they
// read secondTime or rewards.
SlotContext* SlotView::Context() const { return dynamic_cast<SlotContext*>(mContext.get()); }

// The clicks are bound here and not in OnEnter, which runs again for the extra spin and would then
// add a second listener to each button.
void SlotView::OnAwake() {
  ClosableView::OnAwake();
  if (btnSpin) btnSpin->onClick.AddListener([this] { OnBtnSpinClicked(); });
  if (btnWatchVideo) btnWatchVideo->onClick.AddListener([this] { OnBtnWatchVideoClicked(); });
  if (btnNo) btnNo->onClick.AddListener([this] { OnBtnNoClicked(); });
  if (btnCoin) btnCoin->onClick.AddListener([this] { OnBtnCoinClicked(); });
}

// Serves both the first entry and the extra spin, so whatever a finished spin left behind has to
// be put back here: flags, mask, panels, title position and the disabled button. Steps that must
// happen once per opening are kept behind the test of second.
void SlotView::OnEnter(Orvo::ContextPtr context) {
  isSpainning = false;
  finished_ = false;
  lastIndex = -1;
  spinPaid_ = false;
  DialogMask::Clear(mask.get());
  mContext = context;
  SetActive(true);
  videoFrom = kVideoFrom;
  // A re-entry after the extra-spin video keeps the view as it stands (no second entry
  // animation over an open dialog).
  SlotContext* ctx = Context();
  const bool second = ctx && ctx->secondTime;
  if (!second) ClosableView::OnEnter(context);
  rewards = ctx ? ctx->rewards : std::vector<TimeRewardItem>{};
  SetShown(panelNewPlayer, true);
  // The first spin's presentation shrank this panel to scale 0 and hid it. Showing it without
  // restoring the scale would leave the extra spin invisible.
  if (panelNewPlayer) panelNewPlayer->transform().SetLocalScale({1, 1, 1});
  // Moves the title back to its start height, since OnSpinFinished slid it to the end height. The
  // x position is kept.
  if (rewardTitPanel && rewardTitStartPos)
    rewardTitPanel->transform().SetAnchoredPosition({rewardTitPanel->transform().anchoredPosition().x, AnchoredY(rewardTitStartPos)});
  if (txtRewardTit) txtRewardTit->text.clear();
  // Needs rewards to be assigned first: the drawn index addresses both this list and the items the
  // reels build from it.
  for (auto* reel : {s1.get(), s2.get(), s3.get()})
    if (reel) reel->InitUI(rewards);
  SetShown(goLight, false);
  if (!second) {
    // Skipped on the extra spin because the handlers of the first entry stay registered until
    // OnExit removes them.
    RewardVideo::Listen(
        this, [this](const std::string& from) { OnVideoCompleted(from); },
        [this](const std::string& from) { OnVideoCloseed(from); });
    // The opening starts the next wait, but is stored only with what it pays (or when the
    // dialog closes): a run that ends in between keeps the timed reward ready.
    openedAt_ = DateTime::Now();
    openingPending_ = true;
  }
  // The flag is written as soon as the guide is shown, so a player who leaves without spinning
  // does not get the guide again.
  const bool firstOpen = OPrefs::GetValue<int32_t>(KEY_IS_OPEN_SLOT) == 0;
  SetShown(goGuide, firstOpen);
  if (firstOpen) OPrefs::SetValue(KEY_IS_OPEN_SLOT, 1);
  // Balance before this spin's payment. The reward is granted well before its coins land, so the
  // counter keeps this value until the last coin: with 500 coins and a win of 200 it shows 500,
  // then 700. The extra spin reads it again and so starts from 700.
  oriGold = GameData::GetPlayerData()->Coin();
  RefreshGold(oriGold);
  SetShown(panelGold, false);
  SetShown(panelDouble, false);
  SetShown(panelOneSprite, false);
  if (btnSpin) btnSpin->SetInteractable(true);
  AudioManager::PlayOneShot(eAudioId::slotmachine_popup_01);
  if (txtDoubleSpin) {
    auto* multi = txtDoubleSpin->gameObject()->GetComponent<MultiText>();
    if (!multi) multi = txtDoubleSpin->gameObject()->AddComponent<MultiText>();
    multi->SetFixedText("str_Spin", "<color=#FFF000FF>" + MultiUtils::GetString("str_Spin") + "</color>+1");
  }
}

// The order matters: the unpaid spin is settled while isSpainning and lastIndex still describe it,
// and only then are the routine and the reels stopped. Stopping the reels drops their finish
// calls, so onLast cannot run later for this spin.
void SlotView::OnExit(Orvo::ContextPtr context) {
  RewardVideo::Unlisten(this);
  // A spin the player started pays even when the dialog goes before the third reel stops.
  if (isSpainning && lastIndex >= 0 && PayOnce(lastIndex, 0)) LogUtil::Log("slotview: closed while spinning, reward granted");
  StoreOpening();  // closed without a spin: the opening still uses the timed reward
  isSpainning = false;
  // Ends the staggered start too; otherwise a close within the first 0.2 s could still set the
  // second or third reel going.
  engine::StopRoutine(spinTask_);
  for (auto* reel : {s1.get(), s2.get(), s3.get()})
    if (reel) reel->Stop();
  if (bigIcon_) bigIcon_->Kill();
  bigIcon_.reset();
  // The shine repeats without end, so it has to be killed explicitly.
  if (shine_) shine_->Kill();
  shine_.reset();
  ClosableView::OnExit(context);
}

void SlotView::RefreshGold(int value) {
  if (txtGold) txtGold->text = std::to_string(value);
}

void SlotView::OnBtnSpinClicked() {
  // A finished spin leaves isSpainning true. OnEnter and OnExit clear it, which is what limits an
  // entry to one spin.
  if (isSpainning) return;
  const timedReward* settings = RewardSettings::TimedReward();
  int index = -1;
  const TimeRewardItem* item = settings ? settings->GetLuckReward(index) : nullptr;
  // The index comes from the current settings, while the reels show the copy held by the view, so
  // it is checked against that copy. On failure nothing has changed yet and the button stays
  // usable.
  if (!item || index < 0 || index >= static_cast<int>(rewards.size())) {
    LogUtil::LogError("slotview: nothing to draw");
    return;
  }
  if (btnSpinAnimator) btnSpinAnimator->Play("onSpin");
  SetShown(goGuide, false);
  engine::StopRoutine(spinTask_);
  if (animatorBar) animatorBar->Play("bar", -1, 0);
  // Set before the routine starts, because OnExit pays by lastIndex if the dialog closes while the
  // reels turn.
  lastIndex = index;
  if (btnSpin) btnSpin->SetInteractable(false);
  isSpainning = true;
  spinPaid_ = false;
  spinTask_ = engine::StartRoutine(this, SpinTask(index));
}

// Starts the reels 0.1 s apart and chains their stops through the finish calls. With the default
// times reel 1 slows after 5 s (2 up, 3 at full speed). Reel 2 has then long passed its own
// minimum loop time, so BeginOver makes it slow on its next step, and reel 3 follows reel 2 in the
// same way.
engine::Routine SlotView::SpinTask(int index) {
  engine::Ref<SlotComponent> r1 = s1, r2 = s2, r3 = s3;
  if (r1)
    r1->AutoScroll(index, [r2](int) {
      AudioManager::PlayOneShot(eAudioId::slot_machine_Ding);
      if (r2) r2->BeginOver();
    }, true, true);
  co_await engine::WaitSeconds{0.1};
  // Hands the ticking to the reel that starts next. The third one keeps it until it has stopped.
  if (r1) r1->SetUseAudio(false);
  // With no first reel nobody would call BeginOver on this one, so it is then allowed to slow down
  // by itself.
  if (r2)
    r2->AutoScroll(index, [r3](int) {
      AudioManager::PlayOneShot(eAudioId::slot_machine_Ding);
      if (r3) r3->BeginOver();
    }, !r1, true);
  co_await engine::WaitSeconds{0.1};
  if (r2) r2->SetUseAudio(false);
  engine::Ref<SlotView> self(this);
  // Runs when the last reel stops. The view is tested before use because the call may outlive it.
  auto onLast = [self, r3](int i) {
    AudioManager::PlayOneShot(eAudioId::slot_machine_Ding);
    if (!self) return;
    self->OnSpinFinished(i);
    if (r3) r3->SetUseAudio(false);
    engine::Timers::After(2.0, [self] { if (self && self->goLight) self->goLight->SetActive(false); }, engine::TimeKind::Game, self.get());
  };
  // Without a third reel the result is handled straight away, so the spin still pays.
  if (r3) r3->AutoScroll(index, onLast, !r2 && !r1, true);
  else onLast(index);
}

// Grants the reward within this call and leaves just the show to the timers. A close during the
// show therefore loses nothing, and OnExit finds spinPaid_ set and does not pay again.
void SlotView::OnSpinFinished(int index) {
  if (spinPaid_) return;  // the spin ended already (closed while turning)
  const std::string rewardStr = index >= 0 && index < static_cast<int>(rewards.size()) ? rewards[static_cast<size_t>(index)].rewardStr : "";
  std::string kind;
  int32_t amount = 0;
  engine::Ref<SlotView> self(this);
  if (CoreExtension::SplitReward(rewardStr, kind, amount)) {
    if (txtRewardTit) txtRewardTit->text = CoreExtension::GetRewardDesc(rewardStr);
    if (rewardTitPanel && rewardTitEndPos)
      engine::Tween::MoveAnchoredY(rewardTitPanel.get(), AnchoredY(rewardTitEndPos), 0.3f)->SetTarget(this);
    const bool coins = CoreExtension::HasCoin(rewardStr);
    // The result stays readable for 2 s, then the reel panel shrinks in 0.16 s and the coin flight
    // or big icon starts at about 2.16 s. The coin event delay of 2.28 s falls about 0.12 s after
    // that.
    engine::Timers::After(2.0, [self, coins, rewardStr, amount] {
      if (!self) return;
      auto afterShrink = [self, coins, rewardStr, amount] {
        if (!self) return;
        SetShown(self->panelNewPlayer, false);
        if (coins) {
          self->addCoin = amount;
          self->ShowCoinFlight();
        } else {
          self->ShowBigIcon(rewardStr);
        }
      };
      if (self->panelNewPlayer)
        engine::Tween::Scale(self->panelNewPlayer.get(), 0.f, 0.16f)->SetTarget(self.get())->OnComplete(afterShrink);
      else
        afterShrink();
    }, engine::TimeKind::Game, this);
    PayOnce(index, kGrantEventDelay);
  } else {
    LogUtil::LogError("slotview: unknown reward " + rewardStr);
    spinPaid_ = true;  // nothing to grant, also not on closing
    // PayOnce is not called on this branch, so the opening's time has to be stored here.
    StoreOpening();
    engine::Timers::After(2.0, [self] {
      if (self && self->panelNewPlayer) self->panelNewPlayer->SetActive(false);
    }, engine::TimeKind::Game, this);
    DialogExit();
  }
  SetShown(goLight, true);
  if (particleSystem) particleSystem->Play();
}

// The flag is set before the grant, so a nested call, such as a close set off by the grant itself,
// returns false and cannot pay twice.
bool SlotView::PayOnce(int index, float eventDelay) {
  if (spinPaid_) return false;
  spinPaid_ = true;
  const std::string rewardStr = index >= 0 && index < static_cast<int>(rewards.size()) ? rewards[static_cast<size_t>(index)].rewardStr : "";
  // The reward and the opening's wait stamp are stored together or not at all.
  GameData::SaveBatch batch;
  // Both this and the grant must stay within the lifetime of batch. On the extra spin nothing is
  // pending any more, so the reward is stored alone.
  StoreOpening();
  GameData::DoAddRewardByStr(rewardStr, enCoinChangeType::chest, enXpChangeType::chest, true, eventDelay, nullptr, false);
  return true;
}

// Stores the moment of opening, not of payment: opened at 10:00:00 and paid at 10:00:09, the wait
// counts from 10:00:00. The extra spin does not set openingPending_ again, so it leaves the stamp
// alone.
void SlotView::StoreOpening() {
  if (!openingPending_) return;
  openingPending_ = false;
  GameData::SetLastGotReward(openedAt_);
}

void SlotView::ShowCoinFlight() {
  SetShown(panelGold, true);
  engine::Ref<SlotView> self(this);
  const engine::Vec3 start = goldStartPos ? goldStartPos->transform().position() : engine::Vec3{};
  FlyPanelController* flight = FlyPanelController::showFlyAnimWithGold(start, oriGold, addCoin, [self](CoinType type, float animTime) {
    if (!self) return;
    if (type == CoinType::First && self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
    // The last coin brings the counter up to date and moves the dialog on, so EndTest cannot cut
    // the flight short.
    if (type == CoinType::Last) {
      self->RefreshGold(self->oriGold + self->addCoin);
      self->EndTest();
    }
  });
  if (!flight) EndTest();  // no flight panel: the reward was granted all the same
}

void SlotView::ShowBigIcon(const std::string& rewardStr) {
  if (oneSpriteDes) oneSpriteDes->text = CoreExtension::GetRewardDesc(rewardStr);
  engine::Ref<SlotView> self(this);
  // The handle is kept so that OnExit can kill the sequence while it still runs.
  bigIcon_ = OneSpritePresentation::Play(this, panelOneSprite.get(), oneSpriteImage.get(), oneSpriteDes.get(),
                                         oneSpriteEndPos.get(), CoreExtension::GetRewardBigIco(rewardStr, false), [self] {
                                           if (self) self->EndTest();
                                         });
}

void SlotView::EndTest() {
  SlotContext* ctx = Context();
  // Readiness is asked after the presentation, not at the start of the spin, so a video that
  // loaded meanwhile counts. The secondTime test is what keeps an extra spin from offering
  // another.
  if (RewardVideo::IsReady() && ctx && !ctx->secondTime) {
    ShowDoubleOffer();
    return;
  }
  DialogExit();
}

void SlotView::ShowDoubleOffer() {
  if (shine_) shine_->Kill();
  SetShown(panelDouble, true);
  if (panelDouble) {
    // Pops in from nothing: up to 1.2 in 0.1 s, back to 1 in another 0.1 s, then the sound.
    panelDouble->transform().SetLocalScale({0, 0, 0});
    auto grow = engine::Sequence::Create();
    grow->Append(engine::Tween::Scale(panelDouble.get(), 1.2f, 0.1f))
        ->Append(engine::Tween::Scale(panelDouble.get(), 1.f, 0.1f))
        ->AppendCallback([] { AudioManager::PlayOneShot(eAudioId::video_popup); })
        ->SetTarget(this);
  }
  if (knifeLight) {
    {
      engine::GameObject* light = knifeLight.get();
      light->transform().SetAnchoredPosition({-330, light->transform().anchoredPosition().y});
      shine_ = engine::Sequence::Create();
      // One round lasts 1.8 s: the light crosses from -330 to 330 in 0.6 s and then rests for 1.2
      // s. The callback puts it back at the left edge at the start of each round.
      shine_->AppendCallback([light] {
                light->SetActive(true);
                light->transform().SetAnchoredPosition({-330, light->transform().anchoredPosition().y});
              })
          ->Append(engine::Tween::MoveAnchoredX(light, 330, 0.6f))
          ->AppendInterval(1.2f)
          ->AppendCallback([light] { light->SetActive(false); })
          ->SetLoops(-1)
          ->SetTarget(this);
    }
  }
}

void SlotView::OnBtnWatchVideoClicked() {
  SlotContext* ctx = Context();
  if (ctx) ctx->watchBtnClicked = true;
  LogUtil::Log("slotview: OnBtnWatchVideoClicked ");
  // The offer stays usable when no video can be shown (no close event would ever come).
  if (!RewardVideo::Show(videoFrom)) {
    Toast::showToast(MultiUtils::GetString("str_Loadingfaile"));
    return;
  }
  SetShown(panelDouble, false);
  SetShown(mask, false);
}

// Only notes that the extra spin was earned; OnVideoCloseed acts on it. This event has to come
// before the close event, or the close is taken for an early one and pops the dialog.
void SlotView::OnVideoCompleted(const std::string& from) {
  LogUtil::Log("slotview: OnVideoCompleted " + from);
  if (from == videoFrom)
    if (SlotContext* ctx = Context()) ctx->secondTime = true;
}

void SlotView::OnVideoCloseed(const std::string& from) {
  LogUtil::Log("slotview: OnVideoCloseed " + from);
  // Videos started from other places are ignored, so they can neither close this dialog nor
  // restart it.
  if (from != videoFrom) return;
  DialogMask::Clear(mask.get());
  SlotContext* ctx = Context();
  if (!ctx || !ctx->secondTime) {
    UIPopSelf(Orvo::UIType::SlotView);
    return;
  }
  TaskDataDailyVideo::update();
  // Enters again with the same context, whose secondTime is now true, which resets the view
  // without a new opening stamp.
  OnEnter(mContext);
}

void SlotView::OnBtnCoinClicked() {
  Orvo::ContextManager::Instance()->Push(std::make_shared<ShopContext>(ShopFrom::other));
}

// A second tap during the 0.16 s shrink does no harm: it can lead to another DialogExit, which
// finished_ stops.
void SlotView::OnBtnNoClicked() {
  SetShown(panelNewPlayer, false);
  engine::Ref<SlotView> self(this);
  if (panelDouble)
    engine::Tween::Scale(panelDouble.get(), 0.f, 0.16f)->SetTarget(this)->OnComplete([self] {
      if (self) self->DialogExit();
    });
  else
    DialogExit();
}

// Reached from EndTest, from the refusal of the offer and from a reward that does not parse. The
// guard lets one of them fill the mask and pop the view; OnEnter clears it for the next entry.
void SlotView::DialogExit() {
  if (finished_) return;
  finished_ = true;
  engine::Ref<SlotView> self(this);
  DialogMask::FillThen(mask.get(), this, [self] {
    if (!self) return;
    LogUtil::Log("===========end");
    self->UIPopSelf(Orvo::UIType::SlotView);
  });
}
