/*
 * Connects the promotion loader to the rest of the app, decides when the home screen may show a
 * promotion, and passes calls to a native animated one. init() must run before load() or Show()
 * has an effect, since it creates the loader and the request address. The home screen rule then
 * either shows what is loaded or starts a load for a later call. The shown date lives in the
 * preferences, so it outlasts the run.
 */
#include "services/promotion/PromotionUtil.h"

#include <nlohmann/json.hpp>

#include "data/config/ServerConfig.h"
#include "data/prefs/OPrefs.h"
#include "engine/core/Screen.h"
#include "engine/native/NativeBridge.h"
#include "framework/LogUtil.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "framework/util/CoreExtension.h"
#include "framework/util/GameUtil.h"
#include "services/support/EmailUtil.h"
#include "services/support/ServiceSettings.h"

void PromotionUtil::Awake() {
  MonoSingleton<PromotionUtil>::Awake();
  // init() reads this flag to choose the server, so Awake must run first.
  isDebugBuild = GameUtil::isDebugBuild();
}

void PromotionUtil::init(const std::string& channel, const std::string& platform) {
  const ServiceSettings& settings = ServiceSettings::Get();
  // PromotionPost builds its address from this same static text. Paths are appended without a
  // separator, so the base must end in a slash.
  SERVER = isDebugBuild ? settings.promotionTestBaseUrl : settings.promotionBaseUrl;
  Channel = channel;
  Platform = platform;
  // Escaping keeps a character such as "&" in a channel name from starting a new query parameter.
  postUrl = SERVER + "getpromotion?ch=" + EmailUtil::FormEscape(channel) + "&p=" + EmailUtil::FormEscape(platform);
  loadClient = std::make_unique<PromotionLoad>();
  // Subscribers attach to this object's events rather than the loader's, so they stay attached
  // when another init() replaces the loader.
  loadClient->OnPromotionLoaded.AddListener([this] { OnPromotionLoaded.Invoke(); });
  loadClient->OnPromotionFailedToLoad.AddListener(
      [this](const std::string& message) { OnPromotionFailedToLoad.Invoke(message); });
  loadClient->OnPromotionOpening.AddListener([this] { OnPromotionOpening.Invoke(); });
  loadClient->OnPromotionClosed.AddListener([this] { OnPromotionClosed.Invoke(); });
}

void PromotionUtil::load() {
  // Counts calls even when there is no loader yet.
  ++loadCalls_;
  if (loadClient) loadClient->load(this, postUrl);
}

void PromotionUtil::Show() {
  if (loadClient) loadClient->Show();
}

void PromotionUtil::Hide() {
  if (loadClient) loadClient->Hide();
}

// ---- PromotionDialogLogic ----

bool PromotionDialogLogic::IsTodayShow() {
  if (!OPrefs::HasKey(KEY_LAST_SHOWTIME)) return false;
  const DateTime last = OPrefs::GetValue<DateTime>(KEY_LAST_SHOWTIME, DateTime::Now().AddDays(-1));
  // A difference of 0 days answers true and blocks the dialog; 1 or more lets it show again.
  return CoreExtension::GetToTatalDays(DateTime::Now(), last) < 1;
}

// The tests run from settings to screen to date, and a missing config, server data, context
// manager or top view answers false before anything is read through it.
bool PromotionDialogLogic::NeedShow() const {
  ServerConfig* config = ServerConfig::Instance();
  ServerData* data = config ? config->GetServerData().get() : nullptr;
  if (!data || !data->adsettings || !data->adsettings->IsInnerAdsSwitchOn()) return false;
  if (!OrvoSceneManager::IsHome()) return false;
  if (!Orvo::ContextManager::HasInstance()) return false;
  auto top = Orvo::ContextManager::Instance()->PeekOrNull();
  if (!top || top->ViewType != Orvo::UIType::HomeView) return false;
  return !IsTodayShow();
}

bool PromotionDialogLogic::Show() {
  PromotionDialogLogic* self = Instance();
  if (!self || !self->NeedShow()) return false;
  PromotionUtil* util = PromotionUtil::instance();
  // True means the conditions for showing were met, not that a dialog appeared.
  if (!util) return true;
  if (util->IsLoaded()) {
    // Stored only when a promotion is ready, so merely starting a load does not use up the day.
    OPrefs::SetValue(KEY_LAST_SHOWTIME, DateTime::Now());
    util->Show();
  } else if (util->loadClient) {
    // Nothing here shows the promotion when the load ends; that takes another Show() call. Going
    // straight to the loader leaves loadCalls_ unchanged.
    util->loadClient->load(util, util->postUrl);
  }
  return true;
}

// ---- NeiTuiController ----

void NeiTuiController::init() {
  // The native side gets the object's name and the method name as text, so the method name must
  // match the one tested in OnNativeMessage.
  engine::NativeBridge::CallStatic(kActivityClass, "setGifCallbackObject", {nlohmann::json(gameObject()->name())});
  engine::NativeBridge::CallStatic(kActivityClass, "setGifCallbackMethod", {nlohmann::json("showAdGifCallback")});
}

void NeiTuiController::showAds() {
  // The position scales with the screen and the cast drops the fraction: a 1000 by 1920 screen
  // gives x 305 and y 750.
  const int x = static_cast<int>(static_cast<float>(engine::Screen::width()) * 0.30555555f);
  const int y = static_cast<int>(static_cast<float>(engine::Screen::height()) * 0.390625f);
  engine::NativeBridge::CallStatic(kActivityClass, "showGifAd",
                                   {x, y, 0, 0.6, 1.0, "#2e9ff1", "#000000", ServiceSettings::Get().nativePromotionPlacement});
}

void NeiTuiController::dismissAds() { engine::NativeBridge::CallStatic(kActivityClass, "dismissAd", {}); }

void NeiTuiController::showAdGifCallback(const std::string& message) { LogUtil::LogError(message); }

void NeiTuiController::OnNativeMessage(const std::string& method, const std::string& arg) {
  // Messages for other method names are ignored.
  if (method == "showAdGifCallback") showAdGifCallback(arg);
}
