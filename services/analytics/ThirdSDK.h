// The analytics dispatcher and its SDK wrappers.
//
// Contract:
// - ThirdSdk::ThirdSDK::SendAnalyticsEvent(name, table) offers the event, in this order, to
//   the attribution wrapper (logs), the cloud wrapper (takes nothing), the action-report
//   wrapper (logs only when isCn), the install wrapper (logs; for "Level_Finish" registers
//   an account named by the current time in ms) and the statistics wrapper. Only the
//   statistics wrapper forwards: "AD_Show" with an "adunit" parameter becomes "AD_Show" +
//   "INT_NORMAL" (the interstitial unit), "REWARD" (the rewarded-video unit) or "NONE";
//   every other name is kept. The statistics SDK of this build is a recorder:
//   DeliveredEvents() lists the newest kKeptEvents it received, and each event is also
//   appended as one JSON line {"event": id, "params": {...}} to the events file when one is
//   set (SetEventsFile). The file stays open between events; once it holds
//   kMaxEventsFileBytes it is renamed to <file>.1 (replacing an older one) and a new file
//   is begun, so the two files never hold more than twice that.
// - InitSdk(type) initialises one wrapper (TST_STATS, TST_INSTALL, TST_ADACTION start
//   theirs; TST_ATTRIBUTION, TST_SOCIAL, TST_CLOUD only make theirs); other values do nothing.
// - ThirdEvent: the SDK event registry; SendEvent may be called from any thread (the record
//   is appended under the queue's lock), Update() drains it on the main
//   thread, calling the handlers of each record's type (records of types without handlers
//   are dropped). AddListener holds a handler at most once.
// The dispatcher and the statistics wrapper may be called from any thread. The app keys
// are settings handed to Init; they are never logged.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Delegate.h"

namespace ThirdSdk {

enum class THIRD_SDK_TYPE : int {
  TST_CLOUD = 0,
  TST_SOCIAL = 1,
  TST_ATTRIBUTION = 3,
  TST_ADACTION = 4,
  TST_INSTALL = 5,
  TST_STATS = 6,
};

enum class THIRD_EVENT_TYPE : int { TET_CLOUD_INIT_COMPLETE = 0 };

using TextTable = std::vector<std::pair<std::string, std::string>>;
using EventHandler = Orvo::Delegate<void(const std::any&)>;

// The keys and channels the wrappers start their SDKs with (settings).
struct SdkKeys {
  std::string statsAppKey;
  std::string statsChannel = "guoneibao";
  std::string installAppKey;
  std::string installChannel = "Release";
  std::string packageId;
};

class ThirdSDK {
 public:
  static ThirdSDK& inst();

  void InitSdk(THIRD_SDK_TYPE type);
  void InitSdk(int type) { InitSdk(static_cast<THIRD_SDK_TYPE>(type)); }
  void AddListener(THIRD_EVENT_TYPE type, const EventHandler& handler);
  void OnActive() {}
  void Update();
  void FetchRemoteConfig();
  // The crash reporter's exception record: nothing is sent in this configuration; the
  // records handed over are counted (any thread).
  void RecordException(const std::string& condition, const std::string& stackTrace) { ++recordedExceptions_; }
  int recordedExceptions() const { return recordedExceptions_.load(); }
  void SendAnalyticsEvent(const std::string& eventName, const TextTable& parameters);

  // Settings of the wrappers (set before InitSdk).
 private:
  std::atomic<int> recordedExceptions_{0};

 public:
  static void SetKeys(SdkKeys keys);
  static SdkKeys Keys();
  // The device id of the device description (installed by the start-up object).
  static inline std::function<std::string()> DeviceId;
};

}  // namespace ThirdSdk

namespace ThirdInnerSdk {

using ThirdSdk::EventHandler;
using ThirdSdk::TextTable;
using ThirdSdk::THIRD_EVENT_TYPE;

class EventParam {
 public:
  EventParam(THIRD_EVENT_TYPE type, std::any param) : _eventType(type), _param(std::move(param)) {}
  THIRD_EVENT_TYPE GetEventType() const { return _eventType; }
  const std::any& GetParam() const { return _param; }

