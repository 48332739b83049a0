/*
 * Builds one item per configured day, lets the player take today's reward plainly or doubled after
 * a video, and closes itself when the presentation ends. OnEnter resets the view, rebuilds the
 * items and starts listening for video events. The claim button calls Take directly, while the
 * video button only starts the video and Take follows from its close callback. Take starts the
 * panel's shrinking with the presentation as its continuation, then makes the grant without
 * waiting for either. The flags taking_ and finished_ keep an opening to one taking and one
 * closing, so they must be reset on entry.
 */
#include "rewards/newplayer/NewPlayerRewardsView.h"

#include <algorithm>
#include <memory>

#include "data/config/ServerDataSections.h"
#include "data/save/GameData.h"
#include "engine/scene/Template.h"
#include "engine/time/Timers.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/ColorUtil.h"
#include "framework/util/CoreExtension.h"
#include "rewards/common/DialogMask.h"
#include "rewards/common/OneSpritePresentation.h"
#include "rewards/newplayer/NewPlayerRewardLogic.h"
#include "rewards/shop/ShopContext.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/unlock/RewardSettings.h"
#include "rewards/unlock/RewardVideo.h"
#include "shell/game/FlyPanelController.h"
#include "shell/toast/Toast.h"

std::string NewPlayerRewardLogic::GetRewards() const {
  // The lookup leaves the table unchanged when the index has no entry. Take reads the resulting
  // empty string as nothing to grant.
  auto it = rewards_.find(GameData::GetNewPlayerRewardsIndex());
  return it == rewards_.end() ? "" : it->second;
}

// ---- NewPlayerDayItem ----

namespace {
template <class T>
engine::Ref<T> ChildComponent(engine::GameObject* root, const char* path) {
  // A missing root, child or component gives an empty reference, which is why init tests each one
  // before using it.
  engine::GameObject* child = root ? root->Find(path) : nullptr;
  return engine::Ref<T>(child ? child->GetComponent<T>() : nullptr);
}
}  // namespace

// Only empty references are looked up, so those already set are kept and init can run again on the
// same item.
void NewPlayerDayItem::FindChildren() {
  engine::GameObject* root = gameObject();
  if (!dayBg) dayBg = ChildComponent<engine::ui::Image>(root, "bg");
  if (!currentDayBg) currentDayBg = ChildComponent<engine::ui::Image>(root, "bg/currentdayBg");
  if (!rewardImg) rewardImg = ChildComponent<engine::ui::Image>(root, "bg/rewardImg");
  if (!light) light = ChildComponent<engine::ui::Image>(root, "bg/light");
  if (!dayIndex) dayIndex = ChildComponent<engine::ui::Text>(root, "bg/dayIndex");
  if (!rewardName) rewardName = ChildComponent<engine::ui::Text>(root, "bg/rewardName");
}

// Day indices start at 0 while the taken count starts at 1: with a count of 2, days 0 and 1 are
// taken and day 2 is today.
bool NewPlayerDayItem::hasGotReward(int i) const { return i < GameData::GetNewPlayerRewardsTimes(); }

// The kind is recognised by its prefix. An untaken coin reward at index 2 gives
// "coin-day2-normal", and a taken half-off reward gives "halfOff-gray"; the index stays zero-based
// here, unlike in the day label.
std::string NewPlayerDayItem::SpriteName(const std::string& reward, int i, bool taken) {
  const char* state = taken ? "-gray" : "-normal";
  if (reward.rfind("coin", 0) == 0) return "coin-day" + std::to_string(i) + state;
  if (reward.rfind("halfOff", 0) == 0) return std::string("halfOff") + state;
  LogUtil::LogError("UnKnown reward type:" + reward);
  return "";
}

