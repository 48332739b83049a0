/*
 * Runs a button that offers a rewarded video and pays out when that video closes. A tap goes to
 * AdsManager with the button's videoFrom as source, and the result comes back through the two
 * events bound in Awake. The complete event only sets shouldAddCoinByAD; the close event clears it
 * and calls AddCoinByVideoAD, which drops foreign sources. The ready poll pays nothing and changes
 * nothing on screen.
 */
#include "rewards/video/VideoADButton.h"

#include "data/config/ServerConfig.h"
#include "data/save/GameData.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"
#include "framework/events/UIEvent.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "rewards/shop/ShopView.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "shell/game/PlayDialogs.h"
#include "shell/toast/Toast.h"

namespace {
// Checks before it waits, so with a video already ready the routine ends without a delay. The
// manager is fetched anew each round because it may be missing at first.
engine::Routine PollReady() {
  for (;;) {
    AdsManager* ads = AdsManager::Instance();
    if (ads && ads->isRewardVideoReady()) co_return;
    co_await engine::WaitSeconds(1.0);
  }
}
}  // namespace

// Each missing link (no config, no server data, no adsettings) gives 0.
int VideoADButton::VideoReward() {
  if (!ServerConfig::HasInstance()) return 0;
  const auto& data = ServerConfig::Instance()->GetServerData();
  return data && data->adsettings ? data->adsettings->videoReward : 0;
}

int VideoADButton::InitialCoin() {
  if (!ServerConfig::HasInstance()) return 0;
  const auto& data = ServerConfig::Instance()->GetServerData();
  return data && data->global ? data->global->initialCoin : 0;
}

void VideoADButton::Awake() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // Kept so OnDestroy can unbind from the same manager it bound to here.
  ads_ = engine::Ref<AdsManager>(ads);
  ads->onRewardVideoComplete += AdsManager::SourceHandler::Bind(this, &VideoADButton::OnRewardVideoComplete);
  ads->onRewardVideoClose += AdsManager::SourceHandler::Bind(this, &VideoADButton::OnRewardVideoClose);
  subscribed_ = true;
}

// subscribed_ stays false when Awake found no manager, so there is nothing to undo.
void VideoADButton::OnDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (AdsManager* ads = ads_.get()) {
    ads->onRewardVideoComplete -=
        AdsManager::SourceHandler::Bind(this, &VideoADButton::OnRewardVideoComplete);
    ads->onRewardVideoClose -= AdsManager::SourceHandler::Bind(this, &VideoADButton::OnRewardVideoClose);
  }
}

void VideoADButton::Start() {
  engine::Ref<VideoADButton> self(this);
  if (videoButton)
    videoButton->onClick.AddListener([self] {
      if (self) self->OnWatchVideoClick();
    });
}

void VideoADButton::OnEnable() {
  if (txtVideoCount) txtVideoCount->SetEnabled(false);
  if (imgVideoCount) imgVideoCount->SetEnabled(false);
  // Disabling and enabling again during a poll keeps the one routine instead of starting a second.
  if (poll_.running()) return;
  poll_ = engine::StartRoutine(this, PollReady());
}

void VideoADButton::OnWatchVideoClick() {
  if (videoFrom == VideoClickFrom::shop) ShopView::hasUserAction = true;
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->isRewardVideoReady()) {
    Toast::showToast(MultiUtils::GetString("str_Videoisloadi"));
    return;
  }
  ads->showRewardVideo(videoFrom);
}

void VideoADButton::SetVideoCount(int count) {
  videoADCount = count;
  if (count <= 0) {
    if (txtVideoCount) txtVideoCount->SetEnabled(false);
    if (imgVideoCount) imgVideoCount->SetEnabled(false);
    return;
  }
  if (txtVideoCount) txtVideoCount->text = std::to_string(count);
}

void VideoADButton::OnRewardVideoComplete(const std::string&) { shouldAddCoinByAD = true; }

void VideoADButton::OnRewardVideoClose(const std::string& source) {
  if (!shouldAddCoinByAD) return;
  // Cleared for every source, because a completion marks every bound button. After a finished
  // "preview" video a shop button is marked too; a mark left standing would pay for its own next
  // video even if that was closed early.
  shouldAddCoinByAD = false;
  AddCoinByVideoAD(source);
}

void VideoADButton::AddCoinByVideoAD(const std::string& source) {
  if (source != ToString(videoFrom)) return;
  // The day's video count, the video mission and the coins are one commit.
  GameData::SaveBatch batch;
  // The batch lives until the method returns, so it also covers the gamepage return below.
  TaskDataDailyVideo::update();
  // A returned count of 0 hides the label.
  SetVideoCount(GameData::DecreaseVideoADCount());
  if (videoFrom == VideoClickFrom::gamepage) {
    if (auto* stack = Orvo::ContextManager::Instance()) stack->Push(std::make_shared<FreeHintContext>());
    return;
  }
  const bool shopRow = videoFrom == VideoClickFrom::shop;
  if (PlayerData* player = GameData::GetPlayerData())
    player->AddCoin(VideoReward(), enCoinChangeType::video, true,
                    shopRow ? SHOP_DELAY_TIME : DEFAULT_DELAY_TIME);
  if (shopRow) OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Close_Shop);
}
