/*
 * Turns the game's ad requests into SDK calls, and the SDK's callbacks into analytics events and
 * main-thread calls. Interstitial and Reward store the caller's callbacks, open the show in
 * Common, stamp it, and only then ask the SDK to show the ad. The SDK answers on its worker
 * thread; the handlers copy the stored callbacks under the unit's own lock and pass them to
 * Common, which queues them for the main thread. Common's maps, keyed by unit id, hold request
 * times, sources and whether a show is still open. That last flag lets one show end in several SDK
 * callbacks while its caller hears of one close.
 */
#include "services/ads/ATAdManager.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "services/ads/Message.h"
#include "services/analytics/AnalyticsTool.h"

namespace {

// Guards gSettings, which is written by the main code and read by UnitLabel on SDK threads too. It
// is not recursive, so code holding it must not call GetSettings or UnitLabel.
std::mutex gSettingsMutex;
ATAdManager::Settings gSettings;

// SDK calls never let an exception through: it is logged and the operation goes on.
template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("AT ") + what + " failed: " + e.what());
  } catch (...) {
    engine::Log::Warning(std::string("AT ") + what + " failed");
  }
}

// An exception counts as "no", so a failing readiness query reads as an ad that is not available.
template <class F>
bool GuardedBool(F&& f) {
  try {
    return f();
  } catch (...) {
    return false;
  }
}

adnet::AdNetwork& Sdk() { return adnet::AdNetwork::Get(); }

// The network's clock in milliseconds: a load's time is measured on the clock that decides
// when the load ends, so a headless run reports the same time on a quiet and a busy machine.
int64_t NetworkClockMs() { return std::llround(Sdk().clock() * 1000.0); }

}  // namespace

// ---- ATAdManager ----

void ATAdManager::SetSettings(Settings s) {
  std::lock_guard lock(gSettingsMutex);
  gSettings = std::move(s);
}

ATAdManager::Settings ATAdManager::GetSettings() {
  std::lock_guard lock(gSettingsMutex);
  return gSettings;
}

// The empty check comes first because an unset setting is an empty string too: without it, an
// empty unit would be labelled "interstitial" when no interstitial id is configured. If both
// settings hold the same id, "interstitial" wins.
std::string ATAdManager::UnitLabel(const std::string& unit) {
  std::lock_guard lock(gSettingsMutex);
  if (!unit.empty() && unit == gSettings.interstitialUnit) return "interstitial";
  if (!unit.empty() && unit == gSettings.rewardUnit) return "reward";
  return unit.empty() ? "(none)" : "unit";
}

void ATAdManager::Init() {
  engine::Log::Info("AT sdk init start");
  // Works on a copy, so the settings lock is free again before the SDK is called.
  const Settings s = GetSettings();
  Guarded("init", [&] {
    Sdk().initSDK(s.appId, s.appKey, this);
    Sdk().setLogDebug(true);
  });
}

// Arrives on the SDK's worker thread, which is why isInited is atomic.
void ATAdManager::initSuccess() {
  isInited = true;
  engine::Log::Info("AT sdk init success ! ");
}

void ATAdManager::initFail(const std::string& message) {
  engine::Log::Warning("AT sdk init failed : " + message);
}

// ---- Common ----

void ATAdManager::Common::CollectAdData(const std::string& event, const std::string& unit,
                                        const std::string& reason, int64_t loadTimeMs,
                                        const std::string& source) {
  engine::Log::Info(fmt::format("Vantor AD {0} unit:{1} reason:{2} loadTime:{3} source:{4}", event,
                                UnitLabel(unit), reason, loadTimeMs, source));
  // A table of its own: this runs on SDK threads as well as on the main thread.
  AnalyticsTool::Dictionary table;
  table.Set("adunit", unit);
  table.Set("source", source.empty() ? std::string("null") : source);
  if (event == "AD_Request" || event == "AD_Response") {
    // The event carries seconds, so 1500 ms is sent as 1.5. AD_Request passes -1 because no time
    // has been measured yet.
    table.Set("loadTime", static_cast<float>(static_cast<double>(loadTimeMs) / 1000.0));
    table.Set("msg", reason);
  }
  AnalyticsTool::inst().EventBuild(event, &table);
}