void NewPlayerDayItem::init(int i, const std::vector<std::string>& sprites) {
  index = i;
  FindChildren();
  const newPlayerReward* settings = RewardSettings::NewPlayerReward();
  const std::optional<std::string> found = settings ? settings->GetRewardStr(i) : std::nullopt;
  const std::string reward = found ? *found : "";
  // A day without a reward string stops here, so its clone keeps the template's texts, colours and
  // light.
  if (reward.empty()) return;
  const bool taken = hasGotReward(i);
  if (dayIndex) {
    auto* multi = dayIndex->gameObject()->GetComponent<MultiText>();
    if (!multi) multi = dayIndex->gameObject()->AddComponent<MultiText>();
    // The label counts from 1, so index 0 is shown as day 1.
    multi->SetFormatText("str_{0}day", std::vector<FormatArg>{FormatArg(i + 1)});
  }
  if (rewardName) rewardName->text = CoreExtension::GetRewardDescForNewPlayer(reward);
  if (rewardImg) {
    const std::string name = SpriteName(reward, i, taken);
    // Only names in the view's sprite list are passed on; any other is replaced by an empty name.
    const bool listed = std::find(sprites.begin(), sprites.end(), name) != sprites.end();
    rewardImg->SetSpriteName(listed ? name : "");
    rewardImg->color = taken ? ColorUtil::HexToColor(TEXT_COLOR_ALREADY_GOT) : ColorUtil::HexToColor("F2B512FF");
  }
  if (dayBg) dayBg->color = ColorUtil::HexToColor(taken ? BG_COLOR_ALREADY_GOT : BG_COLOR_NORMAL);
  if (dayIndex) dayIndex->color = ColorUtil::HexToColor(taken ? TEXT_COLOR_ALREADY_GOT : TEXT_COLOR_NORMAL);
  if (rewardName) rewardName->color = ColorUtil::HexToColor(taken ? TEXT_COLOR_ALREADY_GOT : TEXT_COLOR_REWARD_NORMAL);
  const bool today = i == GameData::GetNewPlayerRewardsTimes();
  if (currentDayBg) currentDayBg->SetEnabled(today);
  // The turning light loops without end, so the previous tween must be stopped before another init
  // starts a new one on the same object.
  if (lightTween_) lightTween_->Kill();
  lightTween_.reset();
  if (light) {
    light->SetEnabled(today);
    if (today) {
      engine::GameObject* l = light->gameObject();
      l->transform().SetLocalRotationZ(0);
      // A full turn ends at the angle where it began, and linear easing keeps the speed even, so
      // the restart every 2 s does not show.
      lightTween_ = engine::Tween::RotateZ(l, -360, 2.f);
      lightTween_->SetEase(engine::Ease::Linear)->SetLoops(-1)->SetTarget(this);
    }
  }
}

// The endless tween would not finish by itself, so it is stopped along with the item.
void NewPlayerDayItem::OnDestroy() {
  if (lightTween_) lightTween_->Kill();
}

// ---- NewPlayerRewardsView ----

void NewPlayerRewardsView::Describe(engine::TypeBuilder<NewPlayerRewardsView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("rewardSprites", &NewPlayerRewardsView::rewardSprites)
      .Field("dayContent", &NewPlayerRewardsView::dayContent)
      .Field("dayTemplate", &NewPlayerRewardsView::dayTemplate)
      .Field("panelNewPlayer", &NewPlayerRewardsView::panelNewPlayer)
      .Field("panelGold", &NewPlayerRewardsView::panelGold)
      .Field("goldStartPos", &NewPlayerRewardsView::goldStartPos)
      .Field("panelOneSprite", &NewPlayerRewardsView::panelOneSprite)
      .Field("oneSpriteEndPos", &NewPlayerRewardsView::oneSpriteEndPos)
      .Field("oneSpriteImage", &NewPlayerRewardsView::oneSpriteImage)
      .Field("oneSpriteDes", &NewPlayerRewardsView::oneSpriteDes)
      .Field("mask", &NewPlayerRewardsView::mask)
      .Field("btnClaim", &NewPlayerRewardsView::btnClaim)
      .Field("btnWatchVideo", &NewPlayerRewardsView::btnWatchVideo)
      .Field("btnClose", &NewPlayerRewardsView::btnClose);
}

// Gives null when there is no context or it is of another type; both video callbacks check for
// that.
NewPlayerRewardsContext* NewPlayerRewardsView::Context() const {
  return dynamic_cast<NewPlayerRewardsContext*>(mContext.get());
}

// Bound here and not in OnEnter, because the view is only deactivated on exit and can be entered
// again; binding on each entry would make one tap run several handlers.
void NewPlayerRewardsView::OnAwake() {
  if (btnClaim) btnClaim->onClick.AddListener([this] { OnBtnClamClicked(); });
  if (btnWatchVideo) btnWatchVideo->onClick.AddListener([this] { OnBtnWatchVideoClicked(); });
  if (btnClose) btnClose->onClick.AddListener([this] { DialogExit(); });
}

