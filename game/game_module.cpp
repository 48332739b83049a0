#include "game/Game.h"

#include "data/DataExtraComponents.h"
#include "data/config/ConfigSources.h"
#include "framework/startup/GameLauncher.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/fill/FillModule.h"
#include "shell/ShellRegistration.h"
#include "services/support/EmailUtil.h"
#include "shell/home/HomeRegistration.h"
#include "shell/settings/SettingView.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/guide/GuideHand.h"
#include "shell/select/SelectComponents.h"
#include "shell/toast/Toast.h"
#include "shell/widgets/ShellWidgets.h"

namespace game {

void RegisterAll() {
  // Bases first: views derived from them take over their fields.
  RegisterFrameworkViewComponents();
  RegisterShellSettingsComponents();
  RegisterTextComponents();
  RegisterFrameworkStartupComponents();
  RegisterConfigSources();
  RegisterShellWidgetComponents();
  RegisterShellToastComponents();
  RegisterGuideHandComponents();
  RegisterShellDialogComponents();
  RegisterShellGameComponents();
  RegisterShellHomeComponents();
  RegisterShellHomeExtraComponents();
  RegisterShellSelectComponents();
  RegisterDataExtraComponents();
  InstallShellContextMakers();
  RegisterFillModule();
  // The settings screen's support mail goes through the mail service.
  SettingView::ContactUs = EmailUtil::ContactUs;
  SettingView::DefaultMailContent = EmailUtil::getDefalutContent;
}

std::string FirstSceneName() { return "GameLauncher"; }

}  // namespace game
