/*
 * Spreads a board search over frames so that a long solve does not block the main thread.
 */
#include "puzzles/colour_sliding_sudoku/sliding/UmSolver.h"

#include <utility>

engine::RoutineHandle UmSolver::sovle(engine::Component* owner, const sliding::Board& board, onSovleFinish listener) {
  // The routine gets its own copy, so moves made on the caller's board during the search do not
  // reach it.
  return engine::StartRoutine(owner, search(board.clone(), std::move(listener)));
}

engine::Routine UmSolver::search(sliding::Board board, onSovleFinish listener) {
  sliding::UmSolverCore core_;
  co_await engine::NextFrame{};
  core_.begin(board);
  for (;;) {
    const auto status = core_.run(kExpansionsPerFrame);
    if (status == sliding::UmSolverCore::Status::Found) {
      if (listener) listener(core_.result());
      co_return;
    }
    if (status == sliding::UmSolverCore::Status::Exhausted) {
      if (listener) listener(nullptr);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}