void NewPlayerRewardsView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  mContext = context;
  Orvo::AnimateView::OnEnter(context);
  finished_ = false;
  taking_ = false;
  // A previous closing may have left the panel inactive and at scale 0, so both are restored.
  if (panelNewPlayer) {
    panelNewPlayer->SetActive(true);
    panelNewPlayer->transform().SetLocalScale({1, 1, 1});
  }
  DialogMask::Clear(mask.get());
  // Items of an earlier entry are dropped because the taken count, and with it their colours and
  // highlight, may have changed.
  for (auto& item : dayItems)
    if (item) engine::GameObject::Destroy(item->gameObject());
  dayItems.clear();
  const newPlayerReward* settings = RewardSettings::NewPlayerReward();
  const int days = settings ? settings->GetDaysCount() : 0;
  if (dayTemplate && dayContent) {
    dayTemplate->SetActive(false);
    for (int i = 0; i < days; ++i) {
      engine::GameObject* day = engine::Template::Clone(dayTemplate.get(), dayContent.get(), false);
      if (!day) continue;
      day->SetName("day" + std::to_string(i));
      day->SetActive(true);
      auto* item = day->GetComponent<NewPlayerDayItem>();
      if (!item) item = day->AddComponent<NewPlayerDayItem>();
      item->init(i, rewardSprites);
      dayItems.emplace_back(item);
    }
  }
  // The balance is noted before any grant. Take adds the coins while the panel is still shrinking,
  // so the flight that follows needs this older figure to count up from.
  oriGold = GameData::GetPlayerData()->Coin();
  if (panelGold) panelGold->SetActive(false);
  if (panelOneSprite) panelOneSprite->SetActive(false);
  RewardVideo::Listen(
      this, [this](const std::string& from) { OnVideoCompleted(from); },
      [this](const std::string& from) { OnVideoCloseed(from); });
  engine::Timers::After(0.3, [] { AudioManager::PlayOneShot(eAudioId::dailyreward_getcoin); }, engine::TimeKind::Game, this);
}

void NewPlayerRewardsView::OnExit(Orvo::ContextPtr context) {
  // Uses the same key as Listen in OnEnter, so the callbacks, which hold a plain pointer to this
  // view, end with the visit.
  RewardVideo::Unlisten(this);
  Orvo::AnimateView::OnExit(context);
}

// With a panel, the continuation runs after 0.28 s, and is dropped if the view has gone by then.
// Without one it runs at once, before this call returns.
void NewPlayerRewardsView::ShrinkPanelThen(std::function<void()> then) {
  engine::Ref<NewPlayerRewardsView> self(this);
  if (!panelNewPlayer) {
    if (then) then();
    return;
  }
  engine::Tween::Scale(panelNewPlayer.get(), 0.f, 0.28f)->SetTarget(this)->OnComplete([self, then] {
    if (!self) return;
    if (self->panelNewPlayer) self->panelNewPlayer->SetActive(false);
    if (then) then();
  });
}

