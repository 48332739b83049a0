// The sudoku exact solver (the uniqueness test of the generator and of tools/sudoku_solve) on
// a set of hard puzzles, and the generator per puzzle (full solution plus dig) by difficulty.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"

namespace {

// Well-known hard puzzles with one solution each (17-clue and search-heavy ones).
const std::vector<sudoku::Grid>& Hard() {
  // Parsed once, on the first call; later calls return the same grids.
  static const std::vector<sudoku::Grid> grids = [] {
    const char* texts[] = {
        "4.....8.5.3..........7......2.....6.....8.4......1.......6.3.7.5..2.....1.4......",
        "52...6.........7.13...........4..8..6......5...........418.........3..2...87.....",
        "6.....8.3.4.7.................5.4.7.3..2.....1.6.......2.....5.....8.6......1....",
        "48.3............71.2.......7.5....6....2..8.............1.76...3.....4......5....",
        "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..",
        "..53.....8......2..7..1.5..4....53...1..7...6..32...8..6.5....9..4....3......97..",
        "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..",
    };
    std::vector<sudoku::Grid> out;
    // The result is dereferenced at once, so a text added above has to be one that ParsePuzzleText
    // accepts.
    for (const char* t : texts) out.push_back(*sudoku::ParsePuzzleText(t, nullptr));
    return out;
  }();
  return grids;
}

void BM_SudokuSolveHardSet(benchmark::State& state) {
  int unique = 0;
  for (auto _ : state) {
    // Reset on every pass, so the counter reports one pass and not the sum of all.
    unique = 0;
    // The limit has to be 2: with a limit of 1, a puzzle with several solutions could not be told
    // from one with a single solution.
    for (const sudoku::Grid& g : Hard()) unique += sudoku::CountSolutions(g, 2) == 1;
    benchmark::DoNotOptimize(unique);
  }
  state.counters["puzzles"] = static_cast<double>(Hard().size());
  state.counters["unique"] = unique;
  // The rate is puzzles times iterations over time, and kInvert turns it into time per puzzle.
  // With 7 puzzles and 7 ms a pass, 1,000 puzzles a second becomes 0.001 s each.
  state.counters["per_puzzle_us"] = benchmark::Counter(static_cast<double>(Hard().size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_SudokuSolveHardSet)->Unit(benchmark::kMillisecond);

void BM_SudokuGenPerPuzzle(benchmark::State& state) {
  const sudoku::Difficulty& d = sudoku::kDifficulties[static_cast<size_t>(state.range(0))];
  // The fixed seed starts every difficulty from the same random state, which keeps runs
  // comparable.
  std::mt19937 rng(1);
  int failed = 0;
  for (auto _ : state) {
    sudoku::SudokuGenCore core(rng);
    // The digger takes the grid from core.gen(), so core comes first; building both inside the
    // loop puts the full solution and the dig into the time.
    sudoku::SudokuGenEmpty digger(core.gen(), rng);
    // A dig without a result counts as failed and is not retried; its time stays in the average.
    failed += !digger.empty(d.empty).has_value();
  }
  state.SetLabel(std::string(d.name) + " (" + std::to_string(d.empty) + " empty)");
  state.counters["failed"] = failed;
}
BENCHMARK(BM_SudokuGenPerPuzzle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
