// The kivora app: opens a window (or runs headless) and drives the engine frame by frame.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/BootScene.h"
#include "app/Flags.h"
#include "engine/anim/AnimRegister.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Driver.h"
#include "engine/automation/Script.h"
#include "data/config/ServerDataSections.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Timers.h"
#include "engine/ui/Ui.h"
#include "engine/world/World.h"
#include "game/Game.h"
#include "framework/util/PlayRandom.h"

namespace {

constexpr double kHeadlessStep = 1.0 / 30.0;
constexpr long kHeadlessDefaultFrames = 90;

engine::Key KeyFromSdl(SDL_Keycode k) {
  using engine::Key;
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    default: return Key::Unknown;
  }
}

// The screens are laid out for 9:16 and taller. A wider output shows the screen at 9:16 in
// its middle with bars beside it, so every screen stays whole and playable at any size.
constexpr float kWidestScreenAspect = 9.f / 16.f;

// Sets the Screen size and where it lands in the output for the output's current size.
void FitScreenToOutput(engine::RenderSystem& rs) {
  const int w = rs.width(), h = rs.height();
  int sw = w;
  if (h > 0 && static_cast<float>(w) > static_cast<float>(h) * kWidestScreenAspect)
    sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * kWidestScreenAspect)));
  engine::Screen::SetSize(sw, h);
  rs.SetScreenArea(sw == w ? engine::Rect{}
                           : engine::Rect{std::floor(static_cast<float>(w - sw) / 2.f), 0, static_cast<float>(sw),
                                          static_cast<float>(h)});
}

// Window pixels (origin top-left) to screen points (origin bottom-left).
engine::Vec2 ToScreen(int x, int y, int windowW, int windowH) {
  const auto* rs = engine::RenderSystem::Get();
  const float ow = static_cast<float>(rs ? rs->width() : engine::Screen::width());
  const float oh = static_cast<float>(rs ? rs->height() : engine::Screen::height());
  // Output pixels first (the output may be larger than the window on high-density displays).
  const float px = static_cast<float>(x) * ow / static_cast<float>(windowW > 0 ? windowW : 1);
  const float py = static_cast<float>(y) * oh / static_cast<float>(windowH > 0 ? windowH : 1);
  engine::Rect area = rs ? rs->screenArea() : engine::Rect{};
  if (!(area.width > 0 && area.height > 0)) area = {0, 0, ow, oh};
  const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  return {(px - area.x) * sw / area.width, sh - (py - area.y) * sh / area.height};
}

void PumpWindowEvents(engine::Engine& eng) {
  SDL_Event e;
  SDL_Window* win = SDL_GetMouseFocus();
  int ww = 0, wh = 0;
  if (win) SDL_GetWindowSize(win, &ww, &wh);
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: eng.RequestQuit(); break;
      case SDL_MOUSEMOTION:
        engine::Input::FeedPointerMove(ToScreen(e.motion.x, e.motion.y, ww, wh));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
          engine::Input::FeedPointerDown(ToScreen(e.button.x, e.button.y, ww, wh), e.button.button == SDL_BUTTON_RIGHT ? 1 : 0);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
          engine::Input::FeedPointerUp(ToScreen(e.button.x, e.button.y, ww, wh), e.button.button == SDL_BUTTON_RIGHT ? 1 : 0);
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) engine::Input::FeedKeyDown(KeyFromSdl(e.key.keysym.sym));
        break;
      case SDL_KEYUP: engine::Input::FeedKeyUp(KeyFromSdl(e.key.keysym.sym)); break;
      case SDL_TEXTINPUT: engine::Input::FeedText(e.text.text); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          if (auto* rs = engine::RenderSystem::Get()) {
            rs->backend().Resize(e.window.data1, e.window.data2);
            FitScreenToOutput(*rs);
          }
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          eng.SendApplicationFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          eng.SendApplicationFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          eng.SendApplicationPause(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          eng.SendApplicationPause(false);
        }
        break;
      default: break;
    }
  }
}

}  // namespace

// How often, in real seconds, the store tries again the writes it kept after a failure (a
// full disk) and checks that its file is still there, when no new write comes to do it.
constexpr double kStoreCheck = 5.0;

// The app's exit code when another copy of it holds the store of the data directory.
constexpr int kExitStoreInUse = 4;

