// Registration of the dot-line module: its component types, sprites and the guide-level
// rules the level flow asks.
#include <algorithm>
#include <cmath>
#include <memory>

#include "data/flow/LineGuideQuery.h"
#include "engine/render/Image.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "engine/world/World.h"
#include "framework/text/MultiText.h"
#include "framework/text/TextComponents.h"
#include "shell/settings/SettingsRegistration.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/lines/common/BaseHintArrow.h"
#include "puzzles/lines/dotline/DotLineBaseGraph.h"
#include "puzzles/lines/dotline/DotLineBaseLevel.h"
#include "puzzles/lines/dotline/DotLineGame.h"
#include "puzzles/lines/dotline/DotLineGameController.h"
#include "puzzles/lines/dotline/DotLineHintArrow.h"
#include "puzzles/lines/dotline/DotLineLevelManager.h"
#include "puzzles/lines/dotline/DotLineViews.h"
#include "puzzles/lines/dotline/tools/DotLineTools.h"

namespace {

// The arrow head: a white triangle pointing to +x, 64 by 64, its tip at the right edge.
engine::Sprite ArrowHead() {
  constexpr int kSide = 64;
  auto image = std::make_shared<engine::Image>(kSide, kSide);
  uint8_t* px = image->pixels();
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Samples the pixel's centre, with fy measured from the horizontal middle line, so the rows
      // above and below it mirror each other.
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f - kSide / 2.f;
      // Inside when |fy| <= (kSide - fx) / 2: distance to the slanted edges, anti-aliased.
      const float edge = ((kSide - fx) / 2 - std::fabs(fy)) / 1.118f;
      // Coverage ramps over one pixel across the slanted edge. At the tip, x = 63 and y = 32 give
      // fx = 63.5 and fy = 0.5, so edge is about -0.224, cover about 0.276 and alpha 70.
      const float cover = std::clamp(edge + 0.5f, 0.f, 1.f) * std::clamp(fx + 0.5f, 0.f, 1.f);
      uint8_t* p = px + (static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4;
      // Colour stays white even where alpha is 0, so the shape lives in the alpha channel alone
      // and a renderer's tint can supply the colour.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(cover * 255));
    }
  }
  engine::Sprite s;
  s.name = "dotline/arrowhead";
  s.image = image;
  s.region = {0, 0, static_cast<float>(kSide), static_cast<float>(kSide)};
  // The pivot is the tip, so placing or turning the sprite keeps the tip at the object's position.
  s.pivot = {1, 0.5f};
  return s;
}

// Holds the query at namespace scope because LineGuideQuery is given only a raw pointer to it,
// which has to stay valid after registration returns.
std::unique_ptr<DotLine::DotLineGuideQuery> gGuideQuery;

}  // namespace

// Registers the shared component sets, then the module's own types by name, and last installs the
// two hooks of the level flow: the current mode and the guide query.
void RegisterDotLineModule() {
  using namespace DotLine;
  engine::ui::RegisterComponents();
  engine::world::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterTextComponents();
  RegisterShellSettingsComponents();

  engine::ComponentRegistry::Register<DotItem>("DotItem");
  engine::ComponentRegistry::Register<DotLineItem>("DotLineItem");
  engine::ComponentRegistry::Register<SpriteLine>("SpriteLine");
  engine::ComponentRegistry::Register<DotLineConfigs>("DotLineConfigs");
  engine::ComponentRegistry::Register<DotLineCameraLayer>("DotLineCameraLayer");
  engine::ComponentRegistry::Register<DotLineBaseGraph>("DotLineBaseGraph");
  engine::ComponentRegistry::Register<DotLineTopGraph>("DotLineTopGraph");
  engine::ComponentRegistry::Register<DotLineBaseLevel>("DotLineBaseLevel");
  engine::ComponentRegistry::Register<DotLineGame>("DotLineGame");
  engine::ComponentRegistry::Register<DotLineGameController>("DotLineGameController");
  engine::ComponentRegistry::Register<BaseHintArrow>("BaseHintArrow");
  engine::ComponentRegistry::Register<DotLineHintArrow>("DotLineHintArrow");
  RegisterDotLineToolComponents();
  engine::Sprites::RegisterMaker("dotline/arrowhead", ArrowHead);  // drawn on first use

  // The level flow reads the current record's mode and asks the module's guide rules.
  LineGuideRules::CurrentDotLineMode = []() -> std::optional<int> {
    // The mode goes out as a plain int, so the flow needs no dot-line type; an empty result means
    // there is no current level record.
    auto level = DotLineLevelManager::GetLevelData();
    if (!level) return std::nullopt;
    return level->m;
  };
  // Built once: on a second call the query in force would be this one, and a new wrapper would
  // forward number-link questions to the object that the assignment destroys.
  if (!gGuideQuery) {
    gGuideQuery = std::make_unique<DotLineGuideQuery>(&LineGuideQuery::Get());
    LineGuideQuery::Register(gGuideQuery.get());
  }
}
