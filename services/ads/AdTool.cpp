/*
 * Fronts the ad wrappers with one object that decides when ads may load or show. Init must run
 * before ads are requested, since it applies the settings and installs the clock that loads depend
 * on. A show checks its lock and readiness, sets the showing flag, and passes the wrapper a close
 * callback that clears the flag and requests the next ad. Native requests go to an empty key, and
 * resume ads share the interstitial unit.
 */
#include "services/ads/AdTool.h"

#include "engine/core/Log.h"
#include "framework/LogUtil.h"
#include "services/ads/ATAdManager.h"
#include "services/ads/AdPanel.h"
#include "services/ads/AdSettings.h"

namespace {
const std::string kNoUnit;  // the native and banner units are empty keys
std::string InterstitialUnit() { return ATAdManager::GetSettings().interstitialUnit; }
}  // namespace

// Created on first use and kept until program exit, so the callbacks below can capture this.
AdTool& AdTool::inst() {
  static AdTool tool;
  return tool;
}

void AdTool::Init() {
  // Settings go first because the SDK initialisation needs the app id and key, and the units must
  // be configured before a load.
  AdSettings::Load().Apply();
  AdPanel::Install();
  ATAdManager::GetSingleton()->Init();
  initialized_ = true;
}

// Only records and logs the state; no show in this class is refused because of it.
void AdTool::IsShowing(bool v) {
  LogUtil::Log(std::string("Vantor set IsShowing:") + (v ? "True" : "False"));
  _isShowing = v;
}

bool AdTool::IsNormalAvaiable() const {
  return ATAdManager::Interstitial::GetSingleton()->isAvaiable(InterstitialUnit());
}

bool AdTool::IsRewardAvaiable() const { return ATAdManager::Reward::GetSingleton()->isAvaiable(); }

void AdTool::RequestIntDefault(const std::string& source) {
  // The interstitial lock isn't consulted, so an ad can be loaded while locked; ShowIntAd checks
  // the lock.
  if (!IsNormalAvaiable()) ATAdManager::Interstitial::GetSingleton()->Load(InterstitialUnit(), source);
}

void AdTool::RequestReward(const std::string& source) {
  if (isRewardUnlock && !IsRewardAvaiable()) ATAdManager::Reward::GetSingleton()->Load(source);
}

bool AdTool::ShowIntAd(const std::string& source, std::function<void()> onClose,
                       std::function<void()> onShow) {
  // Counted before the checks, so refused calls are included.
  ++interstitialRequests_;
  LogUtil::Log("Int ShowIntAd Start");
  if (!isAdUnlock) {
    LogUtil::LogError("Int ShowIntAd: interstitials are locked");
    if (onClose) onClose();
    return false;
  }
  if (!IsNormalAvaiable()) {
    // A refused show still calls onClose, so a caller can continue its flow from that callback
    // alone.
    if (onClose) onClose();
    return false;
  }
  IsShowing(true);
  ATAdManager::Interstitial::GetSingleton()->Show(
      InterstitialUnit(), source,
      [this, onClose = std::move(onClose)] {
        // onClose runs while IsShowing() is still true and before the next load is requested.
        if (onClose) onClose();
        IsShowing(false);
        RequestIntDefault("IntAdClosed");
      },
      std::move(onShow));
  return true;
}

bool AdTool::ShowVideo(const std::string& source, std::function<void()> onReward,
                       std::function<void()> onClosedOrFail, std::function<void()> onShow) {
  ++videoRequests_;
  LogUtil::Log("Video ShowVideo");
  // Unlike ShowIntAd, a refusal calls no callback; the caller must act on the returned false.
  if (!isRewardUnlock || !IsRewardAvaiable()) return false;
  IsShowing(true);
  ATAdManager::Reward::GetSingleton()->Show(
      source,
      [onReward = std::move(onReward)](bool rewarded) {
        if (rewarded && onReward) onReward();
      },
      [this, onClosedOrFail = std::move(onClosedOrFail)] {
        // The flag is cleared and the reload requested first, so onClosedOrFail can start another
        // show without its flag being cleared afterwards.
        IsShowing(false);
        RequestReward("RewardAdClosed");
        if (onClosedOrFail) onClosedOrFail();
      },
      std::move(onShow));
  return true;
}

