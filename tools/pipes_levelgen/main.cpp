// pipes_levelgen: makes a section of pipe levels with the seeded generator, proves each and
// orders each size's levels by difficulty.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "puzzles/pipes/rules/PipeLevelGen.h"
#include "puzzles/pipes/rules/PipeSolutions.h"
#include "tools/common/ToolCommon.h"

namespace {

// Makes a whole section of pipe levels, one board size at a time, and writes it as JSON. For each
// size main generates the run of levels, sorts it by difficulty, then numbers, checks and reports
// the levels in their final order. The section and the map of boards already seen grow across all
// runs, so a repeat is caught against every earlier level. The first level that fails ends the
// program, and the JSON is written only after the last one has passed.
const char* kHelp =
    "usage: pipes_levelgen [--seed N] [--count N] [--per-size N] [--section ID] [--out FILE]\n"
    "Makes a pipe section: level i is (5 + i / per-size) by (5 + i / per-size) cells, capped at\n"
    "10 by 10, made from random pipe trees with seed N (default 1), its ordinary pieces turned.\n"
    "Every level is checked: solved in its target facings, not solved as it starts, its target\n"
    "the only answer (facings that open the same sides count once), no two boards alike.\n"
    "The levels of one size are ordered by difficulty (the first level, the guide, stays\n"
    "first): those needing a mixed colour last, then by search nodes, then by taps to solve.\n"
    "  --seed N       0 to 4294967295 (default 1)\n"
    "  --count N      levels to make, 1 to 10000 (default 48)\n"
    "  --per-size N   levels per board size, 1 to 10000 (default 8)\n"
    "  --section ID   the section record's Id, 1 to 1000000 (default 1)\n"
    "  --out FILE     write the section JSON there (default: standard output)\n"
    "Output on standard error, one line per level:\n"
    "  level <id> size <n>x<n> pieces <count> sources <count> destinations <count> mixed <0|1>\n"
    "  answers <count> nodes <count> turns <count>\n"
    "(one line; answers is 1, or 2 for two or more), then \"ok <count> levels\". Exit status 0\n"
    "on success, 1 when a level fails its check, 2 on bad arguments.\n";

}  // namespace

int main(int argc, char** argv) {
  long seed = 1, count = 48, perSize = 8, section = 1;
  std::string out;
  const tool::ArgResult args = tool::ReadArgs(
      argc, argv,
      {tool::SeedFlag("--seed", seed), tool::WholeFlag("--count", count, 1, 10000),
       tool::WholeFlag("--per-size", perSize, 1, 10000), tool::WholeFlag("--section", section, 1, 1000000),
       tool::OutFileFlag("--out", out)});
  if (args.status == tool::ArgStatus::kHelp) return std::fputs(kHelp, stdout), 0;
  if (args.status != tool::ArgStatus::kDone) {
    std::fprintf(stderr, "pipes_levelgen: bad argument %s\n", args.arg.c_str());
    tool::PrintBadValue("pipes_levelgen", args);
    std::fputs(kHelp, stderr);
    return 2;
  }
  Plumber::Section s;
  s.Id = static_cast<int>(section);
  // With 8 levels per size, levels 0 to 7 are 5 by 5, 8 to 15 are 6 by 6, and everything from 40
  // on is 10 by 10. The result never falls as i grows, so each size forms one unbroken run.
  const auto sizeOf = [&](long i) { return static_cast<int>(std::min<long>(10, 5 + i / perSize)); };
  std::map<std::string, int> boards;  // a board's text without its Id -> the level that has it
  // Levels come in runs of one board size; a run is ordered by difficulty, its first level
  // (the guide level of the section) staying first.
  for (long begin = 0; begin < count;) {
    const int size = sizeOf(begin);
    // Level begin itself has this size, so end moves at least one past it and the outer loop
    // always advances.
    long end = begin;
    while (end < count && sizeOf(end) == size) ++end;
    struct Made {
      Plumber::Ls_Pipe level;
      Plumber::Difficulty difficulty;
    };
    std::vector<Made> run;
    // The generator gets i, the place before sorting, while the Id is given after sorting. To make
    // a single level again, its generation index is needed, not the Id in the output.
    for (long i = begin; i < end; ++i) {
      Plumber::Ls_Pipe level = Plumber::GenerateLevel(size, static_cast<uint32_t>(seed), static_cast<int>(i));
      const Plumber::Difficulty d = Plumber::DifficultyOf(level);
      run.push_back({std::move(level), d});
    }
    // Only the run that starts at level 0 keeps its first entry out of the sort. The sort is
    // stable, so levels of equal difficulty stay in generation order and the same seed gives the
    // same section.
    std::stable_sort(run.begin() + (begin == 0 ? 1 : 0), run.end(),
                     [](const Made& a, const Made& b) { return a.difficulty < b.difficulty; });
    for (Made& m : run) {
      Plumber::Ls_Pipe& level = m.level;
      // Each accepted level is appended before the next is numbered, so the Ids run from 0 without
      // gaps across all sizes.
      const int id = static_cast<int>(s.Levels.size());
      level.Id = id;
      // The later checks run only on a level that validates; for one that does not, they are
      // skipped and answers is reported as 0.
      const bool sound = Plumber::ValidateLevel(level).empty();
      const bool solved = sound && Plumber::CheckLevel(level, true) == Plumber::ECheckResult::Success;
      const bool startsSolved = sound && Plumber::CheckLevel(level, false) == Plumber::ECheckResult::Success;
      // The count stops mattering at 2, since a second answer already rules the level out.
      const int answers = sound ? Plumber::CountSolutions(level, 2).answers : 0;
      Plumber::Ls_Pipe board = level;
      // The Id is part of the JSON text, so it is set to one common value; otherwise two equal
      // boards would never compare equal.
      board.Id = 0;
      // For a board already in the map, emplace keeps the old entry and seen points to it, which
      // gives the earlier level's Id for the message.
      const auto [seen, fresh] = boards.emplace(Plumber::ToJson(board), id);
      // Printed before the verdicts, so the figures of a failing level are shown too.
      std::fprintf(stderr,
                   "level %d size %dx%d pieces %zu sources %zu destinations %zu mixed %d answers %d nodes %ld "
                   "turns %d\n",
                   id, size, size, level.Pipes.size(), level.Sources.size(), level.Destinations.size(),
                   m.difficulty.mixed ? 1 : 0, answers, m.difficulty.nodes, m.difficulty.turns);
      if (!sound || !solved || startsSolved) {
        std::fprintf(stderr, "pipes_levelgen: level %d fails its check\n", id);
        return 1;
      }
      if (answers != 1) {
        std::fprintf(stderr, "pipes_levelgen: level %d has more than one answer\n", id);
        return 1;
      }
      if (!fresh) {
        std::fprintf(stderr, "pipes_levelgen: level %d repeats level %d\n", id, seen->second);
        return 1;
      }
      s.Levels.push_back(std::move(level));
    }
    begin = end;
  }
  const std::string text = Plumber::ToJson(s);
  if (tool::WriteOutput("pipes_levelgen: ", out, text + "\n")) return 1;
  std::fprintf(stderr, "ok %ld levels\n", count);
  return 0;
}
