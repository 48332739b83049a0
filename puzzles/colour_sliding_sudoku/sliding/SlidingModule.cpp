// Registration of the sliding-block puzzle module: its component types.
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/LogUtil.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/SlidingBoard.h"
#include "puzzles/colour_sliding_sudoku/sliding/UmGameController.h"
#include "shell/game/PlayDialogs.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

void RegisterSlidingBlockModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();  // the skin colours of night mode
  RegisterTextComponents();           // the captions are MultiText
  engine::ComponentRegistry::Register<SolvingView>("SolvingView");  // the notice of a long search
  engine::ComponentRegistry::Register<UmGameController>("UmGameController");
  engine::ComponentRegistry::Register<UmBlockUI>("UmBlockUI");
  engine::ComponentRegistry::Register<UmArrowTip>("UmArrowTip");
  sliding::Board::printLog = [](const std::string& text) { LogUtil::Log(text); };
}
