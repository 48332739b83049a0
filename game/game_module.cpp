#include "game/Game.h"

#include "data/config/ConfigSources.h"
#include "framework/startup/GameLauncher.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/fill/FillModule.h"
#include "shell/ShellRegistration.h"
#include "shell/guide/GuideHand.h"
#include "shell/select/SelectComponents.h"
#include "shell/toast/Toast.h"
#include "shell/widgets/ShellWidgets.h"

namespace game {

void RegisterAll() {
  // Bases first: views derived from them take over their fields.
  RegisterFrameworkViewComponents();
  RegisterTextComponents();
  RegisterFrameworkStartupComponents();
  RegisterConfigSources();
  RegisterShellWidgetComponents();
  RegisterShellToastComponents();
  RegisterGuideHandComponents();
  RegisterShellDialogComponents();
  RegisterShellGameComponents();
  RegisterShellHomeComponents();
  RegisterShellSelectComponents();
  InstallShellContextMakers();
  RegisterFillModule();
}

std::string FirstSceneName() { return "GameLauncher"; }

}  // namespace game
