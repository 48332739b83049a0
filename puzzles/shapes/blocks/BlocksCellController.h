// The blocks cell view, the board background and the colour texts.
//
// Contract:
// - BlocksCellController: one square cell (pieces, shadows, guide marks, background tiles).
//   Scene fields image (the body), lightImage (a light overlay, off in the template) and
//   hintedImage (the hinted mark, off in the template). setColor colours the body;
//   enableLight and showHintedImage turn the overlay and the mark on. animFade() starts a
//   loop that fades the body's alpha to 0 and, at the same time, the overlay's alpha to 0
//   over 1 s, playing forward then backward for ever (kept in mySequence); stopAnim() kills
//   it without completing it (nothing happens without one).
// - BlocksBackgroundManager.setLevelData(level): destroys the previous tiles and makes one
//   tile per board cell (a value of 1 or more) of the CELL_COUNT x CELL_COUNT level, named
//   "bg" + row + "-" + column, placed by its lower-left corner at (sx + c w, sy + r w), at the
//   cell template scale, coloured "#41495bff" when row + column is even and "#535b6eff"
//   when odd. Tiles are made from cellPrefab (a template path) under bgCellParent.
// - ColorUtils::parseColorStr("#RRGGBBAA") reads an HTML colour text; a text that does not
//   read gives opaque white (logged).
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"

class ColorUtils {
 public:
  static engine::Color parseColorStr(const std::string& hexColor);
};

class BlocksCellController : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> image;
  engine::Ref<engine::ui::Image> lightImage;
  engine::Ref<engine::ui::Image> hintedImage;
  engine::SequenceRef mySequence;

  void setColor(engine::Color color);
  void enableLight();
  void showHintedImage();
  void animFade();
  void stopAnim();
  bool isFading() const { return mySequence && mySequence->IsActive(); }

  static void Describe(engine::TypeBuilder<BlocksCellController>& t);

 protected:
  void OnDestroy() override { stopAnim(); }
};

class BlocksBackgroundManager : public engine::Component {
 public:
  std::string cellPrefab;
  engine::Ref<engine::GameObject> bgCellParent;
  std::vector<engine::Ref<BlocksCellController>> cells;

  static constexpr const char* kColorA = "#41495bff";
  static constexpr const char* kColorB = "#535b6eff";

  void setLevelData(const BlocksLevelData& levelData);

  static void Describe(engine::TypeBuilder<BlocksBackgroundManager>& t);
};
