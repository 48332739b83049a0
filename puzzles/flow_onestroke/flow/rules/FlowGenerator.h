// flow::FlowGenerator: level generation for the flow puzzle - random colour pairs on a square
// grid, drawn as the authoring tool draws them (the last remaining cell is never drawn),
// tried until the solver finds an answer.
//
// Contract:
// - getRandomPointPair(graph, pairCount, rng): 2 * pairCount distinct cell names in draw
//   order (names 1 and 2 are the first pair); fewer when the grid is too small.
// - generate(n, pairCount, rng, maxAttempts, stepsPerAttempt): a fresh n by n graph, reset,
//   whose answer the solver found; empty when no attempt succeeded. attempts counts tries.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"

namespace flow {

class FlowGenerator {
 public:
  static std::vector<std::string> getRandomPointPair(const Graph& graph, int pairCount, std::mt19937& rng);
  static std::optional<Graph> generate(int n, int pairCount, std::mt19937& rng, int maxAttempts,
                                       uint64_t stepsPerAttempt, int* attempts = nullptr);
  // The pairs as "a->b" lines, the paths as "a->b->...->" lines (the tool's log form).
  static std::vector<std::string> printColor(const std::vector<std::string>& colorPair);
  static std::vector<std::string> printResult(const std::vector<Graph::Path>& result);
};

}  // namespace flow
