// The controllers between the ad policy front and the ad facade.
//
// Contract:
// - AdsControllerBase: six events (onInterstitialClosed, onInterstitialClick,
//   onRewardVideoLoaded, onRewardVideoClose, onRewardVideoComplete, onRewardVideoClick) and
//   the operations below, which do nothing (false) in the base. getAdsController() answers
//   DefaultAdsController::inst().
// - DefaultAdsController: maps each operation onto the facade, ignoring unit ids and giving
//   the facade an empty source; its onInterstitialClosed, onRewardVideoComplete and
//   onRewardVideoClose fire when the facade calls back (the subscribers as they stood when
//   the show was asked for). inst() lives on a scene object kept across scene loads, made on
//   first use (null without an engine).
// Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "framework/core/Delegate.h"

class AdsControllerBase : public engine::Component {
 public:
  using Event = Orvo::MulticastDelegate<void()>;
  Event onInterstitialClosed;
  Event onInterstitialClick;
  Event onRewardVideoLoaded;
  Event onRewardVideoClose;
  Event onRewardVideoComplete;
  Event onRewardVideoClick;

  virtual bool showInterstitial(const std::string&) { return false; }
  virtual bool isInterstitialReady(const std::string&) { return false; }
  virtual void loadInterstitial(const std::string&) {}
  virtual bool isRewardVideoReady() { return false; }
  virtual bool showRewardVideo() { return false; }
  virtual void loadRewardedVideo() {}
  virtual void showBanner() {}
  virtual void setBannerVisibility(bool) {}
  virtual void removeBanner() {}

  static AdsControllerBase* getAdsController();
};

class DefaultAdsController : public AdsControllerBase {
 public:
  static DefaultAdsController* inst();

  bool showInterstitial(const std::string& unitID) override;
  bool isInterstitialReady(const std::string& unitID) override;
  void loadInterstitial(const std::string& unitID) override;
  bool isRewardVideoReady() override;
  bool showRewardVideo() override;
  void loadRewardedVideo() override;
  void showBanner() override;
  void setBannerVisibility(bool visible) override;
  void removeBanner() override;

 private:
  static inline engine::Ref<DefaultAdsController> inst_;
};
