// UmSolver: runs the sliding-block search (sliding::UmSolverCore) as a routine owned by a
// scene component: it starts on the next frame and gives the frame back after every 100
// expansions; the listener gets the goal board (its parent chain leads back to the start)
// or null when every reachable board was expanded. The routine dies with its owner.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/UmSolverCore.h"

class UmSolver {
 public:
  using onSovleFinish = std::function<void(std::shared_ptr<const sliding::Board> result)>;
  static constexpr int kExpansionsPerFrame = 100;

  engine::RoutineHandle sovle(engine::Component* monoBehaviour, const sliding::Board& board, onSovleFinish listener);

 private:
  // The search state lives in the routine, so the solver object may go before it ends.
  static engine::Routine search(sliding::Board board, onSovleFinish listener);
};
