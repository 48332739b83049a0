// Number-link board costs on a 10 by 10 board with 25 numbers (the largest shipped kind):
// the win test run when the last count reaches 0 (limit check, crossing scan, connection
// walk), the bridge edit that triggers it (one bridge removed and put back), and the making
// of one level by the seeded level maker, and the exact solution count (to two) of that board.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "puzzles/lines/numberlink/rules/NumberLinkCounter.h"
#include "puzzles/lines/numberlink/rules/NumberLinkLevelMaker.h"
#include "puzzles/lines/numberlink/rules/NumberLinkPlay.h"

namespace {

using namespace NumberLink;

// A solved 10 x 10 board with 25 numbers: its stored solution played on a play board.
struct Solved {
  Solved() {
    std::mt19937 random(2026);
    level = *MakeLevelWithRetries(10, 25, random);
    board.successEvent = [] {};
    board.SetLevelData(std::make_shared<NumberLinkLevel>(level));
    for (const NumberValue& h : level.hints) {
      const Point p = board.IndexToPoint(h.index);
      for (Direction d : {Direction::Right, Direction::Bottom})
        for (int k = 0; k < h.GetValue(d); ++k) board.AddLineSafety(p, *board.FindPoint(p, d, 2));
    }
    for (const NumberValue& h : level.hints) {
      if (h.GetValue(Direction::Right) == 1) {
        a = board.IndexToPoint(h.index);
        b = *board.FindPoint(a, Direction::Right, 2);
        break;
      }
    }
  }
  NumberLinkLevel level;
  PlayBoard board;
  Point a, b;
};

void BM_WinTest(benchmark::State& state) {
  Solved s;
  for (auto _ : state) {
    s.board.gameState = GameState::Started;  // so every pass runs the whole test
    s.board.CheckIfSuccess();
    benchmark::DoNotOptimize(s.board.gameState);
  }
}
BENCHMARK(BM_WinTest);

void BM_ConnectionWalk(benchmark::State& state) {
  Solved s;
  for (auto _ : state) benchmark::DoNotOptimize(s.board.CheckAllNumberLinked());
}
BENCHMARK(BM_ConnectionWalk);

void BM_RemoveAndRestoreBridge(benchmark::State& state) {
  Solved s;
  for (auto _ : state) {
    s.board.gameState = GameState::Started;
    s.board.DeleteLineSafety(s.a, s.b);
    s.board.AddLineSafety(s.a, s.b);  // back to 0: runs the win test
  }
}
BENCHMARK(BM_RemoveAndRestoreBridge);

void BM_CountSolutions10x10(benchmark::State& state) {
  std::mt19937 random(2026);
  const NumberLinkLevel level = *MakeLevelWithRetries(10, 25, random);
  for (auto _ : state) benchmark::DoNotOptimize(CountSolutions(level, 2));
}
BENCHMARK(BM_CountSolutions10x10);

void BM_MakeLevel10x10(benchmark::State& state) {
  std::mt19937 random(7);
  for (auto _ : state) benchmark::DoNotOptimize(MakeLevelWithRetries(10, 25, random));
}
BENCHMARK(BM_MakeLevel10x10);

}  // namespace
