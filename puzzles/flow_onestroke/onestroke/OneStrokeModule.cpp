// Registration of the one-stroke puzzle module: its component types and the arrow sprite.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelLoader.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeViews.h"
#include "puzzles/flow_onestroke/onestroke/OnestrokeUserGuideView.h"
#include "puzzles/flow_onestroke/onestroke/editor/OneStrokeLevelGenerator.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

namespace {

// A white arrow head pointing right (+x), 64 x 64, anti-aliased: the one-way mark.
engine::Sprite ArrowSprite() {
  constexpr int side = 64;
  auto image = std::make_shared<engine::Image>(side, side);
  uint8_t* px = image->pixels();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float fx = static_cast<float>(x) + 0.5f - 32, fy = std::abs(static_cast<float>(y) + 0.5f - 32);
      // Inside when left of the two slanted edges through the tip (26, 0) and right of x = -18.
      const float slant = (fx - 26) * 0.8f + fy * 1.0f;  // grows outward
      const float d = std::max({slant / 1.28f, -18 - fx});
      const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255));
      uint8_t* p = px + (static_cast<size_t>(y) * side + static_cast<size_t>(x)) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = a;
    }
  engine::Sprite s;
  s.name = "onestroke/arrow";
  s.image = image;
  s.region = {0, 0, static_cast<float>(side), static_cast<float>(side)};
  return s;
}

}  // namespace

void RegisterOneStrokeModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();  // the skin colours of night mode
  RegisterTextComponents();           // the captions are MultiText
  engine::ComponentRegistry::Register<OneStrokeAreaUtils>("OneStrokeAreaUtils");
  engine::ComponentRegistry::Register<OneStrokeNodeController>("OneStrokeNodeController");
  engine::ComponentRegistry::Register<OneStrokeNodeLines>("OneStrokeNodeLines");
  engine::ComponentRegistry::Register<OneStrokeTouchManager>("OneStrokeTouchManager");
  engine::ComponentRegistry::Register<OneStrokeFingerLineController>("OneStrokeFingerLineController");
  engine::ComponentRegistry::Register<OneStrokeGuideManager>("OneStrokeGuideManager");
  engine::ComponentRegistry::Register<OneStrokeLevelLoader>("OneStrokeLevelLoader");
  engine::ComponentRegistry::Register<OnestrokeUserGuideView>("OnestrokeUserGuideView");
  engine::ComponentRegistry::Register<OnstrokeGeneratorNodeController>("OnstrokeGeneratorNodeController");
  engine::ComponentRegistry::Register<OneStrokeGeneratorLines>("OneStrokeGeneratorLines");
  engine::ComponentRegistry::Register<OneStrokeLevelGenerator>("OneStrokeLevelGenerator");
  engine::Sprites::RegisterMaker("onestroke/arrow", ArrowSprite);  // drawn on first use
}
