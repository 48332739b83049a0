// BlocksPalettes: the fixed palette table of the blocks pieces.
//
// Contract:
// - Table(): for every piece count 3..18 one to four palettes of exactly that many colour
//   texts ("#RRGGBBAA"), 27 palettes in all, in table order.
// - Choose(n, random): one palette of count n drawn as random(0, number of palettes); for a
//   count without palettes (fewer than 3 or more than 18) palette 1 of 10 pieces, with
//   fellBack set. The piece in select-area slot i takes colour i mod the palette's size.
// - ToolColors(): the authoring tools' 18 colours for piece ids 1..18.
// Includes nothing of the engine.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "puzzles/shapes/common/ShapeRandom.h"

class BlocksPalettes {
 public:
  using Palette = std::vector<std::string>;

  static const std::map<int, std::vector<Palette>>& Table();
  static const Palette& Choose(int pieceCount, const ShapeRandom::Source& random, bool* fellBack = nullptr);
  static const std::vector<std::string>& ToolColors();
};
