// The native and banner units: wired, but nothing of this build loads or shows them.
#include <fmt/format.h>

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "framework/util/GameUtil.h"
#include "services/ads/ATAdManager.h"

// ---- Native ----

void ATAdManager::Native::Load(const std::string& unit, const std::string& source,
                               std::function<void(const std::string&, bool)> onLoadFinish) {
  engine::Log::Info("AT native load:" + UnitLabel(unit));
  Common::GetSingleton()->Load(unit, source);
  // One callback slot serves all native units, so a later Load with another unit replaces the
  // callback of the earlier one.
  std::lock_guard lock(mutex_);
  _onLoadFinish = std::move(onLoadFinish);
}

bool ATAdManager::Native::IsAvaiable(const std::string& unit) {
  return adnet::AdNetwork::Get().hasNativeAdReady(unit);
}

bool ATAdManager::Native::IsShowing(const std::string& unit) {
  std::lock_guard lock(mutex_);
  // A unit counts as showing while its id has an entry in the map; the stored int is not looked
  // at.
  return ATNativeAdViews.count(unit) != 0;
}

void ATAdManager::Native::HideNative(const std::string& unit, const std::string&) {
  engine::Log::Info("AT ADBase HideNative");
  Dispose(unit);
}

// The entry is erased under the lock and the SDK is called after the lock is released. Because
// erase returns 1 for just one of two competing calls, the view is cleaned once.
void ATAdManager::Native::Dispose(const std::string& unit) {
  bool held = false;
  {
    std::lock_guard lock(mutex_);
    held = ATNativeAdViews.erase(unit) != 0;
  }
  if (held) {
    engine::Log::Info("AT HideNative--->");
    adnet::AdNetwork::Get().cleanNativeView(unit);
  } else {
    engine::Log::Info("AT ATNativeAdView is null");
  }
  // Both callbacks are null, so the task queued for the main thread has nothing to call.
  Common::GetSingleton()->OnClose(unit, false, nullptr, nullptr);
}

// The callback is copied out, so the lock is not held while posting, and a later Load cannot
// change the function a queued task will run.
void ATAdManager::Native::CallLoadFinish(const std::string& unit, bool success) {
  std::function<void(const std::string&, bool)> cb;
  {
    std::lock_guard lock(mutex_);
    cb = _onLoadFinish;
  }
  if (cb) engine::MainThread::Post([cb, unit, success] { cb(unit, success); });
}

// ---- Banner ----

ATAdManager::Banner::Banner() : key(), bannerWidth(engine::Screen::width() / 2) {}

void ATAdManager::Banner::Load(const std::string& source) {
  engine::Log::Info("AT banner load");
  _isAvaiable = false;
  Common::GetSingleton()->Load(key, source);
}

void ATAdManager::Banner::Show(const std::string& source, std::function<void()> onClose) {
  _onClose = std::move(onClose);
  isClosed = false;
  Common::GetSingleton()->Show(key, source);
  // Android places the banner in a rectangle on every show.
  const float s = GameUtil::GetScaleFactor() > 0 ? GameUtil::GetScaleFactor() : 1;
  // Centres the banner, then divides by the scale. With a screen width of 1080, a bannerWidth of
  // 540 and s = 2, x is (540 - 270) / 2 = 135 and w is 270. A scale factor of zero or less is
  // replaced by 1, which avoids a division by zero.
  const int x = static_cast<int>((engine::Screen::width() / 2 - bannerWidth / 2) / s);
  const int y = static_cast<int>(
      (engine::Screen::height() - GameUtil::ReviseValuesY(static_cast<float>(bannerHeight + 5))) / s);
  const int w = static_cast<int>(bannerWidth / s);
  const int h = static_cast<int>(GameUtil::ReviseValuesY(static_cast<float>(bannerHeight)) / s);
  isFirstShow = false;
  engine::Log::Info(fmt::format("banner rect:{0},{1},{2},{3}", x, y, w, h));
}

// Sets isClosed before closing; a direct call of CloseBanner leaves that flag as it was.
void ATAdManager::Banner::HideBanner(const std::string&) {
  engine::Log::Info("banner unit hide");
  isClosed = true;
  CloseBanner();
}

void ATAdManager::Banner::CloseBanner() {
  adnet::AdNetwork::Get().removeBanner(key);
  Common::GetSingleton()->OnClose(key, false, nullptr, _onClose);
}
