/*
 * Builds a level by trial: each attempt draws wormholes, walks the grid, then picks triggers and
 * one-way lines along the finished walk. An attempt that gets stuck or lacks a checked feature is
 * thrown away whole, with no backtracking. Passes are gathered per node pair during the walk and
 * turned into node records only at the end, when the direction of each one-way line can be worked
 * out. The replay of the finished level decides whether it is returned.
 */
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeGenerator.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"

namespace {

constexpr int N = onestroke::kNodeCount;

// For a wormhole move, to is the end entered, not the one the walk continues from.
struct Pass {
  int from, to, move;  // move: 1-based stroke number
};

// Nodes are numbered row by row: on a grid of 9, node 40 is row 4, column 4.
int Row(int n) { return n / N; }
int Col(int n) { return n % N; }

std::optional<OneStrokeLevelData> TryOnce(std::mt19937& rng, const OneStrokeGenOptions& o, int levelIndex) {
  // Gives 0 to n - 1. n must be above zero, which is why empty options are ruled out before the
  // draw.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  // Wormhole pairs: nodes of the inner 7 x 7, partners at least three apart.
  std::map<int, int> partner;
  for (int w = 0; w < o.wormholes; ++w) {
    for (int tries = 0; tries < 50; ++tries) {
      // Rows and columns run from 1 to 7, which keeps wormholes off the border.
      const int a = (1 + pick(7)) * N + 1 + pick(7), b = (1 + pick(7)) * N + 1 + pick(7);
      if (partner.count(a) || partner.count(b) || a == b) continue;
      // The larger of the row and column distances counts: 10 (row 1, column 1) and 31 (row 3,
      // column 4) are 3 apart and pass.
      if (std::max(std::abs(Row(a) - Row(b)), std::abs(Col(a) - Col(b))) < 3) continue;
      partner[a] = b;
      partner[b] = a;
      break;
    }
  }
  std::map<std::string, std::vector<Pass>> passes;
  // Keeps the pairs in the order they were first drawn, which the map, sorted by key, would lose.
  std::vector<std::string> pairOrder;
  std::vector<int> steps;
  std::vector<int> entered;  // node entered by each move (before a jump)
  int cur = (2 + pick(5)) * N + 2 + pick(5);
  while (partner.count(cur)) cur = (2 + pick(5)) * N + 2 + pick(5);
  steps.push_back(cur);
  std::set<int> usedHoles;
  for (int m = 1; m <= o.strokes; ++m) {
    std::vector<int> options;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        if (!dr && !dc) continue;
        const int r = Row(cur) + dr, c = Col(cur) + dc;
        if (r < 0 || r >= N || c < 0 || c >= N) continue;
        const int next = r * N + c;
        if (partner.count(cur) && partner[cur] == next) continue;
        const std::string key = onestroke::LineKey(cur, next);
        const auto it = passes.find(key);
        const int count = it == passes.end() ? 0 : static_cast<int>(it->second.size());
        if (count >= (o.parallel ? 2 : 1)) continue;
        if (dr && dc) {  // the crossing diagonal
          // Going from 20 to 30 crosses the diagonal between 21 and 29, so the move is dropped if
          // that one is drawn.
          const int a = Row(cur) * N + c, b = r * N + Col(cur);
          if (passes.count(onestroke::LineKey(a, b))) continue;
        }
        // Prefer wormholes not used yet, and pairs already drawn when parallels are wanted.
        int weight = 2;
        // A target is entered as often as its weight, so one fresh wormhole beside seven plain
        // neighbours is drawn 12 times in 26.
        if (partner.count(next) && !usedHoles.count(next) && !usedHoles.count(partner[next])) weight = 12;
        if (o.parallel && count == 1) weight = 4;
        for (int k = 0; k < weight; ++k) options.push_back(next);
      }
    if (options.empty()) return std::nullopt;
    const int next = options[static_cast<size_t>(pick(static_cast<int>(options.size())))];
    const std::string key = onestroke::LineKey(cur, next);
    // Must be tested before the next line, whose indexing creates the entry.
    if (!passes.count(key)) pairOrder.push_back(key);
    passes[key].push_back({cur, next, m});
    entered.push_back(next);
    if (partner.count(next)) {
      usedHoles.insert(next);
      cur = partner[next];
    } else {
      cur = next;
    }
    steps.push_back(cur);
  }
  // Every wormhole pair entered; parallels as asked.
  for (const auto& [a, b] : partner)
    if (!usedHoles.count(a) && !usedHoles.count(b)) return std::nullopt;
  bool anyParallel = false;
  for (const auto& [k, p] : passes) anyParallel |= p.size() >= 2;
  // Without parallel the limit of one pass per pair already excludes doubles; with it, a walk that
  // happened to make none is rejected.
  if (o.parallel != anyParallel) return std::nullopt;

