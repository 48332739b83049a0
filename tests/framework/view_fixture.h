// Shared fixture of the view tests: a headless engine with a 1080x1920 screen, the canvas
// root and a camera tagged "uiCamera", fresh UI manager, view stack and event bus, and small
// in-memory view templates whose views record their lifecycle calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimRegister.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Ui.h"
#include "engine/world/Camera.h"
#include "engine/world/World.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewComponents.h"
#include "game/Game.h"
#include "services/ads/AdsManager.h"
#include "shell/widgets/ShellWidgets.h"

#include "tests/framework/sound_file.h"

namespace viewtest {

using Orvo::BaseContext;
using Orvo::ContextPtr;
using Orvo::UIType;

inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A context with an id, so a test can tell which one a view was given.
class TestContext : public BaseContext {
 public:
  TestContext(UIType* type, std::string id) : BaseContext(type), id(std::move(id)) {}
  std::string id;
};
inline std::string IdOf(const ContextPtr& c) {
  auto* t = dynamic_cast<TestContext*>(c.get());
  return t ? t->id : std::string("?");
}

// Full-screen, dialog and overlay contexts; DialogB shares DialogA's view type.
struct FullA : TestContext {
  explicit FullA(std::string id) : TestContext(UIType::HomeView, std::move(id)) {}
};
struct FullB : TestContext {
  explicit FullB(std::string id) : TestContext(UIType::GameView, std::move(id)) {}
};
struct DialogA : TestContext {
  explicit DialogA(std::string id) : TestContext(UIType::PauseView, std::move(id)) {}
};
struct DialogB : TestContext {
  explicit DialogB(std::string id) : TestContext(UIType::PauseView, std::move(id)) {}
};
struct DialogC : TestContext {
  explicit DialogC(std::string id) : TestContext(UIType::FreeHintView, std::move(id)) {}
};
struct Overlay : TestContext {
  explicit Overlay(std::string id) : TestContext(UIType::SceneLoadingView, std::move(id)) {}
};

template <class C>
ContextPtr Make(std::string id) {
  return std::make_shared<C>(std::move(id));
}

// Records "<object>.<call>(<context id>)".
class RecordingView : public Orvo::BaseView {
 public:
  void OnEnter(ContextPtr c) override {
    SetActive(true);
    Rec("enter", c);
  }
  void OnExit(ContextPtr c) override {
    Rec("exit", c);
    SetActive(false);
  }
  void OnPause(ContextPtr c) override { Rec("pause", c); }
  void OnResume(ContextPtr c) override { Rec("resume", c); }

 protected:
  void Rec(const char* what, const ContextPtr& c) {
    Calls().push_back(gameObject()->name() + "." + what + "(" + IdOf(c) + ")");
  }
};

// An animated view following the usual pattern: shown on enter, hidden when its exit ends.
class RecordingAnimView : public Orvo::AnimateView {
 public:
  void OnEnter(ContextPtr c) override {
    SetActive(true);
    Orvo::AnimateView::OnEnter(c);
    Rec("enter", c);
  }
  void OnExit(ContextPtr c) override {
    Orvo::AnimateView::OnExit(c);
    Rec("exit", c);
  }
  void OnPause(ContextPtr c) override {
    Orvo::AnimateView::OnPause(c);
    Rec("pause", c);
  }
  void OnResume(ContextPtr c) override {
    Orvo::AnimateView::OnResume(c);
    Rec("resume", c);
  }
  void OnEnterAnimateEnd(ContextPtr c) override { Rec("enterEnd", c); }
  void OnPauseAnimateEnd(ContextPtr c) override { Rec("pauseEnd", c); }
  void OnResumeAnimateEnd(ContextPtr c) override { Rec("resumeEnd", c); }
  void OnExitAnimateEnd(ContextPtr c) override {
    Rec("exitEnd", c);
    SetActive(false);
  }

