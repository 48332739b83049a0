// Counting the answers of a pipe level: the facings of its turnable (ordinary) pieces that the
// board's own check accepts.
//
// Contract:
// - An answer is one choice of open sides for every ordinary piece; facings that open the same
//   sides (a straight piece turned half a turn) are one answer, since the check sees only open
//   sides. Sources and destinations keep their starting facing, as on the board.
// - A choice is an answer when LevelChecker accepts it on a freshly built board (CheckLevel's
//   rules), or when it fails only on colour at destinations that three or more distinct
//   colours reach, one of them the destination's own: such a destination shows the colour
//   that reached it last, so an order of play can make it right.
// - The search fills cells row by row and drops a choice as soon as an open side meets the
//   board's edge or a decided cell that does not open back (the check's open-end rule), so
//   only consistent boards reach the full check. It stops when `limit` answers are found.
// - nodes counts the cell choices that passed that local test: a measure of how much the
//   level branches before its answer is pinned down.
// - The level must pass ValidateLevel (std::invalid_argument otherwise), here and in
//   DifficultyOf.
#pragma once

#include <compare>
#include <vector>

#include "puzzles/pipes/rules/PipeRecords.h"

namespace Plumber {

struct SolutionCount {
  int answers = 0;  // 0 .. limit
  long nodes = 0;   // cell choices that passed the local test
  // The first answer found: one front per point of the level (record order); sources and
  // destinations keep their starting front. Empty when there is no answer.
  std::vector<int> first;
};

SolutionCount CountSolutions(const Ls_Pipe& level, int limit = 2);

// The check of one full choice of fronts (one per point, record order), by the rules above.
bool AcceptsFronts(const Ls_Pipe& level, const std::vector<int>& fronts);

// How hard a level is, for ordering levels of one size: a level that needs a mixed colour
// comes after those that do not, then the more search nodes its answer takes, then the more
// taps it needs.
struct Difficulty {
  bool mixed = false;
  long nodes = 0;
  int turns = 0;
  auto operator<=>(const Difficulty&) const = default;
};
Difficulty DifficultyOf(const Ls_Pipe& level);

// Taps from the starting facings to the stored target pictures: for each ordinary piece the
// fewest forward turns that show its target's open sides.
int TurnsToTarget(const Ls_Pipe& level);

}  // namespace Plumber
