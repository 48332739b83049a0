// The ad policy front (its banner gate; the rest of the ad front end comes with the ad
// services).
//
// Contract: one component on a scene object "AdsManager" kept across scene loads, created on
// first Instance(). showBanner() and setBannerVisibility(visible) act only while the remote
// banner switch is on and the player's completed levels reach the remote banner threshold;
// below the threshold they log "[TestInfo] banner广告不显示:未满足云端数据关卡要求" and do
// nothing. The banner itself is drawn by nobody (the ad facade's banner operations are
// empty): bannerVisible() reports what the banner was last told.
// The gate's inputs (remote switch is_banner_open, threshold banner_level_show, completed
// levels of all games) are read through the three functions below; until the remote ad
// switches and the save records install theirs they answer the built-in defaults (on, 5)
// and 0 completed levels.
// loadInterstitial(): while the remote interstitial switch (IsInterstitialOpen, default on)
// allows it and no interstitial is ready, asks the ad controller for one; with no ad
// controller in place yet the request is only counted (interstitialLoadRequests).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/Singleton.h"

class AdsManager : public MonoSingleton<AdsManager> {
 public:
  void showBanner();
  void setBannerVisibility(bool visible);
  bool bannerVisible() const { return bannerVisible_; }
  void loadInterstitial();
  int interstitialLoadRequests() const { return interstitialLoadRequests_; }
  bool interstitialReady() const { return interstitialReady_; }

  static inline std::function<bool()> IsBannerOpen = [] { return true; };
  static inline std::function<int()> BannerLevelShow = [] { return 5; };
  static inline std::function<int()> CompletedLevels = [] { return 0; };
  static inline std::function<bool()> IsInterstitialOpen = [] { return true; };
  // When the last interstitial was shown (whole seconds since 1970 on the local clock,
  // Util::GetCurrentTime); 0 until one is.
  static inline int64_t lastInterstitialShowTime = 0;

 private:
  bool BannerAllowed() const;
  bool bannerVisible_ = false;
  bool interstitialReady_ = false;
  int interstitialLoadRequests_ = 0;
};
