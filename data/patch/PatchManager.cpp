/*
 * Brings the game's catalogue, settings and section files up to date at start-up. Initialize
 * resets the run and calls BeginUpdate, which sends both queries at once. Their handlers store
 * what arrived in mTempGameConfig and mTempServerConfig, or raise mHttpErrorCount, and then
 * advance a shared counter whose change is posted to the main thread. When that counter reaches
 * fixedHttpCount, tryUpdateLevelConfig fills downLoadList, and the download callbacks drain it. A
 * successful run calls saveToFile before CallPatchFinished, which is the common end of success,
 * failure and time-out and hands out the callback once.
 */
#include "data/patch/PatchManager.h"

#include <algorithm>
#include <cmath>

#include "data/config/LauncherSettings.h"
#include "data/net/NetManager.h"
#include "data/prefs/JsonHelper.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtil.h"

namespace Orvo {

namespace {

std::string Utf8(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Before the platform is initialized the id is empty, and the queries then carry an empty "did".
std::string DeviceId() { return engine::Platform::initialized() ? engine::Platform::deviceId() : std::string(); }

}  // namespace

// ---- addresses ----

void PatchManager::SetServiceAddresses(std::string testBaseUrl, std::string onlineBaseUrl) {
  // Both optionals hold a value from here on, even when a given text is empty, so EnsureAddresses
  // no longer consults the launcher settings.
  testBaseUrl_ = std::move(testBaseUrl);
  onlineBaseUrl_ = std::move(onlineBaseUrl);
}

// Fills only the addresses that are still unset. After the first call both hold a value, possibly
// an empty one, so the launcher settings are read at most once until ResetForTests.
void PatchManager::EnsureAddresses() {
  if (testBaseUrl_ && onlineBaseUrl_) return;
  std::string test, online;
  if (engine::Engine::Current()) {
    if (auto settings = LauncherSettings::Load()) {
      test = settings->testBaseUrl;
      online = settings->onlineBaseUrl;
    }
  }
  if (!testBaseUrl_) testBaseUrl_ = test;
  if (!onlineBaseUrl_) onlineBaseUrl_ = online;
}

std::string PatchManager::UrlTime() {
  // The stamp is static and taken once, so every template built afterwards carries the same time,
  // also in a second Initialize. Only ResetForTests clears it.
  if (!urlTime_) urlTime_ = engine::Clock::NowUnixSeconds();
  return std::to_string(*urlTime_);
}

std::string PatchManager::TestLevelDataUrl() {
  EnsureAddresses();
  // The placeholders stay in the text here; GetGameConfigUrl fills them in.
  return *testBaseUrl_ + "/api/kivora/gameconfig?pv={0}&dv={1}&did={2}&time=" + UrlTime();
}

std::string PatchManager::OnlineLevelDataUrl() {
  EnsureAddresses();
  return *onlineBaseUrl_ + "/api/kivora/gameconfig?pv={0}&dv={1}&did={2}&time=" + UrlTime();
}

std::string PatchManager::TestServerconfigUrl() {
  EnsureAddresses();
  return *testBaseUrl_ + "/api/kivora/settings_v3?platform={0}&did={1}&version={2}&time=" + UrlTime();
}

std::string PatchManager::OnlineServerconfigUrl() {
  EnsureAddresses();
  return *onlineBaseUrl_ + "/api/kivora/settings_v3?platform={0}&did={1}&version=2&time=" + UrlTime();
}

std::string PatchManager::GetGameConfigUrl(int version) const {
  // The arguments follow the placeholder order pv, dv, did. With Version "0", version 12 and
  // device id "AB1", the query reads pv=0&dv=12&did=ab1.
  return GameUtil::Format(IsTest ? TestLevelDataUrl() : OnlineLevelDataUrl(), Version, version, Lower(DeviceId()));
}

std::string PatchManager::GetServerConfigUrl(int version) const {
  return GameUtil::Format(IsTest ? TestServerconfigUrl() : OnlineServerconfigUrl(), Platform(), DeviceId(), version);
}

// ---- start ----

void PatchManager::Initialize(FinishCallback onFinished, bool isTest, bool useLog, bool devMode) {
  UseLog = useLog;
  DevMode = devMode;
  IsTest = isTest;
  // A new update starts from nothing (the launcher runs one per start).
  StopTimeOut();
  // Written directly and not through ContextHttpCount(0), which would post a change to whatever
  // handler is still set from an earlier run.
  mHttpCount = 0;
  mHttpErrorCount = 0;
  errorMsg.clear();
  downLoadCount = 0;
  downLoadList.clear();
  mTempGameConfig = nullptr;
  mTempServerConfig = nullptr;
  // Must be loaded before BeginUpdate, because both query addresses carry the versions stored
  // here.
  mConfigVersion = ConfigVersion::GetConfigVersion();
  mInnerSectionFileList = std::make_shared<InnerSectionFileList>();
  mInnerSectionFileList->Initialize();
  if (!onFinished) LogUtil::LogError("未设置完成的回调！！！");
  onPatchFinished = std::move(onFinished);
  engine::Ref<PatchManager> self(this);
  onContextHttpCountChanged = [self](int count) {
    if (self) self->OnContextHttpCountChanged(count);
  };
  // Has to come last: without network BeginUpdate finishes inside this call, so the callback and
  // all run state must already be in place.
  BeginUpdate();
}

// Stores the count at once but reports it later through the main-thread dispatcher. The value is
// captured per call, so two answers handled before the dispatcher runs are still reported as 1 and
// 2, and only the second one starts the next step.
void PatchManager::ContextHttpCount(int value) {
  mHttpCount = value;
  if (onContextHttpCountChanged) {
    auto handler = onContextHttpCountChanged;
    engine::MainThread::Post([handler, value] { handler(value); });
  }
}

void PatchManager::BeginUpdate() {
  if (!NetManager::netWorkReachable()) {
    CallPatchFinished(enPatchState::Failed, std::string(ErrorNoInternet));
    return;
  }
  // One limit covers the wait for both answers; it runs until tryUpdateLevelConfig replaces it or
  // the run finishes.
  BeginTimeOut(kTimeOutSeconds, ErrorTimeout1);
  engine::Ref<PatchManager> self(this);
  NetManager::Get(
      GetGameConfigUrl(GetGameConfigVersion()),
      [self](const std::string& url, const std::vector<uint8_t>& body) {
        if (self) self->onGameConfigResponseSuccess(url, body);
      },
      [self](const std::string& url, const std::string& error) {
        if (self) self->onGameConfigResponseError(url, error);
      });
  NetManager::Get(
      GetServerConfigUrl(GetServerConfigVersion()),
      [self](const std::string& url, const std::vector<uint8_t>& body) {
        if (self) self->onServerConfigResponseSuccess(url, body);
      },
      [self](const std::string& url, const std::string& error) {
        if (self) self->onServerConfigResponseError(url, error);
      });
}

// ---- time-out ----

void PatchManager::BeginTimeOut(float seconds, std::string reason) {
  // Only one time-out may be pending. Without this stop, the limit for the queries could still
  // fire during the downloads. Each new limit counts in full: with answers after 3 s, the
  // downloads have until second 7.
  StopTimeOut();
  timeOutRoutine = engine::StartRoutine(this, TimeOutRoutine(seconds, std::move(reason)));
}

void PatchManager::StopTimeOut() {
  engine::StopRoutine(timeOutRoutine);
  timeOutRoutine = {};
}

engine::Routine PatchManager::TimeOutRoutine(float seconds, std::string reason) {
  co_await engine::WaitRealSeconds(seconds);
  if (UseLog) LogUtil::LogError("web rquest timeout!!!" + reason);
  // The handle is dropped first because CallPatchFinished calls StopTimeOut, which would otherwise
  // stop the very routine that is running here.
  timeOutRoutine = {};
  CallPatchFinished(enPatchState::Failed, reason);
}

// ---- answers ----

void PatchManager::onGameConfigResponseSuccess(const std::string& url, const std::vector<uint8_t>& bytes) {
  const std::string text = Utf8(bytes);
  if (UseLog) LogUtil::Log("<color=green>[TestInfo]response levelConfig:" + url + "\n" + text + "</color>");
  try {
    auto data = JsonHelper::DeserializeObject<ResponseData>(text);
    // The text "null" parses to a null record without throwing, so it is turned into an exception
    // here to share the path of unreadable answers.
    if (!data) throw std::runtime_error("the catalogue answer holds no record");
    if (data->Code == 200) {
      // An answer with code 200 but no games means there is nothing newer. mTempGameConfig stays
      // null, and the later steps take that as "no catalogue to save".
      if (data->Games && !data->Games->games.empty()) {
        mTempGameConfig = data->Games;
        if (UseLog) LogUtil::LogError(std::string("[TestInfo]need upgrade level config!!") + "True");
      }
    } else {
      LogUtil::LogError(GameUtil::Format("[TestInfo]server error:onGameConfigResponseSuccess:{0}-{1}", "False", data->Code));
    }
  } catch (const std::exception& e) {
    ++mHttpErrorCount;
    errorMsg = "Server Error 1";
    LogUtil::LogError(e.what());
  }
  // Success and failure both count as one handled answer. This comes after the error fields are
  // set, because the posted handler reads them.
  ContextHttpCount(mHttpCount + 1);
}

void PatchManager::onGameConfigResponseError(const std::string& url, const std::string& error) {
  ++mHttpErrorCount;
  errorMsg = ErrorServerError;
  ContextHttpCount(mHttpCount + 1);
  if (UseLog) LogUtil::LogError("[TestInfo]response levelConfig:" + url + "\n" + error);
}

void PatchManager::onServerConfigResponseSuccess(const std::string& url, const std::vector<uint8_t>& bytes) {
  const std::string text = Utf8(bytes);
  if (UseLog) LogUtil::Log("<color=red>[TestInfo]response serverConfig:" + url + "\n" + text + "</color>");
  try {
    auto response = JsonHelper::DeserializeObject<ServerConfigResponse>(text);
    // A missing record or missing data is not an error: mTempServerConfig stays null and
    // saveToFile leaves the stored settings alone.
    if (response && response->data) {
      LogUtil::Log("[TestInfo]收到云端配置数据:" + url + "\n" + text);
      mTempServerConfig = response->data;
    } else {
      LogUtil::Log("[TestInfo]" + text);
      LogUtil::Log("[TestInfo]不需要更新云端配置:" + std::to_string(GetServerConfigVersion()));
    }
  } catch (const std::exception& e) {
    ++mHttpErrorCount;
    errorMsg = "Server Error 2";
    LogUtil::LogError(e.what());
  }
  ContextHttpCount(mHttpCount + 1);
}

void PatchManager::onServerConfigResponseError(const std::string& url, const std::string& error) {
  ++mHttpErrorCount;
  errorMsg = ErrorServerError;
  ContextHttpCount(mHttpCount + 1);
  LogUtil::LogError("response serverConfig:" + url + "\n" + error);
}

void PatchManager::OnContextHttpCountChanged(int count) {
  // Errors are checked before the count, so one failed answer ends the run without waiting for the
  // other. When the second answer arrives, CallPatchFinished finds no callback and returns.
  if (mHttpErrorCount > 0) {
    LogUtil::LogError("[TestInfo]更新失败!!" + errorMsg);
    CallPatchFinished(enPatchState::Failed, errorMsg);
    return;
  }
  if (count == fixedHttpCount) tryUpdateLevelConfig();
}

// ---- section files ----

void PatchManager::tryUpdateLevelConfig() {
  BeginTimeOut(kTimeOutSeconds, ErrorTimeout2);
  if (!mTempGameConfig) {
    LogUtil::LogError("[TestInfo]没有需要下载的关卡数据");
    // Settings may have arrived even though there is no catalogue, so saving is still needed here.
    saveToFile();
    CallPatchFinished(enPatchState::Success, std::nullopt);
    return;
  }
  const bool editor = PathHelper::IsEditor();
  for (const auto& game : mTempGameConfig->games) {
    if (!game) continue;
    for (const auto& section : game->Sections) {
      if (!section) continue;
      // The name comes from the server and becomes part of a file path, so this check must stay
      // ahead of every call that builds a path from it.
      if (!PathHelper::IsSafeUrlFileName(section->Url)) {
        LogUtil::LogError("[TestInfo]unsafe section file name, skipped:" + section->Url);
        continue;
      }
      if (mInnerSectionFileList->ExitsFile(section->Url)) continue;
      if (editor) {
        if (engine::Files::Exists(PathHelper::GetResFullNameFromUrl(section->Url))) continue;
      } else {
        if (engine::Files::Exists(PathHelper::GetCacheFullNameFromUrl(section->Url))) continue;
        // Two games can name the same section. Here the second mention is skipped, so the file is
        // queued once and counted once in the progress.
        const bool listed = std::any_of(downLoadList.begin(), downLoadList.end(), [&section](const TaskSection& t) {
          return t.ResponseSection->Url == section->Url;
        });
        if (listed) continue;
      }
      downLoadList.emplace_back(section, game);
    }
  }
  // With nothing queued no download callback would ever come, so the run has to be finished here.
  if (downLoadList.empty()) {
    LogUtil::LogError("[TestInfo]没有需要下载的Section文件！");
    saveToFile();
    CallPatchFinished(enPatchState::Success, std::nullopt);
    return;
  }
  // Fixed before the downloads start, as the total for the progress; downLoadList itself shrinks
  // with each finished file.
  downLoadCount = static_cast<int>(downLoadList.size());
  engine::Ref<PatchManager> self(this);
  auto* queue = DownLoadManager::Instance();
  // The loop walks a copy because the download callbacks erase from downLoadList, which would
  // invalidate the iterators if one ran during AddDownLoad.
  const std::vector<TaskSection> listed = downLoadList;
  for (const auto& task : listed) {
    queue->AddDownLoad(
        task.ResponseSection->Url,
        [self](const std::string& url, const std::shared_ptr<DownloadRequest>& www) {
          if (self) self->OnDownLoadSectionFileSuccess(url, www);
        },
        [self](const std::string& url, const std::string& error) {
          if (self) self->OnDownLoadSectionFileFailured(url, error);
        });
  }
}

void PatchManager::OnDownLoadSectionFileSuccess(const std::string& url, const std::shared_ptr<DownloadRequest>& download) {
  try {
    if (UseLog) LogUtil::Log("OnDownLoadSectionFileSuccess:" + url);
    auto found = std::find_if(downLoadList.begin(), downLoadList.end(),
                              [&url](const TaskSection& t) { return t.ResponseSection->Url == url; });
    // Only a URL that is still listed is written, so a repeated report for the same file writes
    // nothing.
    if (found != downLoadList.end()) {
      const std::string path = PathHelper::IsEditor() ? PathHelper::GetResFullNameFromUrl(url)
                                                      : PathHelper::GetCacheFullNameFromUrl(url);
      if (!engine::Files::Exists(path)) {
        FileHelper::WriteAllText(path, download ? download->text() : std::string());
        if (UseLog) LogUtil::Log("OnDownLoadSectionFileSuccess 写入文件:" + path);
      }
    }
    const size_t before = downLoadList.size();
    downLoadList.erase(std::remove_if(downLoadList.begin(), downLoadList.end(),
                                      [&url](const TaskSection& t) { return t.ResponseSection->Url == url; }),
                       downLoadList.end());
    const size_t removed = before - downLoadList.size();
    if (removed > 0) {
      if (downLoadCount > 0 && progressHandler_) {
        // Maps the finished share onto 30 to 50 percent. With 4 files and 1 left it is 30 + 20 * 3
        // / 4 = 45. Halves round to even in the default rounding mode: 1 of 8 done gives 32.5 and
        // is shown as 32.
        const double percent =
            30.0 + 20.0 * static_cast<double>(downLoadCount - static_cast<int>(downLoadList.size())) / downLoadCount;
        progressHandler_(static_cast<int>(std::nearbyint(percent)), 0.2f);
      }
      if (UseLog) LogUtil::Log("OnDownLoadSectionFileSuccess: remove " + std::to_string(removed));
    }
    if (!downLoadList.empty()) return;
    if (UseLog) LogUtil::Log("[TestInfo]关卡数据下载完成！");
    // The files must be on disk before the callback runs, since the callback itself receives only
    // the built-in catalogue.
    saveToFile();
    CallPatchFinished(enPatchState::Success, std::nullopt);
  } catch (const std::exception& e) {
    LogUtil::LogError(e.what());
    CallPatchFinished(enPatchState::Failed, std::string(ErrorServerError));
  }
}

// One failed file ends the whole update, and the files still listed are cancelled. Nothing is
// saved, so the stored catalogue version stays as it was and a later run asks with it again;
// section files already written are then found on disk and skipped.
void PatchManager::OnDownLoadSectionFileFailured(const std::string& url, const std::string& error) {
  LogError("OnDownLoadSectionFileFailure:" + url + "  " + error);
  std::vector<std::string> urls;
  for (const auto& t : downLoadList) urls.push_back(t.ResponseSection->Url);
  if (auto* queue = DownLoadManager::Instance()) queue->CancelDownload(urls);
  CallPatchFinished(enPatchState::Failed, std::string(ErrorServerError));
}

// ---- save and finish ----

void PatchManager::saveToFile() {
  try {
    if (!mConfigVersion) mConfigVersion = std::make_shared<ConfigVersion>();
    const bool editor = PathHelper::IsEditor();
    if (mTempServerConfig) {
      FileHelper::WriteAllBytes(editor ? PathHelper::PB_RES_DATA_FILEPATH_WITHEXTENSION() : PathHelper::PB_CACHE_DATA_FILEPATH(),
                                SerializeServerData(*mTempServerConfig));
      // Set only after the write returned, so an exception while writing leaves the old version
      // number in place.
      mConfigVersion->ServerConfigVersion = mTempServerConfig->version;
    }
    if (mTempGameConfig) {
      FileHelper::WriteAllBytes(
          editor ? PathHelper::PB_RES_GAME_FILENAME_WITHEXTENSION() : PathHelper::PB_CACHE_GAME_DATA_FILEPATH(),
          SerializeGames(*mTempGameConfig));
      // In the editor, sections are downloaded into the resource folder, so the list of built-in
      // sections is renewed along with them.
      if (editor) mInnerSectionFileList->Save(*mTempGameConfig);
      mConfigVersion->GameConfigVersion = mTempGameConfig->Version;
    }
    if (!mTempServerConfig && !mTempGameConfig) {
      LogUtil::Log("[TestInfo]不需要重新写入配置文件" + mConfigVersion->ToString());
      return;
    }
    // Saved last: a failed write above jumps to the catch block, and the stored version never runs
    // ahead of the files.
    mConfigVersion->Save();
    LogUtil::Log("[TestInfo]数据更新完成" + mConfigVersion->ToString());
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("[TestInfo]") + e.what());
  }
}

void PatchManager::CallPatchFinished(enPatchState state, std::optional<std::string> reason) {
  StopTimeOut();
  LogUtil::Log("CallPatchFinished 1");
  // A cleared callback marks a finished run. Late answers, downloads and time-outs stop here and
  // cannot change the recorded state or reason.
  if (!onPatchFinished) return;
  LogUtil::Log("CallPatchFinished 2");
  games = nullptr;
  if (auto text = engine::Resources::LoadText("json_game")) {
    try {
      // This goes through the parse cache, so a later run with the same text gets the same shared
      // object, including changes made to it since.
      games = JsonHelper::DeserializeObject<ResponseGames>(*text);
    } catch (const std::exception& e) {
      LogUtil::LogError(std::string("json_game:") + e.what());
    }
  } else {
    OrvoLog::LogError("json_game: the built-in catalogue is missing");
  }
  // State and reason are set before the callback so that it can already read them through
  // EnPatchState and PatchReason.
  enPatchState_ = state;
  patchReason_ = std::move(reason);
  // The callback is moved out and the member cleared before the call. A finish triggered from
  // inside it then returns early, and an Initialize called from it can set a new callback that is
  // not wiped afterwards.
  auto callback = std::move(onPatchFinished);
  onPatchFinished = nullptr;
  callback(games, games);
}

// Clears only the static members, which outlive an instance; Initialize resets the counters, lists
// and fetched records of a run.
void PatchManager::ResetForTests() {
  enPatchState_ = enPatchState::Failed;
  patchReason_.reset();
  progressHandler_ = nullptr;
  testBaseUrl_.reset();
  onlineBaseUrl_.reset();
  urlTime_.reset();
}

}  // namespace Orvo
