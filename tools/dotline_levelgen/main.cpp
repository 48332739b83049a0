// dotline_levelgen: makes the shipped dot-line section with the module's seeded generator,
// stores as each level's hint a shortest solution (breadth-first search over the boards the
// player can make), orders each mode's levels by that length (then by the boards the search
// met) in the places the plan gives the mode, and checks every level by replaying its hint.
//
// Usage: dotline_levelgen [--seed N] [--out FILE]
//        dotline_levelgen --help
// Output: the section text {"list":[level, ...]} (one level record per line) to FILE, or to
// stdout without --out; with --out, one line per level on stdout:
//   "<index> <mode> steps=<shortest solution steps> boards=<boards searched> figure=<merged figure segments>"
// with mode one of Classic, Mirror, Puzzle. Exit code 0 on success, 1 when a level cannot be
// made or does not replay, 2 on a usage error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/platform/Files.h"
#include "puzzles/lines/dotline/rules/DotLineGenerator.h"
#include "puzzles/lines/dotline/rules/DotLineSolver.h"
#include "puzzles/lines/dotline/rules/LineSet.h"
#include "tools/common/ToolCommon.h"

namespace {

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr) << "usage: dotline_levelgen [--seed N] [--out FILE]\n"
                                         "  writes the dot-line section {\"list\":[...]} (45 levels, 5 by 5)\n"
                                         "  each hint is a shortest solution; each mode's levels rise by its length\n"
                                         "  with --out, prints \"<index> <mode> steps=<n> boards=<n> figure=<n>\" per level\n"
                                         "  --seed N from 0 to 4294967295 (default 20261226); --out FILE is a\n"
                                         "  regular file, replaced through a temporary file\n";
  return code;
}

const char* ModeName(int m) { return m == 0 ? "Classic" : m == 1 ? "Mirror" : "Puzzle"; }

// The section's plan: guide-friendly first levels of each mode, then growing difficulty.
std::vector<DotLine::GeneratorOptions> Plan() {
  using DotLine::GameMode;
  std::vector<DotLine::GeneratorOptions> plan;
  auto add = [&](GameMode mode, int lines, int extras, int steps) {
    DotLine::GeneratorOptions o;
    o.mode = mode;
    o.startLines = lines;
    o.extraLines = extras;
    o.steps = steps;
    plan.push_back(o);
  };
  for (int i = 0; i < 10; ++i) add(GameMode::Classic, 1 + i / 4, 0, 1 + i / 3);
  for (int i = 0; i < 10; ++i) add(GameMode::Mirror, 1 + i / 5, 0, 1 + i / 4);
  for (int i = 0; i < 10; ++i) add(GameMode::Puzzle, 1, 1 + i / 5, 2 + i / 4);
  for (int i = 0; i < 15; ++i) {
    const GameMode mode = static_cast<GameMode>(i % 3);
    add(mode, 2, mode == GameMode::Puzzle ? 2 : 0, 3 + i / 6);
  }
  return plan;
}

// The boards the shortest-solution search may meet.
constexpr size_t kSearchBound = 120000;

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 20261226;
  std::string out;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv, {tool::SeedFlag("--seed", seed), tool::OutFileFlag("--out", out)});
  if (args.status == tool::ArgStatus::kHelp) return Usage(0);
  tool::PrintBadValue("dotline_levelgen", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(2);
  struct Made {
    DotLine::DotLineLevel level;
    size_t boards = 0;
  };
  std::vector<Made> made;
  const auto plan = Plan();
  for (size_t i = 0; i < plan.size(); ++i) {
    // A level whose shortest solution the search does not reach is drawn again, every four
    // draws with one step fewer.
    std::optional<DotLine::DotLineLevel> level;
    std::optional<std::vector<DotLine::DotLineHint>> shortest;
    size_t boards = 0;
    std::string why;
    for (uint32_t draw = 0; draw < 20 && !shortest; ++draw) {
      DotLine::GeneratorOptions options = plan[i];
      options.steps = std::max(1, options.steps - static_cast<int>(draw / 4));
      level = DotLine::GenerateLevel(options, seed + static_cast<uint32_t>(i) * 7919u + draw * 104729u);
      if (!level || !DotLine::ReplaySolution(*level, plan[i].cellSize, &why)) {
        std::cerr << "dotline_levelgen: level " << i << " could not be made " << why << "\n";
        return 1;
      }
      shortest = DotLine::ShortestSolution(*level, plan[i].cellSize, kSearchBound, &boards);
    }
    if (!shortest || shortest->size() > level->hints.size()) {
      std::cerr << "dotline_levelgen: level " << i << ": no shortest solution within the search bound\n";
      return 1;
    }
    level->hints = *shortest;
    if (!DotLine::ReplaySolution(*level, plan[i].cellSize, &why)) {
      std::cerr << "dotline_levelgen: level " << i << ": the shortest solution does not replay " << why << "\n";
      return 1;
    }
    made.push_back({*level, boards});
  }
  // Each mode keeps the places the plan gives it; its levels fill them easiest first.
  for (int mode = 0; mode < 3; ++mode) {
    std::vector<size_t> places;
    std::vector<Made> ofMode;
    for (size_t i = 0; i < made.size(); ++i)
      if (made[i].level.m == mode) places.push_back(i), ofMode.push_back(made[i]);
    std::stable_sort(ofMode.begin(), ofMode.end(), [](const Made& a, const Made& b) {
      if (a.level.hints.size() != b.level.hints.size()) return a.level.hints.size() < b.level.hints.size();
      return a.boards < b.boards;
    });
    for (size_t k = 0; k < places.size(); ++k) made[places[k]] = ofMode[k];
  }
  std::string text = "{\"list\":[\n";
  for (size_t i = 0; i < made.size(); ++i) {
    const DotLine::DotLineLevel& level = made[i].level;
    text += JsonHelper::SerializeObject(level);
    text += i + 1 < made.size() ? ",\n" : "\n";
    if (!out.empty())
      std::printf("%zu %s steps=%zu boards=%zu figure=%zu\n", i, ModeName(level.m), level.hints.size(), made[i].boards,
                  level.graphs.size());
  }
  text += "]}\n";
  // Standard output, or a regular file replaced through a temporary one; a failed write
  // (a full disk, a device) is an error.
  return tool::WriteOutput("dotline_levelgen: ", out, text) || !tool::FlushStdout("dotline_levelgen: ");
}
