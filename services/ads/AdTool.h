// AdTool: the thin front of the ad stack (single instance, inst()).
//
// Contract:
// - Init() reads the ad settings, hands them to the wrapper units, hooks the stand-in
//   network's clock to the engine's frames (windowed runs draw the ad panel, headless runs
//   end shows at once) and initialises the SDK (ATAdManager::Init). A second call
//   initialises again.
// - IsNormalAvaiable()/IsInterstitialReady(), IsRewardAvaiable(): whether the interstitial
//   unit / the rewarded-video unit has an ad ready.
// - RequestIntDefault(source): loads the interstitial unit unless one is ready.
//   RequestReward(source): loads the rewarded-video unit while rewards are unlocked and none
//   is ready.
// - ShowIntAd(source, onClose, onShow): without an interstitial ready (or while ads are
//   locked) calls onClose at once, before returning, and answers false; otherwise sets
//   IsShowing, shows it and answers true; when it closes: onClose, IsShowing cleared,
//   RequestIntDefault("IntAdClosed").
// - ShowVideo(source, onReward, onClosedOrFail, onShow): false, calling nothing, without a
//   video ready (or while rewards are locked); otherwise sets IsShowing, shows it and answers
//   true; then, on the main thread, onReward (only when the video earned its reward) and
//   onClosedOrFail, after IsShowing is cleared and RequestReward("RewardAdClosed"). A show
//   that fails to start or fails while playing closes without reward.
// - The banner operations do nothing; the native ones go to the native unit (empty key).
// Main thread only; the callbacks run on the main thread.
#pragma once

#include <any>
#include <functional>
#include <string>

class AdTool {
 public:
  static AdTool& inst();

  void Init();
  bool initialized() const { return initialized_; }

  bool IsAdUnlock() const { return isAdUnlock; }
  void IsAdUnlock(bool v) { isAdUnlock = v; }
  bool IsRewardUnlock() const { return isRewardUnlock; }
  void IsRewardUnlock(bool v) { isRewardUnlock = v; }
  bool IsShowing() const { return _isShowing; }
  void IsShowing(bool v);

  bool IsNormalAvaiable() const;
  bool IsInterstitialReady() const { return IsNormalAvaiable(); }
  bool IsRewardAvaiable() const;
  void RequestIntDefault(const std::string& source);
  void RequestReward(const std::string& source);
  bool ShowIntAd(const std::string& source, std::function<void()> onClose = nullptr,
                 std::function<void()> onShow = nullptr);
  bool ShowVideo(const std::string& source, std::function<void()> onReward = nullptr,
                 std::function<void()> onClosedOrFail = nullptr, std::function<void()> onShow = nullptr);
  void ShowBannerDefault(const std::string&) {}
  void HideBannerDefault(const std::string&) {}

  // Facade operations nothing in this build calls.
  void UnlockAd();
  void UnlockRewardAd();
  void RequestDefault(const std::string& source);
  bool IsAppresumeAvaiable() const { return IsNormalAvaiable(); }
  void RequestAppresume(const std::string& source);
  void ShowAppresume();
  bool IsBannerAvaiable() const;
  void RequestBannerDefault(const std::string& source);
  bool IsNativeAvaiable() const;
  bool IsNativeBannerAvaiable() const { return IsNativeAvaiable(); }
  bool IsNativeFullAvaiable() const { return IsNativeAvaiable(); }
  bool IsNativeBannerShowing() const;
  bool IsNativeFullShowing() const { return IsNativeBannerShowing(); }
  void RequestNative(const std::string& source);
  void RequestNativeBanner(const std::string& source) { RequestNative(source); }
  void RequestNativeFull(const std::string& source);
  void HideNativeDefault(const std::string& source);
  void HideNativeBannerDefault(const std::string& source);
  void HideNativeFullDefault(const std::string& source);
  void OnAdsWatchChange(const std::any& value);
  void ShowTip(const std::string&) {}
  void SendEventAD(int, const std::string&, const std::string&, const std::string&) {}

  // Calls made to ShowVideo / ShowIntAd (shown or not).
  int videoRequests() const { return videoRequests_; }
  int interstitialRequests() const { return interstitialRequests_; }
  // Back to a fresh start: unlocked, nothing showing, counters 0 (tests).
  void ResetForTests();

 private:
  bool initialized_ = false;
  bool isAdUnlock = true;
  bool isRewardUnlock = true;
  bool _isShowing = false;
  int videoRequests_ = 0;
  int interstitialRequests_ = 0;
};

