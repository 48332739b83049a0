// Dot-line board costs: the markers computed every frame while a dragged line rests on a
// dot, and a drop (split, cascade) with its undo, the merge of the board's lines and the win
// test, on 5 by 5 and 16 by 16 boards filled with rows of lines.
#include <benchmark/benchmark.h>

#include "puzzles/lines/dotline/rules/LineSet.h"

namespace {

using namespace DotLine;

// Horizontal lines on every second row; the dragged line is a short one on row 1.
struct Board {
  explicit Board(int n) : set(n) {
    set.SetColorPairs(ColorPair{}, ColorPair{});
    for (int y = 0; y < n; y += 2) set.AddDotLine(Point(0, y), Point(n - 1, y), ColorPair{}, true);
    dragged = set.AddDotLine(Point(0, 1), Point(1, 1), ColorPair{}, true);
  }
  LineSet set;
  int dragged = -1;
};

void BM_Markers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Board b(n);
  const Point held(n / 2, n - 2);  // both halves cross every row in between
  for (auto _ : state) {
    auto cross = b.set.FindLineCrossPositions(b.dragged, held);
    auto overlay = b.set.FindLineOverlayPositions(b.dragged, held);
    benchmark::DoNotOptimize(cross);
    benchmark::DoNotOptimize(overlay);
  }
  state.counters["lines"] = static_cast<double>(b.set.lines.size());
}

void BM_QuickDropChecks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Board b(n);
  const Point held(n / 2, 3);
  for (auto _ : state) {
    bool refused = b.set.QuickCheckLineCross(b.dragged, held) || b.set.QuickCheckLineOverlay(b.dragged, held);
    benchmark::DoNotOptimize(refused);
  }
}

void BM_DropAndUndo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LineSet set(n);
  set.SetColorPairs(ColorPair{}, ColorPair{});
  // A line on row 1 dropped onto a dot of row 0 splits it and, in cascade, the row-0 line.
  for (int y = 0; y < n; y += 4) set.AddDotLine(Point(0, y), Point(n - 1, y), ColorPair{}, true);
  set.AddDotLine(Point(0, 1), Point(n - 1, 1), ColorPair{}, true);
  for (auto _ : state) {
    // An undo puts the line back as a new line: find it again.
    const int id = set.FindLineByPoints(Point(0, 1), Point(n - 1, 1), true);
    if (set.Drop(id, Point(n / 2, 0)) != LineSet::DropResult::Split) {
      state.SkipWithError("the drop was refused");
      break;
    }
    set.Undo();
  }
}

void BM_MergeAndWinTest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Board b(n);
  const auto graph = GameUtils::SplitLinePoint(b.set.AllPairs());
  for (auto _ : state) {
    auto merged = b.set.GetGraphPoints();
    bool won = b.set.CoversExactly(graph);
    benchmark::DoNotOptimize(merged);
    benchmark::DoNotOptimize(won);
  }
}

}  // namespace

BENCHMARK(BM_Markers)->Arg(5)->Arg(16);
BENCHMARK(BM_QuickDropChecks)->Arg(5)->Arg(16);
BENCHMARK(BM_DropAndUndo)->Arg(5)->Arg(16);
BENCHMARK(BM_MergeAndWinTest)->Arg(5)->Arg(16);
