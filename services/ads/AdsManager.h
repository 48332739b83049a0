// AdsManager: the ad policy front. Screens ask it for rewarded videos and follow its two
// source-tagged events; it shows the resume interstitial when the app comes back from the
// background.
//
// Contract: one component on a scene object "AdsManager" kept across scene loads, made on
// the first Instance() (null without an engine); it talks to the facade only through
// DefaultAdsController.
// - isInterstitialReady(), isRewardVideoReady(): the controller's answers.
// - loadInterstitial(): while the remote interstitial switch is on and none is ready, asks
//   for one (counted in interstitialLoadRequests). loadRewardVideo(): while the rewarded
//   switch is on and none is ready, asks for one.
// - showRewardVideo(from): false, changing nothing, when no video is ready; otherwise keeps
//   `from` as videoFrom, shows, sets unPauseFromAds and answers true. When the video
//   closes: onRewardVideoComplete(from) (only when it earned its reward) and then
//   onRewardVideoClose(from), both on a later main-thread frame; unPauseFromAds is cleared
//   3 s (real time) after the close. The rewarded switch gates loading only.
// - showInterstitial(): false below the level gate (completed levels + 1 <
//   interstitial_level_show; logs "[TestInfo] 插页广告不显示:未达到云端数据关卡要求") or when
//   none is ready; otherwise sets unPauseFromAds, stamps lastInterstitialShowTime (whole
//   seconds since 1970, 64-bit), shows, resets LevelManager::currentlevelCompleteCount and
//   answers true. Its close raises onInterstitialClose on a later frame and clears the
//   guard 3 s later.
// - Application pause: going to the background stamps the real time; coming back, unless
//   unPauseFromAds is set, shows an interstitial 0.3 s (real time) later when the pause
//   lasted at least interstitial_pause_interval seconds and one is ready, then reloads a
//   missing video and a missing interstitial.
// - showBanner(), setBannerVisibility(v): only while the banner switch is on and the
//   completed levels reach banner_level_show (else "[TestInfo] banner广告不显示:未满足云端数据
//   关卡要求" is logged); bannerVisible() tells what the banner was last told (the facade
//   draws no banner).
// The gate's inputs are read through the functions below (installed from the remote ad
// switches and the save records at start-up; until then the defaults: on, 5, 0 levels);
// is_rewardvideo_open, interstitial_pause_interval and interstitial_level_show come from
// RemoteConfig. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/Singleton.h"
#include "framework/core/Delegate.h"

class AdsControllerBase;

// The sources of rewarded videos; the member names are the source texts.
enum class VideoClickFrom : int {
  gamepage = 0,
  shop = 1,
  sevenday_reward = 2,
  slotmachine_pop = 3,
  slotmachine_icon = 4,
  mission = 5,
  levelup_double = 6,
  preview = 7,
  promotion_shopclose = 8,
  trial_section = 9,
  daily_complete = 10,
  free_hint = 11,
};
// The source text of a member ("gamepage", ...); "" for a value outside the list.
const char* ToString(VideoClickFrom from);

class AdsManager : public MonoSingleton<AdsManager> {
 public:
  using SourceEvent = Orvo::MulticastDelegate<void(const std::string&)>;
  using SourceHandler = Orvo::Delegate<void(const std::string&)>;
  using Event = Orvo::MulticastDelegate<void()>;

  SourceEvent onRewardVideoComplete;
  SourceEvent onRewardVideoClose;
  Event onRewardVideoLoaded;
  Event onInterstitialClose;

  bool isInterstitialReady();
  bool isRewardVideoReady();
  void loadInterstitial();
  void loadRewardVideo();
  bool showRewardVideo(const std::string& from);
  bool showRewardVideo(VideoClickFrom from) { return showRewardVideo(std::string(ToString(from))); }
  bool showInterstitial();
  void showBanner();
  void setBannerVisibility(bool visible);
  void loadExitAds() {}
  void showExitAds() {}
  void onDestory();

  bool bannerVisible() const { return bannerVisible_; }
  int interstitialLoadRequests() const { return interstitialLoadRequests_; }
  bool interstitialReady() { return isInterstitialReady(); }
  bool unPauseFromAds() const { return unPauseFromAds_; }
  const std::string& videoFrom() const { return videoFrom_; }
  bool rewarded() const { return rewarded_; }
  float pauseStartTime() const { return pauseStartTime_; }

  static inline std::function<bool()> IsBannerOpen = [] { return true; };
  static inline std::function<int()> BannerLevelShow = [] { return 5; };
  static inline std::function<int()> CompletedLevels = [] { return 0; };
  static inline std::function<bool()> IsInterstitialOpen = [] { return true; };
  // When showInterstitial last showed one (whole seconds since 1970 on the local clock,
  // Util::GetCurrentTime); 0 until one is.
  static inline int64_t lastInterstitialShowTime = 0;

 protected:
  void CreationStep() override;
  void OnApplicationPause(bool pause) override;
  void OnDestroy() override;

 private:
  bool BannerAllowed() const;
  void onInterstitialClose1();
  void onRewardVideoClose1();
  void onRewardVideoComplete1();
  void onRewardVideoLoaded1();
  void ReleaseGuardLater();
  AdsControllerBase* controller();

  engine::Ref<AdsControllerBase> adsController_;
  bool bannerVisible_ = false;
  int interstitialLoadRequests_ = 0;
  bool unPauseFromAds_ = false;
  bool rewarded_ = false;
  std::string videoFrom_;
  float pauseStartTime_ = 0;
  bool subscribed_ = false;
};

// An A/B split of players, kept under "AbGROUP"; nothing in this build asks for it.
class AbGroup {
 public:
  static constexpr const char* PreKey = "AbGROUP";
  static constexpr int Dv = 10000000;
  static std::string GetGroup();
};