int main(int argc, char** argv) {
  // A file-size limit (ulimit -f) makes a write that passes it fail, as a full disk would;
  // the store keeps such a write and tries again. Left at its default, the signal kills.
  ::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  AppFlags flags;
  std::string error;
  if (!ParseFlags(args, flags, error)) {
    std::fprintf(stderr, "kivora: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (flags.help) {
    std::fputs(UsageText(), stdout);
    // Script commands of the runner are listed in the README; these come from the app.
    std::fputs(("\nScript commands added by the app (--script):\n"
                "  background SECONDS   the app goes to the background, SECONDS pass, it comes back\n" +
                engine::Script::HelpText())
                   .c_str(),
               stdout);
    return 0;
  }

  engine::PlatformOptions po;
  po.dataDir = flags.dataDir;
  po.languageOverride = flags.lang;
  po.reachabilityOverride = flags.online;
  po.screenWidth = flags.width;
  po.screenHeight = flags.height;
  if (!engine::Platform::Init(po)) {
    const std::string dir = flags.dataDir.empty() ? engine::Platform::DefaultDataDir() : flags.dataDir;
    std::fprintf(stderr, "kivora: cannot use the data directory %s\n", dir.c_str());
    return 1;
  }
  if (flags.clock) {
    long long ms = 0;
    int offset = 0;
    ParseClock(*flags.clock, engine::Clock::UtcOffsetMinutes(), ms, offset);
    engine::Clock::SetOverride(ms, offset);
  }
  if (flags.seed) {
    timedReward::Random().seed(*flags.seed);
    PlayRandom::Seed(*flags.seed);  // the puzzle boards' shuffles and draws
  }
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);
  if (!engine::FontsAvailable()) {
    std::fprintf(stderr, "kivora: the fonts Liberation Sans and WenQuanYi Micro Hei are needed (scripts/setup installs them)\n");
    return 1;
  }

  std::unique_ptr<engine::RenderBackend> backend;
  if (flags.headless) {
    backend = engine::CreateOffscreenBackend(flags.width, flags.height);
  } else {
    backend = engine::CreateWindowBackend(flags.width, flags.height, "Kivora");
    if (!backend) {
      std::fprintf(stderr,
                   "kivora: no display is available. Run headless instead, for example:\n"
                   "  scripts/play --headless --frames 90 --screenshot shot.png\n");
      return 1;
    }
  }

  // A write cut off between its temporary file and the rename (a kill, a power loss) leaves
  // the temporary file behind; those of processes that are gone are removed.
  engine::Files::RemoveStaleTemporaries(engine::Platform::persistentDataPath());

  // The app owns its store for the run; another copy on the same data directory would lose
  // its writes or the first one's, so it stops here.
  engine::Prefs::Open(engine::Prefs::DefaultPath());
  if (engine::Prefs::InUse()) {
    const std::string where = engine::Prefs::DefaultPath();
    std::fprintf(stderr,
                 "kivora: the progress in %s is in use by another copy of the app; close it first, or use another "
                 "--data-dir\n",
                 where.c_str());
    if (!flags.headless) {
      const std::string message = "The progress in " + where + " is in use by another copy of Kivora. Close it first.";
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kivora", message.c_str(), nullptr);
    }
    engine::Prefs::Close();
    engine::Platform::Shutdown();
    return kExitStoreInUse;
  }
  int exitCode = 0;
  {
    engine::EngineOptions eo;
    eo.headless = flags.headless;
    // A headless run lands the results of other threads at frames fixed by the frame count,
    // so the same command gives the same run on a quiet and on a busy machine; a window's
    // frames never wait for them.
    eo.fixedDelivery = flags.headless;
    engine::Engine eng(eo);
    engine::Screen::SetSize(backend->width(), backend->height());
    engine::RenderSystem::Install(std::move(backend));
    if (auto* rs = engine::RenderSystem::Get()) FitScreenToOutput(*rs);
    engine::RegisterUiComponents();
    engine::RegisterWorldComponents();
    engine::RegisterAudioComponents();
    engine::RegisterAnimComponents();
    engine::AudioEngine::Get().Open(flags.headless ? engine::AudioBackendKind::Silent : engine::AudioBackendKind::Auto);
    game::RegisterAll();
    game::RegisterPuzzleModules();
    app::RegisterBootScene();
    if (!flags.scene.empty()) {
      if (!IsListedScene(flags.scene) || !engine::SceneManager::HasScene(flags.scene)) {
        std::fprintf(stderr, "kivora: unknown scene '%s' (the README lists the scene names)\n", flags.scene.c_str());
        return 2;
      }
      game::SetStartScene(flags.scene, flags.section, flags.level);
    }
    engine::SceneManager::LoadScene(game::FirstSceneName());
    engine::Timers::Every(kStoreCheck, [] { engine::Prefs::Save(); }, engine::TimeKind::Real);

    engine::Driver driver(kHeadlessStep);
    if (flags.headless) {
      if (!flags.script.empty()) {
        auto result = engine::Script::RunFile(flags.script, driver);
        if (!result.ok) {
          std::fprintf(stderr, "kivora: script failed: %s\n", result.error.c_str());
          exitCode = 1;
        } else if (result.quitAtLine > 0 && !game::StartSceneRefused()) {
          // A refused --section or --level quits before the script's first step; the refusal
          // alone is reported below.
          std::fprintf(stderr, "kivora: the app quit during script line %d; the rest of the script was not run\n",
                       result.quitAtLine);
        }
      }
      long frames = flags.frames ? *flags.frames : 0;
      if (flags.seconds) frames += static_cast<long>(*flags.seconds / kHeadlessStep + 0.5);
      if (!flags.frames && !flags.seconds && flags.script.empty()) frames = kHeadlessDefaultFrames;
      for (long i = 0; i < frames && !eng.quitRequested() && exitCode == 0; ++i) eng.Step(kHeadlessStep);
    } else {
      if (!flags.script.empty()) {
        auto result = engine::Script::RunFile(flags.script, driver);
        if (!result.ok) {
          std::fprintf(stderr, "kivora: script failed: %s\n", result.error.c_str());
          exitCode = 1;
        }
      }
      auto last = std::chrono::steady_clock::now();
      double gameSeconds = 0;
      long frameCount = 0;
      while (!eng.quitRequested() && exitCode == 0) {
        PumpWindowEvents(eng);
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > 0.25) dt = 0.25;
        eng.Step(dt);
        if (auto* rs = engine::RenderSystem::Get()) rs->backend().Present();
        gameSeconds += dt;
        ++frameCount;
        if (flags.frames && frameCount >= *flags.frames) break;
        if (flags.seconds && gameSeconds >= *flags.seconds) break;
        int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
        auto frameEnd = now + std::chrono::duration<double>(1.0 / fps);
        std::this_thread::sleep_until(frameEnd);
      }
    }

    if (!flags.screenshot.empty() && !driver.Screenshot(flags.screenshot)) {
      std::fprintf(stderr, "kivora: could not write the screenshot %s\n", flags.screenshot.c_str());
      if (exitCode == 0) exitCode = 1;
    }
    if (std::string error = game::StartSceneError(); !error.empty() && game::StartSceneRefused()) {
      std::fprintf(stderr, "kivora: %s\n", error.c_str());
      exitCode = 2;
    } else if (!error.empty()) {
      std::fprintf(stderr, "kivora: could not open the scene %s: %s\n", flags.scene.c_str(), error.c_str());
      exitCode = 1;
    }
    if (flags.dumpUi && (std::fputs(driver.DumpUi().c_str(), stdout) < 0 || std::fflush(stdout) != 0)) {
      std::fprintf(stderr, "kivora: could not write the UI dump to standard output\n");
      if (exitCode == 0) exitCode = 1;
    }
    eng.Quit();
  }
  engine::AudioEngine::Get().Close();
  // A run whose progress could not be saved does not end as a success when headless; nor
  // does one that met a save problem, even when its progress was saved in the end.
  const bool saved = engine::Prefs::Save(true) && engine::Prefs::Saving();
  if (const std::string problem = engine::Prefs::SaveProblem(); !problem.empty()) {
    if (saved)
      std::fprintf(stderr, "kivora: progress was saved in the end after a save problem: %s\n", problem.c_str());
    else
      std::fprintf(stderr, "kivora: progress could not be saved: %s\n", problem.c_str());
    if (flags.headless && exitCode == 0) exitCode = 3;
  }
  engine::Prefs::Close();
  engine::Platform::Shutdown();
  return exitCode;
}
