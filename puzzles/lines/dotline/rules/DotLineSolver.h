// DotLine::ShortestSolution: the fewest steps (drops of an active line on a dot, and in Puzzle
// mode double taps that swap the layers) after which a level's lines cover its figure
// exactly, found by a breadth-first search over line sets played as ReplaySolution plays the
// stored steps. Boards are compared by their lines (ends and layer) and the active layer.
//
// Contract: answers the steps as a level stores its hints (newest first); none when the record
// does not validate, the figure is covered at the start, or no solution was found within
// maxBoards boards (boards, optional, answers how many the search met).
// Includes nothing of the engine.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "puzzles/lines/dotline/rules/DotLineTypes.h"

namespace DotLine {

std::optional<std::vector<DotLineHint>> ShortestSolution(const DotLineLevel& level, int cellSize, size_t maxBoards,
                                                         size_t* boards = nullptr);

}  // namespace DotLine
