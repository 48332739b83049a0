/*
 * Makes the component types used by the pipe puzzle known to the engine by name, then connects the
 * rules classes to the game's text and log services. The shared interface, shell and text
 * components come first through their own register functions, followed by the board's and the
 * editor's types. Nothing is created here.
 */
#include "framework/text/TextComponents.h"
#include "puzzles/pipes/PipesModule.h"

#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/LogUtil.h"
#include "puzzles/fill/FillLineConnector.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/pipes/LevelGenerator.h"
#include "puzzles/pipes/PipeViews.h"
#include "puzzles/pipes/editor/DrawLineManager.h"
#include "puzzles/pipes/editor/LevelEditor.h"
#include "puzzles/pipes/editor/PipePalette.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

void RegisterPipesModule() {
  using namespace Plumber;
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();  // the skin colours of night mode
  RegisterTextComponents();           // the captions are MultiText
  // The name is a plain string, separate from the C++ type: renaming a class leaves its registered
  // name as it was, and changing the string changes what a lookup by name must ask for.
  engine::ComponentRegistry::Register<PipeColor>("PipeColor");
  engine::ComponentRegistry::Register<PipeComponent>("PipeComponent");
  engine::ComponentRegistry::Register<PipeManager>("PipeManager");
  engine::ComponentRegistry::Register<PipePoint>("PipePoint");
  engine::ComponentRegistry::Register<EmptyPipeComponent>("EmptyPipeComponent");
  engine::ComponentRegistry::Register<PipeSign>("PipeSign");
  engine::ComponentRegistry::Register<CloneObject>("CloneObject");
  engine::ComponentRegistry::Register<LevelGenerator>("LevelGenerator");
  engine::ComponentRegistry::Register<MainUi>("MainUi");
  engine::ComponentRegistry::Register<Levelresult>("Levelresult");
  engine::ComponentRegistry::Register<LevelEditor>("LevelEditor");
  engine::ComponentRegistry::Register<ViewPipeNode>("ViewPipeNode");
  engine::ComponentRegistry::Register<PipeOptions>("PipeOptions");
  engine::ComponentRegistry::Register<IDragPipes>("IDragPipes");
  engine::ComponentRegistry::Register<UINodeOptions>("UINodeOptions");
  engine::ComponentRegistry::Register<DrawLineManager>("DrawLineManager");
  // The editor's lines use the fill module's line connector.
  engine::ComponentRegistry::Register<FillLineConnector>("FillLineConnector");
  // The rules classes reach text and logging through these static hooks, so they need no direct
  // call to either service. The lambdas capture nothing, and a repeated registration just assigns
  // them again.
  LevelChecker::TextOf = [](const std::string& key) { return MultiUtils::GetString(key); };
  PipeColors::ErrorLog = [](const std::string& text) { LogUtil::LogError(text); };
  Position::ErrorLog = [](const std::string& text) { LogUtil::LogError(text); };
}