void ATAdManager::Common::Load(const std::string& unit, const std::string& source) {
  CollectAdData("AD_Request", unit, "", -1, source);
  std::lock_guard lock(mutex_);
  // Reading the network's clock takes the network's own lock while mutex_ is held. The order is
  // therefore Common first, network second, and the network must never call a listener while
  // holding its lock, or the two threads could deadlock.
  _loadTimeDic[unit] = NetworkClockMs();
  _loadSource[unit] = source;
}

void ATAdManager::Common::Show(const std::string& unit, const std::string& source) {
  CollectAdData("AD_Require", unit, "", -1, source);
  std::lock_guard lock(mutex_);
  _showSource[unit] = source;
  // A show overwrites the load's stamp in the same map. The time that OnShow later logs is thus
  // counted from the show request and not from the load.
  _loadTimeDic[unit] = NetworkClockMs();
}

// Gives the milliseconds since the unit's last stamp, or 0 for a unit that was never stamped. A
// request at clock 10.0 and an answer at 11.5 give 11500 - 10000 = 1500.
int64_t ATAdManager::Common::LoadTimeMs(const std::string& unit) {
  std::lock_guard lock(mutex_);
  auto it = _loadTimeDic.find(unit);
  return it == _loadTimeDic.end() ? 0 : NetworkClockMs() - it->second;
}

std::string ATAdManager::Common::LoadSource(const std::string& unit) {
  std::lock_guard lock(mutex_);
  auto it = _loadSource.find(unit);
  return it == _loadSource.end() ? std::string() : it->second;
}

std::string ATAdManager::Common::ShowSource(const std::string& unit) {
  std::lock_guard lock(mutex_);
  auto it = _showSource.find(unit);
  return it == _showSource.end() ? std::string() : it->second;
}

void ATAdManager::Common::OnLoaded(const std::string& unit) {
  CollectAdData("AD_Response", unit, "success", LoadTimeMs(unit), LoadSource(unit));
}

void ATAdManager::Common::OnLoadError(const std::string& unit, const std::string& code) {
  CollectAdData("AD_Response", unit, code, LoadTimeMs(unit), LoadSource(unit));
}

// The event is sent at once on the calling thread, while the caller's function waits for the main
// thread; a null function is not queued.
void ATAdManager::Common::OnShow(const std::string& unit, std::function<void()> onShow) {
  CollectAdData("AD_Show", unit, "", LoadTimeMs(unit), ShowSource(unit));
  if (onShow) engine::MainThread::Post(std::move(onShow));
}

void ATAdManager::Common::OnClick(const std::string& unit) {
  CollectAdData("AD_Click", unit, "", -1, ShowSource(unit));
}

// Sets the flag back to open. Without this, the false left by the unit's previous close would make
// OnClose drop the close of the new show.
void ATAdManager::Common::BeginShow(const std::string& unit) {
  std::lock_guard lock(mutex_);
  _showOpen[unit] = true;
}

// Lets the first close of a show through and rejects repeats. For a video that fails while
// playing, the failure finds the flag true, sets it to false and queues the callbacks; the
// "closed" callback that follows finds false and returns false. The test and the change happen
// under one lock, so two threads cannot both pass.
bool ATAdManager::Common::OnClose(const std::string& unit, bool isRewarded,
                                  std::function<void(bool)> onRewarded, std::function<void()> onClose) {
  {
    std::lock_guard lock(mutex_);
    auto it = _showOpen.find(unit);
    // A unit without an entry counts as open, so a close with no BeginShow before it is still
    // delivered the first time.
    if (it != _showOpen.end() && !it->second) {
      engine::Log::Info("AT a second close of one " + UnitLabel(unit) + " show is ignored");
      return false;
    }
    _showOpen[unit] = false;
  }
  // Both callbacks share one task, so no other main-thread task can run between the reward and the
  // close.
  engine::MainThread::Post([isRewarded, onRewarded = std::move(onRewarded), onClose = std::move(onClose)] {
    if (onRewarded) onRewarded(isRewarded);
    if (onClose) onClose();
  });
  return true;
}

// The flag is not passed on: the message has an empty value, so a listener that needs the current
// state has to ask for it.
void ATAdManager::Common::OnVideoStateChange(bool) {
  engine::MainThread::Post([] { Message::Send(MsgType::ADS_STATE_CHANGE, std::any()); });
}

