/*
 * Fills the component registry with the types the blocks scene uses: the shared UI, view, shell
 * and guide-hand sets, then the puzzle's own play components, then the authoring ones.
 */
#include "puzzles/shapes/blocks/BlocksModule.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"
#include "puzzles/shapes/blocks/BlocksCellController.h"
#include "puzzles/shapes/blocks/BlocksGuideManager.h"
#include "puzzles/shapes/blocks/BlocksLevelLoader.h"
#include "puzzles/shapes/blocks/BlocksPieceController.h"
#include "puzzles/shapes/blocks/authoring/BlocksLevelSelector.h"
#include "puzzles/shapes/common/ShapeTouch.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

void RegisterBlocksModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();

  // The string is the registry key and is independent of the C++ class name. Renaming a class does
  // not change its key, while changing a key breaks whatever still looks the type up by the old
  // one. A new component of this puzzle needs its own line here.
  engine::ComponentRegistry::Register<ShapeTouchInput>("ShapeTouchInput");
  engine::ComponentRegistry::Register<BlocksAreaUtils>("BlocksAreaUtils");
  engine::ComponentRegistry::Register<BlocksCellController>("BlocksCellController");
  engine::ComponentRegistry::Register<BlocksBackgroundManager>("BlocksBackgroundManager");
  engine::ComponentRegistry::Register<BlocksPieceController>("BlocksPieceController");
  engine::ComponentRegistry::Register<BlocksGuideManager>("BlocksGuideManager");
  engine::ComponentRegistry::Register<BlocksLevelLoader>("BlocksLevelLoader");
  RegisterBlocksAuthoringComponents();
}
