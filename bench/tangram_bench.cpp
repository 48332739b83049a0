// The tangram rules: the drop verdict of one piece against a full board (what every drop
// costs), and one generator request of 200 levels per piece count.
#include <benchmark/benchmark.h>

#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"
#include "puzzles/shapes/tangram/rules/TangramOverlap.h"

namespace {

// A sound level of `pieces` pieces, every piece on its place at board scale 1.
std::vector<TangramBody> FullBoard(int pieces) {
  TangramLayoutMath::CELL_COUNT = 10;
  TangramLevelGenerator g = TangramLevelGenerator::Seeded(5);
  for (const auto& level : g.generate(pieces).levels) {
    if (!tangram::ValidateLevel(level).empty()) continue;
    TangramLayoutMath::Board b{0, 0, 10, 10};
    std::vector<TangramBody> bodies;
    for (const auto& p : level.pieces)
      bodies.push_back(TangramBody::Of(p, 1, TangramLayoutMath::getCorrectPosition(b, p), false));
    return bodies;
  }
  return {};
}

void BM_TangramDropVerdict(benchmark::State& state) {
  const std::vector<TangramBody> bodies = FullBoard(static_cast<int>(state.range(0)));
  if (bodies.empty()) state.SkipWithError("no sound level");
  const TangramLayoutMath::Board b{0, 0, 10, 10};
  int i = 0;
  for (auto _ : state) {
    const int v = TangramOverlap::checkCollision(bodies, i, b, [](int a, int) { return a; });
    benchmark::DoNotOptimize(v);
    i = (i + 1) % static_cast<int>(bodies.size());
  }
}
BENCHMARK(BM_TangramDropVerdict)->Arg(4)->Arg(9)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_TangramGenerate200(benchmark::State& state) {
  TangramLayoutMath::CELL_COUNT = 10;
  const int pieces = static_cast<int>(state.range(0));
  TangramLevelGenerator g = TangramLevelGenerator::Seeded(42);
  for (auto _ : state) {
    auto chapter = g.generate(pieces);
    benchmark::DoNotOptimize(chapter);
    if (chapter.levels.size() != 200) state.SkipWithError("the request did not make 200 levels");
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TangramGenerate200)->Arg(3)->Arg(7)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
