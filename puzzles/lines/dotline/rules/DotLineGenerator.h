// A seeded maker of dot-line levels: random starting lines, then random accepted drops (and,
// in Puzzle mode, layer switches) played on a LineSet; the figure is what the lines cover at
// the end and the played steps are the stored solution (newest first). A level is kept only
// when its solution replays, the figure is not covered before the last step, and the figure
// differs from the start.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "puzzles/lines/dotline/rules/DotLineTypes.h"

namespace DotLine {

struct GeneratorOptions {
  int cellSize = 5;
  GameMode mode = GameMode::Classic;
  int startLines = 2;  // lines of the (active) starting layer
  int extraLines = 2;  // Puzzle mode: lines of the second layer
  int steps = 2;       // drops to play (a Puzzle level adds its layer switches)
  int maxFigureSegments = 12;
};

// A level from `seed`, or none when no acceptable level was found within a bounded number of
// tries. The same options and seed give the same level.
std::optional<DotLineLevel> GenerateLevel(const GeneratorOptions& options, uint32_t seed);

}  // namespace DotLine
