/*
 * Drives the publisher's native web page and posts to its HTTP service. Init keeps the listener
 * and settings and, when enabled, opens the start page; calls leave through Native and the page's
 * messages arrive at OnNativeMessage. The page's setZEBParams message supplies the uid and token
 * that later posts carry, then refreshes the ad settings in adDatas, which GetAdType and
 * reportADEvent read. Posts run as coroutines that hand a successful reply to a callback.
 * ZebNativeRecorder serves the native class if no other registration did so first.
 */
#include "services/support/ZEBPlugin.h"

#include <random>

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtils.h"
#include "services/ads/AdTool.h"
#include "services/promotion/PromotionImageLoader.h"
#include "services/support/DeviceInfo.h"
#include "services/support/EmailUtil.h"
#include "services/support/ServiceSettings.h"


using nlohmann::json;

namespace {

std::vector<ZebNativeRecorder::Call>& Calls() {
  static std::vector<ZebNativeRecorder::Call> calls;
  return calls;
}

std::optional<json> Native(const std::string& method, std::vector<json> args = {}) {
  return engine::NativeBridge::CallStatic(ZEBPlugin::kNativeClass, method, args);
}

std::string RandomHex32() {
  // Seeded once per process; each draw gives its low four bits as one hex digit, so 32 draws make
  // the text.
  static std::mt19937_64 rng{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) out += hex[rng() & 15];
  return out;
}

// The first entry of result.position.<pos>.adconfig, or null.
const json* FirstAdConfig(const json& reply, const std::string& pos) {
  // Walks down one level at a time and checks each before stepping in, because indexing a const
  // json object with an absent key is undefined. For "pos2", the reply
  // {"result":{"position":{"pos2":{"adconfig":[{"pid":"7"}]}}}} gives the object with pid 7. The
  // pointer leads into reply and lasts no longer than it does.
  const json* p = &reply;
  for (const char* key : {"result", "position"}) {
    if (!p->is_object() || !p->contains(key)) return nullptr;
    p = &(*p)[key];
  }
  if (!p->is_object() || !p->contains(pos) || !(*p)[pos].is_object() || !(*p)[pos].contains("adconfig")) return nullptr;
  const json& list = (*p)[pos]["adconfig"];
  // The list may also be a single object, which then counts as its own first entry.
  if (list.is_array()) return list.empty() ? nullptr : &list[0];
  return list.is_object() ? &list : nullptr;
}

std::string Text(const json* o, const char* key) {
  // A null pointer, an absent key and a value that is not text all give an empty string; a pid
  // sent as the number 7 therefore reads as empty.
  return o && o->contains(key) && (*o)[key].is_string() ? (*o)[key].get<std::string>() : std::string();
}

}  // namespace

// ---- settings and listener ----

ZebRemoteConfig ZebRemoteConfig::FromSettings() {
  const ServiceSettings& s = ServiceSettings::Get();
  ZebRemoteConfig c;
  c.zebChannel = s.publisherChannel;
  c.zebKey = s.publisherKey;
  c.zebApiURL = s.publisherApiUrl;
  c.loadTimeout = s.publisherLoadTimeout;
  return c;
}

void ZEBPluginListener::onGameShow() {
  LogUtil::Log("Vantor , onGameShow");
  // The callback is copied into the queued task, so the task still works if the listener is
  // changed or destroyed before it runs. The two methods below do the same.
  ZEBListenerNoParam cb = onGameShowListener;
  engine::MainThread::Post([cb] {
    if (cb) cb();
  });
}

void ZEBPluginListener::beforeZebShow(bool firstTime) {
  LogUtil::Log(std::string("Vantor , beforeZebShow:") + (firstTime ? "True" : "False"));
  ZEBListenerBoolParam cb = beforeZebShowListener;
  engine::MainThread::Post([cb, firstTime] {
    if (cb) cb(firstTime);
  });
}

