// UnrollBall::ShortestSolution: the fewest slides that solve an unroll-ball level, found by a
// breadth-first search over boards (tiles of one kind are alike, so boards are their value
// lists): a slide moves a tile that is not locked into a neighbouring empty cell, and the
// level is solved when a track joins start and end (GameUtils::FindConnectedPath).
//
// Contract: answers the slides in order as (from, to) cell indexes (x * n + y), empty for a
// board solved as given; none when no solution was found within maxBoards boards (states,
// optional, answers how many boards the search met) or the record does not validate.
// Includes nothing of the engine.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "puzzles/lines/unroll/rules/UnrollTypes.h"

namespace UnrollBall {

std::optional<std::vector<std::pair<int, int>>> ShortestSolution(const UnrollBallLevel& level, size_t maxBoards,
                                                                 size_t* states = nullptr);

}  // namespace UnrollBall
