// DownLoadManager: the download queue (a scene component singleton pumped by the engine's
// fixed tick, FixedUpdate).
//
// Contract:
// - Initialize(maxDownloads, maxErrors, useLog): at least one download runs at a time (a
//   limit below 1 counts as 1, so a queued URL always gets an answer) and a failure limit
//   below 0 counts as 0.
// - AddDownLoad(url, ...) queues a URL unless a task for it is waiting or running (false).
// - Each tick: when fewer than maxNumberOfDownloads tasks run, the first waiting task starts
//   (a plain GET of its URL: no headers, no time-out of its own), so at most one attempt
//   starts per tick; then the running list is walked once: a finished task is removed at
//   once and either succeeds (its success callback gets the finished request) or records
//   a failure. The entry that moves into a removed one's place is examined next tick.
// - Failures count per URL for the run (until CancelAllDownload): with the stored count c
//   below maxNumberOfError the task is queued again and the count becomes count + c + 1
//   (0, 1, 3, 7, ...); otherwise its error callback gets (url, the request's error text).
//   A success does not reset the count.
// - A request's error: the client's transport error text, or "HTTP error " + status for a
//   status outside 200-299.
// - CancelDownload(urls) removes the URLs' waiting and running tasks: a running attempt
//   goes on but no callback of it ever runs.
// - A callback's failure propagates out of Pump(); the fixed tick logs it and goes on.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Http.h"
#include "framework/Singleton.h"

// One attempt's request: a plain GET whose answer arrives on the main thread.
class DownloadRequest {
 public:
  explicit DownloadRequest(const std::string& url);
  bool isDone() const { return state_->done; }
  // Empty while running and after a success.
  std::string error() const;
  long status() const { return state_->response.status; }
  const std::vector<uint8_t>& bytes() const { return state_->response.body; }
  std::string text() const { return state_->response.text(); }

 private:
  struct State {
    bool done = false;
    engine::HttpResponse response;
  };
  std::shared_ptr<State> state_;
};

class DownLoadTask {
 public:
  using SuccessCallback = std::function<void(const std::string& url, const std::shared_ptr<DownloadRequest>& www)>;
  using ErrorCallback = std::function<void(const std::string& url, const std::string& error)>;

  DownLoadTask(std::string url, SuccessCallback onSuccess, ErrorCallback onError)
      : Url(std::move(url)), SuccessCallBack(std::move(onSuccess)), ErrorCallBack(std::move(onError)) {}

  std::string Url;
  SuccessCallback SuccessCallBack;
  ErrorCallback ErrorCallBack;
  std::shared_ptr<DownloadRequest> www;

  void SetWWW(std::shared_ptr<DownloadRequest> request) { www = std::move(request); }
  // Throws std::runtime_error "下载对象为空!!" without a request.
  bool IsDone() const;
  bool HasError() const;
  // The request's error text, "未知错误" without a request.
  std::string GetError() const;
  void CallSuccess() const;
  void CallError(const DownLoadTask& task) const;
  std::string ToString() const { return "[TaskDownlow]url:" + Url; }
  bool operator==(const DownLoadTask& o) const { return Url == o.Url; }
};

// Tasks hash by their URL alone, as they compare.
template <>
struct std::hash<DownLoadTask> {
  size_t operator()(const DownLoadTask& t) const noexcept { return std::hash<std::string>()(t.Url); }
};

using DownLoadTaskPtr = std::shared_ptr<DownLoadTask>;

class DownLoadManager : public BaseMonoSingleton<DownLoadManager> {
 public:
  std::vector<DownLoadTaskPtr> TaskPool;
  std::vector<DownLoadTaskPtr> DownLoadingPool;
  std::map<std::string, int> ErrorPool;  // failure count per URL
  bool UseLog = false;
  int maxNumberOfDownloads = 3;
  int maxNumberOfError = 3;

  void Initialize(int maxDownloads, int maxErrors, bool useLog);
  using BaseMonoSingleton<DownLoadManager>::Initialize;
  bool AddDownLoad(const std::string& url, DownLoadTask::SuccessCallback onSuccess, DownLoadTask::ErrorCallback onError);
  void CancelDownload(const std::vector<std::string>& urls);
  void CancelAllDownload();
  // One pump step (what each fixed tick does); a callback's failure is passed on.
  void Pump();

 protected:
  // The tick is the engine's callback boundary: a callback's failure is logged there
  // (Log::Exception) instead of escaping into the engine's loop; the tasks not yet
  // examined in that tick are examined on the next one.
  void FixedUpdate() override;

 private:
  void RecordError(const DownLoadTaskPtr& task);
};
