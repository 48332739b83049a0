// unroll_levelgen: makes the shipped unroll-ball section with the module's seeded level
// generator (start, track, fill, shuffle) and checks every level: the solved arrangement
// connects start to end, the shuffled board does not, and undoing the shuffle's slides
// (never moving a locked tile) connects it again.
//
// Usage: unroll_levelgen [--seed N] [--out FILE] [--solutions FILE]
//        unroll_levelgen --help
// Output: the section text {"list":[level, ...]} (one level record per line) to FILE, or to
// stdout without --out; with --out, one line per level on stdout:
//   "<index> <n>x<n> track=<cells> empty=<cells> distractions=<tiles> slides=<player slides>"
// --solutions FILE writes one line per level: "<index>:" followed by the player's slides
// that solve it, each " <from>><to>" (cell indexes x * n + y: the tile at <from> slides
// into the empty cell <to>).
// Exit code 0 on success, 1 when a level cannot be made or does not check, 2 on a usage
// error or when a file cannot be written.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/platform/Files.h"
#include "puzzles/lines/unroll/rules/LevelGeneratorModel.h"
#include "tools/common/ToolCommon.h"

namespace {

using namespace UnrollBall;

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr)
      << "usage: unroll_levelgen [--seed N] [--out FILE] [--solutions FILE]\n"
         "  writes the unroll-ball section {\"list\":[...]} (45 levels, 4x4 to 6x6)\n"
         "  with --out, prints \"<index> <n>x<n> track=<n> empty=<n> distractions=<n> slides=<n>\" per "
         "level\n"
         "  --solutions FILE: one line per level, \"<index>:\" then \" <from>><to>\" per solving slide\n"
         "  --seed N from 0 to 4294967295 (default 20261226)\n";
  return code;
}

struct Plan {
  int size, track, empty, distractions;
};

std::vector<Plan> MakePlan() {
  std::vector<Plan> plan;
  for (int i = 0; i < 15; ++i) plan.push_back({4, 5 + i / 3, 2, i / 4});
  for (int i = 0; i < 15; ++i) plan.push_back({5, 7 + i / 2, 2 + i / 8, 1 + i / 4});
  for (int i = 0; i < 15; ++i) plan.push_back({6, 9 + i / 2, 3, 2 + i / 4});
  return plan;
}

struct Made {
  UnrollBallLevel level;
  std::vector<SlideMove> shuffle;
};

// One level of the plan; several tries with fresh draws until every check holds.
std::optional<Made> MakeLevel(const Plan& p, uint32_t seed, std::string* why) {
  Rng rng(seed);
  for (int attempt = 0; attempt < 50; ++attempt) {
    LevelGeneratorModel g;
    g.SetCellSize(p.size);
    g.emptyCellCount = p.empty;
    g.pathPointCount = p.track;
    g.distractionCount = p.distractions;
    g.GeneratePoint(rng);
    if (std::string e = g.FindPath(rng); !e.empty()) {
      *why = e;
      continue;
    }
    if (std::string e = g.FillEmptyCell(rng); !e.empty()) {
      *why = e;
      continue;
    }
    std::string e;
    std::vector<SlideMove> moves = g.ShufflePointsOnPath(rng, &e);
    if (!e.empty()) {
      *why = e;
      continue;
    }
    std::optional<UnrollBallLevel> level = g.GenerateLevelData();
    if (!level) {
      *why = "no record";
      continue;
    }
    const int n = p.size;
    if (!GameUtils::FindConnectedPath(n, level->hints, level->start, level->end)) {
      *why = "the solved board does not connect";
      continue;
    }
    if (GameUtils::FindConnectedPath(n, level->items, level->start, level->end)) {
      *why = "the shuffled board is already solved";
      continue;
    }
    std::vector<int> undone = level->items;
    if (!UndoSlides(n, undone, level->locked, moves) ||
        !GameUtils::FindConnectedPath(n, undone, level->start, level->end)) {
      *why = "undoing the shuffle does not solve the board";
      continue;
    }
    // The shuffle must have moved track pieces off the track.
    int displaced = 0;
    for (size_t k = 0; k < level->items.size(); ++k)
      if (level->hints[k] >= 2 && level->items[k] != level->hints[k]) ++displaced;
    if (displaced < 2) {
      *why = "the shuffle left the track almost whole";
      continue;
    }
    return Made{*level, moves};
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 20261226;
  std::string out, solutions;
  const tool::ArgResult args = tool::ReadArgs(
      argc, argv,
      {tool::SeedFlag("--seed", seed), tool::TextFlag("--out", out), tool::TextFlag("--solutions", solutions)});
  if (args.status == tool::ArgStatus::kHelp) return Usage(0);
  tool::PrintBadValue("unroll_levelgen", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(2);
  std::string text = "{\"list\":[\n";
  std::string solved;
  const auto plan = MakePlan();
  for (size_t i = 0; i < plan.size(); ++i) {
    std::string why;
    auto made = MakeLevel(plan[i], seed + static_cast<uint32_t>(i) * 7919u, &why);
    if (!made) {
      std::cerr << "unroll_levelgen: level " << i << " could not be made: " << why << "\n";
      return 1;
    }
    text += JsonHelper::SerializeObject(made->level);
    text += i + 1 < plan.size() ? ",\n" : "\n";
    const Codec c{plan[i].size};
    solved += std::to_string(i) + ":";
    // The player undoes the shuffle: the latest slide first, each tile back where it was.
    for (auto it = made->shuffle.rbegin(); it != made->shuffle.rend(); ++it)
      solved += " " + std::to_string(c.PointToIndex(it->to)) + ">" + std::to_string(c.PointToIndex(it->from));
    solved += "\n";
    if (!out.empty()) {
      int track = 0;
      for (int v : made->level.hints) track += v >= 2 ? 1 : 0;
      std::printf("%zu %dx%d track=%d empty=%d distractions=%d slides=%zu\n", i, plan[i].size, plan[i].size,
                  track, plan[i].empty, plan[i].distractions, made->shuffle.size());
    }
  }
  text += "]}\n";
  if (out.empty()) {
    std::cout << text;
    if (!tool::FlushStdout("unroll_levelgen: ")) return 1;
  } else if (!engine::Files::WriteAllAtomic(out, text)) {
    std::cerr << "unroll_levelgen: cannot write " << out << "\n";
    return 2;
  }
  if (!solutions.empty() && !engine::Files::WriteAllAtomic(solutions, solved)) {
    std::cerr << "unroll_levelgen: cannot write " << solutions << "\n";
    return 2;
  }
  return 0;
}
