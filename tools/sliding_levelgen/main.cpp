// sliding_levelgen: makes the shipped sliding-block levels - random 6 by 6 boards solved by
// the module's solver, kept in order of growing solution length.
#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/sliding/rules/UmSolverCore.h"
#include "tools/common/ToolCommon.h"

namespace {

// Draws random boards from one seeded generator, solves each and writes the chosen ones as level
// lines. RandomBoard makes a board, and main keeps it with its solution length if it passes a
// chain of filters. The kept boards are sorted by that length, thinned so that no single length
// crowds the set, and put in shipping order. The text is built whole before it is written, and
// progress goes to stderr so that stdout carries levels alone.
const char* kHelp =
    "usage: sliding_levelgen [--seed S] [--count N] [--attempts A] [--out FILE]\n"
    "Generates N (default 40) sliding-block levels on 6 by 6 boards: the target on row 2,\n"
    "random blocks of 2 and 3 cells around it, each board solved by the solver; the levels\n"
    "are the hardest found (at most four per solution length), shipped shortest first.\n"
    "Output (stdout, or FILE): one level line per level ('6,o|r|c|n,...'); nothing else.\n"
    "  --seed S      0 to 4294967295 (default 2026)\n"
    "  --count N     1 to 1000 levels\n"
    "  --attempts A  random boards tried, 1 to 100000 (default 23 per level asked, at most\n"
    "                900), each solved within 20000 expanded boards\n"
    "Exit 0 on success, 1 when too few levels were found or the output cannot be written,\n"
    "2 for bad arguments.\n";

using sliding::Block;
using sliding::Board;
using sliding::Orientation;

// The target goes in first and takes ID 1. Each draw advances the caller's rng, so adding,
// dropping or reordering a draw changes every later board of the same seed.
Board RandomBoard(std::mt19937& rng) {
  const int n = 6;
  std::uniform_int_distribution<int> col(0, 2);
  Board b = Board::build(n, {});
  b.addBlock(Block(Orientation::Horizontal, {2, static_cast<float>(col(rng))}, 2, 1), -1);
  std::uniform_int_distribution<int> blocks(7, 12), any(0, n - 1), coin(0, 1), len(0, 3);
  const int want = blocks(rng);
  // The + 1 counts the target: with want 7 the loop aims at 8 blocks. Progress is read from
  // blocks.size(), and the limit of 200 tries ends a crowded board with fewer blocks than wanted.
  for (int tries = 0; tries < 200 && static_cast<int>(b.blocks.size()) < want + 1; ++tries) {
    const Orientation o = coin(rng) ? Orientation::Horizontal : Orientation::Vertical;
    const int l = len(rng) == 0 ? 3 : 2;
    const int r = any(rng), c = any(rng);
    if (o == Orientation::Horizontal && r == 2) continue;  // would block the exit for ever
    Block k(o, {static_cast<float>(r), static_cast<float>(c)}, l, static_cast<int>(b.blocks.size()) + 1);
    b.addBlock(k, -1);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 2026;
  int count = 40;
  std::string out;
  // 0 means not given, which the flag's own range starting at 1 keeps distinct. The default is
  // then 230 tries for 10 levels, while 40 levels give 920, cut to 900.
  int attempts = 0;
  const tool::ArgResult args = tool::ReadArgs(
      argc, argv,
      {tool::SeedFlag("--seed", seed), tool::WholeFlag("--count", count, 1, 1000),
       tool::WholeFlag("--attempts", attempts, 1, 100000), tool::OutFileFlag("--out", out)});
  if (args.status == tool::ArgStatus::kHelp) return std::fputs(kHelp, stdout), 0;
  if (args.status == tool::ArgStatus::kBadValue || args.status == tool::ArgStatus::kMissing) {
    tool::PrintBadValue("sliding_levelgen", args);
    return std::fputs(kHelp, stderr), 2;
  }
  if (args.status != tool::ArgStatus::kDone) {
    std::fprintf(stderr, "sliding_levelgen: bad argument '%s'\n%s", args.arg.c_str(), kHelp);
    return 2;
  }
  std::mt19937 rng(seed);
  struct Found {
    size_t moves;
    std::string line;
  };
  std::vector<Found> found;
  std::set<std::string> seen;
  // The search's budget: boards tried in proportion to the levels asked (the shipped 40 levels
  // try all 900), so a small request ends soon.
  if (attempts == 0) attempts = std::min(900, 23 * count);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    Board b = RandomBoard(rng);
    // A board that is already solved makes no level. It still uses up an attempt, as do the
    // unsolved and repeated boards below.
    if (b.isGoal()) continue;
    auto goal = sliding::UmSolverCore::solve(b, 20000);
    if (!goal) continue;
    const std::string line = b.toString();
    if (!seen.insert(line).second) continue;
    // The path includes the starting board, so a path of 6 boards is 5 moves.
    found.push_back({sliding::UmSolverCore::path(goal).size() - 1, line});
  }
  // Equal lengths keep the order they were found in, so the choice below is repeatable for a seed.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.moves < b.moves; });
  if (static_cast<int>(found.size()) < count) {
    std::fprintf(stderr, "sliding_levelgen: only %zu levels found\n", found.size());
    return 1;
  }
  // Hardest first, at most four levels per solution length (one-move boards last), then
  // shipped in order of growing length.
  std::vector<Found> picks;
  // Each pass starts over with a looser cap. With six 2-move boards, one 3-move board and count 6,
  // cap 4 yields 5 picks and cap 5 yields all 6.
  for (int cap = 4; static_cast<int>(picks.size()) < count; ++cap) {
    picks.clear();
    std::vector<int> per(1024, 0);
    for (auto it = found.rbegin(); it != found.rend() && static_cast<int>(picks.size()) < count; ++it) {
      const size_t m = std::min<size_t>(it->moves, per.size() - 1);
      if (per[m] >= (m <= 1 ? 1 : cap)) continue;
      ++per[m];
      picks.push_back(*it);
    }
    // One-move boards stay limited to one at every cap and can hold picks below count, so the loop
    // needs this second way out. A cap above count can no longer turn a longer board away.
    if (cap > count) break;
  }
  std::reverse(picks.begin(), picks.end());
  std::string text;
  for (size_t k = 0; k < picks.size(); ++k) {
    text += picks[k].line + "\n";
    std::fprintf(stderr, "level %zu: %zu moves\n", k + 1, picks[k].moves);
  }
  return tool::WriteOutput("sliding_levelgen: ", out, text);
}
