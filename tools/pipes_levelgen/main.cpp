// pipes_levelgen: makes a section of pipe levels with the seeded generator and checks each.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "puzzles/pipes/rules/PipeLevelGen.h"

namespace {

const char* kHelp =
    "usage: pipes_levelgen [--seed N] [--count N] [--per-size N] [--section ID] [--out FILE]\n"
    "Makes a pipe section: level i is (5 + i / per-size) by (5 + i / per-size) cells, capped at\n"
    "10 by 10, made from random pipe trees with seed N (default 1), its ordinary pieces turned.\n"
    "Every level is checked: solved in its target facings, not solved as it starts.\n"
    "  --count N      levels to make (default 48)\n"
    "  --per-size N   levels per board size (default 8)\n"
    "  --section ID   the section record's Id (default 1)\n"
    "  --out FILE     write the section JSON there (default: standard output)\n"
    "Output on standard error, one line per level:\n"
    "  level <id> size <n>x<n> pieces <count> sources <count> destinations <count> mixed <0|1>\n"
    "then \"ok <count> levels\". Exit status 0 on success, 1 when a level fails its check,\n"
    "2 on bad arguments.\n";

bool Number(const char* text, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return *text && end && *end == 0;
}

}  // namespace

int main(int argc, char** argv) {
  long seed = 1, count = 48, perSize = 8, section = 1;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    long* target = a == "--seed" ? &seed : a == "--count" ? &count : a == "--per-size" ? &perSize
                                       : a == "--section" ? &section : nullptr;
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
      continue;
    }
    if (!target || i + 1 >= argc || !Number(argv[++i], *target) || *target < 0 || (target != &seed && *target == 0)) {
      std::fprintf(stderr, "pipes_levelgen: bad argument %s\n%s", a.c_str(), kHelp);
      return 2;
    }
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
  if (out.empty()) {
    std::cout << text << "\n";
  } else {
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f << text << "\n";
    if (!f) {
      std::fprintf(stderr, "pipes_levelgen: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "ok %ld levels\n", count);
  return 0;
}