void ZEBPluginListener::onZebFinishNavigation() {
  LogUtil::Log("Vantor , onZebFinishNavigation");
  ZEBListenerNoParam cb = onZebFinishNavigationListener;
  engine::MainThread::Post([cb] {
    if (cb) cb();
  });
}

// ---- the native stand-in ----

void ZebNativeRecorder::EnsureRegistered() {
  // A class that is already registered is left in place, and its calls are then not recorded here.
  // This also makes repeated Init calls harmless to the table.
  if (engine::NativeBridge::HasClass(ZEBPlugin::kNativeClass)) return;
  engine::NativeMethodTable table;
  for (const char* m : {"init", "_showZEB", "_giveCoin", "_onAdSuccess", "_showAdLoading", "_hideAdLoading", "_stopLoad"})
    table[m] = [name = std::string(m)](const std::vector<json>& a) {
      Calls().push_back({name, a});
      return json();
    };
  table["_getUserID"] = [](const std::vector<json>& a) {
    Calls().push_back({"_getUserID", a});
    return json("zeb-" + (a.empty() || !a[0].is_string() ? std::string() : a[0].get<std::string>()));
  };
  engine::NativeBridge::RegisterClass(ZEBPlugin::kNativeClass, table);
}

const std::vector<ZebNativeRecorder::Call>& ZebNativeRecorder::calls() { return Calls(); }
void ZebNativeRecorder::Clear() { Calls().clear(); }

// ---- the bridge ----

std::string ZEBPlugin::DeviceId() const { return DeviceInfo::DeviceId(); }

void ZEBPlugin::Init(std::shared_ptr<ZEBPluginListener> listener, bool enableZeb, const ZebRemoteConfig& config) {
  _listener = std::move(listener);
  _enableZeb = enableZeb;
  zebConfig = config;
  // Set even when the bridge is disabled, so a later direct showZEB passes its settings check.
  hasConfig_ = true;
  if (!enableZeb) {
    if (_listener) _listener->onGameShow();
    return;
  }
  // Must come before the first Native call, so that some class answers "init" and "_getUserID".
  ZebNativeRecorder::EnsureRegistered();
  Native("init", {json("currentActivity")});
  showZEB();
}

std::string ZEBPlugin::StartPageAddress(const std::string& userId) const {
  return ServiceSettings::Get().publisherSiteUrl + "game_start?channel=" + EmailUtil::FormEscape(zebConfig.zebChannel) +
         "&deviceId=" + EmailUtil::FormEscape(userId) + "&muid=" + EmailUtil::FormEscape(DeviceId());
}

void ZEBPlugin::showZEB(std::function<void()>) {
  if (!hasConfig_) {
    LogUtil::Log("ZEBPlugin.showZEB: the bridge has no settings");
    return;
  }
  if (_listener) _listener->beforeZebShow(firstTimeShow);
  // The seed is new for each opening; the id put in the address is whatever the native side
  // answers, or empty if the answer is not text.
  const std::string userId = GetUserID(RandomHex32());
  showZEBURL(StartPageAddress(userId));
  // Cleared after the listener was told, so beforeZebShow gets true for the first opening and
  // false for later ones.
  firstTimeShow = false;
}

void ZEBPlugin::showZEBURL(const std::string& url) {
  gameObject()->SetName(kObjectName);
  Native("_showZEB", {json(url), json(zebConfig.loadTimeout)});
}

std::string ZEBPlugin::GetUserID(const std::string& seed) {
  auto r = Native("_getUserID", {json(seed)});
  return r && r->is_string() ? r->get<std::string>() : std::string();
}

void ZEBPlugin::stopLoad() { Native("_stopLoad"); }
void ZEBPlugin::showAdLoading() { Native("_showAdLoading"); }
void ZEBPlugin::hideAdLoading() { Native("_hideAdLoading"); }
void ZEBPlugin::giveCoin(int coins) { Native("_giveCoin", {json(coins)}); }

