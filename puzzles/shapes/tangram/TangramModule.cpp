/*
 * Makes the tangram scene's component types known to the engine by name, after the shared UI,
 * framework, shell and guide types. It also connects the log hooks of the rules code to LogUtil
 * and registers the tangram textures.
 */
#include "puzzles/shapes/tangram/TangramModule.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/LogUtil.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/lines/common/BoardCameraLayer.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramBoardView.h"
#include "puzzles/shapes/tangram/TangramGuideManager.h"
#include "puzzles/shapes/tangram/TangramLevelLoader.h"
#include "puzzles/shapes/tangram/TangramPieceController.h"
#include "puzzles/shapes/tangram/TangramTextures.h"
#include "puzzles/shapes/tangram/TangramTouchInput.h"
#include "puzzles/shapes/tangram/authoring/TangramLevelGenerator2.h"
#include "puzzles/shapes/tangram/authoring/TangramLevelSelector.h"
#include "puzzles/shapes/tangram/rules/TangramChcekCollisionUtils.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

void RegisterTangramModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();
  // The rules classes report through these static hooks, which keeps LogUtil out of their calls;
  // messages reach the log by this route once the hooks are set here.
  TangramChcekCollisionUtils::ErrorLog = [](const std::string& text) { LogUtil::LogError(text); };
  TangramLevelGenerator::Log = [](const std::string& text) { LogUtil::Log(text); };

  // The string is the name the registry knows a type by and need not match the C++ name:
  // tangram::PieceController is entered as TangramPieceController. Changing a string breaks
  // lookups that use the old name, even though the code still compiles.
  engine::ComponentRegistry::Register<TangramTouchInput>("TangramTouchInput");
  engine::ComponentRegistry::Register<TangramAreaUtils>("TangramAreaUtils");
  engine::ComponentRegistry::Register<TangramBoardView>("TangramBoardView");
  engine::ComponentRegistry::Register<LineCommon::BoardCameraLayer>("BoardCameraLayer");
  engine::ComponentRegistry::Register<tangram::PieceController>("TangramPieceController");
  engine::ComponentRegistry::Register<TangramGuideManager>("TangramGuideManager");
  engine::ComponentRegistry::Register<TangramLevelLoader>("TangramLevelLoader");
  engine::ComponentRegistry::Register<TangramLevelGenerator2>("TangramLevelGenerator2");
  engine::ComponentRegistry::Register<TangramLevelSelector>("TangramLevelSelector");
  engine::ComponentRegistry::Register<TangramLevelSelectorItem>("TangramLevelSelectorItem");
  tangram::RegisterTangramTextures();
}
