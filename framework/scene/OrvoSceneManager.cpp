/*
 * Turns engine scene notifications into a bus event and runs the scene loads. Initialize connects
 * the chain: a loaded scene dispatches UI_OnLoad_GameScene, whose handler OnUILoadGameScene leaves
 * one event system and one audio listener working, and the later active-scene change records the
 * name that the IsGame() family reads. The two asynchronous loads need a live manager to host
 * their routines, while LoadScene calls the engine directly.
 */
#include "framework/scene/OrvoSceneManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/ContextManager.h"

namespace {
// Identity of the manager's one event-bus handler, so repeated installs add it once.
const int kBusHandlerKey = 0;
}  // namespace

bool OrvoSceneManager::IsGame(std::string_view sceneName) {
  return !sceneName.empty() && sceneName != "Home" && sceneName != "GameLauncher" && sceneName != "Loading";
}

void OrvoSceneManager::Initialize() {
  if (installed_) return;
  installed_ = true;
  loadedId_ = engine::SceneManager::sceneLoaded().Add([](engine::Scene* scene) {
    // The loaded scene itself is announced (the active-scene change that records its name
    // comes after this notification).
    stUIEventParams p;
    // Without a scene the recorded name decides, and that is still the one from before this load.
    p.isGameScene = IsGame(scene ? std::string_view(scene->name()) : std::string_view(activeSceneName));
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_OnLoad_GameScene, p);
  });
  changedId_ = engine::SceneManager::activeSceneChanged().Add([](engine::Scene*, engine::Scene* current) {
    // Recorded first, because the test and the log below read the new name.
    activeSceneName = current ? current->name() : std::string();
    // With no provider installed the game counts as UNKNOW, which keeps the line below from being
    // logged.
    const GameType type = CurrentGameType ? CurrentGameType() : GameType::UNKNOW;
    if (IsGame(activeSceneName) && type != GameType::UNKNOW)
      LogUtil::LogError("OnEnterGameScene:" + activeSceneName + "  " + ToString(type));
  });
  unloadedId_ = engine::SceneManager::sceneUnloaded().Add([](const std::string&) {
    const GameType type = CurrentGameType ? CurrentGameType() : GameType::UNKNOW;
    if (IsGame(activeSceneName) && type != GameType::UNKNOW)
      LogUtil::LogError("OnLeaveGameScene:" + activeSceneName + "  " + ToString(type));
  });
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::UI_OnLoad_GameScene,
      OUIEventManager::OnUIEventHandler::Keyed(&kBusHandlerKey, 0, [](OUIEvent& e) { OnUILoadGameScene(e); }));
}

// The bus handler stays registered: it captures nothing, and its key lets a later Initialize
// replace it instead of doubling it.
void OrvoSceneManager::OnDestroy() {
  if (!installed_) return;
  engine::SceneManager::sceneLoaded().Remove(loadedId_);
  engine::SceneManager::activeSceneChanged().Remove(changedId_);
  engine::SceneManager::sceneUnloaded().Remove(unloadedId_);
  installed_ = false;
}

void OrvoSceneManager::OnUILoadGameScene(OUIEvent& e) {
  if (!e.m_eventParams.isGameScene) return;
  engine::Engine* eng = engine::Engine::Current();
  if (!eng) return;
  auto systems = eng->FindObjectsOfType<engine::ui::EventSystem>();
  // Index 0 is kept: with three systems found, 1 and 2 are switched off, and with none or one the
  // loop does not run.
  for (size_t i = 1; i < systems.size(); ++i) systems[i]->gameObject()->SetActive(false);
  bool first = true;
  for (engine::AudioListener* l : eng->FindObjectsOfType<engine::AudioListener>()) {
    // Disabled listeners do not count as the first: for disabled, enabled, enabled the second
    // stays on and the third is switched off.
    if (!l->enabled()) continue;
    if (first)
      first = false;
    else
      l->SetEnabled(false);
  }
}

void OrvoSceneManager::LoadScene(const std::string& sceneName, std::function<void()> callback) {
  if (engine::SceneManager::LoadScene(sceneName) && callback) callback();
}

void OrvoSceneManager::LoadSceneAsync(const std::string& sceneName, bool, std::function<void()> callback) {
  OrvoSceneManager* self = Instance();
  if (!self) {
    LogUtil::LogError("LoadSceneAsync: no scene manager for " + sceneName);
    return;
  }
  engine::StartRoutine(self, LoadGameSceneRoutine(sceneName, std::move(callback)));
}

void OrvoSceneManager::DelayLoadToHome(float time, bool showHomeView, std::function<void()> callback) {
  OrvoSceneManager* self = Instance();
  if (!self) {
    LogUtil::LogError("DelayLoadToHome: no scene manager");
    return;
  }
  engine::StartRoutine(self, LoadHomeRoutine(time, showHomeView, std::move(callback)));
}

// Name and callback are taken by value because the routine goes on after LoadSceneAsync has
// returned, when references to its arguments could be dead.
engine::Routine OrvoSceneManager::LoadGameSceneRoutine(std::string sceneName, std::function<void()> callback) {
  co_await engine::NextFrame{};
  auto* stack = Orvo::ContextManager::Instance();
  if (SceneLoadingContextMaker)
    stack->Push(SceneLoadingContextMaker());
  else
    LogUtil::LogError("LoadSceneAsync: no scene-loading context maker installed");
  auto op = engine::SceneManager::LoadSceneAsync(sceneName);
  // Popped before the failure test, so the loading context goes away on either outcome. The
  // operation is not awaited, so failed() reports only what is known right after the start.
  stack->Pop(Orvo::UIType::SceneLoadingView, true);
  if (op->failed()) {
    LogUtil::LogError("LoadSceneAsync: " + op->error());
    co_return;
  }
  if (callback) callback();
}

engine::Routine OrvoSceneManager::LoadHomeRoutine(float time, bool showHomeView, std::function<void()> callback) {
  co_await engine::WaitSeconds{time};
  auto op = engine::SceneManager::LoadSceneAsync("Home");
  // Awaited, unlike in LoadGameSceneRoutine, so the home context and the callback come after the
  // load has finished.
  bool ok = co_await op;
  if (!ok) {
    LogUtil::LogError("DelayLoadToHome: loading Home failed: " + op->error());
    co_return;
  }
  if (showHomeView) {
    if (HomeContextMaker)
      Orvo::ContextManager::Instance()->Push(HomeContextMaker());
    else
      LogUtil::LogError("DelayLoadToHome: no home context maker installed");
  }
  // A missing home maker is only logged, so the callback still runs.
  if (callback) callback();
}
