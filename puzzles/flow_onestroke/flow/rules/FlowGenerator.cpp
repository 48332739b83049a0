#include "puzzles/flow_onestroke/flow/rules/FlowGenerator.h"

namespace flow {

std::vector<std::string> FlowGenerator::getRandomPointPair(const Graph& graph, int pairCount, std::mt19937& rng) {
  std::vector<Graph::Vertex*> copy;
  for (const auto& v : graph.vertexList) copy.push_back(v.get());
  std::vector<std::string> out;
  for (int i = 0; i < 2 * pairCount && copy.size() >= 2; ++i) {
    std::uniform_int_distribution<size_t> pick(0, copy.size() - 2);
    const size_t at = pick(rng);
    out.push_back(copy[at]->name);
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return out;
}

std::optional<Graph> FlowGenerator::generate(int n, int pairCount, std::mt19937& rng, int maxAttempts,
                                             uint64_t stepsPerAttempt, int* attempts) {
  for (int a = 1; a <= maxAttempts; ++a) {
    if (attempts) *attempts = a;
    Graph g = Graph::buildRect(n);
    const std::vector<std::string> pairs = getRandomPointPair(g, pairCount, rng);
    if (static_cast<int>(pairs.size()) < 2 * pairCount) return std::nullopt;
    if (g.getAnswer(pairs, stepsPerAttempt)) {
      g.reset();
      return g;
    }
  }
  return std::nullopt;
}

std::vector<std::string> FlowGenerator::printColor(const std::vector<std::string>& colorPair) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < colorPair.size(); i += 2) out.push_back(colorPair[i] + "->" + colorPair[i + 1]);
  return out;
}

std::vector<std::string> FlowGenerator::printResult(const std::vector<Graph::Path>& result) {
  std::vector<std::string> out;
  for (const Graph::Path& p : result) {
    std::string line;
    for (const Graph::Vertex* v : p.path) line += v->name + "->";
    out.push_back(line);
  }
  return out;
}

}  // namespace flow
