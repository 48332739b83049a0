// Registration of the flow puzzle module: its component types (play and the authoring scene
// "flow") and the solver's log line.
#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/LogUtil.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/fill/FillLineConnector.h"
#include "puzzles/flow_onestroke/flow/FlowGameController.h"
#include "puzzles/flow_onestroke/flow/FlowUnfillTipView.h"
#include "puzzles/flow_onestroke/flow/VertexUI.h"
#include "puzzles/flow_onestroke/flow/editor/Generator.h"
#include "puzzles/flow_onestroke/flow/editor/UIContoller.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

void RegisterFlowModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();  // the skin colours of night mode
  RegisterTextComponents();           // the captions are MultiText
  engine::ComponentRegistry::Register<FillLineConnector>("FillLineConnector");
  engine::ComponentRegistry::Register<flow::VertexUI>("FlowVertexUI");
  engine::ComponentRegistry::Register<FlowGameController>("FlowGameController");
  engine::ComponentRegistry::Register<FlowUnfillTipView>("FlowUnfillTipView");
  engine::ComponentRegistry::Register<flow::UIContoller>("FlowUIContoller");
  engine::ComponentRegistry::Register<flow::Generator>("FlowGenerator");
  flow::Graph::logHook = [](const std::string& s) { LogUtil::LogError(s); };
}
