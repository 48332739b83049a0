#include "shell/ShellRegistration.h"

#include <memory>

#include "data/flow/LevelManager.h"
#include "engine/scene/Registry.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "rewards/honor/HonorManager.h"
#include "rewards/unlock/UnlockContexts.h"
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

using engine::ComponentRegistry;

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
  ComponentRegistry::Register<HonorButton>("HonorButton");
}

void RegisterShellHomeComponents() {
  ComponentRegistry::Register<HomeView>("HomeView");
  ComponentRegistry::Register<GameItem>("GameItem");
}

void InstallShellContextMakers() {
  OrvoSceneManager::HomeContextMaker = [] { return std::make_shared<HomeContext>(); };
  OrvoSceneManager::SceneLoadingContextMaker = [] { return std::make_shared<SceneLoadingContext>(); };
  LevelManager::GameContextMaker = [](const std::string& sectionName, int levelNumber) -> Orvo::ContextPtr {
    return std::make_shared<GameContext>(sectionName, levelNumber);
  };
  UnlockGameLogic::HomeContextCheck = [] {
    return Orvo::ContextManager::HasInstance() && Orvo::ContextManager::Instance()->IsTargetContext<HomeContext>();
  };
}
