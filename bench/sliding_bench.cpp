// The sliding-block solver over the shipped levels and over the hardest of them, and the
// cost of valuing one board (done for every board the search generates).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/sliding/rules/UmSolverCore.h"

namespace {

const std::vector<sliding::Board>& Shipped() {
  static const std::vector<sliding::Board> levels = [] {
    std::vector<sliding::Board> out;
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/sliding/sections/escape_1.json");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(sliding::Board::fromString(line));
    return out;
  }();
  return levels;
}

void BM_SlidingSolveShippedSection(benchmark::State& state) {
  uint64_t expansions = 0;
  for (auto _ : state) {
    for (const sliding::Board& b : Shipped()) {
      sliding::UmSolverCore core;
      core.begin(b);
      benchmark::DoNotOptimize(core.run(0));
      expansions += core.expansions();
    }
  }
  state.counters["levels"] = static_cast<double>(Shipped().size());
  state.counters["expansions"] = benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SlidingSolveShippedSection)->Unit(benchmark::kMillisecond);

// One whole search from `b`, its expansions reported.
void SolveOnce(benchmark::State& state, const sliding::Board& b) {
  uint64_t expansions = 0;
  for (auto _ : state) {
    sliding::UmSolverCore core;
    core.begin(b);
    benchmark::DoNotOptimize(core.run(0));
    expansions = core.expansions();
  }
  state.counters["expansions"] = static_cast<double>(expansions);
}

// The last shipped level is the hardest (the longest solution).
void BM_SlidingSolveHardest(benchmark::State& state) { SolveOnce(state, Shipped().back()); }
BENCHMARK(BM_SlidingSolveHardest)->Unit(benchmark::kMillisecond);

// A crowded board whose target can never leave: the search expands every reachable board.
void BM_SlidingExhaustCrowded(benchmark::State& state) {
  SolveOnce(state, sliding::Board::fromString("6,0|2|0|2,0|2|3|2,1|0|2|2,1|3|2|3,0|0|3|3,1|1|5|3,0|5|0|3,1|3|0|2"));
}
BENCHMARK(BM_SlidingExhaustCrowded)->Unit(benchmark::kMillisecond);

void BM_SlidingValueBoard(benchmark::State& state) {
  sliding::Board b = Shipped().back().clone();
  for (auto _ : state) {
    b.valueBoard();
    benchmark::DoNotOptimize(b.nextClearStepCount);
  }
}
BENCHMARK(BM_SlidingValueBoard);

}  // namespace
