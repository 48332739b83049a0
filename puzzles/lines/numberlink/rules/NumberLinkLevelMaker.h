// Seeded making and checking of number-link levels.
//
// MakeLevel places `numbers` numbers at random places of the lattice anchored at (0, 0) of a
// size x size board, links them by a random spanning tree of facing pairs whose bridges do
// not cross, adds some extra single bridges and doubles some, and answers the board's record
// (GeneratorBoard::GetLevelData); empty when the drawn places cannot be linked into one
// group (the caller draws again; MakeLevelWithRetries bounds that).
//
// SolutionSatisfies plays the stored solution on a play board: every number's Right and
// Bottom bridges are drawn, and the answer is whether the board's own win test raised
// success (every count met, no crossing, one connected group).
#pragma once

#include <optional>
#include <random>

#include "puzzles/lines/numberlink/rules/NumberLinkTypes.h"

namespace NumberLink {

std::optional<NumberLinkLevel> MakeLevel(int size, int numbers, std::mt19937& random);
std::optional<NumberLinkLevel> MakeLevelWithRetries(int size, int numbers, std::mt19937& random,
                                                    int attempts = 200);
bool SolutionSatisfies(const NumberLinkLevel& level);

}  // namespace NumberLink
