/*
 * Decides when ads may be loaded or shown and relays their outcomes to the game. Depending on the
 * operation, a request passes a switch, a level gate or a readiness check before it reaches the
 * controller. The controller's callbacks arrive at the private handlers ending in 1, which post
 * the public events so that listeners run outside the ad callback. unPauseFromAds_ ties the parts
 * together: shows set it, a close schedules its clearing, and OnApplicationPause reads it to tell
 * a return from an ad from a real return to the app.
 */
#include "services/ads/AdsManager.h"

#include <random>

#include "data/ads/RemoteConfig.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/OPrefs.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Time.h"
#include "engine/time/Timers.h"
#include "framework/LogUtil.h"
#include "framework/util/Util.h"
#include "services/ads/AdsControllerBase.h"

namespace {
constexpr double kGuardSeconds = 3;
constexpr double kResumeDelaySeconds = 0.3;
// Indexed by the VideoClickFrom value, so the order must match the enum and the 12 in ToString
// must follow the length: free_hint is 11 and reads the last entry, while 12 or -1 gives an empty
// text.
constexpr const char* kNames[] = {
    "gamepage",       "shop",    "sevenday_reward",     "slotmachine_pop", "slotmachine_icon", "mission",
    "levelup_double", "preview", "promotion_shopclose", "trial_section",   "daily_complete",   "free_hint"};
}  // namespace

const char* ToString(VideoClickFrom from) {
  const int i = static_cast<int>(from);
  return i >= 0 && i < 12 ? kNames[i] : "";
}

void AdsManager::CreationStep() {
  MonoSingleton<AdsManager>::CreationStep();
  // An instance that is not the registered one stops here, so it does not subscribe and the ad
  // events are not handled twice.
  if (instance_.get() != this) return;
  AdsControllerBase* c = AdsControllerBase::getAdsController();
  adsController_ = engine::Ref<AdsControllerBase>(c);
  if (!c) return;
  c->onInterstitialClosed += Orvo::Delegate<void()>::Bind(this, &AdsManager::onInterstitialClose1);
  c->onRewardVideoClose += Orvo::Delegate<void()>::Bind(this, &AdsManager::onRewardVideoClose1);
  c->onRewardVideoComplete += Orvo::Delegate<void()>::Bind(this, &AdsManager::onRewardVideoComplete1);
  c->onRewardVideoLoaded += Orvo::Delegate<void()>::Bind(this, &AdsManager::onRewardVideoLoaded1);
  subscribed_ = true;
}

void AdsManager::onDestory() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (AdsControllerBase* c = adsController_.get()) {
    // A freshly bound delegate matches the one added in CreationStep because its identity is the
    // object and the member.
    c->onInterstitialClosed -= Orvo::Delegate<void()>::Bind(this, &AdsManager::onInterstitialClose1);
    c->onRewardVideoClose -= Orvo::Delegate<void()>::Bind(this, &AdsManager::onRewardVideoClose1);
    c->onRewardVideoComplete -= Orvo::Delegate<void()>::Bind(this, &AdsManager::onRewardVideoComplete1);
    c->onRewardVideoLoaded -= Orvo::Delegate<void()>::Bind(this, &AdsManager::onRewardVideoLoaded1);
  }
}

// A destroyed manager (the end of a run) leaves no handler behind on the controller.
void AdsManager::OnDestroy() { onDestory(); }

AdsControllerBase* AdsManager::controller() {
  if (!adsController_) adsController_ = engine::Ref<AdsControllerBase>(AdsControllerBase::getAdsController());
  return adsController_.get();
}

bool AdsManager::isInterstitialReady() {
  AdsControllerBase* c = controller();
  return c && c->isInterstitialReady("");
}

bool AdsManager::isRewardVideoReady() {
  AdsControllerBase* c = controller();
  return c && c->isRewardVideoReady();
}

void AdsManager::loadInterstitial() {
  // An empty function counts as switched on here, whereas BannerAllowed takes an empty
  // IsBannerOpen as off.
  if (IsInterstitialOpen && !IsInterstitialOpen()) return;
  if (isInterstitialReady()) return;
  ++interstitialLoadRequests_;
  if (AdsControllerBase* c = controller()) c->loadInterstitial("");
}

void AdsManager::loadRewardVideo() {
  if (RemoteConfig::Instance()->is_rewardvideo_open != 1) return;
  if (isRewardVideoReady()) return;
  if (AdsControllerBase* c = controller()) c->loadRewardedVideo();
}

bool AdsManager::showRewardVideo(const std::string& from) {
  if (!isRewardVideoReady()) return false;
  // Stored before the show so that the close handler finds this video's source. The controller
  // needs no null test below, since the readiness check has just succeeded through it.
  videoFrom_ = from;
  controller()->showRewardVideo();
  unPauseFromAds_ = true;
  return true;
}

