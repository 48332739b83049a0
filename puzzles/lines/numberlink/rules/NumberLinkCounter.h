// NumberLink::CountSolutions: an exact count of the bridge layouts that win a level - every
// number met by the bridges at its sides, at most two bridges between two facing numbers, no
// bridges crossing, all numbers one connected group - that stops at a limit (2 tells one
// answer from more).
//
// Facing numbers are found as the board finds them (the nearest number two cells at a time
// along a row or column). The count is a depth-first search over the pairs of facing numbers,
// number by number, that gives up a branch as soon as a number can no longer be met by the
// pairs still open; nodes (optional) answers the search nodes visited, a measure of how much
// searching the level asks for. found (optional) receives each winning layout met, as a level
// record whose hints hold its bridges per side.
#pragma once

#include <cstdint>
#include <vector>

#include "puzzles/lines/numberlink/rules/NumberLinkTypes.h"

namespace NumberLink {

int CountSolutions(const NumberLinkLevel& level, int limit = 2, uint64_t* nodes = nullptr,
                   std::vector<NumberLinkLevel>* found = nullptr);

}  // namespace NumberLink
