// The unroll-ball level generator for boards of 4 to 8 cells a side: one whole level (start,
// a track over half the board, fill leaving 3 empty cells, shuffle, record), and the track
// search alone for a track over three quarters of the board; and the connection walk.
#include <benchmark/benchmark.h>

#include "puzzles/lines/unroll/rules/LevelGeneratorModel.h"

namespace {

using namespace UnrollBall;

void BM_UnrollGenerateLevel(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Rng rng(42);
  for (auto _ : state) {
    LevelGeneratorModel g;
    g.SetCellSize(size);
    g.pathPointCount = size * size / 2;
    g.emptyCellCount = 3;
    g.distractionCount = size;
    g.GeneratePoint(rng);
    if (!g.FindPath(rng).empty()) state.SkipWithError("no track");
    g.FillEmptyCell(rng);
    auto moves = g.ShufflePointsOnPath(rng);
    auto level = g.GenerateLevelData();
    benchmark::DoNotOptimize(moves);
    benchmark::DoNotOptimize(level);
  }
}
BENCHMARK(BM_UnrollGenerateLevel)->DenseRange(4, 8)->Unit(benchmark::kMicrosecond);

void BM_UnrollTrackSearch(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Rng rng(7);
  for (auto _ : state) {
    TrackSearch t = FindTrack(size, Point(Pick(rng, size), Pick(rng, size)), size * size * 3 / 4, rng);
    if (!t.ok()) state.SkipWithError("no track");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_UnrollTrackSearch)->DenseRange(4, 8)->Unit(benchmark::kMicrosecond);

void BM_UnrollConnectionWalk(benchmark::State& state) {
  Rng rng(3);
  LevelGeneratorModel g;
  g.SetCellSize(8);
  g.pathPointCount = 40;
  g.GeneratePoint(rng);
  g.FindPath(rng);
  const std::vector<int> values = g.values;
  const int start = g.codec().PointToIndex(*g.startPoint), end = g.codec().PointToIndex(*g.endPoint);
  for (auto _ : state) {
    auto path = GameUtils::FindConnectedPath(8, values, start, end);
    if (!path) state.SkipWithError("not connected");
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(BM_UnrollConnectionWalk);

}  // namespace
