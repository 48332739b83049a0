/*
 * Registers the framework's component classes under fixed names; it has to run before anything
 * looks one of them up by name.
 */
#include "framework/ui/ViewComponents.h"

#include "engine/scene/Registry.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseView.h"

void RegisterFrameworkViewComponents() {
  engine::ComponentRegistry::Register<Orvo::BaseView>("BaseView");
  engine::ComponentRegistry::Register<Orvo::AnimateView>("AnimateView");
  engine::ComponentRegistry::Register<OrvoSceneManager>("OrvoSceneManager");
}
