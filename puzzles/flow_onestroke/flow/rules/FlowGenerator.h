// flow::FlowGenerator: level generation for the flow puzzle - random colour pairs on a square
// grid, drawn as the authoring tool draws them (the last remaining cell is never drawn),
// tried until the solver finds an answer.
//
// Contract:
// - getRandomPointPair(graph, pairCount, rng): 2 * pairCount distinct cell names in draw
//   order (names 1 and 2 are the first pair); fewer when the grid is too small.
// - generate(n, pairCount, rng, maxAttempts, stepsPerAttempt): a fresh n by n graph, reset,
//   whose answer the solver found; empty when no attempt succeeded. attempts counts tries.
// - randomCover(n, pairCount, rng): pairCount lines of at least three cells that together
//   cover the n by n grid (cell indices in line order), grown by joining line ends of
//   neighbouring cells, smallest lines first, never so that a line runs beside itself (a line
//   that touches itself off its course can nearly always be drawn shorter); empty when the
//   joining gets stuck.
// - generateUnique(n, pairCount, rng, maxAttempts): a random cover whose pairs have exactly
//   one answer (FlowCounter), as a graph holding it as its answer; empty when no attempt gave
//   one.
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
  static std::vector<std::vector<int>> randomCover(int n, int pairCount, std::mt19937& rng);
  static std::optional<Graph> generateUnique(int n, int pairCount, std::mt19937& rng, int maxAttempts,
                                             int* attempts = nullptr);
  // The pairs as "a->b" lines, the paths as "a->b->...->" lines (the tool's log form).
  static std::vector<std::string> printColor(const std::vector<std::string>& colorPair);
  static std::vector<std::string> printResult(const std::vector<Graph::Path>& result);
};

}  // namespace flow
