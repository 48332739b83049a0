/*
 * Registers the startup components with the component registry under text names.
 */
#include "engine/scene/Registry.h"
#include "framework/Singleton.h"
#include "game/startup/GameLauncher.h"

void RegisterFrameworkStartupComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<KeepAcrossScenes>("KeepAcrossScenes");
  ComponentRegistry::Register<FirstScene>("FirstScene");
  ComponentRegistry::Register<HomeController>("HomeController");
  ComponentRegistry::Register<GameLauncherConfigCtl>("GameLauncherConfigCtl");
  // The name leaves out the Orvo namespace, so it differs from the qualified type.
  ComponentRegistry::Register<Orvo::GameLauncher>("GameLauncher");
}
