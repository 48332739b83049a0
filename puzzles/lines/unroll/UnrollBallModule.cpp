// Registration of the unroll-ball module: its component types and sprites.
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "engine/world/World.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/lines/common/BoardCameraLayer.h"
#include "puzzles/lines/unroll/SquareItem.h"
#include "puzzles/lines/unroll/UnrollBallBaseGame.h"
#include "puzzles/lines/unroll/UnrollBallGame.h"
#include "puzzles/lines/unroll/UnrollBallGameController.h"
#include "puzzles/lines/unroll/tools/UnrollTools.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"

// Registers the shared engine, framework and shell components as well as the module's own, so a
// caller that wants only this game needs just this one call.
void RegisterUnrollBallModule() {
  using namespace UnrollBall;
  engine::ui::RegisterComponents();
  engine::world::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterTextComponents();
  RegisterShellSettingsComponents();  // the skin colours of night mode
  RegisterGuideHandComponents();
  // The names leave out the namespace, so a type of the same name from another namespace would be
  // registered under the same string. A renamed class keeps its registered name until the string
  // is changed too.
  engine::ComponentRegistry::Register<LineCommon::BoardCameraLayer>("BoardCameraLayer");
  engine::ComponentRegistry::Register<SquareItem>("SquareItem");
  engine::ComponentRegistry::Register<UnrollBallBaseGame>("UnrollBallBaseGame");
  engine::ComponentRegistry::Register<UnrollBallGame>("UnrollBallGame");
  engine::ComponentRegistry::Register<UnrollBallGameController>("UnrollBallGameController");
  RegisterUnrollBallToolComponents();
  RegisterUnrollBallSprites();
}
