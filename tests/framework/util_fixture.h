// Shared fixture of the framework utility, text and audio tests: a fresh data folder with
// the platform and the preferences store opened in it, an engine over the committed assets,
// the log captured, and every process-wide switch these tests touch put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Resources.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"

namespace fwtest {

namespace fs = std::filesystem;

inline std::string SourceAssets() { return std::string(KIVORA_SOURCE_DIR) + "/assets"; }

inline fs::path MakeTempDir(const char* stem) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

class FrameworkTest : public ::testing::Test {
 protected:
  // The device language the platform reports ("en", "fr", "zh-CN", "ja", ...).
  virtual std::string DeviceLanguage() const { return "en"; }
  virtual bool WithEngine() const { return true; }

  void SetUp() override {
    dir = MakeTempDir("kivora-fw");
    ASSERT_FALSE(dir.empty());
    engine::PlatformOptions o;
    o.dataDir = dir.string();
    o.logToFile = false;
    o.languageOverride = DeviceLanguage();
    ASSERT_TRUE(engine::Platform::Init(o));
    ASSERT_TRUE(engine::Prefs::Open((dir / "prefs.sqlite").string()));
    LogUtil::ResetForTests();
    ClientVersion::SetIsTestClient(false);
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    if (WithEngine()) eng = std::make_unique<engine::Engine>(engine::EngineOptions{SourceAssets(), true});
  }

  void TearDown() override {
    eng.reset();
    engine::Log::SetCapture(false);
    engine::Clock::ClearOverride();
    ClientVersion::SetIsTestClient(false);
    LogUtil::ResetForTests();
    engine::Prefs::Close();
    engine::Platform::Shutdown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Lets LogUtil lines through (a test client), so logged faults can be checked.
  void LogAll() {
    ClientVersion::SetIsTestClient(true);
    engine::Log::ClearCaptured();
  }
  void Step(int frames = 1, double dt = 0.05) {
    for (int i = 0; i < frames; ++i) eng->Step(dt);
  }

  fs::path dir;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace fwtest