void ZEBPlugin::onAdSuccess(const std::string& name, bool success) {
  json answer = json::object();
  answer["name"] = name;
  // The page expects the opposite sense: success true is sent as "noad" false.
  answer["noad"] = !success;
  Native("_onAdSuccess", {json(answer.dump())});
}

void ZEBPlugin::didFinishNavigation(const std::string&) {
  LogUtil::Log("didFinishNavigation");
  if (_listener) _listener->onZebFinishNavigation();
}

void ZEBPlugin::setZEBParams(const std::string& text) {
  LogUtil::Log("Vantor , setZEBParams:");
  // Comes before the parse, so the listener learns that the game may show even if the message
  // turns out to be malformed.
  if (_listener) _listener->onGameShow();
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) {
    LogUtil::LogError("ZEBPlugin.setZEBParams: the message is not a JSON object");
    return;
  }
  if (j.contains("token") && j["token"].is_string()) userToken = j["token"].get<std::string>();
  if (!j.contains("uid")) {
    LogUtil::LogError("no uid found!");
  } else if (j["uid"].is_number_integer()) {
    uid = j["uid"].get<int64_t>();
  } else if (j["uid"].is_string()) {
    try {
      size_t used = 0;
      const std::string s = j["uid"].get<std::string>();
      const long long v = std::stoll(s, &used);
      // stoll stops at the first character that is no digit, so the count of used characters must
      // match the length: "12ab" uses 2 of 4 and is refused. Text without a number, or one too
      // large, throws and ends in the handler below. The old uid stays in both cases.
      if (used == s.size()) uid = v;
      else LogUtil::LogError("ZEBPlugin.setZEBParams: uid is not a decimal number");
    } catch (const std::exception&) {
      LogUtil::LogError("ZEBPlugin.setZEBParams: uid is not a decimal number");
    }
  }
  LogUtil::Log(", uid:" + std::to_string(uid));
  // Comes last because the requests carry the uid and the token taken from this message.
  getSysConfig();
}

void ZEBPlugin::displayAD(const std::string& text) {
  LogUtil::Log("Vantor displayAD:" + text);
  ZEBAdConfigs configs;
  json j = json::parse(text, nullptr, false);
  if (j.is_object()) {
    if (j.contains("name") && j["name"].is_string()) configs.name = j["name"].get<std::string>();
    if (j.contains("adconfig") && j["adconfig"].is_array())
      for (const json& e : j["adconfig"])
        configs.adconfig.push_back({Text(&e, "type"), Text(&e, "sub_type"), Text(&e, "code")});
  }
  const std::string name = configs.name;
  // Only the first entry decides. With "C_INSPIRE" there a rewarded video is tried, and if it
  // cannot be shown control drops to the failure answer at the end, without trying an
  // interstitial.
  if (!configs.adconfig.empty() && configs.adconfig[0].sub_type.find("INSPIRE") != std::string::npos) {
    // The ad can finish long after this call, so the callback holds a Ref and tests it before
    // answering, in case the component is gone by then.
    engine::Ref<ZEBPlugin> self(this);
    const bool shown = AdTool::inst().ShowVideo("webview", [self, name] {
      if (self) self->onAdSuccess(name, true);
    });
    if (shown) return;
  } else if (AdTool::inst().IsInterstitialReady()) {
    engine::Ref<ZEBPlugin> self(this);
    AdTool::inst().ShowIntAd("webview", [self, name] {
      if (self) self->onAdSuccess(name, true);
    });
    return;
  }
  onAdSuccess(name, false);
}

void ZEBPlugin::ShowAD(std::function<void()>, std::function<void()>, bool interstitial, const std::string& zebPos) {
  if (ZEBPlugin* self = GetSingleton()) self->ShowNormalAd(nullptr, nullptr, interstitial, zebPos, "pos2");
}

