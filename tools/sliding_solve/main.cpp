// sliding_solve: solves sliding-block levels.
//
//   sliding_solve [--expansions N] [FILE]
//
// Reads sliding-block level lines ("N,o|r|c|n,..."), one a line, from FILE or standard input
// (blank lines are skipped) and runs the module's best-first solver on each. For each line it
// prints the moves that clear the target's way out, as ID:STEPS separated by spaces (block
// id from 1, signed cell count along the block's axis: right or down is positive), an empty
// line when the way is already clear, "none" when no sequence exists (or the search gave up
// after N expansions), or "error: <reason>" for a line that does not read. Exit code: 0
// when every line was solved, 1 otherwise, 2 for bad arguments or a FILE that cannot be read.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "puzzles/colour_sliding_sudoku/ExtentionUm.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/UmSolverCore.h"
#include "tools/common/ToolCommon.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: sliding_solve [--expansions N] [FILE]\n"
         "Reads sliding-block level lines, one a line, from FILE or standard input, and prints for\n"
         "each the moves that free the target's way out as ID:STEPS separated by spaces (block id,\n"
         "signed cell count along its axis), none, or error: <reason>.\n"
         "  --expansions N   give up a level after N expanded boards (prints none); 0 to\n"
         "                   1000000000000, 0 (the default) for no limit\n"
         "A line longer than 1048576 bytes or an input longer than 67108864 bytes ends the run\n"
         "with a message.\n"
         "Exit code: 0 when every line was solved, 1 otherwise (also when the input or standard\n"
         "output fails), 2 for bad arguments or a FILE that cannot be read.\n";
}

bool SolveLine(const std::string& line, uint64_t budget, std::ostream& out) {
  sliding::Board board;
  try {
    board = sliding::Board::fromString(line);
  } catch (const std::exception& e) {
    out << "error: " << e.what() << '\n';
    return false;
  }
  if (board.blocks.empty()) {
    out << "error: the level has no target block\n";
    return false;
  }
  auto goal = sliding::UmSolverCore::solve(board, budget);
  if (!goal) {
    out << "none\n";
    return false;
  }
  const auto path = sliding::UmSolverCore::path(goal);
  std::string moves;
  for (size_t i = 1; i < path.size(); ++i) {
    for (size_t k = 0; k < path[i]->blocks.size(); ++k) {
      const auto& a = path[i - 1]->blocks[k];
      const auto& b = path[i]->blocks[k];
      if (a.Equals(b)) continue;
      const engine::Vec2 d = b.first() - a.first();
      const int steps = a.horizontal() ? ExtentionUm::getIntY(d) : ExtentionUm::getIntX(d);
      if (!moves.empty()) moves += ' ';
      moves += std::to_string(a.ID) + ":" + std::to_string(steps);
    }
  }
  out << moves << '\n';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long budget = 0;
  std::string file;
  const tool::ArgResult args = tool::ReadArgs(
      argc, argv, {tool::WholeFlag("--expansions", budget, 0, 1000000000000LL)}, tool::OneFile(file));
  if (args.status == tool::ArgStatus::kHelp) return Usage(std::cout), 0;
  tool::PrintBadValue("sliding_solve", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(std::cerr), 2;
  std::ifstream fin;
  std::istream* input = tool::OpenInput("sliding_solve", file, fin);
  if (!input) return 2;
  std::istream& in = *input;
  bool all = true;
  std::string line;
  tool::BoundedLines lines("sliding_solve", in);
  while (lines.Next(line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    all = SolveLine(line, budget, std::cout) && all;
  }
  if (lines.failed()) return std::cout.flush(), 1;
  if (!tool::FlushStdout("sliding_solve: ")) return 1;
  return all ? 0 : 1;
}
