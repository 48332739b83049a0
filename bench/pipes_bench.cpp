// The pipe board's work after every tap: a rebuild of the piece graph and colours plus the
// completion check, on the shipped 10 by 10 levels (solved and as they start); and the
// generator's proof that a level has one answer, over every shipped 10 by 10 level.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "puzzles/pipes/rules/PipeLevelGen.h"
#include "puzzles/pipes/rules/PipeSolutions.h"

namespace {

Plumber::Section Shipped() {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/pipes/sections/plumber_1.json");
  std::stringstream text;
  text << in.rdbuf();
  return Plumber::ParseSection(text.str());
}

void RebuildAndCheck(benchmark::State& state, bool atTarget) {
  const Plumber::Section section = Shipped();
  const Plumber::Ls_Pipe* level = nullptr;
  for (const auto& l : section.Levels)
    if (l.MaxCell == 10) level = &l;
  if (!level) {
    state.SkipWithError("no 10 by 10 level");
    return;
  }
  auto pieces = Plumber::BuildPieces(*level, atTarget);
  std::vector<Plumber::PipePiece*> raw;
  std::vector<int> cells;
  for (auto& p : pieces) {
    raw.push_back(p.get());
    cells.push_back(p->Vertex);
  }
  Plumber::LevelChecker checker(nullptr, level->MaxRow, level->MaxCell, cells);
  checker.SetPipes(raw);
  size_t turn = 0;
  for (auto _ : state) {
    // A tap on one ordinary piece, then what the board does after it.
    Plumber::PipePiece* p = raw[turn++ % raw.size()];
    if (p->IsNormal() && !atTarget) p->basePipe->DoNext();
    checker.RebuildColor();
    benchmark::DoNotOptimize(checker.CheckLevelCompleted());
  }
  state.counters["pieces"] = static_cast<double>(raw.size());
}

void BM_PipesRebuildAndCheck10x10Solved(benchmark::State& state) { RebuildAndCheck(state, true); }
void BM_PipesRebuildAndCheck10x10Playing(benchmark::State& state) { RebuildAndCheck(state, false); }
BENCHMARK(BM_PipesRebuildAndCheck10x10Solved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PipesRebuildAndCheck10x10Playing)->Unit(benchmark::kMicrosecond);

void BM_PipesCountAnswers10x10(benchmark::State& state) {
  const Plumber::Section section = Shipped();
  std::vector<const Plumber::Ls_Pipe*> levels;
  for (const auto& l : section.Levels)
    if (l.MaxCell == 10) levels.push_back(&l);
  if (levels.empty()) {
    state.SkipWithError("no 10 by 10 level");
    return;
  }
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Plumber::CountSolutions(*levels[next++ % levels.size()], 2));
}
BENCHMARK(BM_PipesCountAnswers10x10)->Unit(benchmark::kMicrosecond);

}  // namespace
