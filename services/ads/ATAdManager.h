// ATAdManager: the wrapper units over the ad-mediation SDK (here the stand-in AdNetwork).
//
// Contract:
// - One unit per ad kind (Interstitial, Reward, Native, Banner) and the shared unit Common,
//   each one instance made on first use. Common stamps each unit's last load or show
//   request (ms since 1970 UTC), remembers the source of each load and show, sends the ad
//   analytics events ("AD_Request", "AD_Response", "AD_Require", "AD_Show", "AD_Click": a
//   table of their own with "adunit", "source" ("null" when empty) and, for the first two,
//   "loadTime" in seconds and "msg") and moves every call into code above onto the main
//   thread through engine::MainThread, in the order of queuing.
// - SDK callbacks arrive on the SDK's worker thread; there the units only log, update the
//   shared tables (under one lock) and send the analytics events.
// - A close reaches the caller once per show: Common::OnClose queues one main-thread task
//   that calls onRewarded(isRewarded) and then onClose. A failure to show and a failure
//   while playing also count as the show's close (not rewarded), so the callers' "showing"
//   state is released; a later "closed" callback of the same show is ignored.
// - Reward availability: CallVideoStateChange(flag) queues the shared unit's
//   OnVideoStateChange, which queues Message::Send(ADS_STATE_CHANGE, null); so listeners
//   hear of it two main-thread turns after a load or show request, a load result or a close.
// - The app id, key and unit ids are settings (SetSettings); log lines name a unit by its
//   kind, never by its id.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "framework/Singleton.h"
#include "services/ads/AdNetwork.h"

class ATAdManager : public SimpleSingleton<ATAdManager>, public adnet::InitListener {
 public:
  struct Settings {
    std::string appId;
    std::string appKey;
    std::string rewardUnit;
    std::string interstitialUnit;
  };
  static void SetSettings(Settings s);
  static Settings GetSettings();
  // "interstitial", "reward" or "unit" (an id of no configured kind): what logs name.
  static std::string UnitLabel(const std::string& unit);

  void Init();
  std::atomic<bool> isInited{false};
  void initSuccess() override;
  void initFail(const std::string& message) override;

  class Common : public SimpleSingleton<Common> {
   public:
    void Load(const std::string& unit, const std::string& source);
    void Show(const std::string& unit, const std::string& source);
    void OnLoaded(const std::string& unit);
    void OnLoadError(const std::string& unit, const std::string& code);
    void OnShow(const std::string& unit, std::function<void()> onShow);
    void OnClick(const std::string& unit);
    // False (and nothing queued) when this show of the unit was already closed.
    bool OnClose(const std::string& unit, bool isRewarded, std::function<void(bool)> onRewarded,
                 std::function<void()> onClose);
    void OnVideoStateChange(bool available);
    void OnVideoWatch(bool isPlaying);
    // A show of the unit was asked for: its close may come once.
    void BeginShow(const std::string& unit);

    int64_t LoadTimeMs(const std::string& unit);
    std::string LoadSource(const std::string& unit);
    std::string ShowSource(const std::string& unit);
    static void CollectAdData(const std::string& event, const std::string& unit, const std::string& reason,
                              int64_t loadTimeMs, const std::string& source);
    void ResetForTests();

   private:
    std::mutex mutex_;
    std::map<std::string, int64_t> _loadTimeDic;
    std::map<std::string, std::string> _loadSource;
    std::map<std::string, std::string> _showSource;
    std::map<std::string, bool> _showOpen;
  };

  class Interstitial : public SimpleSingleton<Interstitial>, public adnet::InterstitialListener {
   public:
    void Load(const std::string& unit, const std::string& source);
    bool isAvaiable(const std::string& unit);
    void Show(const std::string& unit, const std::string& source, std::function<void()> onClose,
              std::function<void()> onShow);

    void onInterstitialAdLoad(const std::string& unit) override;
    void onInterstitialAdLoadFail(const std::string& unit, const std::string& code,
                                  const std::string& message) override;
    void onInterstitialAdShow(const std::string& unit) override;
    void onInterstitialAdFailedToShow(const std::string& unit, const std::string& code,
                                      const std::string& message) override;
    void onInterstitialAdClose(const std::string& unit) override;
    void onInterstitialAdClick(const std::string& unit) override;
    void onInterstitialAdStartPlayingVideo(const std::string&) override {}
    void onInterstitialAdEndPlayingVideo(const std::string&) override {}
    void onInterstitialAdFailedToPlayVideo(const std::string& unit, const std::string& code,
                                           const std::string& message) override;

   private:
    void Close(const std::string& unit);
    std::mutex mutex_;
    std::function<void()> _onClose, _onShow;
  };

  class Reward : public SimpleSingleton<Reward>, public adnet::RewardedVideoListener {
   public:
    std::string key() const;
    void Load(const std::string& source);
    bool isAvaiable();
    void Show(const std::string& source, std::function<void(bool)> onReward, std::function<void()> onClose,
              std::function<void()> onShow);
    void CallVideoStateChange(bool flag);

    void onRewardedVideoAdLoaded(const std::string& unit) override;
    void onRewardedVideoAdLoadFail(const std::string& unit, const std::string& code,
                                   const std::string& message) override;
    void onRewardedVideoAdPlayStart(const std::string& unit) override;
    void onRewardedVideoAdPlayEnd(const std::string& unit) override;
    void onRewardedVideoAdPlayFail(const std::string& unit, const std::string& code,
                                   const std::string& message) override;
    void onRewardedVideoAdPlayClosed(const std::string& unit, bool isReward) override;
    void onRewardedVideoAdPlayClicked(const std::string& unit) override;
    void onReward(const std::string& unit) override;

   private:
    void Close(const std::string& unit, bool rewarded);
    mutable std::mutex mutex_;
    std::function<void(bool)> calleeVideoStateChange;
    std::function<void(bool)> onRewarded;
    std::function<void()> onClosed, onShow;
  };

  class Native : public SimpleSingleton<Native> {
   public:
    void Load(const std::string& unit, const std::string& source,
              std::function<void(const std::string&, bool)> onLoadFinish);
    bool IsAvaiable(const std::string& unit);
    bool IsShowing(const std::string& unit);
    void HideNative(const std::string& unit, const std::string& source);
    void Dispose(const std::string& unit);
    void CallLoadFinish(const std::string& unit, bool success);

   private:
    std::mutex mutex_;
    std::map<std::string, int> ATNativeAdViews;  // never filled: no native view is shown
    std::function<void(const std::string&, bool)> _onLoadFinish;
  };

  class Banner : public SimpleSingleton<Banner> {
   public:
    Banner();
    const std::string key;
    bool isFirstShow = true;
    bool isClosed = false;
    int bannerWidth = 0;
    int bannerHeight = 160;
    void Load(const std::string& source);
    bool IsAvaiable() const { return _isAvaiable; }
    void Show(const std::string& source, std::function<void()> onClose);
    void HideBanner(const std::string& source);
    void CloseBanner();

   private:
    std::atomic<bool> _isAvaiable{false};
    std::function<void()> _onClose;
  };
};

class ATAdWrapper {
 public:
  static void InvokeCallback(const std::string&, const std::map<std::string, std::string>&) {}
};
