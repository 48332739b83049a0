// flow_levelgen: makes the shipped flow levels with the module's generator.
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "puzzles/flow_onestroke/flow/rules/FlowGenerator.h"
#include "tools/common/ToolCommon.h"

namespace {

const char* kHelp =
    "usage: flow_levelgen [--seed S] [--out FILE] SIZE:PAIRS:COUNT ...\n"
    "Generates flow levels: for each SIZE:PAIRS:COUNT, COUNT levels on a SIZE by SIZE grid\n"
    "with PAIRS colour pairs placed at random until the solver finds an answer.\n"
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

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 2026;
  std::string out;
  std::vector<std::array<int, 3>> specs;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv, {tool::SeedFlag("--seed", seed), tool::TextFlag("--out", out)},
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
  for (auto [n, pairs, count] : specs) {
    for (int k = 0; k < count; ++k) {
      int attempts = 0;
      auto g = flow::FlowGenerator::generate(n, pairs, rng, 20000, 200000, &attempts);
      if (!g) {
        std::fprintf(stderr, "flow_levelgen: no level of %d by %d with %d pairs\n", n, n, pairs);
        return 1;
      }
      std::fprintf(stderr, "%dx%d %d pairs: %d attempts\n", n, n, pairs, attempts);
      text += flow::Graph::toString(*g) + "\n";
    }
  }
  return tool::WriteOutput("flow_levelgen: ", out, text);
}
