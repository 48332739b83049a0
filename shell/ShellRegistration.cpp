/*
 * Ties the shell's component classes to the names they are looked up by, and gives the scene
 * manager and the level flow functions that build shell contexts. The registration functions only
 * fill the component registry and the sprite list. InstallShellContextMakers assigns the context
 * factories and also sets the listener that turns a save problem into a toast, which polls the
 * active scene until the player can see it.
 */
#include "shell/ShellRegistration.h"

#include <memory>

#include "data/flow/LevelManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Timers.h"
#include "framework/text/MultiUtils.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "shell/dialogs/CommonDialogs.h"
#include "shell/dialogs/LauncherView.h"
#include "shell/game/CompleteBadgeView.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/GameView.h"
#include "shell/game/HintAnimController.h"
#include "shell/game/LevelSettleMentView.h"
#include "shell/game/PlayDialogs.h"
#include "shell/game/PlayerCounters.h"
#include "shell/home/HomeView.h"
#include "shell/ShellSprites.h"
#include "shell/toast/Toast.h"

using engine::ComponentRegistry;

namespace {
// Interval between two looks at the active scene while a save-problem toast waits to be shown.
constexpr double kSaveProblemToastCheck = 0.25;
}

void RegisterShellDialogComponents() {
  ComponentRegistry::Register<LauncherView>("LauncherView");
  ComponentRegistry::Register<GameDialogView>("GameDialogView");
  ComponentRegistry::Register<NetworkErrorView>("NetworkErrorView");
  ComponentRegistry::Register<NewFeaturesView>("NewFeaturesView");
  ComponentRegistry::Register<HavingFunView>("HavingFunView");
  ComponentRegistry::Register<RateusView>("RateusView");
  ComponentRegistry::Register<FaceboolFollowView>("FaceboolFollowView");
  ComponentRegistry::Register<UserSuggestionView>("UserSuggestionView");
  ComponentRegistry::Register<CompensationCoinView>("CompensationCoinView");
  ComponentRegistry::Register<SceneLoadingView>("SceneLoadingView");
}

void RegisterShellGameComponents() {
  // The code-drawn sprites come with the game components, so callers need no separate step. This
  // costs little, since an image is loaded or drawn only when its sprite is first used.
  RegisterShellSprites();
  ComponentRegistry::Register<GameView>("GameView");
  ComponentRegistry::Register<LevelSettleMentView>("LevelSettleMentView");
  ComponentRegistry::Register<LevelSettlementRewardPanel>("LevelSettlementRewardPanel");
  ComponentRegistry::Register<PlayerInfoUI>("PlayerInfoUI");
  ComponentRegistry::Register<GoldInfoUI>("GoldInfoUI");
  ComponentRegistry::Register<PlayerLevelView>("PlayerLevelView");
  ComponentRegistry::Register<FlyPanelController>("FlyPanelController");
  ComponentRegistry::Register<StarAnim>("StarAnim");
  ComponentRegistry::Register<HintAnimController>("HintAnimController");
  ComponentRegistry::Register<CompleteBadgeView>("CompleteBadgeView");
  ComponentRegistry::Register<PauseView>("PauseView");
  ComponentRegistry::Register<FreeHintView>("FreeHintView");
  ComponentRegistry::Register<SolvingView>("SolvingView");
}

void RegisterShellHomeComponents() {
  ComponentRegistry::Register<HomeView>("HomeView");
  ComponentRegistry::Register<GameItem>("GameItem");
}

void InstallShellContextMakers() {
  // Each maker is a plain assignment that builds a new context per call, so installing again
  // replaces the maker and adds no second one.
  OrvoSceneManager::HomeContextMaker = [] { return std::make_shared<HomeContext>(); };
  OrvoSceneManager::SceneLoadingContextMaker = [] { return std::make_shared<SceneLoadingContext>(); };
  LevelManager::GameContextMaker = [](const std::string& sectionName, int levelNumber) -> Orvo::ContextPtr {
    return std::make_shared<GameContext>(sectionName, levelNumber);
  };
  // The store tells of its first save problem once per run (and logs its cause). The player
  // sees a toast once a screen past start-up is up, so it is not lost with a start-up scene.
  engine::Prefs::SetProblemListener([](const std::string&) {
    // With no current engine the notice is dropped, not kept for later.
    if (engine::Engine::Current() == nullptr) return;
    // Static, so the handle outlives this call and the timer's callback can reach it without a
    // capture. Cancelling it first means a further report restarts the wait and two polls never
    // run side by side.
    static engine::TimerHandle wait;
    wait.Cancel();
    wait = engine::Timers::Every(kSaveProblemToastCheck, [] {
      const std::string scene = engine::SceneManager::activeSceneName();
      // Returning here leaves the timer running, so the check repeats at the next tick. While
      // "GameLauncher" or "Loading" is active, or a scene is still loading, each tick ends here;
      // the first tick past them goes on to the toast.
      if (engine::SceneManager::isLoading() || scene.empty() || scene == "GameLauncher" || scene == "Loading") return;
      // Stops the repeating timer before the toast; without this the toast would come again at
      // every tick.
      wait.Cancel();
      Toast::showToast(MultiUtils::GetString("str_SaveFailed"));
    });
  });
}
