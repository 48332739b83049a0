#include "data/prefs/JsonHelper.h"

#include <fmt/format.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"

namespace json_io {

void ReportPostReadFailure(const char* typeName, const char* what) {
  engine::Log::Error(fmt::format("OnDeserialized of {} failed: {}", typeName, what));
}

double ShortFloat(float f) {
  const std::string text = fmt::format("{}", f);
  return std::strtod(text.c_str(), nullptr);
}

void Fail(const std::string& what) { throw std::runtime_error("JSON: " + what); }

}  // namespace json_io

std::string JsonHelper::Dump(const OJson& j) { return j.dump(-1, ' ', false, OJson::error_handler_t::replace); }

std::unordered_map<JsonHelper::CacheKey, std::shared_ptr<void>, JsonHelper::CacheKeyHash>& JsonHelper::Cache() {
  static std::unordered_map<CacheKey, std::shared_ptr<void>, CacheKeyHash> cache;
  return cache;
}

void JsonHelper::ClearCacheForTests() { Cache().clear(); }

size_t JsonHelper::CacheSize() { return Cache().size(); }

// With fixed delivery the caller waits for the job, so its result is there at the same point
// of the run however busy the machine is; otherwise the job runs on its own.
void JsonHelper::RunDetached(std::function<void()> work) {
  std::thread job(std::move(work));
  if (engine::MainThread::FixedDelivery())
    job.join();
  else
    job.detach();
}

void JsonHelper::LogAsyncFailure(const char* what) {
  engine::Log::Error(fmt::format("JsonHelper.DeserializeObjectAsync: {}", what));
}
