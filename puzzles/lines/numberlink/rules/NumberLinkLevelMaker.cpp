/*
 * Makes random levels that carry their own solution, and checks such solutions by playing them.
 * MakeLevel draws places, builds a spanning tree of bridges on a GeneratorBoard, then adds extras
 * and takes the record from it. SolutionSatisfies replays that record on a PlayBoard, and a level
 * that fails there is dropped. All randomness comes from the caller's engine, so the order of the
 * draws is part of what a seed produces.
 */
#include "puzzles/lines/numberlink/rules/NumberLinkLevelMaker.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "puzzles/lines/numberlink/rules/NumberLinkGenerator.h"
#include "puzzles/lines/numberlink/rules/NumberLinkPlay.h"

namespace NumberLink {

namespace {

struct Edge {
  Point a, b;
};

// Halves the path while climbing: with 0 -> 1 -> 2 -> 3, looking up 0 links it to 2 and returns 3.
int Find(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i)
    i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
  return i;
}

bool Chance(std::mt19937& random, double p) {
  return std::uniform_real_distribution<double>(0, 1)(random) < p;
}

}  // namespace

std::optional<NumberLinkLevel> MakeLevel(int size, int numbers, std::mt19937& random) {
  if (size < 2 || size > kMaxCellSize || numbers < 2) return std::nullopt;
  GeneratorBoard board;
  board.SetCellSize(size);
  std::vector<Point> places = board.LatticePlaces({0, 0});
  if (static_cast<int>(places.size()) < numbers) return std::nullopt;
  std::shuffle(places.begin(), places.end(), random);
  places.resize(static_cast<size_t>(numbers));
  for (const Point& p : places) board.AddItem(p);

  const std::vector<Point> shown = board.NumberPoints();
  std::map<Point, int> id;
  for (size_t i = 0; i < shown.size(); ++i) id[shown[i]] = static_cast<int>(i);
  std::vector<Edge> edges;
  // Taking the right and bottom neighbours alone lists each facing pair once.
  for (const Point& p : shown) {
    if (auto r = board.FindPoint(p, Direction::Right, 2)) edges.push_back({p, *r});
    if (auto b = board.FindPoint(p, Direction::Bottom, 2)) edges.push_back({p, *b});
  }
  std::shuffle(edges.begin(), edges.end(), random);

  std::vector<int> parent(shown.size());
  std::iota(parent.begin(), parent.end(), 0);
  size_t groups = shown.size();
  std::vector<Edge> spare;
  // One pass is enough: bridges are only added here, so an edge refused for joining one group or
  // for crossing would be refused later too.
  for (const Edge& e : edges) {
    const int ra = Find(parent, id[e.a]), rb = Find(parent, id[e.b]);
    if (ra == rb || board.CheckPointLineCrossed(e.a, e.b)) {
      spare.push_back(e);
      continue;
    }
    board.AddLineSafety(e.a, e.b, false);
    parent[static_cast<size_t>(ra)] = rb;
    --groups;
  }
  if (groups != 1) return std::nullopt;
  // Crossing is tested again because bridges laid since may now block the edge. Chance comes last,
  // so a random number is drawn for eligible edges alone; reordering the tests changes the level a
  // seed gives.
  for (const Edge& e : spare)
    if (board.BridgeCount(e.a, e.b) == 0 && !board.CheckPointLineCrossed(e.a, e.b) && Chance(random, 0.3))
      board.AddLineSafety(e.a, e.b, false);
  for (const Edge& e : edges)
    if (board.BridgeCount(e.a, e.b) == 1 && Chance(random, 0.4)) board.AddLineSafety(e.a, e.b, false);
  std::optional<NumberLinkLevel> level = board.GetLevelData();
  if (level && !SolutionSatisfies(*level)) return std::nullopt;
  return level;
}

// The engine moves on between attempts, so each draws afresh. Arguments that MakeLevel rejects
// outright fail every time and end in an empty answer.
std::optional<NumberLinkLevel> MakeLevelWithRetries(int size, int numbers, std::mt19937& random,
                                                    int attempts) {
  for (int i = 0; i < attempts; ++i)
    if (auto level = MakeLevel(size, numbers, random)) return level;
  return std::nullopt;
}

bool SolutionSatisfies(const NumberLinkLevel& level) {
  PlayBoard board;
  bool solved = false;
  int successes = 0;
  // Set before the level is loaded, so a success raised during loading is counted too.
  board.successEvent = [&] {
    solved = true;
    ++successes;
  };
  board.SetLevelData(std::make_shared<NumberLinkLevel>(level));
  if (!board.levelData || board.NumberPoints().size() != level.hints.size()) return false;
  for (const NumberValue& hint : level.hints) {
    const Point p = board.IndexToPoint(hint.index);
    // Two directions cover every pair once; drawing Left and Top as well would repeat the same
    // bridges.
    for (Direction d : {Direction::Right, Direction::Bottom}) {
      const int n = hint.GetValue(d);
      if (n == 0) continue;
      const auto other = board.FindPoint(p, d, 2);
      if (!other) return false;
      for (int k = 0; k < n; ++k) board.AddLineSafety(p, *other, false);
    }
  }
  // A side that the neighbour does not mirror leaves a count unmet, so no success.
  return solved && successes == 1 && board.gameState == GameState::Ended;
}

}  // namespace NumberLink
