// Checks a colour-ordering level as shipped: the cells lie on the grid with their indices,
// the cells split into runs as the editor splits them, every run is a linear gradient
// between its end colours (within one step of 255 per channel), colours are distinct except
// between twins, a clone level's twins are paired both ways with one colour (other types
// have none), and at least one cell is left to place (two in a chaos level). Also the
// arrangement count, colour distance and run contact a shipped level is held to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

namespace Blendoku {

// The problems found, one line each; empty for a sound level.
std::vector<std::string> CheckLevel(const LevelData& level);

// The runs of a level as the editor splits its cells: cell indices in run order.
std::vector<std::vector<int>> FindRuns(const LevelData& level);

// The arrangements a player can make on the board as it starts - the open cells (every cell
// of an unorder level; a twin pair counts as one, its cells always alike) filled with
// different colours of the tray (the open cells' colours, and a trap level's two decoys,
// which may stay over) - in which every run reads as a gradient between its end colours
// (within 1.5 of 255 per channel, as CheckLevel reads the stored one). Counted up to limit;
// the stored arrangement is one of them. nodes (optional) answers the search nodes visited.
int CountArrangements(const LevelData& level, int limit = 2, uint64_t* nodes = nullptr);

// The smallest CIE76 difference between two different colours a board shows (its cells and a
// trap level's decoys); a large number when there are fewer than two.
double SmallestColourDistance(const LevelData& level);

// True when two cells side by side are not neighbours along one run (two runs touching, so
// an open cell there gives no clue which run it belongs to).
bool RunsTouch(const LevelData& level);

// CheckLevel's problems and what a shipped level must also meet: exactly one arrangement
// the player can see as right (the win test takes only the stored one), every two colours at
// least 5 apart (CIE76), no two runs touching.
std::vector<std::string> CheckShippedLevel(const LevelData& level);
// Why a stored level lies outside what a board can show ("" when it does not): a grid side
// outside 3 to 10, an unknown level type, more cells than the grid holds, a cell off the
// grid or not at its index, or a twin index off the grid.
std::string BoundsProblem(const LevelData& level);

}  // namespace Blendoku