 private:
  void Rec(const char* what, const ContextPtr& c) {
    Calls().push_back(gameObject()->name() + "." + what + "(" + IdOf(c) + ")");
  }
};

// A view template: a rect root with the view component and a button child.
inline std::string ViewJson(const std::string& component, const std::string& extraFields = "") {
  return R"({"name": "T", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": ")" +
         component + "\"" + extraFields + R"(}],
    "children": [{"name": "Btn", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]})";
}

// An animator controller with the four states on "Base Layer"; `clips` is the clip list.
inline std::string ControllerJson(const std::string& states, const std::string& clips) {
  return R"({"layers": [{"name": "Base Layer", "states": [)" + states + R"(]}], "clips": [)" + clips + "]}";
}

using testfiles::WriteSound;

// An asset root holding only the sounds the views play, so only the templates a test
// installs exist.
inline engine::EngineOptions IsolatedAssets() {
  auto dir = std::filesystem::temp_directory_path() / "kivora_view_tests_assets";
  for (const char* name : {"audio_btn", "audio_pause_in", "audio_pause_out"})
    if (!std::filesystem::exists(dir / "audio" / (std::string(name) + ".wav")))
      WriteSound(dir / "audio" / (std::string(name) + ".wav"));
  engine::EngineOptions o;
  o.assetRoot = dir.string();
  return o;
}

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() {
    engine::Screen::SetSize(1080, 1920);
    engine::Screen::ClearSafeArea();
    engine::ui::RegisterComponents();
    engine::RegisterWorldComponents();
    engine::RegisterAudioComponents();
    engine::RegisterAnimComponents();
    RegisterFrameworkViewComponents();
    RegisterShellWidgetComponents();
    game::InstallLayerHooks();  // the calls the lower layers make upward
    engine::ComponentRegistry::Register<RecordingView>("RecordingView");
    engine::ComponentRegistry::Register<RecordingAnimView>("RecordingAnimView");

    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    Calls().clear();
    OUIEventManager::Instance()->ResetForTests();
    AdsManager::CompletedLevels = [] { return 10; };

    root = engine::ui::CreateUiRoot();
    cameraObject = engine::GameObject::Create("UICamera");
    cameraObject->SetTag("uiCamera");
    camera = cameraObject->AddComponent<engine::Camera>();

    // Every view type used by the tests gets a recording view (overridable per test).
    for (UIType* t : {UIType::HomeView, UIType::GameView, UIType::PauseView, UIType::FreeHintView,
                      UIType::SceneLoadingView, UIType::LevelSelectView})
      engine::Resources::Override(t->Path, ViewJson("RecordingView"));

    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    Orvo::UIManager::Create();
    Orvo::ContextManager::Create();
  }
  ~ViewTest() override {
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    AdsManager::CompletedLevels = [] { return 0; };
    ClientVersion::SetIsTestClient(false);
    engine::Log::SetCapture(false);
  }

  Orvo::UIManager* ui() { return Orvo::UIManager::Instance(); }
  Orvo::ContextManager* stack() { return Orvo::ContextManager::Instance(); }
  engine::GameObject* viewObject(UIType* t) {
    auto it = ui()->_UIDict.find(t);
    return it == ui()->_UIDict.end() ? nullptr : it->second.get();
  }
  std::vector<std::string> TakeCalls() {
    auto out = Calls();
    Calls().clear();
    return out;
  }
  // Clip names of the sounds started so far that still have their source object.
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    if (!AudioManager::HasInstance()) return out;
    for (engine::GameObject* g : AudioManager::Instance()->gameObject()->children())
      if (auto* s = g->GetComponent<engine::AudioSource>())
        if (g->name() == "AudioSource" && !g->IsDestroyed()) out.push_back(s->clip() ? s->clip()->name() : "?");
    return out;
  }
  static int CountSound(const std::string& clip) {
    auto s = Sounds();
    return static_cast<int>(std::count(s.begin(), s.end(), clip));
  }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) eng.Step(dt);
  }

  engine::Engine eng{IsolatedAssets()};
  engine::ui::UiRoot root;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace viewtest
