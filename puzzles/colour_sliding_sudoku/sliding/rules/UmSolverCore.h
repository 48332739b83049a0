// sliding::UmSolverCore: the best-first search of the sliding-block solver, run in slices so
// the play screen can spread it over frames (the engine-side UmSolver gives the frame back
// after every 100 expansions).
//
// Contract:
// - begin(board): a search from that board (copied; the copy is the root of every answer's
//   parent chain). directions: Right, Left, Up, Down, then each of them times 2 .. N-1.
// - run(maxExpansions): expands up to that many boards (0: no limit) and answers Running,
//   Found (result() is the goal board, its parent chain leads to the root) or Exhausted
//   (every reachable board expanded, no goal).
// - Duplicates: a child whose grid was already generated is dropped (a hash set of grids);
//   the root is not in that set, so a child equal to it is queued once.
// - solve(board, maxExpansions): the whole search at once; the goal or null.
// - path(goal): the boards from the root to the goal.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "puzzles/colour_sliding_sudoku/sliding/rules/PriorityQueue.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/SlidingBoard.h"

namespace sliding {

class UmSolverCore {
 public:
  using BoardPtr = std::shared_ptr<Board>;
  enum class Status { Running, Found, Exhausted };

  void begin(const Board& board);
  Status run(uint64_t maxExpansions);
  std::shared_ptr<const Board> result() const { return result_; }
  uint64_t expansions() const { return expansions_; }
  size_t generated() const { return explored.size(); }

  static std::shared_ptr<const Board> solve(const Board& board, uint64_t maxExpansions = 0);
  static std::vector<std::shared_ptr<const Board>> path(const std::shared_ptr<const Board>& goal);

  PriorityQueue<BoardPtr> queue;
  std::vector<engine::Vec2> directions;

  struct GridHash {
    size_t operator()(const Board* b) const { return b->GetHashCode(); }
  };
  struct GridEq {
    bool operator()(const Board* a, const Board* b) const { return *a == *b; }
  };
  std::unordered_set<const Board*, GridHash, GridEq> explored;

 private:
  void possibleMoves(const BoardPtr& b);
  void move(const BoardPtr& parent, const Block& block, engine::Vec2 m);

  std::vector<BoardPtr> keep_;  // owns every generated board (explored points into it)
  std::shared_ptr<const Board> result_;
  uint64_t expansions_ = 0;
  bool done_ = false;
};

}  // namespace sliding
