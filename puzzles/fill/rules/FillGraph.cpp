#include "puzzles/fill/rules/FillGraph.h"

#include <algorithm>

#include "puzzles/fill/rules/FillSearch.h"

FillVertex* FillGraph::allVertex(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || row >= length || column >= length) return nullptr;
  size_t index = static_cast<size_t>(row) * static_cast<size_t>(length) + static_cast<size_t>(column);
  return index < vertices_.size() ? vertices_[index].get() : nullptr;
}

FillVertex* FillGraph::vertexOfCell(int32_t cell) const {
  if (cell < 0 || length <= 0) return nullptr;
  return allVertex(cell / length, cell % length);
}

int32_t FillGraph::cellOf(const FillVertex* v) const { return v->row() * length + v->column(); }

void FillGraph::reset() {
  for (const auto& v : vertices_) v->reset();
  moveCurrent = nullptr;
}

bool FillGraph::isComplete() const {
  for (const auto& v : vertices_) {
    if (!v->filled()) return false;
  }
  return true;
}

FillVertex* FillGraph::getNextVertex(FillVertex* v) const {
  if (v == nullptr) return nullptr;
  FillEdgeList candidates = v->getReachableEdge(false);
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return candidates.front();
  if (v->kind() != FillVertexKind::Cross) {
    FillVertex* crossing = nullptr;
    int crossings = 0;
    for (FillVertex* c : candidates) {
      if (c->kind() == FillVertexKind::Cross) {
        ++crossings;
        if (crossing == nullptr) crossing = c;
      }
    }
    // Two crossings next to an ordinary cell: treated as a dead end.
    if (crossings >= 2) return nullptr;
    if (crossings == 1) return crossing;
  }
  for (FillVertex* c : candidates) {
    if (c->getReachableEdge(false).size() == 1) return c;
  }
  return candidates.front();
}

bool FillGraph::checkStatus() {
  // Dead ends: free cells with fewer than two ways in and at most one way on.
  int deadEnds = 0;
  for (const auto& cell : vertices_) {
    cell->regionVisited = false;
    if (cell->filled()) continue;
    if (cell->getReachableEdge(true).size() > 1) continue;
    int ways = 0;
    for (const FillVertex* e : cell->Edges) {
      if (cell->isReachableFrom(e) && ++ways == 2) break;
    }
    if (ways < 2 && ++deadEnds == 3) return false;
  }
  if (moveCurrent == nullptr) return isComplete();
  // One region: every free cell must be reachable from the path end.
  moveCurrent->regionVisited = true;
  // Depth first from the path end. Each stack entry keeps its vertex's reachable list and
  // how far it has been scanned: marks only grow during the walk, so resuming the scan
  // finds the same first unmarked member as a fresh look would.
  std::vector<RegionFrame>& stack = regionStack_;
  stack.clear();
  stack.push_back({moveCurrent, moveCurrent->getReachableEdge(true), 0});
  while (!stack.empty()) {
    RegionFrame& top = stack.back();
    FillVertex* unmarked = nullptr;
    while (top.scanned < top.edges.size()) {
      FillVertex* e = top.edges[top.scanned++];
      if (!e->regionVisited) {
        unmarked = e;
        break;
      }
    }
    if (unmarked == nullptr) {
      stack.pop_back();
      continue;
    }
    unmarked->regionVisited = true;
    stack.push_back({unmarked, unmarked->getReachableEdge(true), 0});
  }
  for (const auto& cell : vertices_) {
    if (!cell->filled() && !cell->regionVisited) return false;
  }
  return true;
}

std::vector<FillVertex*> FillGraph::sovle() { return sovle(0, nullptr); }

std::vector<FillVertex*> FillGraph::sovle(uint64_t maxSteps, FillSolveStats* stats) {
  FillSolveStats local;
  FillSolveStats& counts = stats != nullptr ? *stats : local;
  reset();
  // The search runs on its own flat copy of the board; the graph only gives its layout.
  FillSearch search(*this);
  std::vector<int32_t> cells = search.Run(maxSteps, counts);
  std::vector<FillVertex*> path;
  path.reserve(cells.size());
  for (int32_t c : cells) path.push_back(vertices_[static_cast<size_t>(c)].get());
  return path;
}
