// The fill board graph and its solver.
//
// A FillGraph owns the length x length vertices of one board (row-major) and knows its
// start cell, the record's stored path (`answer`) and the solver's current path end
// (`moveCurrent`). The solver, sovle(), is a depth-first search with backtracking whose
// whole state lives in the vertices' path links and tried lists: a fixed next-step rule
// (getNextVertex) chooses the step, a pruning test after every step (checkStatus) backs
// off from partial paths that can no longer fill the board, and the search succeeds when
// every cell is filled (isComplete). It returns the path from the start cell to its end
// (a crossing listed once per pass, a portal pass as entry, partner, exit) and leaves the
// graph reset. It runs synchronously on the caller's thread and changes the graph while it
// works; a graph is not for use from two threads at once.
//
// Graphs are built by FillGraphBuilder (FillGraphBuilder.h). A graph can be moved but not
// copied: vertices keep pointers to each other.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "puzzles/fill/rules/FillVertex.h"

// Counters of one search, and an optional bound on its forward steps.
struct FillSolveStats {
  uint64_t steps = 0;       // forward steps (connect calls)
  uint64_t backtracks = 0;  // fallBack calls
  bool aborted = false;     // the step bound was reached before the search ended
};

class FillGraph {
 public:
  FillGraph() = default;  // an empty board: no cells, no start
  FillGraph(FillGraph&&) noexcept = default;
  FillGraph& operator=(FillGraph&&) noexcept = default;
  FillGraph(const FillGraph&) = delete;
  FillGraph& operator=(const FillGraph&) = delete;

  // The vertex at [row, column], or nothing off the board.
  FillVertex* allVertex(int32_t row, int32_t column) const;
  // The vertex of a cell number (row x length + column), or nothing out of range.
  FillVertex* vertexOfCell(int32_t cell) const;
  // The cell number of a vertex of this board (row x length + column).
  int32_t cellOf(const FillVertex* v) const;
  // All vertices, row by row, left to right.
  const std::vector<std::unique_ptr<FillVertex>>& vertices() const { return vertices_; }

  // The path that fills the board, or an empty list. The graph is reset afterwards. A
  // board whose start is missing or is not a plain cell has no path.
  std::vector<FillVertex*> sovle();
  // The same search, counting its work; with maxSteps > 0 it gives up (empty list,
  // stats->aborted set) once that many forward steps have been taken.
  std::vector<FillVertex*> sovle(uint64_t maxSteps, FillSolveStats* stats);
  // reset() of every vertex, row by row; moveCurrent is cleared.
  void reset();
  // The next step to try from v, or nothing. Reads v, its neighbours and theirs only.
  FillVertex* getNextVertex(FillVertex* v) const;
  // False when the current partial path can no longer fill the board.
  bool checkStatus();
  // Every cell is filled.
  bool isComplete() const;

  int32_t length = 0;
  FillVertex* start = nullptr;
  std::vector<FillVertex*> answer;
  FillVertex* moveCurrent = nullptr;

 private:
  friend class FillGraphBuilder;
  std::vector<std::unique_ptr<FillVertex>> vertices_;
  struct RegionFrame {
    FillVertex* vertex;
    FillEdgeList edges;
    size_t scanned;
  };
  std::vector<RegionFrame> regionStack_;  // scratch of checkStatus, kept to reuse its storage
};
