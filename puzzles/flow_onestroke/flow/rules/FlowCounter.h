// flow::FlowCounter: an exact count of the answers of a flow level - the ways to join every
// pair through neighbouring cells of an n by n grid so that the lines cover every cell - that
// stops at a limit (2 tells one answer from more).
//
// The count runs cell by cell in row order over the frontier between the cells taken and the
// rest: for every column the line (if any) that crosses from the row above, and the line that
// crosses from the cell to the left. A frontier line is either a colour (its piece holds an
// endpoint of that colour) or a loose piece whose two ends are both on the frontier (marked by
// one shared number). Equal frontiers are merged and their counts added (capped at the
// limit), so the count is exact without walking every answer. Closed loops and pieces joining
// two colours are refused.
//
// Contract:
// - countAnswers(n, pairs, limit): pairs are cell indices (row * n + column), each cell at
//   most once; answers min(count, limit); 0 for a level with no answer. limit >= 1.
// - countAnswers(graph, limit): the pairs of a level read from its line (the first and last
//   cell of each answer path).
// - states (optional): the largest frontier set met, for tools that report the work done.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"

namespace flow {

class FlowCounter {
 public:
  static int countAnswers(int n, const std::vector<std::pair<int, int>>& pairs, int limit = 2,
                          size_t* states = nullptr);
  static int countAnswers(const Graph& graph, int limit = 2, size_t* states = nullptr);
};

}  // namespace flow