bool AdsManager::showInterstitial() {
  const int completed = CompletedLevels ? CompletedLevels() : 0;
  // The level after the completed ones counts too: with a requirement of 5, 4 completed levels
  // pass (4 + 1 = 5) and 3 are refused.
  if (completed + 1 < RemoteConfig::Instance()->interstitial_level_show) {
    LogUtil::LogError("[TestInfo] 插页广告不显示:未达到云端数据关卡要求");
    return false;
  }
  if (!isInterstitialReady()) return false;
  unPauseFromAds_ = true;
  lastInterstitialShowTime = Util::GetCurrentTime();
  controller()->showInterstitial("");
  LevelManager::currentlevelCompleteCount = 0;
  return true;
}

bool AdsManager::BannerAllowed() const {
  if (!IsBannerOpen || !IsBannerOpen()) return false;
  const int threshold = BannerLevelShow ? BannerLevelShow() : 5;
  const int completed = CompletedLevels ? CompletedLevels() : 0;
  // No extra level is added here, unlike in showInterstitial: a threshold of 5 needs 5 completed
  // levels.
  if (completed < threshold) {
    LogUtil::LogError("[TestInfo] banner广告不显示:未满足云端数据关卡要求");
    return false;
  }
  return true;
}

void AdsManager::showBanner() {
  if (!BannerAllowed()) return;
  bannerVisible_ = true;
  if (AdsControllerBase* c = controller()) c->showBanner();
}

void AdsManager::setBannerVisibility(bool visible) {
  if (!BannerAllowed()) return;
  bannerVisible_ = visible;
  if (AdsControllerBase* c = controller()) c->setBannerVisibility(visible);
}

void AdsManager::ReleaseGuardLater() {
  engine::Ref<AdsManager> self(this);
  engine::Timers::After(
      kGuardSeconds,
      [self] {
        if (self) self->unPauseFromAds_ = false;
      },
      engine::TimeKind::Real, this);
}

void AdsManager::onRewardVideoComplete1() {
  unPauseFromAds_ = true;
  // Only noted here; onRewardVideoClose1 raises the public event, so listeners hear of the reward
  // after the video has closed.
  rewarded_ = true;
}

void AdsManager::onRewardVideoClose1() {
  ReleaseGuardLater();
  engine::Ref<AdsManager> self(this);
  // Copied because the posted work runs later, when another showRewardVideo may have replaced
  // videoFrom_.
  const std::string from = videoFrom_;
  if (rewarded_) {
    rewarded_ = false;
    if (!onRewardVideoComplete.empty())
      engine::MainThread::Post([self, from] {
        if (self && !self->onRewardVideoComplete.empty()) self->onRewardVideoComplete.Invoke(from);
      });
  }
  engine::MainThread::Post([self, from] {
    if (self && !self->onRewardVideoClose.empty()) self->onRewardVideoClose.Invoke(from);
  });
}

void AdsManager::onInterstitialClose1() {
  unPauseFromAds_ = true;
  ReleaseGuardLater();
  engine::Ref<AdsManager> self(this);
  engine::MainThread::Post([self] {
    if (self && !self->onInterstitialClose.empty()) self->onInterstitialClose.Invoke();
  });
}

void AdsManager::onRewardVideoLoaded1() {
  if (onRewardVideoLoaded.empty()) return;
  engine::Ref<AdsManager> self(this);
  engine::MainThread::Post([self] {
    if (self && !self->onRewardVideoLoaded.empty()) self->onRewardVideoLoaded.Invoke();
  });
}

void AdsManager::OnApplicationPause(bool pause) {
  if (pause) {
    pauseStartTime_ = engine::Time::realtimeSinceStartup();
    return;
  }
  if (unPauseFromAds_) return;
  const float away = engine::Time::realtimeSinceStartup() - pauseStartTime_;
  if (away >= RemoteConfig::Instance()->interstitial_pause_interval && isInterstitialReady()) {
    engine::Ref<AdsManager> self(this);
    engine::Timers::After(
        kResumeDelaySeconds,
        [self] {
          // showInterstitial repeats the readiness check and adds the level gate, so the ad can
          // still be refused after the delay.
          if (self) self->showInterstitial();
        },
        engine::TimeKind::Real, this);
  }
  if (!isRewardVideoReady()) loadRewardVideo();
  if (!isInterstitialReady()) loadInterstitial();
}

std::string AbGroup::GetGroup() {
  if (OPrefs::HasKey(PreKey)) return OPrefs::GetValue<std::string>(PreKey);
  std::random_device rd;
  std::uniform_int_distribution<int> draw(0, Dv - 1);
  // The draw runs from 0 to 9999999, so 4999999 still gives A and 5000000 gives B, an even split.
  const std::string group = draw(rd) < Dv / 2 ? "A" : "B";
  OPrefs::SetValue<std::string>(PreKey, group);
  return group;
}
