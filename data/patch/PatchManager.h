// Orvo::PatchManager: the start-up update (a scene component singleton).
//
// Initialize(onFinished, isTest, useLog, devMode) runs the whole update and calls onFinished
// at most once, possibly inside Initialize, always with the built-in catalogue "json_game"
// as both arguments (null when that resource is missing or does not parse, logged); what
// the update fetches is used only through the cache files it writes.
//
// Steps: without network (NetManager::netWorkReachable(), false in this configuration) it
// finishes at once with Failed and "NoInternet ". Otherwise it sends the catalogue and the
// settings queries together under a 4 s real-time time-out ("Timeout1"); once both answers
// were handled (counted through the main-thread dispatcher) without a failure it lists the
// section files of a newer catalogue that are neither built in nor cached, downloads them
// through DownLoadManager under a new 4 s time-out ("Timeout2"), writes them unchanged, and
// saves the newer catalogue and settings (protocol buffers) and the configuration version.
// Failures: "Server Error" (query or download failure), "Server Error 1" / "Server Error 2"
// (unreadable catalogue / settings answer), the two time-outs. Work already started goes on
// after an early finish but never reaches the callback again.
// Section file names from the catalogue are checked (engine::Files::IsSafeFileName): a
// section with an unsafe name is skipped with an error log and never reaches a path.
// Query addresses: the test or production base address of the launcher settings
// ("service" in Config/launcher, or SetServiceAddresses) + the query path + "time=" and
// the Unix seconds taken once, at the first use of the addresses.
// The launcher's progress bar is moved through SetProgressHandler (percent, seconds).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/config/ConfigVersion.h"
#include "data/config/PathHelper.h"
#include "data/config/ResponseGames.h"
#include "data/config/ServerData.h"
#include "data/net/DownLoadManager.h"
#include "engine/time/Routine.h"
#include "framework/Singleton.h"

namespace Orvo {

enum class enPatchState : int { Success = 0, Failed = 1 };

struct TaskSection {
  ResponseSectionPtr ResponseSection;
  ResponseGameInfoPtr ResponseGameInfo;
  TaskSection(ResponseSectionPtr section, ResponseGameInfoPtr game)
      : ResponseSection(std::move(section)), ResponseGameInfo(std::move(game)) {}
};

class PatchManager : public BaseMonoSingleton<PatchManager> {
 public:
  using FinishCallback = std::function<void(ResponseGamesPtr resGames, ResponseGamesPtr cacheGames)>;
  using ProgressHandler = std::function<void(int percent, float seconds)>;

  static constexpr const char* ErrorTimeout1 = "Timeout1";
  static constexpr const char* ErrorTimeout2 = "Timeout2";
  static constexpr const char* ErrorNoInternet = "NoInternet ";
  static constexpr const char* ErrorServerError = "Server Error";
  static constexpr float kTimeOutSeconds = 4.0f;

  static inline std::string Version = "0";

  // Query templates ({0}, {1}, {2}) with the base address and the run's time stamp.
  static std::string TestLevelDataUrl();
  static std::string OnlineLevelDataUrl();
  static std::string TestServerconfigUrl();
  static std::string OnlineServerconfigUrl();
  // The base addresses (http or https); without a call they come from the launcher settings.
  static void SetServiceAddresses(std::string testBaseUrl, std::string onlineBaseUrl);
  static void SetProgressHandler(ProgressHandler handler) { progressHandler_ = std::move(handler); }

  static enPatchState EnPatchState() { return enPatchState_; }
  // Empty after a success.
  static const std::optional<std::string>& PatchReason() { return patchReason_; }
  static int Platform() { return 1; }

  int fixedHttpCount = 2;
  int mHttpErrorCount = 0;
  std::string errorMsg;
  std::function<void(int)> onContextHttpCountChanged;
  int downLoadCount = 0;
  std::vector<TaskSection> downLoadList;
  bool UseLog = false;
  bool DevMode = false;
  bool IsTest = false;
  ResponseGamesPtr games;
  ResponseGamesPtr mTempGameConfig;
  std::shared_ptr<ServerData> mTempServerConfig;
  std::shared_ptr<ConfigVersion> mConfigVersion;
  std::shared_ptr<InnerSectionFileList> mInnerSectionFileList;

  void Initialize(FinishCallback onFinished, bool isTest, bool useLog, bool devMode);
  using BaseMonoSingleton<PatchManager>::Initialize;

  int GetGameConfigVersion() const { return mConfigVersion ? mConfigVersion->GameConfigVersion : 0; }
  int GetServerConfigVersion() const { return mConfigVersion ? mConfigVersion->ServerConfigVersion : 0; }
  std::string GetGameConfigUrl(int version) const;
  std::string GetServerConfigUrl(int version) const;

  int ContextHttpCount() const { return mHttpCount; }
  void ContextHttpCount(int value);

  // The steps, in the order they run (public so a test can drive one step).
  void BeginUpdate();
  void onGameConfigResponseSuccess(const std::string& url, const std::vector<uint8_t>& bytes);
  void onGameConfigResponseError(const std::string& url, const std::string& error);
  void onServerConfigResponseSuccess(const std::string& url, const std::vector<uint8_t>& bytes);
  void onServerConfigResponseError(const std::string& url, const std::string& error);
  void OnContextHttpCountChanged(int count);
  void tryUpdateLevelConfig();
  void OnDownLoadSectionFileSuccess(const std::string& url, const std::shared_ptr<DownloadRequest>& download);
  void OnDownLoadSectionFileFailured(const std::string& url, const std::string& error);
  void saveToFile();
  void CallPatchFinished(enPatchState state, std::optional<std::string> reason);

  // Forgets the result and the run's addresses (a fresh run in tests).
  static void ResetForTests();

 private:
  void BeginTimeOut(float seconds, std::string reason);
  void StopTimeOut();
  engine::Routine TimeOutRoutine(float seconds, std::string reason);
  static void EnsureAddresses();
  static std::string UrlTime();

  int mHttpCount = 0;
  engine::RoutineHandle timeOutRoutine;
  FinishCallback onPatchFinished;

  static inline enPatchState enPatchState_ = enPatchState::Failed;
  static inline std::optional<std::string> patchReason_;
  static inline ProgressHandler progressHandler_;
  static inline std::optional<std::string> testBaseUrl_;
  static inline std::optional<std::string> onlineBaseUrl_;
  static inline std::optional<int64_t> urlTime_;
};

}  // namespace Orvo