void ATAdManager::Common::OnVideoWatch(bool isPlaying) {
  engine::MainThread::Post([isPlaying] { Message::Send(MsgType::ADS_WATCH_CHANGE, std::any(isPlaying)); });
}

void ATAdManager::Common::ResetForTests() {
  std::lock_guard lock(mutex_);
  _loadTimeDic.clear();
  _loadSource.clear();
  _showSource.clear();
  _showOpen.clear();
}

// ---- Interstitial ----

void ATAdManager::Interstitial::Load(const std::string& unit, const std::string& source) {
  engine::Log::Info("AT inter load");
  Guarded("inter load", [&] {
    Sdk().setInterstitialListener(this);
    Sdk().loadInterstitialAd(unit, {});
  });
  Common::GetSingleton()->Load(unit, source);
}

bool ATAdManager::Interstitial::isAvaiable(const std::string& unit) {
  return GuardedBool([&] { return Sdk().hasInterstitialAdReady(unit); });
}

void ATAdManager::Interstitial::Show(const std::string& unit, const std::string& source,
                                     std::function<void()> onClose, std::function<void()> onShow) {
  {
    // The callbacks must be in place before the SDK is asked to show, because the worker thread
    // may read them as soon as the request is queued.
    std::lock_guard lock(mutex_);
    _onClose = std::move(onClose);
    _onShow = std::move(onShow);
  }
  engine::Log::Info("AT inter show " + UnitLabel(unit));
  // Must come before the SDK call for the same reason: a close that arrived first would be
  // measured against the previous show's flag.
  Common::GetSingleton()->BeginShow(unit);
  Common::GetSingleton()->Show(unit, source);
  Guarded("inter show", [&] { Sdk().showInterstitialAd(unit); });
}

void ATAdManager::Interstitial::onInterstitialAdLoad(const std::string& unit) {
  engine::Log::Info("AT inter loaded " + UnitLabel(unit));
  Common::GetSingleton()->OnLoaded(unit);
}

void ATAdManager::Interstitial::onInterstitialAdLoadFail(const std::string& unit, const std::string& code,
                                                         const std::string& message) {
  engine::Log::Info("AT inter load failed: " + message + " " + UnitLabel(unit) + " code " + code);
  Common::GetSingleton()->OnLoadError(unit, code);
}

void ATAdManager::Interstitial::onInterstitialAdShow(const std::string& unit) {
  engine::Log::Info("AT Ad Interstitial showed !");
  std::function<void()> onShow;
  {
    std::lock_guard lock(mutex_);
    // Copied and not moved, so the member stays valid; the next Show replaces it.
    onShow = _onShow;
  }
  Common::GetSingleton()->OnShow(unit, std::move(onShow));
  Common::GetSingleton()->OnVideoWatch(true);
}

// The common end of a failed show, a failed video and a normal close. The "no longer watching"
// message goes out only if OnClose accepted the close, so it is sent once per show as well.
void ATAdManager::Interstitial::Close(const std::string& unit) {
  std::function<void()> onClose;
  {
    std::lock_guard lock(mutex_);
    onClose = _onClose;
  }
  if (Common::GetSingleton()->OnClose(unit, false, nullptr, std::move(onClose)))
    Common::GetSingleton()->OnVideoWatch(false);
}

void ATAdManager::Interstitial::onInterstitialAdFailedToShow(const std::string& unit, const std::string& code,
                                                             const std::string& message) {
  engine::Log::Info("AT inter failed to show: " + message + " code " + code);
  Close(unit);
}

void ATAdManager::Interstitial::onInterstitialAdClose(const std::string& unit) { Close(unit); }

void ATAdManager::Interstitial::onInterstitialAdClick(const std::string& unit) {
  Common::GetSingleton()->OnClick(unit);
}

void ATAdManager::Interstitial::onInterstitialAdFailedToPlayVideo(const std::string& unit,
                                                                  const std::string& code,
                                                                  const std::string& message) {
  engine::Log::Info("AT inter video failed: " + message + " code " + code);
  Close(unit);
}

// ---- Reward ----

std::string ATAdManager::Reward::key() const { return GetSettings().rewardUnit; }

