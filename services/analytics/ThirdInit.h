// ThirdInit: the scene component that starts the analytics SDK wrappers once per run.
//
// Contract: the first instance is kept across scene loads; a later one destroys its own
// object. Before its first frame, unless the start-up already ran: reads the analytics
// settings (section "analytics" of the app's settings file: "statsAppKey" 24 hexadecimal
// digits, "installAppKey" 32 hexadecimal digits, "eventsFile" a plain file name; a value
// of the wrong form is logged by member name and left empty), points the statistics
// recorder at <data dir>/<eventsFile>, initialises TST_STATS, listens for
// TET_CLOUD_INIT_COMPLETE, initialises TST_SOCIAL, TST_ATTRIBUTION, TST_ADACTION,
// TST_INSTALL, subscribes OnLogCallBack to the engine's log (errors and exceptions reach
// ThirdSDK::RecordException), initialises the ad facade and marks the start-up done. Each frame it drains
// the SDK event queue; coming back from the background it tells the dispatcher.
// The engine's own main-thread dispatcher needs no start. Main thread only.
#pragma once

#include <any>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "services/analytics/ThirdSDK.h"

struct AnalyticsSettings {
  std::string statsAppKey;
  std::string installAppKey;
  std::string eventsFile = "analytics_events.jsonl";
  std::string packageId;  // services.packageId: the action-report wrapper's ".cn" test
  static AnalyticsSettings Parse(std::string_view text, std::string* problems = nullptr);
};

class ThirdInit : public engine::Component {
 public:
  static inline bool isThirdSDKInit = false;
  static ThirdInit* inst() { return _inst.get(); }
  void OnCloudInitEvent(const std::any& obj);
  // Log types of the engine's log messages as the SDK numbers them.
  enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
  // An engine log message: errors and exceptions go to ThirdSDK::RecordException.
  static void OnLogCallBack(const std::string& condition, const std::string& stackTrace, LogType type);
  // The events file of this run ("" when none).
  static std::string EventsFilePath();

  static void Describe(engine::TypeBuilder<ThirdInit>&) {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  static inline engine::Ref<ThirdInit> _inst;
  // The engine log subscription (made once, kept for the process: it holds no instance).
  static inline int logListener_ = 0;
};
