// Test harness: a headless app in a temporary data directory.
//
// TestApp creates the platform services over a fresh temporary folder (removed again when
// the TestApp ends), an Engine, the engine's component types, an offscreen renderer of the
// screen size, and a Driver stepping frames at a fixed step. Its engine has fixed delivery
// (MainThread): file reads, HTTP answers and other threads' results land at frames fixed by
// the frame count, so a test sees the same frames on a quiet and on a busy machine. The
// wall clock and time zone, reachability, language and screen size are settable;
// application pause and focus events can be raised; the engine log is captured for reading.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::testing {

struct TestAppOptions {
  int width = 1080;
  int height = 1920;
  std::string language = "en";
  std::optional<bool> reachable = true;
  bool render = true;             // install the offscreen renderer
  double frameStep = 1.0 / 30.0;  // seconds per frame
  std::string assetRoot;          // empty: the build's asset folder
  std::string dataDir;            // empty: a fresh temporary folder
  // Off: other threads' results land as soon as they arrive, as in a window (for tests of
  // what a window's frames do while an answer is still on its way).
  bool fixedDelivery = true;
};

class TestApp {
 public:
  explicit TestApp(TestAppOptions options = {});
  ~TestApp();
  TestApp(const TestApp&) = delete;
  TestApp& operator=(const TestApp&) = delete;

  Engine& engine() { return *engine_; }
  Driver& driver() { return driver_; }
  const std::string& dataDir() const { return dataDir_; }

  void StepFrames(int n) { driver_.StepFrames(n); }
  void StepSeconds(double s) { driver_.StepSeconds(s); }

  // Wall clock at unixMs now (advancing with engine time) in a zone utcOffsetMinutes east of UTC.
  void SetWallClock(int64_t unixMs, int utcOffsetMinutes);
  void SetReachable(std::optional<bool> reachable);
  void SetLanguage(const std::string& code);
  void SetScreenSize(int width, int height);
  void Pause(bool paused) { engine_->SendApplicationPause(paused); }
  void Focus(bool focused) { engine_->SendApplicationFocus(focused); }

  std::vector<LogLine> LogLines() const { return Log::Captured(); }
  bool LogContains(const std::string& text) const { return Log::CapturedContains(text); }

 private:
  TestAppOptions options_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  std::unique_ptr<Engine> engine_;
  Driver driver_;
};

}  // namespace engine::testing
