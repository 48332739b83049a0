/*
 * Queues downloads by URL and runs a limited number at once, one step per fixed tick. AddDownLoad
 * puts a task in TaskPool, Pump moves it to DownLoadingPool and gives it a request, and a finished
 * task leaves that pool before its outcome is handled. A success ends in its callback, while
 * RecordError uses the per-URL counts in ErrorPool to either send the task back to TaskPool or
 * report the failure.
 */
#include "data/net/DownLoadManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/LogUtil.h"

DownloadRequest::DownloadRequest(const std::string& url) : state_(std::make_shared<State>()) {
  // The response callback holds its own reference to the state, so an answer that arrives after
  // this request object is gone, as after a cancel, still writes to live memory.
  auto state = state_;
  engine::Http::Get(url, {}, 0, [state](const engine::HttpResponse& r) {
    state->response = r;
    state->done = true;
  });
}

std::string DownloadRequest::error() const {
  if (!state_->done) return {};
  const auto& r = state_->response;
  if (!r.error.empty()) return r.error;
  if (r.status < 200 || r.status >= 300) return "HTTP error " + std::to_string(r.status);
  return {};
}

bool DownLoadTask::IsDone() const {
  if (!www) throw std::runtime_error("下载对象为空!!");
  return www->isDone();
}

// A task without a request counts as failed, so Pump has to skip such tasks before asking.
bool DownLoadTask::HasError() const { return !www || !www->error().empty(); }

std::string DownLoadTask::GetError() const { return www ? www->error() : std::string("未知错误"); }

void DownLoadTask::CallSuccess() const {
  if (SuccessCallBack) SuccessCallBack(Url, www);
}

void DownLoadTask::CallError(const DownLoadTask& task) const {
  if (ErrorCallBack) ErrorCallBack(task.Url, task.GetError());
}

void DownLoadManager::Initialize(int maxDownloads, int maxErrors, bool useLog) {
  // With no slot nothing would ever start and no callback would ever come.
  maxNumberOfDownloads = std::max(1, maxDownloads);
  maxNumberOfError = std::max(0, maxErrors);
  UseLog = useLog;
}

bool DownLoadManager::AddDownLoad(const std::string& url, DownLoadTask::SuccessCallback onSuccess,
                                  DownLoadTask::ErrorCallback onError) {
  auto same = [&url](const DownLoadTaskPtr& t) { return t->Url == url; };
  if (std::any_of(TaskPool.begin(), TaskPool.end(), same)) {
    if (UseLog) LogError("已经在任务队列中:" + url);
    return false;
  }
  if (std::any_of(DownLoadingPool.begin(), DownLoadingPool.end(), same)) {
    if (UseLog) LogError("已经在下载队列中:" + url);
    return false;
  }
  TaskPool.push_back(std::make_shared<DownLoadTask>(url, std::move(onSuccess), std::move(onError)));
  return true;
}

// ErrorPool is left alone, so a cancelled URL that is added again goes on from its earlier failure
// count.
void DownLoadManager::CancelDownload(const std::vector<std::string>& urls) {
  for (const auto& url : urls) {
    auto same = [&url](const DownLoadTaskPtr& t) { return t->Url == url; };
    TaskPool.erase(std::remove_if(TaskPool.begin(), TaskPool.end(), same), TaskPool.end());
    DownLoadingPool.erase(std::remove_if(DownLoadingPool.begin(), DownLoadingPool.end(), same), DownLoadingPool.end());
  }
}

void DownLoadManager::CancelAllDownload() {
  TaskPool.clear();
  DownLoadingPool.clear();
  ErrorPool.clear();
}

void DownLoadManager::FixedUpdate() {
  try {
    Pump();
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("DownLoadManager: a download callback failed: ") + e.what());
  } catch (...) {
    engine::Log::Exception("DownLoadManager: a download callback failed");
  }
}

void DownLoadManager::Pump() {
  if (static_cast<int>(DownLoadingPool.size()) < maxNumberOfDownloads && !TaskPool.empty()) {
    DownLoadTaskPtr task = TaskPool.front();
    TaskPool.erase(TaskPool.begin());
    if (UseLog) OrvoLog::Log(task->ToString() + "开始下载:");
    const bool running = std::any_of(DownLoadingPool.begin(), DownLoadingPool.end(),
                                     [&task](const DownLoadTaskPtr& t) { return *t == *task; });
    if (running) {
      if (UseLog) LogError(task->ToString() + "已经在下载列表中：");
    } else {
      DownLoadingPool.push_back(task);
      if (UseLog) OrvoLog::Log(task->ToString() + "__getWww:");
      task->SetWWW(std::make_shared<DownloadRequest>(task->Url));
    }
  }
  for (size_t i = 0; i < DownLoadingPool.size(); ++i) {
    DownLoadTaskPtr task = DownLoadingPool[i];
    if (!task->www) continue;
    if (!task->IsDone() && !task->HasError()) continue;
    // Removed before the callback runs, so a callback may queue the same URL again, and one that
    // throws is not called a second time for this attempt. The local pointer keeps the task alive
    // meanwhile.
    DownLoadingPool.erase(DownLoadingPool.begin() + static_cast<std::ptrdiff_t>(i));
    // The walk goes on at the next index: the task that moved into this place waits a tick.
    if (task->HasError()) RecordError(task);
    else task->CallSuccess();
  }
}

void DownLoadManager::RecordError(const DownLoadTaskPtr& task) {
  if (!task->HasError()) return;
  auto [it, inserted] = ErrorPool.try_emplace(task->Url, 0);
  int c = it->second;
  if (c < maxNumberOfError) {
    LogUtil::Log("尝试重新下载：" + task->Url);
    c = c + 1;
    // Adds the raised c to the stored count instead of replacing it. With a limit of 3, the first
    // failure stores 1, the second stores 1 + 2 = 3, and the third finds 3 and goes to the error
    // callback, so the URL gets three attempts.
    it->second += c;
    TaskPool.push_back(task);
  } else {
    task->CallError(*task);
  }
}
