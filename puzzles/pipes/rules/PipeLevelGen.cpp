/*
 * Generates levels backwards from a solution, and checks levels by running LevelChecker on pieces
 * built from their data. GenerateLevel grows random trees of joined cells, makes the tree ends
 * sources and destinations, asks FindPipe for the piece that opens exactly each cell's sides, then
 * turns the ordinary pieces. An attempt is kept only if it validates, is solved at its target
 * fronts, does not start solved and has a single answer; otherwise the next attempt begins with an
 * empty grid.
 */
#include "puzzles/pipes/rules/PipeLevelGen.h"

#include "puzzles/pipes/rules/PipeSolutions.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace Plumber {

std::vector<std::unique_ptr<PipePiece>> BuildPieces(const Ls_Pipe& level, bool atTarget) {
  std::vector<std::unique_ptr<PipePiece>> out;
  for (const Ls_Point& p : level.Pipes) {
    std::unique_ptr<BasePipe> pipe = MakePipe(p.PipeNumber);
    if (!pipe) throw std::invalid_argument("no piece of kind " + std::to_string(p.PipeNumber));
    pipe->m_TargetFront = p.TargetFront;
    pipe->m_CurrentFront = atTarget ? p.TargetFront : p.CurrentFront;
    pipe->m_EPipeType = level.GetPipeType(p.Value);
    auto piece = std::make_unique<PipePiece>(std::move(pipe), p.Value);
    piece->SetOwnColor(piece->IsNormal() ? EColor::White : p.eColor);
    out.push_back(std::move(piece));
  }
  return out;
}

// The pieces live only for this call, so `action` must not keep the pointers in its failure list.
ECheckResult CheckLevel(const Ls_Pipe& level, bool atTarget, const LevelChecker::Action& action) {
  std::vector<std::unique_ptr<PipePiece>> pieces = BuildPieces(level, atTarget);
  std::vector<PipePiece*> raw;
  std::vector<int> cells;
  for (auto& p : pieces) {
    raw.push_back(p.get());
    cells.push_back(p->Vertex);
  }
  LevelChecker checker(nullptr, level.MaxRow, level.MaxCell, cells);
  checker.SetPipes(raw);
  checker.RebuildColor();
  return checker.CheckLevelCompleted(action);
}

namespace {

// Indexed by EDirection's numeric value. Join casts the same index back to a direction, so the
// order must match the enum.
constexpr int kDx[4] = {1, -1, 0, 0};  // East, West, South, North
constexpr int kDy[4] = {0, 0, 1, -1};

struct Grid {
  int n;
  std::vector<int> owner;                 // tree index or -1
  std::vector<std::vector<EDirection>> sides;  // tree edges of each cell
  explicit Grid(int size) : n(size), owner(static_cast<size_t>(size * size), -1), sides(static_cast<size_t>(size * size)) {}
  // Both coordinates are tested because a bare index would wrap: with n = 5, x = 5 in row 0 would
  // name cell 5, the start of row 1.
  int At(int x, int y) const { return (x < 0 || y < 0 || x >= n || y >= n) ? -1 : y * n + x; }
  std::vector<std::pair<int, int>> FreeNeighbours(int v) const {  // (cell, direction index)
    std::vector<std::pair<int, int>> out;
    for (int d = 0; d < 4; ++d) {
      const int w = At(v % n + kDx[d], v / n + kDy[d]);
      if (w >= 0 && owner[static_cast<size_t>(w)] == -1) out.emplace_back(w, d);
    }
    return out;
  }
  // Records the edge on both cells, so the pieces chosen later open towards each other: with n =
  // 5, joining 7 to 12 with d = 2 gives 7 South and 12 North.
  void Join(int a, int b, int d) {
    sides[static_cast<size_t>(a)].push_back(static_cast<EDirection>(d));
    sides[static_cast<size_t>(b)].push_back(Point::OppositeDirection(static_cast<EDirection>(d)));
  }
};

// A random walk from `start` through free cells, at most `length` steps; the cells in order.
std::vector<int> Walk(Grid& g, int start, int length, int tree, std::mt19937& rng) {
  std::vector<int> cells{start};
  g.owner[static_cast<size_t>(start)] = tree;
  int lastDir = -1;
  for (int step = 0; step < length; ++step) {
    auto next = g.FreeNeighbours(cells.back());
    if (next.empty()) break;
    // A uniform pick, which the loop below replaces with the straight-ahead cell one time in
    // three. With three free neighbours, straight ahead has a chance of 1/3 + 2/3 * 1/3 = 5/9. The
    // first step has no preference, since lastDir is -1.
    std::pair<int, int> pick = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)];
    // Keep going straight now and then, so levels have runs of straight pipes.
    for (auto& c : next)
      if (c.second == lastDir && std::uniform_int_distribution<int>(0, 2)(rng) == 0) pick = c;
    g.owner[static_cast<size_t>(pick.first)] = tree;
    g.Join(cells.back(), pick.first, pick.second);
    cells.push_back(pick.first);
    lastDir = pick.second;
  }
  return cells;
}

}  // namespace