  // Triggers: entered nodes that are no wormholes; one-way lines at them first.
  std::vector<int> triggerNodes;
  // Each entered node appears once. The start qualifies only if the walk comes back to it.
  std::vector<int> candidates;
  for (int e : entered)
    if (!partner.count(e) && std::find(candidates.begin(), candidates.end(), e) == candidates.end())
      candidates.push_back(e);
  std::shuffle(candidates.begin(), candidates.end(), rng);
  for (int i = 0; i < o.triggers && i < static_cast<int>(candidates.size()); ++i) triggerNodes.push_back(candidates[static_cast<size_t>(i)]);
  if (static_cast<int>(triggerNodes.size()) != o.triggers) return std::nullopt;
  auto isTrigger = [&](int n) { return std::find(triggerNodes.begin(), triggerNodes.end(), n) != triggerNodes.end(); };
  std::vector<std::string> oneWay;
  std::vector<std::string> order = pairOrder;
  std::shuffle(order.begin(), order.end(), rng);
  // Each trigger takes the first free line touching it. If none is free, the lines touching it are
  // already one-way, so every trigger ends up with one. The first pass is enough to test, as all
  // passes of a pair share their ends.
  for (int t : triggerNodes)
    for (const auto& key : order)
      if ((passes[key][0].from == t || passes[key][0].to == t) &&
          std::find(oneWay.begin(), oneWay.end(), key) == oneWay.end()) {
        oneWay.push_back(key);
        break;
      }
  for (const auto& key : order) {
    // The target is the larger number: one one-way line with three triggers gives three.
    if (static_cast<int>(oneWay.size()) >= std::max(o.oneWay, o.triggers)) break;
    if (std::find(oneWay.begin(), oneWay.end(), key) == oneWay.end()) oneWay.push_back(key);
  }
  if (static_cast<int>(oneWay.size()) < std::max(o.oneWay, o.triggers)) return std::nullopt;

  // The figure.
  OneStrokeLevelData level;
  level.levelIndex = levelIndex;
  auto node = [&level, &partner, &isTrigger](int n) -> OneStrokeNode& {
    if (OneStrokeNode* f = level.nodes.find(n)) return *f;
    OneStrokeNode fresh;
    fresh.nodeIndex = n;
    if (partner.count(n)) fresh.wormHoleIndex = partner[n];
    fresh.triggerToChangeDirection = isTrigger(n);
    return level.nodes.put(n, fresh);
  };
  for (int s : steps) node(s);
  for (const auto& [a, b] : partner) node(a), node(b);
  for (const auto& key : pairOrder) {
    const std::vector<Pass>& p = passes[key];
    const bool isOneWay = std::find(oneWay.begin(), oneWay.end(), key) != oneWay.end();
    node(p[0].from), node(p[0].to);
    if (!isOneWay) {
      // One entry per pass, so a pair drawn twice lists its neighbour twice at both ends.
      for (size_t i = 0; i < p.size(); ++i) {
        node(p[0].from).addTwoWayNode(p[0].to);
        node(p[0].to).addTwoWayNode(p[0].from);
      }
      continue;
    }
    // Direction at the start: the last pass's, turned once per trigger entry at an end
    // before that pass.
    const Pass& last = p.back();
    // Example: the last pass is move 5 from 12 to 13, and trigger 13 was entered once, at move 2.
    // One flip means the line must start as 13 to 12 to point the right way at move 5. Earlier
    // passes are not fitted here; the replay judges them.
    int flips = 0;
    for (int m = 1; m < last.move; ++m) {
      const int e = entered[static_cast<size_t>(m - 1)];
      if (isTrigger(e) && (e == last.from || e == last.to)) ++flips;
    }
    const int from = flips % 2 == 0 ? last.from : last.to;
    const int to = flips % 2 == 0 ? last.to : last.from;
    for (size_t i = 0; i < p.size(); ++i) node(from).addOneWayNode(to);
  }
  level.steps.assign(steps.begin(), steps.end());
  if (!onestroke::ReplaySolution(level).empty()) return std::nullopt;
  return level;
}

}  // namespace

std::optional<OneStrokeLevelData> GenerateOneStrokeLevel(uint32_t seed, const OneStrokeGenOptions& options,
                                                         int levelIndex) {
  // One generator serves all attempts, so each continues the random sequence; reseeding inside the
  // loop would repeat the same failure.
  std::mt19937 rng(seed);
  for (int attempt = 0; attempt < 400; ++attempt)
    if (auto level = TryOnce(rng, options, levelIndex)) return level;
  return std::nullopt;
}
