// The flow solver over the shipped levels (each solved from its pairs on a fresh grid) and on
// generated boards of the largest size the generator makes (9 by 9, 8 pairs), plus the route
// search across an empty 9 by 9 grid; the exact answer count (to two) over the shipped levels.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "puzzles/flow_onestroke/flow/FlowLevelManager.h"
#include "puzzles/flow_onestroke/flow/rules/FlowCounter.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGenerator.h"

namespace {

const std::vector<flow::Graph>& Shipped() {
  static const std::vector<flow::Graph> levels = [] {
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/flow/sections/flow_1.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FlowLevelManager::parseSection(text);
  }();
  return levels;
}

void BM_FlowSolveShippedSection(benchmark::State& state) {
  const auto& levels = Shipped();
  for (auto _ : state) {
    for (const flow::Graph& g : levels) {
      flow::Graph fresh = flow::Graph::buildRect(g.side());
      benchmark::DoNotOptimize(fresh.getAnswer(g.pairNames()));
    }
  }
  state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(BM_FlowSolveShippedSection)->Unit(benchmark::kMillisecond);

void BM_FlowSolveShippedBySize(benchmark::State& state) {
  std::vector<const flow::Graph*> of;
  for (const flow::Graph& g : Shipped())
    if (g.side() == state.range(0)) of.push_back(&g);
  for (auto _ : state)
    for (const flow::Graph* g : of) {
      flow::Graph fresh = flow::Graph::buildRect(g->side());
      benchmark::DoNotOptimize(fresh.getAnswer(g->pairNames()));
    }
  state.counters["levels"] = static_cast<double>(of.size());
}
BENCHMARK(BM_FlowSolveShippedBySize)->DenseRange(5, 9)->Unit(benchmark::kMicrosecond);

// One generation of a 9 by 9 level with 8 pairs: random pairs until the solver answers.
void BM_FlowGenerate9x9(benchmark::State& state) {
  std::mt19937 rng(7);
  int attempts = 0, total = 0;
  for (auto _ : state) {
    auto g = flow::FlowGenerator::generate(9, 8, rng, 100000, 200000, &attempts);
    benchmark::DoNotOptimize(g);
    total += attempts;
  }
  state.counters["attempts"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlowGenerate9x9)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FlowCountShippedSection(benchmark::State& state) {
  const auto& levels = Shipped();
  for (auto _ : state)
    for (const flow::Graph& g : levels) benchmark::DoNotOptimize(flow::FlowCounter::countAnswers(g, 2));
  state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(BM_FlowCountShippedSection)->Unit(benchmark::kMillisecond);

void BM_FlowRouteSearch9x9(benchmark::State& state) {
  flow::Graph g = flow::Graph::buildRect(9);
  auto cost = [](flow::Graph::Vertex* a, flow::Graph::Vertex* b) { return flow::Graph::getHCost(a, b); };
  for (auto _ : state) benchmark::DoNotOptimize(g.ASearch(g.at(0), g.at(80), cost));
}
BENCHMARK(BM_FlowRouteSearch9x9);

}  // namespace
