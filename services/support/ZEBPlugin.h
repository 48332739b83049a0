// ZEBPlugin: the bridge to the publisher's native web-page plug-in and its service.
//
// Contract (a component singleton on an object named "ZEBObj" once a page opens):
// - Init(listener, enableZeb, config): keeps the three; disabled: listener.onGameShow() and
//   nothing else; enabled: "init" of the native class kNativeClass, then showZEB().
//   Nothing in this configuration calls Init, so the bridge stays disabled and only ShowAD
//   has an effect.
// - showZEB(): nothing without settings; else beforeZebShow(firstTimeShow), a fresh 32-hex
//   seed for "_getUserID", and "_showZEB"(StartPageAddress(user id), loadTimeout). The start
//   page is the settings' publisherSiteUrl + "game_start?channel=&deviceId=&muid=", every
//   value escaped; the signing key is never part of it.
// - Page messages (OnNativeMessage, also called directly): setZEBParams(json) keeps "token"
//   and "uid" (a whole number or a decimal text; missing: "no uid found!" logged, old uid
//   kept; the token is never logged) and refreshes the four positions' settings;
//   displayAD(json): a first "sub_type" containing "INSPIRE" asks for a rewarded video
//   (the page hears back only on its reward); else an interstitial when one is ready; else
//   onAdSuccess(name, false) at once. onAdSuccess answers {"name": name, "noad": !success}.
// - ShowAD(onShow, onClose, interstitial, zebPos) (static): ShowNormalAd(source = zebPos,
//   position "pos2"); the show reports action "S" and the close "F" (reportADEvent).
// - Posts (_sendHttpPost): zebApiURL + api, body FormBody(params) (HTML-form escaping,
//   spaces as "+"), headers "A-Token-Header" (the session token) and "channel"; the reply
//   text goes to the callback, an error is logged and dropped.
// - reportADEvent(pos, action): only while enabled and with settings cached for pos:
//   hash = MD5(uid + pid + action + channel + tm + key); the key salts the hash and is never
//   sent or logged.
// Main thread only (the listener's callbacks are queued to the main thread).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/NativeBridge.h"
#include "engine/time/Routine.h"
#include "framework/Singleton.h"


struct ZebRemoteConfig {
  bool adUseZebControl = true;
  std::string zebChannel;
  std::string zebKey;
  std::string zebApiURL;
  int loadTimeout = 10;
  // The values of the app's settings file.
  static ZebRemoteConfig FromSettings();
};

struct ZEBAdConfig {
  std::string type, sub_type, code;
};
struct ZEBAdConfigs {
  std::string name;
  std::vector<ZEBAdConfig> adconfig;
};
enum class ZEBADType : int { REWARD = 0, FULLSCREEN = 1 };

using ZEBListenerNoParam = std::function<void()>;
using ZEBListenerBoolParam = std::function<void(bool)>;

struct ZEBPluginListener {
  ZEBListenerNoParam onGameShowListener;
  ZEBListenerBoolParam beforeZebShowListener;
  ZEBListenerNoParam onZebFinishNavigationListener;
  void onGameShow();
  void beforeZebShow(bool firstTime);
  void onZebFinishNavigation();
};

using ZebParams = std::vector<std::pair<std::string, std::string>>;

class ZEBPlugin : public MonoBehaviourSingleton<ZEBPlugin>, public engine::MessageReceiver {
 public:
  static constexpr const char* kNativeClass = "com.vantor.utils.zeb.ZebPlugin";
  static constexpr const char* kObjectName = "ZEBObj";

  static ZEBPlugin* Get() { return GetSingleton(); }

  void Init(std::shared_ptr<ZEBPluginListener> listener, bool enableZeb, const ZebRemoteConfig& config);
  void showZEB(std::function<void()> onUrlLoaded = nullptr);
  void showZEBURL(const std::string& url);
  std::string GetUserID(const std::string& seed);
  void stopLoad();
  void showAdLoading();
  void hideAdLoading();
  void giveCoin(int coins);
  void onAdSuccess(const std::string& name, bool success);
  void didFinishNavigation(const std::string& text);
  void setZEBParams(const std::string& json);
  void displayAD(const std::string& json);
  static void ShowAD(std::function<void()> onShowCallBack, std::function<void()> onCloseCallBack, bool interstitial,
                     const std::string& zebPos);
  void ShowNormalAd(std::function<void()> onShowCallBack, std::function<void()> onCloseCallBack, bool interstitial,
                    const std::string& source, const std::string& zebPos);
  void getSysConfig();
  void getOneSysConfig(const std::string& pos, std::function<void(const nlohmann::json*)> callback, bool useCache);
  void reportADEvent(const std::string& pos, const std::string& action);
  void game_report2(bool success, int level, std::function<void(bool)> reportCallback);
  int GetAdType(const std::string& pos, int defaultType) const;

  std::string StartPageAddress(const std::string& userId) const;
  static std::string FormBody(const ZebParams& params);
  static std::string OperateType() { return "android"; }
  bool bridgeEnabled() const { return _enableZeb; }
  bool showGameReportAd() const { return _showGameReportAd; }
  const std::string& token() const { return userToken; }
  int64_t userId() const { return uid; }
  void OnNativeMessage(const std::string& method, const std::string& arg) override;

 private:
  void _sendHttpPost(const std::string& api, const ZebParams& parameters, std::function<void(const std::string&)> callback);
  engine::Routine PostRoutine(std::string url, std::string body, std::vector<std::pair<std::string, std::string>> headers,
                              std::function<void(const std::string&)> callback);
  std::string DeviceId() const;

  bool _enableZeb = false;
  bool hasConfig_ = false;
  ZebRemoteConfig zebConfig;
  std::string userToken;
  int64_t uid = 0;
  std::shared_ptr<ZEBPluginListener> _listener;
  bool firstTimeShow = true;
  bool _showGameReportAd = false;
  std::map<std::string, nlohmann::json> adDatas;
};

// Our stand-in for the publisher's native plug-in: serves kNativeClass and records every
// call (method and arguments) in order; "_getUserID" answers "zeb-" + the seed.
class ZebNativeRecorder {
 public:
  struct Call {
    std::string method;
    std::vector<nlohmann::json> args;
  };
  static void EnsureRegistered();
  static const std::vector<Call>& calls();
  static void Clear();
};