Ls_Pipe GenerateLevel(int size, uint32_t seed, int id) {
  if (size < 5 || size > Ls_Pipe::kMaxSide) throw std::invalid_argument("size must be 5 to 20");
  for (uint32_t attempt = 0;; ++attempt) {
    // The attempt number shifts the seed, so a rejected attempt is not simply repeated. With the
    // same standard library, equal size, seed and id give the same level.
    std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(id) * 104729u + attempt);
    Grid g(size);
    struct Tree {
      std::vector<int> cells;
    };
    std::vector<Tree> trees;
    const int cellCount = size * size;
    // Four fifths of the cells: 20 of 25, or 39 of 49 after integer division. The last tree may
    // overshoot this, and unowned cells get no piece.
    const int target = cellCount * 4 / 5;
    int used = 0;
    for (int tries = 0; tries < 200 && used < target; ++tries) {
      std::vector<int> free;
      for (int v = 0; v < cellCount; ++v)
        if (g.owner[static_cast<size_t>(v)] == -1 && !g.FreeNeighbours(v).empty()) free.push_back(v);
      if (free.empty()) break;
      const int tree = static_cast<int>(trees.size());
      const int start = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(rng)];
      const int length = std::uniform_int_distribution<int>(3, size + size / 2)(rng);
      std::vector<int> cells = Walk(g, start, length, tree, rng);
      if (cells.size() < 3) {
        // Too short for a source, a pipe and a destination: give the cells back.
        for (int c : cells) {
          g.owner[static_cast<size_t>(c)] = -1;
          g.sides[static_cast<size_t>(c)].clear();
        }
        continue;
      }
      const int branches = std::uniform_int_distribution<int>(0, size >= 7 ? 3 : 2)(rng);
      for (int b = 0; b < branches; ++b) {
        // Only cells with two sides may branch: they end with three, the most a piece can open,
        // and tree ends stay ends. Arm cells are added to `cells`, so a later branch can start on
        // an arm.
        std::vector<int> joints;
        for (int c : cells)
          if (g.sides[static_cast<size_t>(c)].size() == 2 && !g.FreeNeighbours(c).empty()) joints.push_back(c);
        if (joints.empty()) break;
        const int from = joints[std::uniform_int_distribution<size_t>(0, joints.size() - 1)(rng)];
        auto next = g.FreeNeighbours(from);
        const auto pick = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)];
        g.owner[static_cast<size_t>(pick.first)] = tree;
        // Walk joins only the cells it steps through, so the link to the arm's first cell is made
        // here. A drawn length of 0 leaves a one-cell arm.
        g.Join(from, pick.first, pick.second);
        std::vector<int> arm = Walk(g, pick.first, std::uniform_int_distribution<int>(0, size / 2)(rng), tree, rng);
        cells.insert(cells.end(), arm.begin(), arm.end());
      }
      used += static_cast<int>(cells.size());
      trees.push_back({cells});
    }
    if (trees.empty()) continue;

    Ls_Pipe level(size, size);
    level.Id = id;
    std::vector<Ls_Point> points(static_cast<size_t>(cellCount));
    std::vector<char> has(static_cast<size_t>(cellCount), 0);
    static constexpr EColor kPrimaries[3] = {EColor::Blue, EColor::Yellow, EColor::Red};
    static constexpr EColor kMixes[3][3] = {{EColor::Blue, EColor::Yellow, EColor::Green},
                                            {EColor::Blue, EColor::Red, EColor::Purple},
                                            {EColor::Yellow, EColor::Red, EColor::Orange}};
    int treeIndex = 0;
    for (const Tree& t : trees) {
      // A plain walk has two ends and each branch adds one, so three branches give five leaves.
      std::vector<int> leaves;
      for (int c : t.cells)
        if (g.sides[static_cast<size_t>(c)].size() == 1) leaves.push_back(c);
      std::shuffle(leaves.begin(), leaves.end(), rng);
      // Two sources and a destination need three leaves. The draw comes before the id test, so ids
      // up to 2 consume the same random number but never mix.
      const bool mixed = leaves.size() >= 3 && std::uniform_int_distribution<int>(0, 2)(rng) == 0 && id > 2;
      EColor sourceA, sourceB = EColor::White, dest;
      if (mixed) {
        const auto& m = kMixes[std::uniform_int_distribution<int>(0, 2)(rng)];
        sourceA = m[0];
        sourceB = m[1];
        dest = m[2];
      } else {
        // Successive trees cycle through the primaries: with id 4 they start Yellow, Red, Blue.
        sourceA = kPrimaries[(treeIndex + id) % 3];
        dest = sourceA;
      }
      ++treeIndex;
      for (int c : t.cells) {
        const auto& dirs = g.sides[static_cast<size_t>(c)];
        EPipeType role = EPipeType::Normal;
        EColor colour = EColor::White;
        if (dirs.size() == 1) {
          const size_t at = static_cast<size_t>(std::find(leaves.begin(), leaves.end(), c) - leaves.begin());
          const bool source = at == 0 || (mixed && at == 1);
          role = source ? EPipeType::First : EPipeType::Last;
          colour = source ? (at == 0 ? sourceA : sourceB) : dest;
          (source ? level.Sources : level.Destinations).push_back(c);
        }
        int front = -1;
        std::unique_ptr<BasePipe> pipe = FindPipe(dirs, role, &front);
        if (!pipe) throw std::logic_error("no piece opens these sides");
        Ls_Point& p = points[static_cast<size_t>(c)];
        p.PipeNumber = pipe->m_PipeNumber;
        p.TargetFront = front;
        // Sources and destinations keep this facing; ordinary pieces are overwritten just below.
        // For id 0, target front 1 starts at (1 + 2) % 4 + 1 = 4, and one DoNext returns it to 1.
        p.CurrentFront = front;
        // The first level is a guide level, where every ordinary piece is turned exactly once:
        // each starts one turn before its target facing.
        if (role == EPipeType::Normal)
          p.CurrentFront = id == 0 ? (front + 2) % 4 + 1 : std::uniform_int_distribution<int>(1, 4)(rng);
        p.eColor = colour;
        p.Value = c;
        has[static_cast<size_t>(c)] = 1;
      }
    }
    for (int v = 0; v < cellCount; ++v)
      if (has[static_cast<size_t>(v)]) level.Pipes.push_back(points[static_cast<size_t>(v)]);
    std::sort(level.Sources.begin(), level.Sources.end());
    std::sort(level.Destinations.begin(), level.Destinations.end());
    if (!ValidateLevel(level).empty() || CheckLevel(level, true) != ECheckResult::Success) continue;
    // A level must not start solved: turn ordinary pieces on until it does not.
    for (Ls_Point& p : level.Pipes) {
      // Tested before each turn, so turning stops at the first unsolved state and a piece moves at
      // most one front, with 4 wrapping to 1.
      if (CheckLevel(level, false) != ECheckResult::Success) break;
      if (level.GetPipeType(p.Value) == EPipeType::Normal) p.CurrentFront = p.CurrentFront % 4 + 1;
    }
    // The loop does not test after its last turn, so the outcome is checked once more.
    if (CheckLevel(level, false) == ECheckResult::Success) continue;
    // The hint turns pieces to their target facings, so the target must be the only answer.
    if (CountSolutions(level, 2).answers != 1) continue;
    return level;
  }
}

}  // namespace Plumber
