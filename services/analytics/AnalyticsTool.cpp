/*
 * Turns typed event parameters into text, keeps a bounded list of recent events and passes each
 * new one to ThirdSDK. GetTempDic and GetDeviceInfo share one scratch dictionary, emptied at each
 * call, so its content must be used before the next call. The mutex guards the kept events, not
 * that dictionary.
 */
#include "services/analytics/AnalyticsTool.h"

#include <fmt/format.h>

#include <cmath>
#include <thread>

#include "framework/util/KeepLast.h"
#include "services/analytics/ThirdSDK.h"

void AnalyticsTool::Dictionary::Set(const std::string& key, Value value) {
  for (auto& [k, v] : items_)
    if (k == key) {
      // Replaced in place, so a key set twice keeps its first position and its last value.
      v = std::move(value);
      return;
    }
  items_.emplace_back(key, std::move(value));
}

std::string AnalyticsTool::Event::Get(const std::string& key) const {
  for (const auto& [k, v] : parameters)
    if (k == key) return v;
  // An absent key and a key stored with empty text look alike here; Has tells them apart.
  return "";
}

bool AnalyticsTool::Event::Has(const std::string& key) const {
  for (const auto& p : parameters)
    if (p.first == key) return true;
  return false;
}

AnalyticsTool& AnalyticsTool::inst() {
  static AnalyticsTool tool;
  return tool;
}

AnalyticsTool::Dictionary& AnalyticsTool::GetTempDic() {
  temp_.Clear();
  return temp_;
}

AnalyticsTool::Dictionary& AnalyticsTool::GetDeviceInfo() {
  Dictionary& d = GetTempDic();
  d.Set("DeviceId", ThirdSdk::ThirdSDK::DeviceId ? ThirdSdk::ThirdSDK::DeviceId() : std::string());
  d.Set("DeviceName", std::string("desktop"));
  d.Set("DeviceModel", std::string("desktop"));
  d.Set("ProcessorType", std::string(""));
  // The standard library may answer 0 when the count cannot be determined.
  d.Set("ProcessorCount", static_cast<int64_t>(std::thread::hardware_concurrency()));
  d.Set("MemorySize", static_cast<int64_t>(0));
  d.Set("OperatingSystem", std::string("Linux"));
  d.Set("IOSGeneration", std::string(""));
  d.Set("IOSSystemVersion", std::string(""));
  d.Set("IOSVendorIdentifier", std::string(""));
  d.Set("version", std::string(""));
  d.Set("Platform", std::string("LinuxPlayer"));
  d.Set("systemLanguage", std::string(""));
  d.Set("engineVersion", std::string("kivora-engine"));
  d.Set("InstallMode", std::string("Unknown"));
  d.Set("SandboxType", std::string("Unknown"));
  return d;
}

std::string AnalyticsTool::ToText(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
  const double d = std::get<double>(v);
  // Whole doubles below 1e15 in size are written as integers, so 3.0 becomes 3 while 2.5 stays
  // 2.5; the limit keeps the cast within int64_t.
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
    return fmt::format("{}", static_cast<int64_t>(d));
  return fmt::format("{}", d);
}

void AnalyticsTool::EventBuild(const std::string& eventType, const Dictionary* eventParameter) {
  Event e;
  e.name = eventType;
  if (eventParameter)
    for (const auto& [k, v] : eventParameter->items()) e.parameters.emplace_back(k, ToText(v));
  {
    // The lock covers the list alone and is released before the SDK call, so a slow send does not
    // hold up Snapshot.
    std::lock_guard lock(mutex_);
    KeepLast(events_, e, kKeptEvents);
  }
  ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent(e.name, e.parameters);
}

std::vector<AnalyticsTool::Event> AnalyticsTool::Snapshot() const {
  std::lock_guard lock(mutex_);
  return {events_.begin(), events_.end()};
}

void AnalyticsTool::ClearForTests() {
  std::lock_guard lock(mutex_);
  events_.clear();
}