void AdTool::UnlockAd() {
  // The lock starts open, so this does nothing unless IsAdUnlock(false) was called before. The
  // early return keeps repeated calls from requesting ads again.
  if (isAdUnlock) return;
  isAdUnlock = true;
  RequestDefault("FirstUnlock");
}

void AdTool::UnlockRewardAd() {
  if (isRewardUnlock) return;
  isRewardUnlock = true;
  RequestReward("FirstVideoUnlock");
}

// Several of these share a unit: both native requests use the empty key, and the last two use the
// interstitial unit. The network ignores a load for a unit that is already loading.
void AdTool::RequestDefault(const std::string& source) {
  RequestReward(source);
  RequestNative(source);
  RequestNativeBanner(source);
  RequestIntDefault(source);
  RequestAppresume(source);
}

void AdTool::RequestAppresume(const std::string& source) {
  // Unlike RequestIntDefault, this loads nothing while interstitials are locked.
  if (isAdUnlock && !IsNormalAvaiable())
    ATAdManager::Interstitial::GetSingleton()->Load(InterstitialUnit(), source);
}

void AdTool::ShowAppresume() {
  LogUtil::Log("IntPause ShowAppresume");
  // A refusal is silent, and resume shows aren't added to interstitialRequests_.
  if (!isAdUnlock || !IsNormalAvaiable()) return;
  IsShowing(true);
  ATAdManager::Interstitial::GetSingleton()->Show(
      InterstitialUnit(), "AppResume",
      [this] {
        IsShowing(false);
        RequestAppresume("ResumeAdClosed");
      },
      nullptr);
}

bool AdTool::IsBannerAvaiable() const { return ATAdManager::Banner::GetSingleton()->IsAvaiable(); }

void AdTool::RequestBannerDefault(const std::string& source) {
  if (!IsBannerAvaiable()) ATAdManager::Banner::GetSingleton()->Load(source);
}

bool AdTool::IsNativeAvaiable() const { return ATAdManager::Native::GetSingleton()->IsAvaiable(kNoUnit); }

bool AdTool::IsNativeBannerShowing() const { return ATAdManager::Native::GetSingleton()->IsShowing(kNoUnit); }

void AdTool::RequestNative(const std::string& source) {
  if (!IsNativeAvaiable()) ATAdManager::Native::GetSingleton()->Load(kNoUnit, source, nullptr);
}

void AdTool::RequestNativeFull(const std::string& source) {
  if (IsNativeAvaiable()) return;
  // When the native load fails, the interstitial unit is requested as a fallback. The source is
  // captured by value because the callback may outlive the caller's string.
  ATAdManager::Native::GetSingleton()->Load(kNoUnit, source,
                                            [this, source](const std::string& unit, bool success) {
                                              if (unit != kNoUnit || success) return;
                                              RequestIntDefault(source);
                                              RequestAppresume(source);
                                            });
}

void AdTool::HideNativeDefault(const std::string& source) {
  LogUtil::Log("HideNativeDefault");
  ATAdManager::Native::GetSingleton()->HideNative(kNoUnit, source);
  RequestNative(source);
}

void AdTool::HideNativeBannerDefault(const std::string& source) {
  LogUtil::Log("HideNativeBannerDefault");
  ATAdManager::Native::GetSingleton()->HideNative(kNoUnit, source);
  RequestNativeBanner(source);
}

void AdTool::HideNativeFullDefault(const std::string& source) {
  LogUtil::Log("HideNativeFullDefault");
  ATAdManager::Native::GetSingleton()->HideNative(kNoUnit, source);
  // Reloads through RequestNativeFull, so this path keeps the interstitial fallback that the other
  // two hide methods lack.
  RequestNativeFull(source);
}

void AdTool::OnAdsWatchChange(const std::any& value) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an int 1 is
  // ignored and only a real bool changes the flag.
  if (const bool* b = std::any_cast<bool>(&value)) IsShowing(*b);
}

void AdTool::ResetForTests() {
  isAdUnlock = isRewardUnlock = true;
  // Written directly rather than through IsShowing(false), so a reset logs nothing. initialized_
  // keeps its value.
  _isShowing = false;
  videoRequests_ = interstitialRequests_ = 0;
}

