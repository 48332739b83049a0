#include "services/ads/AdsManager.h"

#include "framework/LogUtil.h"

bool AdsManager::BannerAllowed() const {
  if (!IsBannerOpen || !IsBannerOpen()) return false;
  const int threshold = BannerLevelShow ? BannerLevelShow() : 5;
  const int completed = CompletedLevels ? CompletedLevels() : 0;
  if (completed < threshold) {
    LogUtil::LogError("[TestInfo] banner广告不显示:未满足云端数据关卡要求");
    return false;
  }
  return true;
}

void AdsManager::showBanner() {
  if (BannerAllowed()) bannerVisible_ = true;
}

void AdsManager::setBannerVisibility(bool visible) {
  if (BannerAllowed()) bannerVisible_ = visible;
}

void AdsManager::loadInterstitial() {
  if (IsInterstitialOpen && !IsInterstitialOpen()) return;
  if (interstitialReady_) return;
  ++interstitialLoadRequests_;
}
