#include "game/Game.h"

#include "data/DataExtraComponents.h"
#include "data/config/ConfigSources.h"
#include "engine/platform/LinkOpener.h"
#include "game/startup/GameLauncher.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/fill/FillModule.h"
#include "rewards/video/VideoADButton.h"
#include "shell/ShellRegistration.h"
#include "shell/dialogs/CommonDialogs.h"
#include "services/notify/LocalNotificationManager.h"
#include "services/support/EmailUtil.h"
#include "services/support/ServiceRegistration.h"
#include "shell/home/HomeRegistration.h"
#include "shell/settings/SettingView.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/guide/GuideHand.h"
#include "shell/select/SelectComponents.h"
#include "shell/toast/Toast.h"
#include "shell/widgets/ShellWidgets.h"

namespace game {

void RegisterAll() {
  InstallLayerHooks();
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
  RegisterRewardViewComponents();
  RegisterShellSelectComponents();
  RegisterDataExtraComponents();
  InstallShellContextMakers();
  RegisterFillModule();
  RegisterRewardVideoComponents();
  RegisterServiceComponents();
  // The settings screen's support mail goes through the mail service.
  SettingView::ContactUs = EmailUtil::ContactUs;
  SettingView::DefaultMailContent = EmailUtil::getDefalutContent;
  // Links (rating, the social page) open through the system's opener; headless runs record them.
  SettingView::OpenUrl = [](const std::string& url) { engine::LinkOpener::Open(url); };
  FaceboolFollowView::OpenUrl = [](const std::string& url) { engine::LinkOpener::Open(url); };
  // The settings' notification switch reschedules the local notifications.
  SettingView::UpdateNotification = [](bool on) {
    if (LocalNotificationManager* manager = LocalNotificationManager::Instance()) manager->UpdateNoficication(on);
  };
}

std::string FirstSceneName() { return "GameLauncher"; }

}  // namespace game
