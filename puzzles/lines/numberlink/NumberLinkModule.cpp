// Registration of the number-link module: its component types.
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "engine/world/World.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/lines/numberlink/NumberLinkGame.h"
#include "puzzles/lines/numberlink/NumberLinkGameController.h"
#include "puzzles/lines/numberlink/NumberLinkViews.h"
#include "puzzles/lines/numberlink/tools/NumberLinkTools.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"

void RegisterNumberLinkModule() {
  using namespace NumberLink;
  // Shared components are registered ahead of the module's own, which build on them: NumberItem
  // and LineItem, for example, add engine::ui images, texts and line renderers to their objects.
  engine::ui::RegisterComponents();
  engine::world::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterTextComponents();
  RegisterShellSettingsComponents();
  RegisterGuideHandComponents();

  // The string is the name a type is registered under; here it equals the class name without its
  // NumberLink namespace.
  engine::ComponentRegistry::Register<NumberItem>("NumberItem");
  engine::ComponentRegistry::Register<LineItem>("LineItem");
  engine::ComponentRegistry::Register<NumberLinkGame>("NumberLinkGame");
  engine::ComponentRegistry::Register<NumberLinkGameController>("NumberLinkGameController");
  RegisterNumberLinkToolComponents();
}
