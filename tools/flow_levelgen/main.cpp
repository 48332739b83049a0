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
    "Exit 0 on success, 1 when a level could not be made, 2 for bad arguments.\n";

bool ParseSpec(const char* s, int& n, int& pairs, int& count) {
  return std::sscanf(s, "%d:%d:%d", &n, &pairs, &count) == 3 && n >= 2 && n <= 12 && pairs >= 1 && count >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 2026;
  std::string out;
  std::vector<std::array<int, 3>> specs;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv, {tool::LooseUnsignedFlag("--seed", seed), tool::TextFlag("--out", out)},
                     [&specs](const std::string& a) {
                       int n = 0, p = 0, c = 0;
                       if (!ParseSpec(a.c_str(), n, p, c)) return false;
                       specs.push_back({n, p, c});
                       return true;
                     });
  if (args.status == tool::ArgStatus::kHelp) return std::fputs(kHelp, stdout), 0;
  if (args.status != tool::ArgStatus::kDone) {
    std::fprintf(stderr, "flow_levelgen: bad argument '%s'\n%s", args.arg.c_str(), kHelp);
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