void ZEBPlugin::ShowNormalAd(std::function<void()>, std::function<void()>, bool interstitial, const std::string& source,
                             const std::string& zebPos) {
  engine::Ref<ZEBPlugin> self(this);
  auto onShow = [self, zebPos] {
    if (self) self->reportADEvent(zebPos, "S");
  };
  auto onClose = [self, zebPos] {
    if (self) self->reportADEvent(zebPos, "F");
  };
  // The argument order differs: both calls take the close callback before the show callback, but
  // ShowVideo has a reward callback ahead of them, which is not used here.
  if (interstitial)
    AdTool::inst().ShowIntAd(source, onClose, onShow);
  else
    AdTool::inst().ShowVideo(source, nullptr, onClose, onShow);
}

void ZEBPlugin::getSysConfig() {
  for (const char* pos : {"pos1", "pos2", "pos3", "pos3_full"}) getOneSysConfig(pos, nullptr, true);
}

void ZEBPlugin::getOneSysConfig(const std::string& pos, std::function<void(const json*)> callback, bool useCache) {
  const ZebParams params = {{"uid", std::to_string(uid)},
                            {"channel", zebConfig.zebChannel},
                            {"os", OperateType()},
                            {"pos", pos},
                            {"muid", DeviceId()},
                            {ServiceSettings::Get().publisherPartner + "_position", "temp remove"}};
  auto served = std::make_shared<bool>(false);
  // A cached entry is handed out at once, but the request below is still sent to refresh the
  // cache. The served flag then keeps the callback from running a second time.
  if (useCache && adDatas.count(pos)) {
    if (callback) callback(&adDatas[pos]);
    *served = true;
  }
  engine::Ref<ZEBPlugin> self(this);
  _sendHttpPost("/api/v1/gamecenter/sys_config", params, [self, pos, callback, served](const std::string& reply) {
    if (!self) return;
    json j = json::parse(reply, nullptr, false);
    if (j.is_discarded()) {
      // A reply that is not JSON leaves the cached entry alone; a caller that has had no answer
      // yet gets null.
      if (!*served && callback) callback(nullptr);
      return;
    }
    // The callback receives a pointer into the map. It stays valid while the entry exists, but its
    // contents change with the next reply for this position, so copy what must be kept.
    self->adDatas[pos] = j;
    if (!*served && callback) callback(&self->adDatas[pos]);
  });
}

void ZEBPlugin::reportADEvent(const std::string& pos, const std::string& action) {
  if (!_enableZeb || !adDatas.count(pos)) return;
  const json* first = FirstAdConfig(adDatas[pos], pos);
  if (!first) {
    LogUtil::LogError("ZEBPlugin.reportADEvent: no ad settings for " + pos);
    return;
  }
  const std::string pid = Text(first, "pid"), type = Text(first, "type");
  // Read once, because the same text goes into the hash and into the "tm" field, and the two must
  // agree for the hash to be recomputed.
  const std::string tm = std::to_string(engine::Clock::NowUnixMs());
  // The parts are joined without separators and in this order. With uid 42, pid 7, action S,
  // channel 100 and tm 1700000000000, the hashed text is "427S1001700000000000" followed by the
  // key.
  const std::string hash =
      GameUtils::MD5Encrypt(std::to_string(uid) + pid + action + zebConfig.zebChannel + tm + zebConfig.zebKey).value_or("");
  _sendHttpPost("/api/v1/gamecenter/event",
                {{"uid", std::to_string(uid)},
                 {"pid", pid},
                 {"type", type},
                 {"pos", pos},
                 {"action", action},
                 {"tm", tm},
                 {"hash", hash},
                 {"channel", zebConfig.zebChannel},
                 {"os", OperateType()},
                 {"muid", DeviceId()}},
                nullptr);
}

