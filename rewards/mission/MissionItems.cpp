/*
 * Fills the mission list's rows from the task classes and turns a tap on claim into a saved
 * reward, an animation and a new row state. The base class runs the whole flow and asks its kinds,
 * through virtual methods, for status, progress, target, text and payment; the kinds forward to a
 * static task class, so the row itself holds no task progress. Saving comes first and animation
 * second: the reward is committed before the first coin flies, and the callbacks only move the
 * display towards values already stored. Callbacks that can outlive a row hold an engine::Ref and
 * test it before use. A touch blocker shared through interceptTouchObj goes up at the start of a
 * claim and comes down when its animation reports back.
 */
#include "rewards/mission/MissionItems.h"

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/save/GameData.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "framework/audio/AudioManager.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "rewards/mission/MissionView.h"
#include "rewards/tasks/TaskDataDaily.h"
#include "rewards/tasks/TaskDataDailyGameTime.h"
#include "rewards/tasks/TaskDataDailyHint.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "rewards/tasks/TaskDataLevelUp.h"
#include "rewards/tasks/TaskDataUnlock.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/PlayerCounters.h"
#include "shell/home/HomeView.h"

namespace {
// Forms the listener's key together with the row's pointer, so adding and removing must use the
// same tag.
constexpr int kRefreshTag = 7;

// A position that is not set in the template yields the zero vector instead of a null dereference.
engine::Vec3 PositionOf(const engine::GameObject* obj) { return obj ? obj->transform().position() : engine::Vec3{}; }

std::string Text(std::string_view key) { return MultiUtils::GetString(key); }
std::string Text(std::string_view key, int arg) { return GameUtil::Format(MultiUtils::GetString(key), arg); }

void Active(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}
void Active(const engine::Ref<engine::ui::Button>& b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}

// Leaves the mission view for the home screen: at home the view is popped; elsewhere every
// view is popped and the home scene is loaded with the home view.
void BackHome(std::function<void()> atHome) {
  // An empty atHome is allowed, so it is tested before the direct call. At home it runs right
  // after the pop; elsewhere it is handed to the scene load, because the home view it wants to act
  // on is not there yet.
  auto* contexts = Orvo::ContextManager::Instance();
  if (OrvoSceneManager::IsHome()) {
    contexts->Pop(Orvo::UIType::MissionView, !atHome);
    if (atHome) atHome();
    return;
  }
  contexts->PopAll();
  OrvoSceneManager::DelayLoadToHome(0, true, std::move(atHome));
}
}  // namespace

// ---- base ----

std::string MissionItemDailyBase::getCoinSprite(int coins) {
  // The bounds are exclusive: 99 coins give the first picture, 100 and 299 the second, 300 the
  // third.
  if (coins < 100) return "mission/gift-mis-coin1";
  if (coins < 300) return "mission/gift-mis-coin2";
  return "mission/gift-mis-coin4";
}

// The bound_ flag keeps a repeated Start from adding the click listeners twice, which would run a
// claim handler twice for one tap. The lambdas call virtual methods, so a kind's own
// onGoNowClicked is reached from here.
void MissionItemDailyBase::Start() {
  if (!bound_) {
    bound_ = true;
    if (claim) claim->onClick.AddListener([this] { onClaimClicked(); });
    if (goNow) goNow->onClick.AddListener([this] { onGoNowClicked(); });
  }
  init();
}

// Remembers a single id for OnDestroy, so a row can follow one event: a second call with another
// id would overwrite refreshId_ and leave the first listener registered. The handler captures the
// raw row pointer, which makes the removal in OnDestroy necessary.
void MissionItemDailyBase::RefreshOn(enUIEventID id) {
  refreshId_ = id;
  OUIEventManager::Instance()->AddUIEventListener(
      id, OUIEventManager::OnUIEventHandler::Keyed(this, kRefreshTag, [this](OUIEvent&) { init(); }));
}

