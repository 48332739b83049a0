/*
 * Searches board by board: begin queues a copy of the start, run pops the queue's top until it is
 * a goal, and possibleMoves and move queue the neighbours not yet generated. Queue, explored grids
 * and result persist between calls, so begin must precede run, and a run that answered Running
 * simply resumes.
 */
#include "puzzles/colour_sliding_sudoku/sliding/rules/UmSolverCore.h"

namespace sliding {

void UmSolverCore::begin(const Board& board) {
  queue = PriorityQueue<BoardPtr>();
  explored.clear();
  keep_.clear();
  directions.clear();
  result_.reset();
  expansions_ = 0;
  done_ = false;
  // On a 6 by 6 board k runs from 2 to 5, so 4 unit vectors and 16 longer ones make 20 slides
  // tried per block.
  const engine::Vec2 units[4] = {Vector2Imp::Right, Vector2Imp::Left, Vector2Imp::Up, Vector2Imp::Down};
  for (engine::Vec2 u : units) directions.push_back(u);
  for (engine::Vec2 u : units)
    for (int k = 2; k <= board.length - 1; ++k) directions.push_back(u * static_cast<float>(k));
  auto root = std::make_shared<Board>(board.clone());
  root->setParent(nullptr);
  queue.Push(root);
}

UmSolverCore::Status UmSolverCore::run(uint64_t maxExpansions) {
  if (done_) return result_ ? Status::Found : Status::Exhausted;
  uint64_t made = 0;
  while (!queue.Empty()) {
    if (maxExpansions && made >= maxExpansions) return Status::Running;
    ++made;
    ++expansions_;
    BoardPtr top = queue.Top();
    queue.Pop();
    if (top->isGoal()) {
      result_ = top;
      done_ = true;
      return Status::Found;
    }
    possibleMoves(top);
  }
  done_ = true;
  return Status::Exhausted;
}

void UmSolverCore::possibleMoves(const BoardPtr& b) {
  for (size_t i = 0; i < b->blocks.size(); ++i) {
    // canMove slides the block and puts it back: one copy serves every direction.
    Block probe = b->blocks[i];
    for (engine::Vec2 m : directions)
      if (b->canMove(probe, m)) move(b, b->blocks[i], m);
  }
}

void UmSolverCore::move(const BoardPtr& parent, const Block& block, engine::Vec2 m) {
  auto child = std::make_shared<Board>(parent->clone());
  Block* mine = child->blockById(block.ID);
  if (!mine) return;
  child->move(*mine, m);
  // explored compares grids, so the child must be moved before this test. It stores raw pointers,
  // which keep_ keeps alive.
  if (explored.count(child.get())) return;
  child->setParent(parent);
  queue.Push(child);
  keep_.push_back(child);
  explored.insert(child.get());
}

// Null means either no reachable goal or a spent limit. The goal outlives core because its parent
// pointers own the chain.
std::shared_ptr<const Board> UmSolverCore::solve(const Board& board, uint64_t maxExpansions) {
  UmSolverCore core;
  core.begin(board);
  return core.run(maxExpansions) == Status::Found ? core.result() : nullptr;
}

std::vector<std::shared_ptr<const Board>> UmSolverCore::path(const std::shared_ptr<const Board>& goal) {
  std::vector<std::shared_ptr<const Board>> out;
  for (auto b = goal; b; b = b->parent) out.insert(out.begin(), b);
  return out;
}

}  // namespace sliding