 private:
  THIRD_EVENT_TYPE _eventType;
  std::any _param;
};

class ThirdEvent {
 public:
  static ThirdEvent& inst();
  void AddListener(THIRD_EVENT_TYPE type, const EventHandler& handler);
  void RemoveListener(THIRD_EVENT_TYPE type, const EventHandler& handler);
  // From any thread: appends the record under the queue's lock.
  void SendEvent(THIRD_EVENT_TYPE type, std::any param);
  // Main thread: takes every queued record in order and calls its type's handlers.
  void Update();
  size_t Queued();
  size_t HandlerCount(THIRD_EVENT_TYPE type) const;

 private:
  std::map<THIRD_EVENT_TYPE, Orvo::MulticastDelegate<void(const std::any&)>> _list;
  std::recursive_mutex _queueLock;
  std::deque<EventParam> _executionQueue;
};

// The defaults of the remote configuration; no remote value is ever served.
class RemoteConfig {
 public:
  static RemoteConfig& inst();
  void SetRemoteConfig(std::map<std::string, std::any> table) { _dictDef = std::move(table); }
  // Adding a key already present throws std::invalid_argument.
  void AddRemoteConfig(const std::string& key, std::any value);
  void Init() { _hasCloudInit = true; }
  void FetchRemoteConfig() { _hasFetch = true; }
  bool HasRemoteConfig(const std::string&) const { return false; }
  template <class T>
  T GetRemoteConfigValue(const std::string&) const {
    return T{};
  }
  bool hasCloudInit() const { return _hasCloudInit; }
  bool hasFetch() const { return _hasFetch; }

 private:
  std::map<std::string, std::any> _dictDef;
  bool _hasCloudInit = false;
  bool _hasFetch = false;
};

// The statistics SDK's wrapper; its SDK here records what it gets.
class StatsSDK {
 public:
  struct Delivered {
    std::string id;
    TextTable params;
  };
  static StatsSDK& inst();
  void Init();
  bool started() const;
  void SendAnalyticsEvent(const std::string& name, const TextTable& parameters);
  // The ad unit ids that name the ad type of "AD_Show" (the ad SDK's settings).
  void SetAdUnits(std::string interstitialUnit, std::string rewardUnit);
  // Every event is also appended as one JSON line to this file (empty: none).
  void SetEventsFile(std::string path);
  std::string eventsFile() const;
  std::vector<Delivered> DeliveredEvents() const;
  void ClearForTests();
  static constexpr size_t kKeptEvents = 2048;
  static constexpr uintmax_t kMaxEventsFileBytes = 1u << 20;
  // The event id the SDK receives for an event name and its parameters.
  std::string EventId(const std::string& name, const TextTable& parameters) const;

 private:
  mutable std::mutex mutex_;
  bool started_ = false;
  std::string interstitialUnit_, rewardUnit_, eventsFile_;
  std::deque<Delivered> delivered_;
  std::ofstream eventsOut_;
  std::string eventsOutPath_;
  uintmax_t eventsOutBytes_ = 0;
  // Opens eventsFile_ for appending when it is not open (mutex_ held); false when it cannot.
  bool OpenEventsFile();
};

class AttributionSDK {
 public:
  static AttributionSDK& inst();
  void SendAnalyticsEvent(const std::string& name, const TextTable& parameters);
};

class InstallSDK {
 public:
  static InstallSDK& inst();
  void Init();
  void SendAnalyticsEvent(const std::string& name);
  // Accounts registered with the install tracker (name = id = the time in ms).
  std::vector<std::string> Accounts() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> accounts_;
};

class CloudSDK {
 public:
  static CloudSDK& inst();
  void FetchRemoteConfig() { RemoteConfig::inst().FetchRemoteConfig(); }
  bool initComplete() const { return initComplete_; }

 private:
  CloudSDK();
  bool initComplete_ = false;
  std::string databaseUrl_, rootName_;
};

class SocialSDK {
 public:
  static SocialSDK& inst();
};

class Database {
 public:
  static Database& inst();
  void Init(const std::string&, const std::string&) {}
  void SetUserId(const std::string&) {}
  void SaveUserData(const std::map<std::string, std::any>&, bool) {}
  void SaveData(const std::string&, const std::any&) {}
  void GetData(const std::string&, const std::function<void(const std::any&)>&) {}
  bool Available() const { return false; }
};

}  // namespace ThirdInnerSdk

// The advertiser action-report wrapper.
class AdActionSDK {
 public:
  static constexpr const char* START_APP = "START_APP";
  static AdActionSDK& inst();
  void Init();
  void SendAnalyticsEvent(const std::string& name, const ThirdSdk::TextTable& parameters);
  std::atomic<bool> isCn{false};
};
