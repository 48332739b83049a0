// The blocks level generator: one authoring request (50 levels) per piece count, on random
// outlines, and piece extraction plus outline tracing of one level as play does at a build.
#include <benchmark/benchmark.h>

#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"
#include "puzzles/shapes/common/ShapeRandom.h"

namespace {

void BM_BlocksGenerate50(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  BlocksLevelGenerator generator(ShapeRandom::Seeded(42));
  for (auto _ : state) {
    auto levels = generator.generate(pieces, -1);
    benchmark::DoNotOptimize(levels);
    if (levels.size() != 50) state.SkipWithError("the request did not make 50 levels");
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_BlocksGenerate50)->Arg(3)->Arg(9)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_BlocksBuildGeometry(benchmark::State& state) {
  BlocksLevelGenerator generator(ShapeRandom::Seeded(7));
  generator.spliteCount = 12;
  BlocksLevelData level;
  generator.generate(level);
  for (auto _ : state) {
    auto pieces = BlocksLevelGenerator::generatePieceData(level.getCellsStatus());
    auto lines = BlocksLevelGenerator::getSelectColliderPos1(level.getCellsStatus());
    benchmark::DoNotOptimize(pieces);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_BlocksBuildGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
