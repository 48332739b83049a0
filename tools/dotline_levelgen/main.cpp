// dotline_levelgen: makes the shipped dot-line section with the module's seeded generator and
// checks every level by replaying its solution.
//
// Usage: dotline_levelgen [--seed N] [--out FILE]
//        dotline_levelgen --help
// Output: the section text {"list":[level, ...]} (one level record per line) to FILE, or to
// stdout without --out; with --out, one line per level on stdout:
//   "<index> <mode> steps=<solution steps> figure=<merged figure segments>"
// with mode one of Classic, Mirror, Puzzle. Exit code 0 on success, 1 when a level cannot be
// made or does not replay, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/platform/Files.h"
#include "puzzles/lines/dotline/rules/DotLineGenerator.h"
#include "puzzles/lines/dotline/rules/LineSet.h"
#include "tools/common/ToolCommon.h"

namespace {

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr) << "usage: dotline_levelgen [--seed N] [--out FILE]\n"
                                         "  writes the dot-line section {\"list\":[...]} (45 levels, 5 by 5)\n"
                                         "  with --out, prints \"<index> <mode> steps=<n> figure=<n>\" per level\n"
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

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 20261226;
  std::string out;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv, {tool::SeedFlag("--seed", seed), tool::TextFlag("--out", out)});
  if (args.status == tool::ArgStatus::kHelp) return Usage(0);
  tool::PrintBadValue("dotline_levelgen", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(2);
  std::string text = "{\"list\":[\n";
  const auto plan = Plan();
  for (size_t i = 0; i < plan.size(); ++i) {
    auto level = DotLine::GenerateLevel(plan[i], seed + static_cast<uint32_t>(i) * 7919u);
    std::string why;
    if (!level || !DotLine::ReplaySolution(*level, plan[i].cellSize, &why)) {
      std::cerr << "dotline_levelgen: level " << i << " could not be made " << why << "\n";
      return 1;
    }
    text += JsonHelper::SerializeObject(*level);
    text += i + 1 < plan.size() ? ",\n" : "\n";
    if (!out.empty())
      std::printf("%zu %s steps=%zu figure=%zu\n", i, ModeName(level->m), level->hints.size(), level->graphs.size());
  }
  text += "]}\n";
  // Standard output, or a regular file replaced through a temporary one; a failed write
  // (a full disk, a device) is an error.
  return tool::WriteOutput("dotline_levelgen: ", out, text) || !tool::FlushStdout("dotline_levelgen: ");
}
