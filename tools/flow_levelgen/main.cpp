// flow_levelgen: makes the shipped flow levels with the module's generator.
#include <algorithm>
#include <array>
#include <set>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "puzzles/flow_onestroke/flow/rules/FlowCounter.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGenerator.h"
#include "tools/common/ToolCommon.h"

namespace {

const char* kHelp =
    "usage: flow_levelgen [--seed S] [--out FILE] SIZE:PAIRS:COUNT ...\n"
    "Generates flow levels: for each SIZE:PAIRS:COUNT, COUNT levels on a SIZE by SIZE grid\n"
    "with PAIRS colour pairs, each proved to have exactly one answer by the exact counter,\n"
    "no two alike (also turned or mirrored), ordered by the solver's search steps (easiest first; at most 30000).\n"
    "Output (stdout, or FILE): one level line per level, '0|n,' then the answer paths joined\n"
    "by '|', each its cell names joined by '&'; nothing else. Progress goes to stderr.\n"
    "SIZE from 2 to 12, PAIRS from 1 to 26 (at most SIZE*SIZE/2), COUNT from 0 to 1000;\n"
    "--seed S from 0 to 4294967295 (default 2026).\n"
    "Exit 0 on success, 1 when a level could not be made or the output cannot be written,\n"
    "2 for bad arguments.\n";

// N:P:C, each the tools' strict whole number: a board side from 2 to 12, 1 to kMaxPairs
// pairs (and no more than the board's cells hold), 0 to kMaxCount levels.
constexpr int kMaxPairs = 26;
constexpr int kMaxCount = 1000;
bool ParseSpec(const char* s, int& n, int& pairs, int& count) {
  const std::string text = s;
  const size_t a = text.find(':'), b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) return false;
  long long vn = 0, vp = 0, vc = 0;
  if (!tool::ParseWhole(text.substr(0, a), 2, 12, vn) || !tool::ParseWhole(text.substr(a + 1, b - a - 1), 1, kMaxPairs, vp) ||
      !tool::ParseWhole(text.substr(b + 1), 0, kMaxCount, vc) || vp * 2 > vn * vn)
    return false;
  n = static_cast<int>(vn), pairs = static_cast<int>(vp), count = static_cast<int>(vc);
  return true;
}

// The level's pairs as a sorted list of sorted cell pairs, for each of the eight turns and
// mirrors of the grid: two levels are alike when any of these match.
std::vector<std::vector<std::pair<int, int>>> Shapes(const flow::Graph& g) {
  const int n = g.side();
  std::vector<std::vector<std::pair<int, int>>> out;
  for (int t = 0; t < 8; ++t) {
    auto map = [n, t](int cell) {
      int r = cell / n, c = cell % n;
      if (t & 1) std::swap(r, c);
      if (t & 2) r = n - 1 - r;
      if (t & 4) c = n - 1 - c;
      return r * n + c;
    };
    std::vector<std::pair<int, int>> pairs;
    for (const auto& p : g.answer) {
      const int a = map(p.path.front()->index), b = map(p.path.back()->index);
      pairs.push_back({std::min(a, b), std::max(a, b)});
    }
    std::sort(pairs.begin(), pairs.end());
    out.push_back(pairs);
  }
  return out;
}

// Levels the solver needs more steps for are drawn again, so that the check over every shipped
// level stays quick.
constexpr uint64_t kMaxSolverSteps = 30000;

// The solver's forward steps for the level's pairs: the difficulty measure the levels rise by.
uint64_t SolveSteps(const flow::Graph& g) {
  flow::Graph fresh = flow::Graph::buildRect(g.side());
  fresh.getAnswer(g.pairNames(), uint64_t{1} << 62);
  return fresh.lastSolveSteps;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 2026;
  std::string out;
  std::vector<std::array<int, 3>> specs;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv, {tool::SeedFlag("--seed", seed), tool::OutFileFlag("--out", out)},
                     [&specs](const std::string& a) {
                       int n = 0, p = 0, c = 0;
                       if (!ParseSpec(a.c_str(), n, p, c)) return false;
                       specs.push_back({n, p, c});
                       return true;
                     });
  if (args.status == tool::ArgStatus::kHelp) return std::fputs(kHelp, stdout), 0;
  if (args.status != tool::ArgStatus::kDone) {
    std::fprintf(stderr, "flow_levelgen: bad argument '%s'\n", args.arg.c_str());
    tool::PrintBadValue("flow_levelgen", args);
    std::fputs(kHelp, stderr);
    return 2;
  }
  if (specs.empty()) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  std::mt19937 rng(seed);
  std::string text;
  std::set<std::vector<std::pair<int, int>>> seen;
  for (auto [n, pairs, count] : specs) {
    std::vector<std::pair<uint64_t, std::string>> made;
    while (static_cast<int>(made.size()) < count) {
      int attempts = 0;
      auto g = flow::FlowGenerator::generateUnique(n, pairs, rng, 2000000, &attempts);
      if (!g || flow::FlowCounter::countAnswers(*g, 2) != 1) {
        std::fprintf(stderr, "flow_levelgen: no level of %d by %d with %d pairs and one answer\n", n, n, pairs);
        return 1;
      }
      const auto shapes = Shapes(*g);
      if (std::any_of(shapes.begin(), shapes.end(), [&seen](const auto& s) { return seen.count(s) > 0; })) continue;
      seen.insert(shapes.front());
      const uint64_t steps = SolveSteps(*g);
      if (steps > kMaxSolverSteps) continue;
      std::fprintf(stderr, "%dx%d %d pairs: %d attempts, one answer, %llu solver steps\n", n, n, pairs, attempts,
                   static_cast<unsigned long long>(steps));
      made.push_back({steps, flow::Graph::toString(*g)});
    }
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& level : made) text += level.second + "\n";
  }
  return tool::WriteOutput("flow_levelgen: ", out, text);
}
