// Checks a colour-ordering level as shipped: the cells lie on the grid with their indices,
// the cells split into runs as the editor splits them, every run is a linear gradient
// between its end colours (within one step of 255 per channel), colours are distinct except
// between twins, a clone level's twins are paired both ways with one colour (other types
// have none), and at least one cell is left to place (two in a chaos level).
#pragma once

#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

namespace Blendoku {

// The problems found, one line each; empty for a sound level.
std::vector<std::string> CheckLevel(const LevelData& level);

// Why a stored level lies outside what a board can show ("" when it does not): a grid side
// outside 3 to 10, an unknown level type, more cells than the grid holds, a cell off the
// grid or not at its index, or a twin index off the grid.
std::string BoundsProblem(const LevelData& level);

}  // namespace Blendoku
