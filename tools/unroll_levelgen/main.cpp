// unroll_levelgen: makes the shipped unroll-ball section with the module's seeded level
// generator (start, track, fill, shuffle) and checks every level: the solved arrangement
// connects start to end, the shuffled board does not, and undoing the shuffle's slides
// (never moving a locked tile) connects it again. The first record is the guide level (the
// resource the game plays as the first level); the others are ordered within each board
// size by their shortest solution (breadth-first search over boards), then by the boards that
// search met, and a level whose shortest solution is not found within the search bound is
// drawn again.
//
// Usage: unroll_levelgen [--seed N] [--out FILE] [--solutions FILE]
//        unroll_levelgen --help
// Output: the section text {"list":[level, ...]} (one level record per line) to FILE, or to
// stdout without --out; with --out, one line per level on stdout:
//   "<index> <n>x<n> track=<cells> empty=<cells> distractions=<tiles> slides=<player slides>"
// --solutions FILE writes one line per level: "<index>:" followed by the fewest slides that
// solve it, each " <from>><to>" (cell indexes x * n + y: the tile at <from> slides into the
// empty cell <to>).
// Exit code 0 on success, 1 when a level cannot be made or does not check, 2 on a usage
// error or when a file cannot be written.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/platform/Files.h"
#include "puzzles/lines/unroll/rules/LevelGeneratorModel.h"
#include "puzzles/lines/unroll/rules/UnrollSolver.h"
#include "tools/common/ToolCommon.h"

namespace {

using namespace UnrollBall;

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr)
      << "usage: unroll_levelgen [--seed N] [--out FILE] [--solutions FILE]\n"
         "  writes the unroll-ball section {\"list\":[...]} (45 levels, 4x4 to 6x6)\n"
         "  with --out, prints \"<index> <n>x<n> track=<n> empty=<n> distractions=<n> slides=<n>\" per "
         "level\n"
         "  --solutions FILE: one line per level, \"<index>:\" then \" <from>><to>\" per slide of its\n"
         "  shortest solution; levels rise by that length within each board size, the guide level first\n"
         "  --seed N from 0 to 4294967295 (default 20261226)\n";
  return code;
}

struct Plan {
  int size, track, empty, distractions;
};

// The guide level, as the resource UnrollBall_guide_level holds it: the game plays it as the
// first level, so the section ships it there.
constexpr const char* kGuideLevel =
    R"({"items":[1,1,1,1,7,1,1,1,0,11,10,1,3,10,0,8],"hints":[0,0,0,0,7,0,0,0,11,0,0,0,3,10,10,8],)"
    R"("start":4,"end":15,"locked":[4,15]})";

// The boards the shortest-solution search may meet before a level is drawn again.
constexpr size_t kSearchBound = 400000;

// The plan after the guide level (a 4 by 4 board, record 0).
std::vector<Plan> MakePlan() {
  std::vector<Plan> plan;
  for (int i = 1; i < 15; ++i) plan.push_back({4, 5 + i / 3, 2, i / 4});
  for (int i = 0; i < 15; ++i) plan.push_back({5, 7 + i / 2, 2 + i / 8, 1 + i / 4});
  for (int i = 0; i < 15; ++i) plan.push_back({6, 9 + i / 2, 3, 2 + i / 4});
  return plan;
}

struct Made {
  UnrollBallLevel level;
  std::vector<std::pair<int, int>> shortest;  // the fewest solving slides
  size_t boards = 0;                          // boards the search met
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
    size_t boards = 0;
    auto shortest = ShortestSolution(*level, kSearchBound, &boards);
    if (!shortest) {
      *why = "no shortest solution within the search bound";
      continue;
    }
    return Made{*level, *shortest, boards};
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 20261226;
  std::string out, solutions;
  const tool::ArgResult args = tool::ReadArgs(
      argc, argv,
      {tool::SeedFlag("--seed", seed), tool::OutFileFlag("--out", out), tool::OutFileFlag("--solutions", solutions)});
  if (args.status == tool::ArgStatus::kHelp) return Usage(0);
  tool::PrintBadValue("unroll_levelgen", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(2);
  std::vector<Made> made;
  {
    UnrollBallLevel guide;
    json_io::FromJson(OJson::parse(kGuideLevel), guide);
    size_t boards = 0;
    auto shortest = ShortestSolution(guide, kSearchBound, &boards);
    if (!shortest) {
      std::cerr << "unroll_levelgen: the guide level has no solution\n";
      return 1;
    }
    made.push_back(Made{guide, *shortest, boards});
  }
  const auto plan = MakePlan();
  for (size_t i = 0; i < plan.size(); ++i) {
    std::string why;
    auto level = MakeLevel(plan[i], seed + static_cast<uint32_t>(i) * 7919u, &why);
    if (!level) {
      std::cerr << "unroll_levelgen: level " << i + 1 << " could not be made: " << why << "\n";
      return 1;
    }
    made.push_back(std::move(*level));
  }
  // Easier first within each board size (the guide stays first).
  std::stable_sort(made.begin() + 1, made.end(), [](const Made& a, const Made& b) {
    const int na = BoardSizeOf(a.level), nb = BoardSizeOf(b.level);
    if (na != nb) return na < nb;
    if (a.shortest.size() != b.shortest.size()) return a.shortest.size() < b.shortest.size();
    return a.boards < b.boards;
  });
  std::string text = "{\"list\":[\n";
  std::string solved;
  for (size_t i = 0; i < made.size(); ++i) {
    const UnrollBallLevel& level = made[i].level;
    text += JsonHelper::SerializeObject(level);
    text += i + 1 < made.size() ? ",\n" : "\n";
    solved += std::to_string(i) + ":";
    for (const auto& [from, to] : made[i].shortest) solved += " " + std::to_string(from) + ">" + std::to_string(to);
    solved += "\n";
    if (!out.empty()) {
      int track = 0, empty = 0;
      for (int v : level.hints) track += v >= 2 ? 1 : 0;
      for (int v : level.items) empty += v == 0 ? 1 : 0;
      const int n = BoardSizeOf(level);
      std::printf("%zu %dx%d track=%d empty=%d shortest=%zu boards=%zu\n", i, n, n, track, empty,
                  made[i].shortest.size(), made[i].boards);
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