void MissionItemDailyBase::OnDestroy() {
  // The sequence animates this row's panels, so it is stopped before the row goes away.
  if (finishSeq_) finishSeq_->Kill();
  // MAX_Tag means that RefreshOn was never called. The empty lambda is enough for removal because
  // the owner and tag identify the listener. HasInstance comes first so that a late teardown does
  // not ask for a manager that no longer exists.
  if (refreshId_ != enUIEventID::MAX_Tag && OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(
        refreshId_, OUIEventManager::OnUIEventHandler::Keyed(this, kRefreshTag, [](OUIEvent&) {}));
}

// Only the bar is clamped, not the label: 7 of 5 shows a full bar and the text "7/5". A target of
// 0 gives an empty bar and avoids the division.
void MissionItemDailyBase::SetBar(int value, int target) {
  if (slider) slider->fillAmount = target > 0 ? std::clamp(static_cast<float>(value) / static_cast<float>(target), 0.f, 1.f) : 0.f;
  if (progress) progress->text = std::to_string(value) + "/" + std::to_string(target);
}

void MissionItemDailyBase::SetReward() {
  const int coins = RewardCoins();
  // The kind `nothing` marks a half-price row here and in onClaimClicked, so a new coin row must
  // override MissionKind or it will show and pay the hint discount.
  const bool halfPrice = MissionKind() == enCoinChangeMissionType::nothing;
  if (iconReward) {
    iconReward->SetSpriteName(halfPrice ? getOneSprite() : getCoinSprite(coins));
  }
  if (textReward) textReward->text = halfPrice ? Text("str_hint50off") : GameUtil::Format("{0} {1}", coins, Text("str_coins"));
}

void MissionItemDailyBase::init() {
  if (Des) Des->text = Description();
  SetReward();
  SetBar(Progress(), Target());
  const int tiers = TiersClaimed();
  // Zero tiers still goes through setStar, which turns off marks lit in the template; -1 leaves
  // the marks of an untiered row alone.
  if (tiers >= 0) setStar(tiers);
  if (targetDes && ShowsTarget()) targetDes->text = std::to_string(Target());
  initStatusPanel();
}

void MissionItemDailyBase::initStatusPanel() {
  const int status = Status();
  // A repeatable row never reaches the finished panel from here: any status other than a waiting
  // reward shows goNow.
  if (Repeatable()) {
    status == TaskDataDaily::STATUS_HAS_REWARD ? showClaimAction() : showGoToAction();
    return;
  }
  if (status == TaskDataDaily::STATUS_FINISH) {
    Active(panelAction, false);
    Active(panelFinish, true);
    // showFinishAnim scales this panel from 0, so a refresh that lands on the finished state sets
    // the full size itself.
    if (panelFinish) panelFinish->transform().SetLocalScale({1, 1, 1});
    return;
  }
  status == TaskDataDaily::STATUS_HAS_REWARD ? showClaimAction() : showGoToAction();
}

void MissionItemDailyBase::enableInterceptTouch() { Active(interceptTouchObj, true); }
void MissionItemDailyBase::disableInterceptTouch() { Active(interceptTouchObj, false); }

void MissionItemDailyBase::showClaimAction() {
  Active(panelAction, true);
  // The finish animation shrinks this panel to 0; without the reset, a reused row would be active
  // but invisible.
  if (panelAction) panelAction->transform().SetLocalScale({1, 1, 1});
  Active(panelFinish, false);
  Active(claim, true);
  Active(goNow, false);
  disableInterceptTouch();
}

void MissionItemDailyBase::showGoToAction() {
  Active(panelAction, true);
  if (panelAction) panelAction->transform().SetLocalScale({1, 1, 1});
  Active(panelFinish, false);
  Active(claim, false);
  Active(goNow, true);
  disableInterceptTouch();
}

void MissionItemDailyBase::showFinishAnim() {
  if (finishSeq_) finishSeq_->Kill();
  engine::Ref<MissionItemDailyBase> self(this);
  auto seq = engine::Sequence::Create();
  if (panelAction) seq->Append(engine::Tween::Scale(panelAction.get(), 0.f, 0.4f));
  seq->AppendCallback([self] {
    if (!self) return;
    Active(self->panelAction, false);
    if (self->panelFinish) {
      // The mark is set to 0 before it is activated, so it does not flash at full size for a
      // frame.
      self->panelFinish->transform().SetLocalScale({0, 0, 1});
      self->panelFinish->SetActive(true);
    }
  });
  if (panelFinish) {
    seq->Append(engine::Tween::Scale(panelFinish.get(), 1.2f, 0.3f));
    seq->AppendInterval(0.1f);
    seq->Append(engine::Tween::Scale(panelFinish.get(), 0.8f, 0.1f));
    seq->Append(engine::Tween::Scale(panelFinish.get(), 1.f, 0.1f));
  }
  seq->OnComplete([self] {
    AudioManager::PlayOneShot(eAudioId::star);
    if (self) self->disableInterceptTouch();
  });
  finishSeq_ = seq;
}

void MissionItemDailyBase::setStar(int count) {
  // Marks below count are lit and the rest turned off: a count of 2 with three marks lights
  // indexes 0 and 1.
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->SetEnabled(static_cast<int>(i) < count);
}

// Takes a zero-based index, so the caller passes tiers - 1. An index outside the list, such as -1
// when no tier is claimed, does nothing.
void MissionItemDailyBase::showStarAnim(int index) {
  if (index < 0 || index >= static_cast<int>(stars.size()) || !stars[static_cast<size_t>(index)]) return;
  engine::ui::Image* mark = stars[static_cast<size_t>(index)].get();
  mark->SetEnabled(true);
  mark->gameObject()->transform().SetLocalScale({0, 0, 1});
  engine::Ref<MissionItemDailyBase> self(this);
  // The mark is held separately from the row because the burst is cloned under it 0.6 s later,
  // when either may be gone.
  engine::Ref<engine::GameObject> markObj(mark->gameObject());
  engine::Tween::Scale(mark->gameObject(), 1.f, 0.6f)->SetEase(engine::Ease::InExpo)->OnComplete([self, markObj] {
    AudioManager::PlayOneShot(eAudioId::star);
    if (self && self->starAnimPrefab && markObj) engine::Template::Clone(self->starAnimPrefab.get(), markObj.get(), false)->SetActive(true);
  });
}

void MissionItemDailyBase::onClaimClicked() {
  // The status is read again at the tap, so a button still on screen after the state has moved on
  // claims nothing.
  if (Status() != TaskDataDaily::STATUS_HAS_REWARD) return;
  if (MissionKind() == enCoinChangeMissionType::nothing) ClaimHalfPrice();
  else ClaimCoins();
}

// The order matters: the reward is read, then the claim is marked and paid, then the new target
// and balance are read for the display. AfterClaim runs while the coins are still in the air.
void MissionItemDailyBase::ClaimCoins() {
  enableInterceptTouch();
  // Read before DoClaim, since a tiered row's reward depends on its current target; afterwards it
  // could be the next tier's amount.
  const int coins = RewardCoins();
  const bool tiered = TiersClaimed() >= 0;
  PlayerData* player = GameData::GetPlayerData();
  {
    // The claim's mark and its coins are one commit: a run that ends here has both or neither.
    GameData::SaveBatch batch;
    DoClaim();
    player->AddCoinFromMission(coins, enCoinChangeType::mission, MissionKind(), false, 0);
  }
  const int newTarget = Target();
  const int tiers = TiersClaimed();
  if (tiered || Repeatable()) SetBar(Progress(), newTarget);
  // This balance already includes the reward, so the counter starts from balance - coins: a reward
  // of 50 that leaves 250 counts from 200 to 250.
  const int balance = player->Coin();
  engine::Ref<MissionItemDailyBase> self(this);
  auto flown = [self, coins, balance, tiered, newTarget, tiers](CoinType type, float animTime) {
    if (!self) return;
    if (type == CoinType::First) {
      if (self->goldText) UIExtension::DoIntValueTween(self->goldText.get(), balance - coins, balance, animTime);
      if (self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
    }
    if (type == CoinType::Last) {
      // The target text, reward and description wait for the last coin, although the bar has
      // already moved to the new target.
      if (tiered) {
        if (self->targetDes) self->targetDes->text = std::to_string(newTarget);
        self->SetReward();
        if (self->Des) self->Des->text = self->Description();
        self->showStarAnim(tiers - 1);
      }
      self->disableInterceptTouch();
    }
  };
  const engine::Vec3 start = PositionOf(iconReward ? iconReward->gameObject() : nullptr);
  // When no flight starts, no callback will come, so the balance is written and the blocker
  // lowered here; otherwise the view would stay blocked.
  if (!FlyPanelController::showFlyAnim(coins, flown, start, PositionOf(animSecondPos.get()), PositionOf(animEndpos.get()))) {
    if (goldText) goldText->text = std::to_string(balance);
    disableInterceptTouch();
  }
  AfterClaim();
}

void MissionItemDailyBase::ClaimHalfPrice() {
  enableInterceptTouch();
  {
    // The claim's mark and its half-price hour are one commit.
    GameData::SaveBatch batch;
    DoClaim();
    GameData::AddHalfOverTime(3600);
  }
  engine::Ref<MissionItemDailyBase> self(this);
  // The pushed view calls back when its animation ends, and that lowers the blocker. It shows
  // oneSprite, a different picture from the row's getOneSprite().
  Orvo::ContextManager::Instance()->Push(std::make_shared<MissionPropAnimContext>(oneSprite, [self] {
    if (self) self->disableInterceptTouch();
  }));
  AfterClaim();
}

void MissionItemDailyBase::AfterClaim() {
  const int status = Status();
  if (status == TaskDataDaily::STATUS_FINISH) {
    showFinishAnim();
  } else if (status == TaskDataDaily::STATUS_HAS_REWARD) {
    // The buttons are switched directly instead of through showClaimAction or showGoToAction,
    // because those also lower the touch blocker and the reward animation may still be running.
    Active(panelAction, true);
    Active(claim, true);
    Active(goNow, false);
  } else {
    Active(panelAction, true);
    Active(claim, false);
    Active(goNow, true);
  }
}

void MissionItemDailyBase::onGoNowClicked() { Orvo::ContextManager::Instance()->Pop(Orvo::UIType::MissionView, true); }

// ---- kinds ----

int MissionItemDailyLevelComplete::Status() const { return TaskDataDailyLevelComplete::getStatus(); }
int MissionItemDailyLevelComplete::Progress() const { return TaskDataDailyLevelComplete::getProgress(); }
int MissionItemDailyLevelComplete::Target() const { return TaskDataDailyLevelComplete::getTarget(); }
std::string MissionItemDailyLevelComplete::Description() const { return Text("str_Complete{0}L", Target()); }
int MissionItemDailyLevelComplete::RewardCoins() const { return TaskDataDailyLevelComplete::getReward(); }
void MissionItemDailyLevelComplete::DoClaim() { TaskDataDailyLevelComplete::claim(); }

void MissionItemDailyGameTime::Start() {
  // Later events rerun the full init, so status, bar and buttons change together while the view is
  // open.
  RefreshOn(enUIEventID::TASK_GAME_TIME_UPDATE);
  MissionItemDailyBase::Start();
}
int MissionItemDailyGameTime::Status() const { return TaskDataDailyGameTime::getStatus(); }
int MissionItemDailyGameTime::Progress() const { return TaskDataDailyGameTime::getProgress(); }
int MissionItemDailyGameTime::Target() const { return TaskDataDailyGameTime::getTarget(); }
std::string MissionItemDailyGameTime::Description() const { return Text("str_playgamefor1", Target()); }
int MissionItemDailyGameTime::RewardCoins() const { return TaskDataDailyGameTime::getReward(); }
void MissionItemDailyGameTime::DoClaim() { TaskDataDailyGameTime::claim(); }

void MissionItemDailyVideo::Start() {
  RefreshOn(enUIEventID::TASK_GAME_VIDEO_UPDATE);
  MissionItemDailyBase::Start();
}
int MissionItemDailyVideo::Status() const { return TaskDataDailyVideo::getStatus(); }
int MissionItemDailyVideo::Progress() const { return TaskDataDailyVideo::getProgress(); }
int MissionItemDailyVideo::Target() const { return TaskDataDailyVideo::getTarget(); }
std::string MissionItemDailyVideo::Description() const { return Text("str_Watchvideofo", Target()); }
// This row overrides neither MissionKind nor RewardCoins, so its claim takes the half-price path;
// the hint row does the same.
void MissionItemDailyVideo::DoClaim() { TaskDataDailyVideo::claim(); }
void MissionItemDailyVideo::onGoNowClicked() { BackHome(nullptr); }

int MissionItemDailyHint::Status() const { return TaskDataDailyHint::getStatus(); }
int MissionItemDailyHint::Progress() const { return TaskDataDailyHint::getProgress(); }
int MissionItemDailyHint::Target() const { return TaskDataDailyHint::getTarget(); }
std::string MissionItemDailyHint::Description() const { return Text("str_Usehintfor5t", Target()); }
void MissionItemDailyHint::DoClaim() { TaskDataDailyHint::claim(); }

// Status, payment and tiers come from MissionItemTiered. The text is built from the current target
// on each call, so asking again after a claim names the next one.
std::string MissionItemLevelUp::Description() const { return Text("str_playerlevelu", Target()); }
std::string MissionItemLevelComplete::Description() const { return Text("str_Complete{0}L", Target()); }

// Needs gameName set beforehand, since the name, icon, status and reward all depend on it. The
// base init runs last and fills the shared parts.
void MissionItemUnlock::init() {
  const std::string name = Orvo::GameConfig::GetLocalDisplayName(gameName);
  if (title) title->text = name;
  if (gameIcon) {
    const auto& cards = LocalGlobalSetting::UIGameInfo();
    const auto card = cards.find(gameName);
    std::string sprite;
    if (card != cards.end())
      for (const std::string& pair : gameIcons)
        if (pair.rfind(card->second.IcoName + ":", 0) == 0) sprite = pair.substr(card->second.IcoName.size() + 1);
    // A game without a card or a matching pair hides the picture instead of keeping the
    // template's.
    gameIcon->SetEnabled(!sprite.empty());
    if (!sprite.empty()) gameIcon->SetSpriteName(sprite);
  }
  MissionItemDailyBase::init();
}
int MissionItemUnlock::Status() const { return TaskDataUnlock::getStatus(gameName); }
// Unlocking is a single step, so with a target of 1 the bar is either empty or full, and it stays
// full after the claim.
int MissionItemUnlock::Progress() const { return Status() == TaskDataDaily::STATUS_NO_REWARD ? 0 : 1; }
std::string MissionItemUnlock::Description() const {
  return Text("str_Unlock") + " " + Orvo::GameConfig::GetLocalDisplayName(gameName);
}
int MissionItemUnlock::RewardCoins() const { return TaskDataUnlock::getReward(gameName); }
void MissionItemUnlock::DoClaim() { TaskDataUnlock::claim(gameName); }
void MissionItemUnlock::onGoNowClicked() {
  // The game is copied so that the callback does not touch this row, which may be destroyed before
  // the home scene has loaded.
  const GameType game = gameName;
  BackHome([game] {
    if (HomeView* home = HomeView::Current()) home->LocalteTheUnlockGameType(game);
  });
}