void ZEBPlugin::game_report2(bool success, int level, std::function<void(bool)> reportCallback) {
  // Cleared until the reply arrives, so an answer for an earlier level is not taken for this one.
  _showGameReportAd = false;
  const std::string param =
      std::string(R"({"type":"PPL", "mode":"upgrade", "result":)") + (success ? "true" : "false") + "}";
  engine::Ref<ZEBPlugin> self(this);
  _sendHttpPost("/api/v1/king/rest/game_report2",
                {{"uid", std::to_string(uid)}, {"param", param}, {"level", std::to_string(level)}},
                [self, reportCallback](const std::string& reply) {
                  if (!self) return;
                  json j = json::parse(reply, nullptr, false);
                  // An ad is the default: a 2xx reply that is malformed, reports no success or
                  // lacks a boolean "ad" still gives true. Only a successful reply with "ad" false
                  // turns it off and hides the loading display.
                  bool ad = true;
                  if (j.is_object() && j.value("success", false) && j.contains("result") && j["result"].is_object() &&
                      j["result"].contains("ad") && j["result"]["ad"].is_boolean()) {
                    ad = j["result"]["ad"].get<bool>();
                    if (!ad) self->hideAdLoading();
                  }
                  self->_showGameReportAd = ad;
                  if (reportCallback) reportCallback(ad);
                });
}

int ZEBPlugin::GetAdType(const std::string& pos, int defaultType) const {
  auto it = adDatas.find(pos);
  if (it == adDatas.end()) return defaultType;
  const json* first = FirstAdConfig(it->second, pos);
  if (!first) {
    LogUtil::LogError("ZEBPlugin.GetAdType: no ad settings for " + pos);
    return defaultType;
  }
  // Compares the whole text, unlike displayAD, which looks for "INSPIRE" anywhere in it. Any other
  // value, even an empty one, counts as full screen.
  return Text(first, "sub_type") == "C_INSPIRE" ? static_cast<int>(ZEBADType::REWARD)
                                                : static_cast<int>(ZEBADType::FULLSCREEN);
}

std::string ZEBPlugin::FormBody(const ZebParams& params) {
  std::string body;
  // Values are escaped but names are not, so names must already be plain. The pairs uid=5 and
  // os="a b" give "uid=5&os=a+b&", and the last "&" is then removed.
  for (const auto& [name, value] : params) body += name + "=" + EmailUtil::FormEscape(value) + "&";
  if (!body.empty()) body.pop_back();
  return body;
}

void ZEBPlugin::_sendHttpPost(const std::string& api, const ZebParams& parameters,
                              std::function<void(const std::string&)> callback) {
  const std::string url = zebConfig.zebApiURL + api;
  const std::string body = FormBody(parameters);
  LogUtil::Log("send request:" + url + ", postCotent:" + body);
  // The headers are built now, so a token that changes while the request is under way affects
  // later posts only.
  engine::StartRoutine(this, PostRoutine(url, body,
                                         {{"A-Token-Header", userToken},
                                          {"channel", zebConfig.zebChannel},
                                          {"Content-Type", "application/x-www-form-urlencoded"}},
                                         std::move(callback)));
}

// The parameters are taken by value because a coroutine outlives the call that started it;
// references to the caller's strings would dangle after the first co_await.
engine::Routine ZEBPlugin::PostRoutine(std::string url, std::string body,
                                       std::vector<std::pair<std::string, std::string>> headers,
                                       std::function<void(const std::string&)> callback) {
  HttpWait wait;
  engine::Http::PostText(url, body, headers, 0, wait.Callback());
  co_await wait.Done();
  const engine::HttpResponse& r = wait.state->response;
  LogUtil::Log("receive request:" + url);
  // A transport error or a status outside 200 to 299 ends the routine here, so callbacks run for
  // successful replies alone and callers hear nothing of a failure.
  if (!r.error.empty() || r.status < 200 || r.status >= 300) {
    LogUtil::LogError("ZEBPlugin post failed: " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
    co_return;
  }
  LogUtil::Log(r.text());
  if (callback) callback(r.text());
}

void ZEBPlugin::OnNativeMessage(const std::string& method, const std::string& arg) {
  // Maps the method names the page sends to the handlers; a name not listed here is ignored.
  if (method == "didFinishNavigation") didFinishNavigation(arg);
  else if (method == "setZEBParams") setZEBParams(arg);
  else if (method == "displayAD") displayAD(arg);
}