void ATAdManager::Reward::Load(const std::string& source) {
  {
    std::lock_guard lock(mutex_);
    // Installed on the first Load and kept afterwards. Until then CallVideoStateChange finds no
    // function and does nothing.
    if (!calleeVideoStateChange)
      calleeVideoStateChange = [](bool available) { Common::GetSingleton()->OnVideoStateChange(available); };
  }
  const std::string unit = key();
  Guarded("reward load", [&] {
    Sdk().setRewardedVideoListener(this);
    Sdk().loadVideoAd(unit, {});
  });
  // Reports the state right after the request. If an ad is already loaded, the network ignores the
  // request and sends no callback, so this is the notice that tells listeners about it.
  CallVideoStateChange(isAvaiable());
  Common::GetSingleton()->Load(unit, source);
}

bool ATAdManager::Reward::isAvaiable() { return Sdk().hasAdReady(key()); }

void ATAdManager::Reward::Show(const std::string& source, std::function<void(bool)> onReward,
                               std::function<void()> onClose, std::function<void()> onShowCb) {
  {
    std::lock_guard lock(mutex_);
    onRewarded = std::move(onReward);
    onClosed = std::move(onClose);
    onShow = std::move(onShowCb);
  }
  const std::string unit = key();
  Common::GetSingleton()->BeginShow(unit);
  Common::GetSingleton()->Show(unit, source);
  Guarded("reward show", [&] { Sdk().showAd(unit); });
  // The network gives up the loaded ad inside showAd, so this already reports false although the
  // ad has yet to appear.
  CallVideoStateChange(isAvaiable());
}

void ATAdManager::Reward::CallVideoStateChange(bool flag) {
  std::function<void(bool)> callee;
  {
    std::lock_guard lock(mutex_);
    callee = calleeVideoStateChange;
  }
  if (!callee) return;
  engine::MainThread::Post([callee, flag] { callee(flag); });
}

void ATAdManager::Reward::onRewardedVideoAdLoaded(const std::string& unit) {
  engine::Log::Info("AT reward loaded " + UnitLabel(unit));
  Common::GetSingleton()->OnLoaded(unit);
  CallVideoStateChange(true);
}

void ATAdManager::Reward::onRewardedVideoAdLoadFail(const std::string& unit, const std::string& code,
                                                    const std::string& message) {
  engine::Log::Info("AT reward load failed: " + message + " code " + code);
  Common::GetSingleton()->OnLoadError(unit, code);
  CallVideoStateChange(false);
}

// The watch message is queued before the caller's onShow, so listeners are told that a video is
// playing before the caller's code runs.
void ATAdManager::Reward::onRewardedVideoAdPlayStart(const std::string& unit) {
  std::function<void()> cb;
  {
    std::lock_guard lock(mutex_);
    cb = onShow;
  }
  Common::GetSingleton()->OnVideoWatch(true);
  Common::GetSingleton()->OnShow(unit, std::move(cb));
}

void ATAdManager::Reward::onRewardedVideoAdPlayEnd(const std::string&) {
  engine::Log::Info("AT reward play end");
}

void ATAdManager::Reward::Close(const std::string& unit, bool rewarded) {
  std::function<void(bool)> r;
  std::function<void()> c;
  {
    std::lock_guard lock(mutex_);
    r = onRewarded;
    c = onClosed;
  }
  // A repeated close stops here, so neither the availability change nor the watch message is sent
  // twice.
  if (!Common::GetSingleton()->OnClose(unit, rewarded, std::move(r), std::move(c))) return;
  // Reports false without asking the SDK, since the ad was used up by the show.
  CallVideoStateChange(false);
  Common::GetSingleton()->OnVideoWatch(false);
}

void ATAdManager::Reward::onRewardedVideoAdPlayFail(const std::string& unit, const std::string& code,
                                                    const std::string& message) {
  engine::Log::Info("AT reward play failed: " + message + " code " + code);
  Close(unit, false);
}

void ATAdManager::Reward::onRewardedVideoAdPlayClosed(const std::string& unit, bool isReward) {
  engine::Log::Info("AT HandleRewardBasedVideoClosed event received");
  Close(unit, isReward);
}

void ATAdManager::Reward::onRewardedVideoAdPlayClicked(const std::string& unit) {
  Common::GetSingleton()->OnClick(unit);
}

// Only logs. The caller learns of the reward from the isReward flag of the close callback, which
// keeps reward and close in one task.
void ATAdManager::Reward::onReward(const std::string&) { engine::Log::Info("AT reward granted"); }
