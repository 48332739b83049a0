/*
 * Makes levels in two ways. generate() draws random endpoints and asks the solver whether an
 * answer exists. generateUnique() works backwards: it cuts the grid into random lines, takes their
 * ends as the pairs and keeps the level only if FlowCounter finds exactly one answer. Both give up
 * after maxAttempts at the latest and take their randomness from the caller's rng.
 */
#include "puzzles/flow_onestroke/flow/rules/FlowGenerator.h"

#include <algorithm>

#include "puzzles/flow_onestroke/flow/rules/FlowCounter.h"

namespace flow {

std::vector<std::string> FlowGenerator::getRandomPointPair(const Graph& graph, int pairCount, std::mt19937& rng) {
  std::vector<Graph::Vertex*> copy;
  for (const auto& v : graph.vertexList) copy.push_back(v.get());
  std::vector<std::string> out;
  for (int i = 0; i < 2 * pairCount && copy.size() >= 2; ++i) {
    // The range ends before the last remaining vertex, so the list's last vertex is never drawn
    // and n * n cells give at most n * n - 1 names.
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
    // The number of names depends only on grid size and pairCount, so another attempt would fall
    // short too.
    if (static_cast<int>(pairs.size()) < 2 * pairCount) return std::nullopt;
    if (g.getAnswer(pairs, stepsPerAttempt)) {
      g.reset();
      return g;
    }
  }
  return std::nullopt;
}

// Starts with each cell as its own line and joins lines end to end until pairCount are left: a 3
// by 3 grid with 3 pairs takes 9 - 3 = 6 joins. Lines need at least 3 cells, so 4 pairs are
// refused there. An empty result can also mean a dead end, which another try may avoid.
std::vector<std::vector<int>> FlowGenerator::randomCover(int n, int pairCount, std::mt19937& rng) {
  if (n < 2 || pairCount < 1 || 3 * pairCount > n * n) return {};
  const size_t cells = static_cast<size_t>(n * n);
  std::vector<std::vector<int>> lines(cells);
  std::vector<size_t> owner(cells);
  for (size_t i = 0; i < cells; ++i) {
    lines[i] = {static_cast<int>(i)};
    owner[i] = i;
  }
  auto neighbours = [n](int c) {
    std::vector<int> v;
    const int r = c / n, k = c % n;
    if (r) v.push_back(c - n);
    if (r + 1 < n) v.push_back(c + n);
    if (k) v.push_back(c - 1);
    if (k + 1 < n) v.push_back(c + 1);
    return v;
  };
  std::vector<size_t> ids;
  for (size_t count = cells; count > static_cast<size_t>(pairCount); --count) {
    ids.clear();
    for (size_t i = 0; i < cells; ++i)
      if (!lines[i].empty()) ids.push_back(i);
    std::shuffle(ids.begin(), ids.end(), rng);
    // Joining the shortest lines first works against leftovers under 3 cells; the stable sort
    // keeps the shuffled order among equal lengths.
    std::stable_sort(ids.begin(), ids.end(), [&](size_t a, size_t b) { return lines[a].size() < lines[b].size(); });
    bool joined = false;
    for (size_t a : ids) {
      std::vector<std::pair<int, int>> joins;  // (end of a, end of the other line)
      for (int end : {lines[a].front(), lines[a].back()}) {
        for (int x : neighbours(end)) {
          const size_t b = owner[static_cast<size_t>(x)];
          if (b == a || (x != lines[b].front() && x != lines[b].back())) continue;
          // A join is refused if the two lines also touch elsewhere, so no line ever runs beside
          // itself. On a 3 by 3 grid 0-1 and 3-4 cannot join through 1 and 4, because 0 and 3 are
          // neighbours too.
          bool touches = false;
          for (int cell : lines[b]) {
            for (int y : neighbours(cell))
              if (owner[static_cast<size_t>(y)] == a && !(cell == x && y == end)) touches = true;
            if (touches) break;
          }
          if (!touches) joins.push_back({end, x});
        }
      }
      if (joins.empty()) continue;
      const auto [end, x] = joins[std::uniform_int_distribution<size_t>(0, joins.size() - 1)(rng)];
      const size_t b = owner[static_cast<size_t>(x)];
      std::vector<int> head = lines[a], tail = lines[b];
      // Both lines are turned so that end and x meet: 3-4 and 8-5, joined through 4 and 5, become
      // 3-4-5-8.
      if (head.back() != end) std::reverse(head.begin(), head.end());
      if (tail.front() != x) std::reverse(tail.begin(), tail.end());
      head.insert(head.end(), tail.begin(), tail.end());
      for (int cell : head) owner[static_cast<size_t>(cell)] = a;
      lines[a] = std::move(head);
      lines[b].clear();
      joined = true;
      break;
    }
    if (!joined) return {};
  }
  std::vector<std::vector<int>> out;
  for (auto& line : lines) {
    if (line.empty()) continue;
    if (line.size() < 3) return {};
    out.push_back(std::move(line));
  }
  return out;
}

std::optional<Graph> FlowGenerator::generateUnique(int n, int pairCount, std::mt19937& rng, int maxAttempts,
                                                   int* attempts) {
  for (int a = 1; a <= maxAttempts; ++a) {
    if (attempts) *attempts = a;
    const std::vector<std::vector<int>> cover = randomCover(n, pairCount, rng);
    if (cover.empty()) continue;
    std::vector<std::pair<int, int>> pairs;
    for (const auto& line : cover) pairs.push_back({line.front(), line.back()});
    if (FlowCounter::countAnswers(n, pairs, 2) != 1) continue;
    // The cover is written out as a level line and read back by fromString(); three rows of a 3 by
    // 3 grid give 0|3,0&1&2|3&4&5|6&7&8.
    std::string text = "0|" + std::to_string(n) + ",";
    for (size_t p = 0; p < cover.size(); ++p) {
      if (p) text += "|";
      for (size_t i = 0; i < cover[p].size(); ++i) text += (i ? "&" : "") + std::to_string(cover[p][i]);
    }
    return Graph::fromString(text);
  }
  return std::nullopt;
}

std::vector<std::string> FlowGenerator::printColor(const std::vector<std::string>& colorPair) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < colorPair.size(); i += 2) out.push_back(colorPair[i] + "->" + colorPair[i + 1]);
  return out;
}

// An arrow follows each name, the last one too, as in a->b->c->.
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
