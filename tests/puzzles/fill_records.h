// Small helpers of the fill rule tests: a record from its parts, and a path as cell numbers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "puzzles/fill/rules/FillGraphBuilder.h"

inline FillGraphBuilder Record(int length, int start, std::vector<int32_t> unfill = {},
                               std::vector<int32_t> cross = {}, std::vector<int32_t> hole = {}) {
  FillGraphBuilder r;
  r.length = length;
  r.start = start;
  r.unfill = std::move(unfill);
  r.cross = std::move(cross);
  r.hole = std::move(hole);
  return r;
}

inline std::vector<int32_t> Cells(const FillGraph& g, const std::vector<FillVertex*>& path) {
  std::vector<int32_t> cells;
  for (const FillVertex* v : path) cells.push_back(g.cellOf(v));
  return cells;
}
