/*
 * Turns the launcher settings into SDK keys and an events file path, then starts the analytics
 * wrappers and the ad facade in a fixed order. Awake settles which instance is kept, and Start
 * works for that one alone. The settings travel through the shared key store, which the statistics
 * and action-report wrappers read in their Init. Afterwards Update drains the SDK event queue, and
 * engine log messages pass through OnLogCallBack to the exception record.
 */
#include "services/analytics/ThirdInit.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "services/ads/AdTool.h"

namespace {

// The unsigned char loop variable matters: isxdigit is undefined for the negative values a plain
// char can hold.
bool IsHexOfSize(const std::string& s, size_t n) {
  if (s.size() != n) return false;
  for (unsigned char c : s)
    if (!std::isxdigit(c)) return false;
  return true;
}

// Path separators fail the character test and "." and ".." are refused by name, so the path Start
// builds names an entry directly inside the data directory.
bool IsPlainFileName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

AnalyticsSettings AnalyticsSettings::Parse(std::string_view text, std::string* problems) {
  AnalyticsSettings s;
  auto note = [problems](const std::string& p) {
    if (problems) *problems += p + "\n";
  };
  // The last argument turns parser exceptions off: malformed text gives a discarded value, and the
  // caller gets the defaults plus a note.
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    note("the settings file is not a JSON object");
    return s;
  }
  auto it = root.find("analytics");
  // Read before the analytics checks, so packageId is kept even when that section is missing or
  // malformed.
  if (auto services = root.find("services"); services != root.end() && services->is_object())
    if (auto id = services->find("packageId"); id != services->end() && id->is_string())
      s.packageId = id->get<std::string>();
  if (it == root.end()) return s;
  if (!it->is_object()) {
    note("analytics is not an object");
    return s;
  }
  auto text_of = [&](const char* name) {
    auto m = it->find(name);
    return m != it->end() && m->is_string() ? m->get<std::string>() : std::string();
  };
  s.statsAppKey = text_of("statsAppKey");
  if (!IsHexOfSize(s.statsAppKey, 24)) {
    note("analytics.statsAppKey is not 24 hexadecimal digits");
    s.statsAppKey.clear();
  }
  s.installAppKey = text_of("installAppKey");
  if (!IsHexOfSize(s.installAppKey, 32)) {
    note("analytics.installAppKey is not 32 hexadecimal digits");
    s.installAppKey.clear();
  }
  // An absent member keeps the default name, while an empty or non-string one gives "" without a
  // note, and Start then sets no path.
  if (it->contains("eventsFile")) {
    s.eventsFile = text_of("eventsFile");
    if (!s.eventsFile.empty() && !IsPlainFileName(s.eventsFile)) {
      note("analytics.eventsFile is not a plain file name");
      s.eventsFile.clear();
    }
  }
  return s;
}

std::string ThirdInit::EventsFilePath() { return ThirdInnerSdk::StatsSDK::inst().eventsFile(); }

void ThirdInit::Awake() {
  if (_inst && _inst.get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  _inst = engine::Ref<ThirdInit>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void ThirdInit::Start() {
  // Repeats Awake's test, so a duplicate does nothing here even if Start still reaches it.
  if (_inst.get() != this) return;
  AnalyticsSettings settings;
  if (auto text = engine::Resources::LoadText("Config/launcher")) {
    std::string problems;
    settings = AnalyticsSettings::Parse(*text, &problems);
    if (!problems.empty()) engine::Log::Error("analytics settings: " + problems);
  }
  // The stored keys are copied, changed and put back so that the channel names keep their values.
  // This must come before InitSdk, whose wrappers read the keys.
  ThirdSdk::SdkKeys keys = ThirdSdk::ThirdSDK::Keys();
  keys.packageId = settings.packageId;
  keys.statsAppKey = settings.statsAppKey;
  keys.installAppKey = settings.installAppKey;
  ThirdSdk::ThirdSDK::SetKeys(keys);
  if (!settings.eventsFile.empty() && engine::Platform::initialized())
    ThirdInnerSdk::StatsSDK::inst().SetEventsFile(engine::Platform::persistentDataPath() + "/" +
                                                  settings.eventsFile);
  // Tested only after the keys and the file path are set, so a later Start refreshes those without
  // starting the wrappers again.
  if (isThirdSDKInit) return;

  ThirdSdk::ThirdSDK& sdk = ThirdSdk::ThirdSDK::inst();
  sdk.InitSdk(ThirdSdk::THIRD_SDK_TYPE::TST_STATS);
  sdk.AddListener(ThirdSdk::THIRD_EVENT_TYPE::TET_CLOUD_INIT_COMPLETE,
                  ThirdSdk::EventHandler::Bind(this, &ThirdInit::OnCloudInitEvent));
  sdk.InitSdk(ThirdSdk::THIRD_SDK_TYPE::TST_SOCIAL);
  sdk.InitSdk(ThirdSdk::THIRD_SDK_TYPE::TST_ATTRIBUTION);
  sdk.InitSdk(ThirdSdk::THIRD_SDK_TYPE::TST_ADACTION);
  sdk.InitSdk(ThirdSdk::THIRD_SDK_TYPE::TST_INSTALL);
  if (logListener_ == 0)
    logListener_ = engine::Log::AddListener([](engine::LogLevel level, std::string_view text) {
      // Levels not listed below stay LogType::Log, which OnLogCallBack ignores. The lambda
      // captures nothing, so it can outlive this component.
      LogType type = LogType::Log;
      if (level == engine::LogLevel::Error) type = LogType::Error;
      else if (level == engine::LogLevel::Exception) type = LogType::Exception;
      else if (level == engine::LogLevel::Warning) type = LogType::Warning;
      OnLogCallBack(std::string(text), std::string(), type);
    });
  AdTool::inst().Init();
  isThirdSDKInit = true;
}

void ThirdInit::OnLogCallBack(const std::string& condition, const std::string& stackTrace, LogType type) {
  if (type == LogType::Error || type == LogType::Exception) ThirdSdk::ThirdSDK::inst().RecordException(condition, stackTrace);
}

void ThirdInit::Update() { ThirdSdk::ThirdSDK::inst().Update(); }

void ThirdInit::OnApplicationPause(bool paused) {
  if (!paused) ThirdSdk::ThirdSDK::inst().OnActive();
}

// The payload is only tested for presence; the fetch is requested with or without one.
void ThirdInit::OnCloudInitEvent(const std::any& obj) {
  if (obj.has_value()) engine::Log::Info("obj (an event record)");
  ThirdSdk::ThirdSDK::inst().FetchRemoteConfig();
}
