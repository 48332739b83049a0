/*
 * Resets the frame counters and answers calendar-time queries. NowUnixMs and UtcOffsetMinutes each
 * choose between the system clock and the override, and ToLocal and LocalNow build on them. While
 * overridden, time is the stored start plus the unscaled time elapsed since SetOverride, so
 * changing timeScale does not enter into it.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

void Time::Reset() {
  time_ = unscaledTime_ = fixedTime_ = 0;
  deltaTime_ = unscaledDeltaTime_ = 0;
  timeScale_ = 1;
  frameCount_ = 0;
  targetFrameRate_ = -1;
}

int64_t Clock::NowUnixMs() {
  if (overridden_)
    return overrideMs_ + std::llround((Time::unscaledTime_ - overrideAtReal_) * 1000.0);
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int Clock::UtcOffsetMinutes() {
  if (overridden_) return overrideOffset_;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

LocalDateTime Clock::ToLocal(int64_t unixMs) {
  int offset = UtcOffsetMinutes();
  int64_t localMs = unixMs + static_cast<int64_t>(offset) * 60000;
  // Rounds down rather than toward zero for times before 1970: a localMs of -1 gives -1000 / 1000
  // = -1 second, leaving -1 + 1000 = 999 ms below, so milliseconds stay within 0..999.
  int64_t secs = localMs >= 0 ? localMs / 1000 : (localMs - 999) / 1000;
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  // The offset is already added, so the UTC breakdown is used; localtime_r would apply a zone
  // twice.
  gmtime_r(&tt, &tm);
  LocalDateTime d{};
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.millisecond = static_cast<int>(localMs - secs * 1000);
  d.dayOfYear = tm.tm_yday + 1;
  d.dayOfWeek = tm.tm_wday;
  d.utcOffsetMinutes = offset;
  return d;
}

LocalDateTime Clock::LocalNow() { return ToLocal(NowUnixMs()); }

void Clock::SetOverride(int64_t unixMs, int utcOffsetMinutes) {
  overridden_ = true;
  overrideMs_ = unixMs;
  overrideAtReal_ = Time::unscaledTime_;
  overrideOffset_ = utcOffsetMinutes;
}

void Clock::ClearOverride() { overridden_ = false; }

}  // namespace engine
