/*
 * Binds three select-screen component classes to the string names under which the engine's
 * component registry knows them, all in one call.
 */
#include "shell/select/SelectComponents.h"

#include "engine/scene/Registry.h"
#include "shell/select/LastPlayOnHome.h"
#include "shell/select/LevelSelectView.h"
#include "shell/select/SectionSelectView.h"

void RegisterShellSelectComponents() {
  engine::ComponentRegistry::Register<SectionSelectView>("SectionSelectView");
  engine::ComponentRegistry::Register<LevelSelectView>("LevelSelectView");
  engine::ComponentRegistry::Register<LastPlayOnHome>("LastPlayOnHome");
}
