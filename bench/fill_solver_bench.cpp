// Fill solver and level generator timings: the solver on shipped boards of growing size
// (build from text plus search), and the generator's time per level for several shapes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "tools/fill_levelgen/LevelGenerator.h"

namespace {

// Boards of content/fill/levels.json (seed 1), answers left out.
const char* const kShipped[] = {
    // level 20, world 1: 4 x 4 plain
    R"({"length":4,"start":15,"unfill":[],"cross":[],"hole":[],"answer":[]})",
    // level 161, world 6: 7 x 7 with four blocked cells
    R"({"length":7,"start":48,"unfill":[15,24,33,44],"cross":[],"hole":[],"answer":[]})",
    // level 921, world 18: 9 x 9, six blocked cells, three crossings, two portal pairs
    R"({"length":9,"start":12,"unfill":[16,25,37,46,55,64],"cross":[33,61,66],"hole":[15,40,59,74],"answer":[]})",
    // level 1321, world 22: 10 x 10, ten blocked cells, four crossings, four portal pairs
    R"({"length":10,"start":72,"unfill":[41,42,55,56,60,61,62,63,86,96],"cross":[14,26,33,83],"hole":[40,90,44,76,68,81,87,99],"answer":[]})",
};

// Builds a board from its text and solves it, once per iteration; reports the search's work.
void BuildAndSolve(benchmark::State& state, const std::string& text) {
  FillSolveStats stats;
  size_t length = 0;
  for (auto _ : state) {
    FillGraph graph = FillGraphBuilder::Build(text);
    std::vector<FillVertex*> path = graph.sovle(0, &stats);
    length = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["steps"] = static_cast<double>(stats.steps);
  state.counters["backtracks"] = static_cast<double>(stats.backtracks);
  state.counters["path"] = static_cast<double>(length);
}

void BM_SolveShipped(benchmark::State& state) { BuildAndSolve(state, kShipped[state.range(0)]); }
BENCHMARK(BM_SolveShipped)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Every shipped board, answers left out, in play order.
const std::vector<std::string>& ShippedBoards() {
  static const std::vector<std::string> boards = [] {
    std::vector<std::string> out;
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) return out;
    for (const auto& world : doc.at("worlds"))
      for (const auto& level : world.at("levels")) {
        auto record = FillGraphBuilder::FromText(level.at("config").get<std::string>());
        if (!record) continue;
        record->answer.clear();
        out.push_back(record->ToText());
      }
    return out;
  }();
  return boards;
}

// The twenty boards on which the solver takes the most forward steps.
const std::vector<std::string>& HardestBoards() {
  static const std::vector<std::string> boards = [] {
    std::vector<std::pair<uint64_t, std::string>> ranked;
    for (const std::string& text : ShippedBoards()) {
      FillGraph graph = FillGraphBuilder::Build(text);
      FillSolveStats stats;
      graph.sovle(0, &stats);
      ranked.emplace_back(stats.steps, text);
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < ranked.size() && i < 20; ++i) out.push_back(ranked[i].second);
    return out;
  }();
  return boards;
}

// One pass over a board list per iteration: build from text and solve each board.
void SolveAll(benchmark::State& state, const std::vector<std::string>& boards) {
  if (boards.empty()) {
    state.SkipWithError("content/fill/levels.json is missing");
    return;
  }
  uint64_t steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (const std::string& text : boards) {
      FillGraph graph = FillGraphBuilder::Build(text);
      FillSolveStats stats;
      std::vector<FillVertex*> path = graph.sovle(0, &stats);
      steps += stats.steps;
      benchmark::DoNotOptimize(path.data());
    }
  }
  state.counters["boards"] = static_cast<double>(boards.size());
  state.counters["steps"] = static_cast<double>(steps);
}
void BM_SolveAllShipped(benchmark::State& state) { SolveAll(state, ShippedBoards()); }
BENCHMARK(BM_SolveAllShipped)->Unit(benchmark::kMillisecond);
void BM_SolveTwentyHardest(benchmark::State& state) { SolveAll(state, HardestBoards()); }
BENCHMARK(BM_SolveTwentyHardest)->Unit(benchmark::kMillisecond);

// The solver alone on a graph built once: the search and its reset.
void BM_SolveOnly(benchmark::State& state) {
  FillGraph graph = FillGraphBuilder::Build(kShipped[state.range(0)]);
  for (auto _ : state) {
    std::vector<FillVertex*> path = graph.sovle();
    benchmark::DoNotOptimize(path.data());
  }
}
BENCHMARK(BM_SolveOnly)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// 7 x 7 boards without a path, built and solved: the search has to rule out every path.
const char* const kNoPath[] = {
    // start on the smaller colour
    R"({"length":7,"start":1,"unfill":[],"cross":[],"hole":[],"answer":[]})",
    // a blocked cell of the smaller colour
    R"({"length":7,"start":0,"unfill":[1],"cross":[],"hole":[],"answer":[]})",
    // two corners of the larger colour blocked, start in the middle
    R"({"length":7,"start":24,"unfill":[0,6],"cross":[],"hole":[],"answer":[]})",
    // colours in balance, but two cells that can only be the last one
    R"({"length":7,"start":0,"unfill":[2,4,5],"cross":[],"hole":[],"answer":[]})",
};

void BM_SolveNoPath(benchmark::State& state) { BuildAndSolve(state, kNoPath[state.range(0)]); }
BENCHMARK(BM_SolveNoPath)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One generated level per iteration, each from its own seed: layout, path search, carving
// and the solver check.
void BM_GenerateLevel(benchmark::State& state) {
  const fill_levelgen::LevelShape shapes[] = {
      {4, 0, 0, 0}, {6, 3, 0, 0}, {6, 0, 2, 0}, {6, 0, 0, 2}, {7, 4, 1, 1}, {9, 6, 2, 2}, {10, 12, 5, 4},
  };
  const fill_levelgen::LevelShape shape = shapes[state.range(0)];
  fill_levelgen::Budgets budgets;
  uint64_t seed = 1;
  int64_t failed = 0;
  for (auto _ : state) {
    fill_levelgen::Rng rng(seed++);
    auto level = fill_levelgen::MakeLevel(shape, rng, budgets, [](const FillGraphBuilder&) { return true; });
    failed += level ? 0 : 1;
    benchmark::DoNotOptimize(level);
  }
  state.SetLabel(std::to_string(shape.size) + "x" + std::to_string(shape.size) + " b" + std::to_string(shape.blocks) +
                 " c" + std::to_string(shape.crosses) + " p" + std::to_string(shape.pairs));
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_GenerateLevel)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
// The hardest shape of the last world takes about a second a level: a fixed number of seeds.
BENCHMARK(BM_GenerateLevel)->Arg(6)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
