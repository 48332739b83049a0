// sudoku_gen: makes sudoku puzzles with exactly one solution, as puzzle texts or level lines.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"
#include "tools/common/ToolCommon.h"

namespace {

// Makes each puzzle in two stages: SudokuGenCore yields a full grid, then SudokuGenEmpty takes
// cells out of it until the wanted number is empty. main reads and checks all flags before the
// first puzzle, then works out each puzzle's empty count from its position in the run. Every
// puzzle gives one output line, either the puzzle or an error, so line numbers match puzzle
// numbers. A puzzle that fails sets the exit status but does not stop the run.
constexpr const char* kHelp =
    "usage: sudoku_gen --count N [--seed S] [--empty K] [--empty-to K2] [--levels]\n"
    "Prints N puzzles, one a line, each with exactly one solution (checked by an exact search).\n"
    "  --count N      number of puzzles (1-100000)\n"
    "  --seed S       seed of the generator (0-4294967295, default 1); the same seed prints the\n"
    "                 same puzzles\n"
    "  --empty K      empty cells per puzzle (0-64, default 45)\n"
    "  --empty-to K2  the empty count grows evenly from K for the first puzzle to K2 for the last\n"
    "  --levels       print level lines (81 numbers joined by '|': 1-9 given, 11-19 the digit\n"
    "                 + 10 of a cell to fill) instead of puzzle texts (81 characters, '1'-'9'\n"
    "                 given, '.' empty)\n"
    "Exit status: 0 on success, 1 when a puzzle could not reach its empty count (a line\n"
    "'error: cannot empty K cells' is printed in its place) or when standard output cannot be\n"
    "written, 2 for bad arguments.\n";

// The tools' strict whole number (no sign but '-', no white space or leading zero).
std::optional<long long> Number(const std::string& s) {
  // These limits are far wider than any flag's range, so a value such as 65 for --empty parses
  // here and gets the range message in main instead of the whole-number one.
  long long v = 0;
  if (!tool::ParseWhole(s, -4611686018427387904LL, 4611686018427387904LL, v)) return std::nullopt;
  return v;
}

// Returns the exit status so that a caller can report and leave in one statement.
int Bad(const std::string& why) {
  std::cerr << "sudoku_gen: " << why << "\n" << kHelp;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // -1 marks a flag that was not given: --count then fails its range check, which makes it
  // required, and --empty-to falls back to --empty.
  long long count = -1, seed = 1, empty = 45, emptyTo = -1;
  bool levels = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    }
    if (a == "--levels") {
      levels = true;
      continue;
    }
    long long* target = a == "--count" ? &count : a == "--seed" ? &seed : a == "--empty" ? &empty
                                                : a == "--empty-to"                     ? &emptyTo
                                                                                        : nullptr;
    if (!target) return Bad("unknown argument " + a);
    if (i + 1 >= argc) return Bad(a + " needs a value");
    // The index moves on to the value here, so the message below quotes argv[i], and the loop's
    // own step then passes over it.
    const auto v = Number(argv[++i]);
    if (!v) return Bad(a + " needs a whole number, not '" + argv[i] + "'");
    *target = *v;
  }
  if (count < 1 || count > 100000) return Bad("--count must be 1-100000");
  if (empty < 0 || empty > 64) return Bad("--empty must be 0-64");
  if (emptyTo != -1 && (emptyTo < 0 || emptyTo > 64)) return Bad("--empty-to must be 0-64");
  if (emptyTo == -1) emptyTo = empty;
  if (seed < 0 || seed > 4294967295LL) return Bad("--seed must be 0-4294967295");
  std::mt19937 rng(static_cast<uint32_t>(seed));
  int status = 0;
  for (long long k = 0; k < count; ++k) {
    // Multiplying before dividing keeps the steps even: from 40 to 50 over 5 puzzles gives 40, 42,
    // 45, 47, 50. A single puzzle is handled apart because count - 1 would be a zero divisor.
    const int want = static_cast<int>(count == 1 ? empty : empty + (emptyTo - empty) * k / (count - 1));
    sudoku::SudokuGenCore core(rng);
    const sudoku::Grid end = core.gen();
    sudoku::SudokuGenEmpty digger(end, rng);
    // With nothing to empty, the full grid itself is the puzzle and the digger is not asked.
    const std::optional<sudoku::Grid> start = want <= 0 ? std::optional<sudoku::Grid>(end) : digger.empty(want);
    if (!start) {
      std::cout << "error: cannot empty " << want << " cells\n";
      status = 1;
      continue;
    }
    std::cout << (levels ? sudoku::LevelLine(end, *start) : sudoku::PuzzleText(*start)) << "\n";
    // Once stdout has failed, further puzzles would be wasted work; the flush after the loop sets
    // the exit status.
    if (!std::cout) break;
  }
  // A failed write (a full disk, a closed pipe) is an error, not a success.
  if (!tool::FlushStdout("sudoku_gen: ")) return 1;
  return status;
}
