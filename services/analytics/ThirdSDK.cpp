/*
 * Fans each analytics event out to the SDK wrappers and carries SDK events back to their listeners
 * through a queue. The wrappers are function-local singletons, made on first use; the statistics
 * and action-report ones read the shared keys in Init, so SetKeys has to run before InitSdk.
 * Outgoing events are handled at once on the caller's thread, ending in the statistics recorder
 * with its list and file. Incoming SDK events wait in ThirdEvent until Update runs their handlers.
 */
#include "services/analytics/ThirdSDK.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/util/KeepLast.h"

namespace {

// Guards gKeys. Keys() returns a copy, so a caller keeps no reference into the store once the lock
// is released.
std::mutex gKeysMutex;
ThirdSdk::SdkKeys gKeys;

int64_t NowUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The size test comes first because the subtraction is unsigned and would wrap for a short s. For
// "app.cn" and ".cn" the comparison starts at 6 - 3 = 3 and matches; "cn" fails on size.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

namespace ThirdSdk {

ThirdSDK& ThirdSDK::inst() {
  static ThirdSDK sdk;
  return sdk;
}

void ThirdSDK::SetKeys(SdkKeys keys) {
  std::lock_guard lock(gKeysMutex);
  gKeys = std::move(keys);
}

SdkKeys ThirdSDK::Keys() {
  std::lock_guard lock(gKeysMutex);
  return gKeys;
}

void ThirdSDK::InitSdk(THIRD_SDK_TYPE type) {
  switch (type) {
    case THIRD_SDK_TYPE::TST_STATS:
      ThirdInnerSdk::StatsSDK::inst().Init();
      break;
    case THIRD_SDK_TYPE::TST_INSTALL:
      ThirdInnerSdk::InstallSDK::inst().Init();
      break;
    case THIRD_SDK_TYPE::TST_ADACTION:
      AdActionSDK::inst().Init();
      break;
    case THIRD_SDK_TYPE::TST_ATTRIBUTION:
      ThirdInnerSdk::AttributionSDK::inst();
      break;
    case THIRD_SDK_TYPE::TST_SOCIAL:
      ThirdInnerSdk::SocialSDK::inst();
      break;
    case THIRD_SDK_TYPE::TST_CLOUD:
      ThirdInnerSdk::CloudSDK::inst();
      break;
    // Also catches numbers without an enumerator, such as 2, which can arrive through the int
    // overload.
    default:
      break;
  }
}

void ThirdSDK::AddListener(THIRD_EVENT_TYPE type, const EventHandler& handler) {
  ThirdInnerSdk::ThirdEvent::inst().AddListener(type, handler);
}

void ThirdSDK::Update() { ThirdInnerSdk::ThirdEvent::inst().Update(); }

void ThirdSDK::FetchRemoteConfig() { ThirdInnerSdk::CloudSDK::inst().FetchRemoteConfig(); }

void ThirdSDK::SendAnalyticsEvent(const std::string& eventName, const TextTable& parameters) {
  ThirdInnerSdk::AttributionSDK::inst().SendAnalyticsEvent(eventName, parameters);
  // Hands over no event; the call makes the cloud wrapper on first use, and its constructor
  // registers two handlers.
  ThirdInnerSdk::CloudSDK::inst();
  AdActionSDK::inst().SendAnalyticsEvent(eventName, parameters);
  ThirdInnerSdk::InstallSDK::inst().SendAnalyticsEvent(eventName);
  ThirdInnerSdk::StatsSDK::inst().SendAnalyticsEvent(eventName, parameters);
}

}  // namespace ThirdSdk

namespace ThirdInnerSdk {

// ---- ThirdEvent ----

ThirdEvent& ThirdEvent::inst() {
  static ThirdEvent e;
  return e;
}

void ThirdEvent::AddListener(THIRD_EVENT_TYPE type, const EventHandler& handler) {
  auto& list = _list[type];
  // Removing first keeps a handler from being called twice per record; adding it again moves it to
  // the end of the list.
  list.Remove(handler);
  list.Add(handler);
}

void ThirdEvent::RemoveListener(THIRD_EVENT_TYPE type, const EventHandler& handler) {
  auto it = _list.find(type);
  if (it == _list.end()) return;
  it->second.Remove(handler);
  if (it->second.empty()) _list.erase(it);
}

void ThirdEvent::SendEvent(THIRD_EVENT_TYPE type, std::any param) {
  std::lock_guard lock(_queueLock);
  _executionQueue.emplace_back(type, std::move(param));
}

// The queue lock is held while handlers run. It is recursive, so a handler may call SendEvent on
// this thread, and its record is handled in this same loop; other threads' SendEvent calls wait
// until the drain ends.
void ThirdEvent::Update() {
  std::lock_guard lock(_queueLock);
  while (!_executionQueue.empty()) {
    // The record leaves the queue before its handlers run, so a nested Update cannot deliver it a
    // second time.
    EventParam record = std::move(_executionQueue.front());
    _executionQueue.pop_front();
    auto it = _list.find(record.GetEventType());
    if (it != _list.end() && !it->second.empty()) it->second.Invoke(record.GetParam());
  }
}

size_t ThirdEvent::Queued() {
  std::lock_guard lock(_queueLock);
  return _executionQueue.size();
}

size_t ThirdEvent::HandlerCount(THIRD_EVENT_TYPE type) const {
  auto it = _list.find(type);
  return it == _list.end() ? 0 : it->second.size();
}

// ---- RemoteConfig ----

RemoteConfig& RemoteConfig::inst() {
  static RemoteConfig r;
  return r;
}

void RemoteConfig::AddRemoteConfig(const std::string& key, std::any value) {
  // emplace alone would silently keep the old value; the test makes a duplicate visible and leaves
  // the table unchanged.
  if (_dictDef.count(key))
    throw std::invalid_argument("An item with the same key has already been added: " + key);
  _dictDef.emplace(key, std::move(value));
}

// ---- StatsSDK ----

StatsSDK& StatsSDK::inst() {
  static StatsSDK s;
  return s;
}

void StatsSDK::Init() {
  engine::Log::Info("StatsSDK init");
  // Fetched before mutex_ is taken, so the key lock and the recorder's lock are not held together.
  const ThirdSdk::SdkKeys keys = ThirdSdk::ThirdSDK::Keys();
  std::lock_guard lock(mutex_);
  // The recorder stands for the statistics SDK: it is started with the key and channel,
  // and its own log stays off.
  started_ = !keys.statsAppKey.empty();
  if (!started_)
    engine::Log::Warning("StatsSDK: no analytics app key is configured; events are recorded only");
}

bool StatsSDK::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void StatsSDK::SetAdUnits(std::string interstitialUnit, std::string rewardUnit) {
  std::lock_guard lock(mutex_);
  interstitialUnit_ = std::move(interstitialUnit);
  rewardUnit_ = std::move(rewardUnit);
}

void StatsSDK::SetEventsFile(std::string path) {
  std::lock_guard lock(mutex_);
  // Setting the same path again keeps the open stream. For a new path the old stream is closed,
  // and the next event opens the new file.
  if (path == eventsFile_) return;
  eventsFile_ = std::move(path);
  if (eventsOut_.is_open()) eventsOut_.close();
  eventsOutPath_.clear();
}

// Append mode keeps the lines of earlier runs, and their size is read so that they count towards
// the rotation limit; if it cannot be read, counting starts at 0. Binary mode writes "\n" as one
// byte, which keeps the count equal to line.size(). eventsOutPath_ is set only after a successful
// open.
bool StatsSDK::OpenEventsFile() {
  if (eventsOut_.is_open() && eventsOutPath_ == eventsFile_) return true;
  if (eventsOut_.is_open()) eventsOut_.close();
  eventsOut_.clear();
  eventsOut_.open(eventsFile_, std::ios::app | std::ios::binary);
  if (!eventsOut_) return false;
  eventsOutPath_ = eventsFile_;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(eventsFile_, ec);
  eventsOutBytes_ = ec ? 0 : size;
  return true;
}

std::string StatsSDK::eventsFile() const {
  std::lock_guard lock(mutex_);
  return eventsFile_;
}

// Takes mutex_ itself, and that mutex is not recursive, so it must be called without the lock. The
// first "adunit" parameter decides: with units "i1" and "r1", "r1" gives "AD_ShowREWARD" and "x"
// gives "AD_ShowNONE". An empty value also gives NONE, even while the units are unset, and without
// the parameter the name stays "AD_Show".
std::string StatsSDK::EventId(const std::string& name, const TextTable& parameters) const {
  if (name != "AD_Show") return name;
  for (const auto& [key, value] : parameters) {
    if (key != "adunit") continue;
    std::lock_guard lock(mutex_);
    if (!value.empty() && value == interstitialUnit_) return name + "INT_NORMAL";
    if (!value.empty() && value == rewardUnit_) return name + "REWARD";
    return name + "NONE";
  }
  return name;
}

void StatsSDK::SendAnalyticsEvent(const std::string& name, const TextTable& parameters) {
  engine::Log::Info("StatsSDK SendAnalyticsEvent " + name);
  // Built before the lock below because EventId locks the same mutex.
  Delivered d{EventId(name, parameters), parameters};
  std::lock_guard lock(mutex_);
  if (!eventsFile_.empty()) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // The ordered object keeps the parameters' order; for a repeated key the last value wins, in
    // the first one's place.
    for (const auto& [k, v] : d.params) params[k] = v;
    const std::string line = nlohmann::ordered_json{{"event", d.id}, {"params", params}}.dump() + "\n";
    // The file is opened first so that eventsOutBytes_ is current. With a limit of 1048576, a file
    // of 1048500 bytes takes a 76-byte line but is rotated before a 100-byte one. The test for
    // more than 0 bytes lets an oversized line go into an empty file instead of rotating that
    // file.
    if (OpenEventsFile() && eventsOutBytes_ > 0 && eventsOutBytes_ + line.size() > kMaxEventsFileBytes) {
      // Full: the file becomes <file>.1 and a new one is begun.
      eventsOut_.close();
      std::error_code ec;
      std::filesystem::rename(eventsFile_, eventsFile_ + ".1", ec);
      if (ec) engine::Log::Warning("StatsSDK: the events file could not be rotated");
      // Makes the next OpenEventsFile open the path afresh. After a failed rename that is the old
      // file, so the event is still appended and the next one tries the rotation again.
      eventsOutPath_.clear();
    }
    if (OpenEventsFile()) {
      eventsOut_ << line;
      eventsOut_.flush();
      eventsOutBytes_ += line.size();
    }
    // Covers a failed open as well as a failed write. Closing and forgetting the path makes the
    // next event try again, and this event still reaches delivered_.
    if (!eventsOut_) {
      engine::Log::Warning("StatsSDK: the events file could not be written");
      eventsOut_.close();
      eventsOutPath_.clear();
    }
  }
  // d is moved only here, after the file code has read its id and parameters.
  KeepLast(delivered_, std::move(d), kKeptEvents);
}

std::vector<StatsSDK::Delivered> StatsSDK::DeliveredEvents() const {
  std::lock_guard lock(mutex_);
  return {delivered_.begin(), delivered_.end()};
}

// Empties only the list; the events file, the ad units and started_ stay as they are.
void StatsSDK::ClearForTests() {
  std::lock_guard lock(mutex_);
  delivered_.clear();
}

// ---- the wrappers that forward nothing ----

AttributionSDK& AttributionSDK::inst() {
  static AttributionSDK s;
  return s;
}

void AttributionSDK::SendAnalyticsEvent(const std::string& name, const TextTable&) {
  engine::Log::Info("AttributionSDK SendAnalyticsEvent " + name);
}

InstallSDK& InstallSDK::inst() {
  static InstallSDK s;
  return s;
}

void InstallSDK::Init() { engine::Log::Info("InstallSDK init"); }

void InstallSDK::SendAnalyticsEvent(const std::string& name) {
  engine::Log::Info("InstallSDK SendAnalyticsEvent " + name);
  if (name != "Level_Finish") return;
  std::lock_guard lock(mutex_);
  accounts_.push_back(std::to_string(NowUnixMs()));
}

std::vector<std::string> InstallSDK::Accounts() const {
  std::lock_guard lock(mutex_);
  return accounts_;
}

namespace {
void OnSocialSignIn(const std::any&) {}
void OnCloudSignOut(const std::any&) {}
// Its address, not its value, goes into the keyed handlers below, together with 1 or 2.
const char kCloudKey = 0;
}  // namespace

// THIRD_EVENT_TYPE names only 0, but its underlying type is fixed to int, so the casts to 1 and 2
// are valid.
CloudSDK::CloudSDK() {
  // Sign-in and sign-out events of the cloud back end: nothing to do in this build.
  ThirdEvent::inst().AddListener(static_cast<THIRD_EVENT_TYPE>(1),
                                 EventHandler::Keyed(&kCloudKey, 1, OnSocialSignIn));
  ThirdEvent::inst().AddListener(static_cast<THIRD_EVENT_TYPE>(2),
                                 EventHandler::Keyed(&kCloudKey, 2, OnCloudSignOut));
}

CloudSDK& CloudSDK::inst() {
  static CloudSDK s;
  return s;
}

SocialSDK& SocialSDK::inst() {
  static SocialSDK s;
  return s;
}

Database& Database::inst() {
  static Database d;
  return d;
}

}  // namespace ThirdInnerSdk

AdActionSDK& AdActionSDK::inst() {
  static AdActionSDK s;
  return s;
}

void AdActionSDK::Init() {
  // Must be set before the call below, which tests it. START_APP goes straight to this wrapper's
  // own method, so the other wrappers do not see it.
  isCn = EndsWith(ThirdSdk::ThirdSDK::Keys().packageId, ".cn");
  if (isCn) SendAnalyticsEvent(START_APP, {});
}

void AdActionSDK::SendAnalyticsEvent(const std::string& name, const ThirdSdk::TextTable&) {
  if (isCn) engine::Log::Info("AdActionSDK SendAnalyticsEvent " + name);
}
