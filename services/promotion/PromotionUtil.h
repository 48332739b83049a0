// Cross-promotion: the promotion client, the once-a-day dialog rule and the dormant native
// animated promotion.
//
// PromotionUtil (a scene component kept across scenes; instance() finds or makes it):
// - init(channel, platform): in a development build SERVER becomes the test base; stores
//   Channel and Platform, builds postUrl = SERVER + "getpromotion?ch=" + channel + "&p=" +
//   platform (both escaped) and creates the loader, whose four events it forwards to its own.
//   SERVER is the settings' promotionBaseUrl (promotionTestBaseUrl in development builds),
//   an address ending in "/api/".
// - load(): loadClient.load(this, postUrl); IsLoaded(), Show(), Hide() forward to the loader
//   (false or nothing without one).
// PromotionDialogLogic (component singleton):
// - NeedShow(): the inner-ads switch of the server settings is on, the active scene is
//   "Home", the home view's context is on top of the view stack and IsTodayShow() is false.
// - IsTodayShow(): false without the preference "KIVORA_LAST_PROMOTION_SHOWTIME"; else true
//   when fewer than one local calendar day passed since the stored time.
// - Show() (static; the home screen): when NeedShow(): a loaded promotion is shown and the
//   time stored; otherwise a new load starts. Answers NeedShow().
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/native/NativeBridge.h"
#include "engine/ui/Event.h"
#include "framework/Singleton.h"
#include "services/promotion/PromotionLoad.h"

class PromotionUtil : public MonoSingleton<PromotionUtil> {
 public:
  static constexpr const char* PLATFORM_ANDROID = "1";
  static constexpr const char* PLATFORM_IOS = "2";
  static inline bool isDebugBuild = false;
  static inline std::string SERVER;

  static PromotionUtil* instance() { return Instance(); }

  std::string postUrl;
  std::unique_ptr<PromotionLoad> loadClient;
  std::string Platform, Channel, Gn, timeStamp;

  engine::Event<> OnPromotionLoaded;
  engine::Event<const std::string&> OnPromotionFailedToLoad;
  engine::Event<> OnPromotionOpening;
  engine::Event<> OnPromotionClosed;

  void init(const std::string& channel, const std::string& platform);
  void load();
  bool IsLoaded() const { return loadClient && loadClient->IsLoaded(); }
  void Show();
  void Hide();

  // Compatibility reads of the start-up chain's tests.
  const std::string& channel() const { return Channel; }
  const std::string& platform() const { return Platform; }
  const std::string& request() const { return postUrl; }
  int loadCalls() const { return loadCalls_; }

 protected:
  void Awake() override;

 private:
  int loadCalls_ = 0;
};

class PromotionDialogLogic : public BaseMonoSingleton<PromotionDialogLogic> {
 public:
  static constexpr const char* KEY_LAST_SHOWTIME = "KIVORA_LAST_PROMOTION_SHOWTIME";
  static bool Show();
  bool NeedShow() const;
  static bool IsTodayShow();
};

// The native animated promotion (nothing calls it in this configuration): init() tells the
// activity (native class kActivityClass) the receiving object and callback name;
// showAds() calls "showGifAd" with x = width * 0.30555555, y = height * 0.390625 (truncated),
// 0, 0.6, 1.0, "#2e9ff1", "#000000" and the settings' placement id; dismissAds() calls
// "dismissAd"; showAdGifCallback(message) logs the answer as an error line.
class NeiTuiController : public MonoSingleton<NeiTuiController>, public engine::MessageReceiver {
 public:
  static constexpr const char* kActivityClass = "com.kivora.app.MainActivity";
  void init();
  void showAds();
  void dismissAds();
  void showAdGifCallback(const std::string& message);
  void OnNativeMessage(const std::string& method, const std::string& arg) override;
};
