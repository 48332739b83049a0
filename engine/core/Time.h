// Frame time, set by the engine at the start of every frame.
//
// time/deltaTime are game time (scaled by timeScale); unscaled* are real time. The fixed
// tick runs at fixedDeltaTime (0.02 s, 50 Hz) of game time. The wall clock (Clock) gives
// calendar time and can be overridden with a fixed start and time zone for tests; an
// overridden clock advances with the engine's real time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static float deltaTime() { return deltaTime_; }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static float fixedTime() { return static_cast<float>(fixedTime_); }
  static int64_t frameCount() { return frameCount_; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class Engine;
  friend class Clock;
  static void Reset();
  static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1, fixedDeltaTime_ = 0.02f;
  static inline int64_t frameCount_ = 0;
  static inline int targetFrameRate_ = -1;
};

// Calendar time with a time zone.
struct LocalDateTime {
  int year, month, day, hour, minute, second, millisecond;
  int dayOfYear;      // 1..366
  int dayOfWeek;      // 0 = Sunday
  int utcOffsetMinutes;
};

class Clock {
 public:
  // Milliseconds since 1970-01-01 UTC.
  static int64_t NowUnixMs();
  static int64_t NowUnixSeconds() { return NowUnixMs() / 1000; }
  // Offset of local time from UTC, in minutes.
  static int UtcOffsetMinutes();
  static LocalDateTime LocalNow();
  static LocalDateTime ToLocal(int64_t unixMs);
  // Fixes the wall clock at unixMs now (it then advances with real engine time) and the
  // time zone at utcOffsetMinutes.
  static void SetOverride(int64_t unixMs, int utcOffsetMinutes);
  static void ClearOverride();
  static bool overridden() { return overridden_; }

 private:
  static inline bool overridden_ = false;
  static inline int64_t overrideMs_ = 0;
  static inline double overrideAtReal_ = 0;
  static inline int overrideOffset_ = 0;
};

}  // namespace engine
