/*
 * Brings the engine's process-wide services (log, prefs, platform, screen, input) to a known
 * state, then builds a headless engine on top of them. The destructor takes this down engine
 * first, and the setters change the same global state while a test runs. Since that state is
 * shared, two TestApp objects alive together would overwrite each other's settings.
 */
#include "engine/testing/Harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/anim/AnimRegister.h"
#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/World.h"

namespace engine::testing {

namespace {
std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kivora-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy. On failure
  // the result is an empty string.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) return {};
  return buf.data();
}
}  // namespace

// options_ is declared before driver_, so it is already filled when frameStep is read; the
// parameter itself has been moved from by then.
TestApp::TestApp(TestAppOptions options) : options_(std::move(options)), driver_(options_.frameStep) {
  dataDir_ = options_.dataDir;
  if (dataDir_.empty()) {
    dataDir_ = MakeTempDir();
    ownsDataDir_ = true;
  }
  Log::SetCapture(true);
  Log::ClearCaptured();
  Log::SetStderrLevel(LogLevel::Warning);
  Prefs::Close();
  PlatformOptions po;
  po.dataDir = dataDir_;
  po.languageOverride = options_.language;
  po.screenWidth = options_.width;
  po.screenHeight = options_.height;
  po.reachabilityOverride = options_.reachable;
  Platform::Init(po);
  Screen::ClearSafeArea();
  Screen::SetSize(options_.width, options_.height);
  Input::Reset();
  EngineOptions eo;
  eo.assetRoot = options_.assetRoot;
  eo.headless = true;
  eo.fixedDelivery = options_.fixedDelivery;
  engine_ = std::make_unique<Engine>(eo);
  RegisterUiComponents();
  RegisterWorldComponents();
  RegisterAudioComponents();
  RegisterAnimComponents();
  if (options_.render) RenderSystem::Install(CreateOffscreenBackend(options_.width, options_.height));
}

TestApp::~TestApp() {
  // Reset explicitly because members are otherwise destroyed after this body, when Platform is
  // already shut down.
  engine_.reset();
  Prefs::Close();
  Platform::Shutdown();
  Clock::ClearOverride();
  Screen::ClearSafeArea();
  Input::Reset();
  Log::SetCapture(false);
  Log::ClearCaptured();
  // A folder passed in by the caller is kept. The empty check covers a failed MakeTempDir.
  if (ownsDataDir_ && !dataDir_.empty()) {
    std::error_code ec;
    // The error_code overload reports failure without throwing out of the destructor.
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void TestApp::SetWallClock(int64_t unixMs, int utcOffsetMinutes) { Clock::SetOverride(unixMs, utcOffsetMinutes); }
void TestApp::SetReachable(std::optional<bool> reachable) { Platform::SetReachabilityOverride(reachable); }
void TestApp::SetLanguage(const std::string& code) { Platform::SetLanguageOverride(code); }

void TestApp::SetScreenSize(int width, int height) {
  Screen::SetSize(width, height);
  // Without a render system only the Screen size changes.
  if (RenderSystem* rs = RenderSystem::Get()) rs->backend().Resize(width, height);
}

}  // namespace engine::testing
