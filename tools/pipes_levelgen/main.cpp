// pipes_levelgen: makes a section of pipe levels with the seeded generator and checks each.
#include <cstdio>
#include <string>

#include "puzzles/pipes/rules/PipeLevelGen.h"
#include "tools/common/ToolCommon.h"

namespace {

const char* kHelp =
    "usage: pipes_levelgen [--seed N] [--count N] [--per-size N] [--section ID] [--out FILE]\n"
    "Makes a pipe section: level i is (5 + i / per-size) by (5 + i / per-size) cells, capped at\n"
    "10 by 10, made from random pipe trees with seed N (default 1), its ordinary pieces turned.\n"
    "Every level is checked: solved in its target facings, not solved as it starts.\n"
    "  --seed N       0 to 4294967295 (default 1)\n"
    "  --count N      levels to make, 1 to 10000 (default 48)\n"
    "  --per-size N   levels per board size, 1 to 10000 (default 8)\n"
    "  --section ID   the section record's Id, 1 to 1000000 (default 1)\n"
    "  --out FILE     write the section JSON there (default: standard output)\n"
    "Output on standard error, one line per level:\n"
    "  level <id> size <n>x<n> pieces <count> sources <count> destinations <count> mixed <0|1>\n"
    "then \"ok <count> levels\". Exit status 0 on success, 1 when a level fails its check,\n"
    "2 on bad arguments.\n";

}  // namespace

int main(int argc, char** argv) {
  long seed = 1, count = 48, perSize = 8, section = 1;
  std::string out;
  const tool::ArgResult args = tool::ReadArgs(
      argc, argv,
      {tool::SeedFlag("--seed", seed), tool::WholeFlag("--count", count, 1, 10000),
       tool::WholeFlag("--per-size", perSize, 1, 10000), tool::WholeFlag("--section", section, 1, 1000000),
       tool::TextFlag("--out", out)});
  if (args.status == tool::ArgStatus::kHelp) return std::fputs(kHelp, stdout), 0;
  if (args.status != tool::ArgStatus::kDone) {
    std::fprintf(stderr, "pipes_levelgen: bad argument %s\n", args.arg.c_str());
    tool::PrintBadValue("pipes_levelgen", args);
    std::fputs(kHelp, stderr);
    return 2;
  }
  Plumber::Section s;
  s.Id = static_cast<int>(section);
  for (int i = 0; i < count; ++i) {
    const int size = static_cast<int>(std::min<long>(10, 5 + i / perSize));
    Plumber::Ls_Pipe level = Plumber::GenerateLevel(size, static_cast<uint32_t>(seed), i);
    const bool solved = Plumber::CheckLevel(level, true) == Plumber::ECheckResult::Success;
    const bool startsSolved = Plumber::CheckLevel(level, false) == Plumber::ECheckResult::Success;
    bool mixed = false;
    for (const auto& p : level.Pipes)
      mixed = mixed || (level.IsDestination(p.Value) && Plumber::PipeColors::isMulColor(p.eColor));
    std::fprintf(stderr, "level %d size %dx%d pieces %zu sources %zu destinations %zu mixed %d\n", i, size, size,
                 level.Pipes.size(), level.Sources.size(), level.Destinations.size(), mixed ? 1 : 0);
    if (!solved || startsSolved) {
      std::fprintf(stderr, "pipes_levelgen: level %d fails its check\n", i);
      return 1;
    }
    s.Levels.push_back(std::move(level));
  }
  const std::string text = Plumber::ToJson(s);
  if (tool::WriteOutput("pipes_levelgen: ", out, text + "\n")) return 1;
  std::fprintf(stderr, "ok %ld levels\n", count);
  return 0;
}