void NewPlayerRewardsView::Take(bool doubled) {
  // One taking per opening: a second tap while the panel leaves takes nothing more.
  if (taking_) return;
  taking_ = true;
  // Read once and captured by the continuation below, since the grant moves the count on and a
  // later lookup could give another day's reward.
  const std::string reward = NewPlayerRewardLogic::Instance() ? NewPlayerRewardLogic::Instance()->GetRewards() : "";
  std::string kind;
  int32_t amount = 0;
  engine::Ref<NewPlayerRewardsView> self(this);
  // A string that cannot be split is treated like an empty one: the dialog closes and the day is
  // not marked as taken.
  if (reward.empty() || !CoreExtension::SplitReward(reward, kind, amount)) {
    ShrinkPanelThen([self] {
      if (self) self->DialogExit();
    });
    return;
  }
  // HasCoin chooses the presentation, while only the exact kind "coin" doubles the displayed
  // figure: an amount of 50 taken doubled shows 100 for "coin" but 50 for "oneMore".
  const bool coins = CoreExtension::HasCoin(reward);
  // The flight shows what the grant adds: "oneMore" pays its single amount either way.
  const int shown = doubled && kind == "coin" ? amount * 2 : amount;
  ShrinkPanelThen([self, coins, shown, reward] {
    if (!self) return;
    if (coins) {
      if (self->panelGold) self->panelGold->SetActive(true);
      const engine::Vec3 start = self->goldStartPos ? self->goldStartPos->transform().position() : engine::Vec3{};
      // The callback reports on several stages of the flight, and only the last one closes the
      // dialog. If the flight does not start, no such call can be counted on, so the dialog closes
      // directly.
      if (!FlyPanelController::showFlyAnimWithGold(start, self->oriGold, shown, [self](CoinType type, float) {
            if (type == CoinType::Last && self) self->DialogExit();
          }))
        self->DialogExit();
      return;
    }
    if (self->oneSpriteDes) self->oneSpriteDes->text = CoreExtension::GetRewardDescForNewPlayer(reward);
    OneSpritePresentation::Play(self.get(), self->panelOneSprite.get(), self->oneSpriteImage.get(), self->oneSpriteDes.get(),
                                self->oneSpriteEndPos.get(), CoreExtension::GetRewardBigIco(reward, false), [self] {
                                  if (self) self->DialogExit();
                                });
  });
  // The day's reward and the mark that it was taken are one commit.
  GameData::SaveBatch batch;
  // The grant gets the whole reward string and the doubled flag; the figure computed for the
  // flight is for display only. Both calls run before the batch goes out of scope at the end of
  // the function.
  GameData::DoAddRewardByStr(reward, enCoinChangeType::daily, enXpChangeType::daily, false, 0.28f, nullptr, doubled);
  GameData::SetLastGetNewPlayerRewardsTime(DateTime::Now());
}

void NewPlayerRewardsView::OnBtnClamClicked() {
  if (finished_ || taking_) return;
  Take(false);
}

// Nothing is granted here. The reward waits for OnVideoCloseed, which calls Take(true) if the
// video was completed.
void NewPlayerRewardsView::OnBtnWatchVideoClicked() {
  if (finished_ || taking_) return;
  LogUtil::Log("NewPlayerRewardsView: OnBtnWatchVideoClicked ");
  // The panel only goes once a video is on screen: one that cannot be shown would leave the
  // dialog waiting for a close that never comes.
  if (!RewardVideo::IsReady() || !RewardVideo::Show(videoFrom)) {
    Toast::showToast(MultiUtils::GetString("str_Videoisloadi"));
    return;
  }
  ShrinkPanelThen([] {});
  if (mask) mask->SetActive(false);
}

void NewPlayerRewardsView::OnBtnCoinClicked() {
  Orvo::ContextManager::Instance()->Push(std::make_shared<ShopContext>(ShopFrom::other));
}

// Only records that the reward was earned, so that the presentation starts once the video is
// closed. The mark lives in the context, so a new context starts without it; events of other video
// places are ignored.
void NewPlayerRewardsView::OnVideoCompleted(const std::string& from) {
  LogUtil::Log("NewPlayerRewardsView: OnVideoCompleted " + from);
  if (from == videoFrom)
    if (auto* ctx = Context()) ctx->watchVideo = true;
}

void NewPlayerRewardsView::OnVideoCloseed(const std::string& from) {
  LogUtil::Log("NewPlayerRewardsView: OnVideoCloseed " + from);
  if (from != videoFrom) return;
  DialogMask::Clear(mask.get());
  auto* ctx = Context();
  // Relies on the completion event arriving before the close event. Without the mark the view is
  // popped directly, skipping the mask fill.
  if (!ctx || !ctx->watchVideo) {
    UIPopSelf(Orvo::UIType::NewPlayerRewardsView);
    return;
  }
  TaskDataDailyVideo::update();
  Take(true);
}

// The close button, the end of the coin flight and the end of the icon presentation can all lead
// here; the flag lets only the first start the fill and the pop.
void NewPlayerRewardsView::DialogExit() {
  if (finished_) return;
  finished_ = true;
  engine::Ref<NewPlayerRewardsView> self(this);
  DialogMask::FillThen(mask.get(), this, [self] {
    if (self) self->UIPopSelf(Orvo::UIType::NewPlayerRewardsView);
  });
}
