// Seeded generation of fill levels.
//
// A level is made path first: special cells are placed on a board (blocked cells,
// crossings with four free neighbours, portal pairs), a random filling path is searched
// for from a chosen start (depth first, fewest-onward-moves order with random ties,
// connectivity and dead-end pruning, a node budget), and only then is the record handed
// to the fill solver, which must find a path within a step budget; the solver's path is
// stored as the record's answer. Placement keeps the rules' corner cases out of shipped
// levels: crossings are inner cells whose neighbours are all plain and no cell touches two
// crossings; portals touch neither crossings nor other portals (no chains); the start is a
// plain cell.
//
// Everything is deterministic for a seed: a 64-bit Mersenne Twister and hand-written
// uniform draws and shuffles (no implementation-defined distributions).
//
// Header-only so the level tool, its tests and the benchmarks share one implementation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "puzzles/fill/rules/FillRecordCheck.h"

namespace fill_levelgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : engine_(seed) {}
  // Uniform in [0, n); n > 0.
  uint64_t Below(uint64_t n) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t x;
    do {
      x = engine_();
    } while (x >= limit);
    return x % n;
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<uint64_t>(hi - lo + 1))); }
  template <typename T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Below(i)]);
  }
  uint64_t Next() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

enum class Cell : uint8_t { Plain, Block, Cross, Hole };

// What one level should hold.
struct LevelShape {
  int size = 3;
  int blocks = 0;
  int crosses = 0;
  int pairs = 0;
  int specials() const { return blocks + crosses + pairs; }
};

// A board's cell kinds and portal partners.
struct Layout {
  int n = 0;
  std::vector<Cell> kind;
  std::vector<int> partner;  // portal partner cell, -1 elsewhere

  int cells() const { return n * n; }
  int Step(int cell, int dir) const {  // dir: 0 up, 1 right, 2 down, 3 left; -1 off the board
    int r = cell / n, c = cell % n;
    static constexpr int kDr[4] = {-1, 0, 1, 0}, kDc[4] = {0, 1, 0, -1};
    r += kDr[dir];
    c += kDc[dir];
    return (r < 0 || c < 0 || r >= n || c >= n) ? -1 : r * n + c;
  }
  FillGraphBuilder Record(int start) const {
    FillGraphBuilder record;
    record.length = n;
    record.start = start;
    for (int i = 0; i < cells(); ++i) {
      if (kind[static_cast<size_t>(i)] == Cell::Block) record.unfill.push_back(i);
      if (kind[static_cast<size_t>(i)] == Cell::Cross) record.cross.push_back(i);
      if (kind[static_cast<size_t>(i)] == Cell::Hole && partner[static_cast<size_t>(i)] > i) {
        record.hole.push_back(i);
        record.hole.push_back(partner[static_cast<size_t>(i)]);
      }
    }
    return record;
  }
};

// Randomised depth-first search for one filling path over a layout. The path uses the
// solver's form: a crossing once per pass, a portal pass as entry, partner, exit.
class PathSearch {
 public:
  PathSearch(const Layout& layout, Rng& rng, uint64_t nodeBudget)
      : L_(layout), rng_(rng), budget_(nodeBudget) {
    for (int i = 0; i < L_.cells(); ++i) {
      Cell k = L_.kind[static_cast<size_t>(i)];
      if (k == Cell::Cross) crosses_.push_back(i);
      if (k == Cell::Hole && L_.partner[static_cast<size_t>(i)] > i) pairs_.push_back(i);
    }
  }

  bool Run(int start, std::vector<int>* path) {
    const size_t cells = static_cast<size_t>(L_.cells());
    visits_.assign(cells, 0);
    edgeUsed_.assign(cells * 4, 0);
    pairUsed_.assign(cells, 0);
    remaining_ = 0;
    for (size_t i = 0; i < cells; ++i) {
      switch (L_.kind[i]) {
        case Cell::Plain: ++remaining_; break;
        case Cell::Cross: remaining_ += 4; break;
        case Cell::Hole: remaining_ += L_.partner[i] > static_cast<int>(i) ? 1 : 0; break;
        case Cell::Block: break;
      }
    }
    if (start < 0 || start >= L_.cells() || L_.kind[static_cast<size_t>(start)] != Cell::Plain) return false;
    nodes_ = 0;
    path_.clear();
    path_.push_back(start);
    visits_[static_cast<size_t>(start)] = 1;
    --remaining_;
    if (!Dfs(start)) return false;
    *path = path_;
    return true;
  }
  uint64_t nodes() const { return nodes_; }

 private:
  struct Move {
    int to;      // the new path end
    int dir;     // direction of the step out of the current cell
    int entry;   // portal entered, or -1
    int order;   // onward options of `to` (fewer first)
    uint64_t tie;
  };

  bool Open(int cell) const {  // a cell the path may still reach
    size_t i = static_cast<size_t>(cell);
    switch (L_.kind[i]) {
      case Cell::Plain: return visits_[i] == 0;
      case Cell::Cross: return visits_[i] < 2;
      case Cell::Hole: return L_.partner[i] >= 0 && !pairUsed_[static_cast<size_t>(std::min(cell, L_.partner[i]))];
      case Cell::Block: return false;
    }
    return false;
  }

  void Moves(int u, std::vector<Move>& out) {
    out.clear();
    // A plain cell next to a crossing it has not joined must step into it now: it is on
    // the path already and has only its way out left.
    if (L_.kind[static_cast<size_t>(u)] == Cell::Plain) {
      int forced = -1;
      for (int dir = 0; dir < 4; ++dir) {
        int w = L_.Step(u, dir);
        if (w < 0 || L_.kind[static_cast<size_t>(w)] != Cell::Cross) continue;
        if (edgeUsed_[static_cast<size_t>(w) * 4 + static_cast<size_t>((dir + 2) % 4)]) continue;
        if (forced >= 0) return;  // two such crossings: no way on
        forced = dir;
      }
      if (forced >= 0) {
        int w = L_.Step(u, forced);
        if (visits_[static_cast<size_t>(w)] < 2) out.push_back({w, forced, -1, 0, 0});
        return;
      }
    }
    for (int dir = 0; dir < 4; ++dir) {
      int w = L_.Step(u, dir);
      if (w < 0) continue;
      size_t wi = static_cast<size_t>(w);
      switch (L_.kind[wi]) {
        case Cell::Plain:
          if (visits_[wi] == 0) out.push_back({w, dir, -1, 0, 0});
          break;
        case Cell::Cross:
          if (visits_[wi] < 2 && !edgeUsed_[wi * 4 + static_cast<size_t>((dir + 2) % 4)]) out.push_back({w, dir, -1, 0, 0});
          break;
        case Cell::Hole: {
          if (!Open(w)) break;
          int x = L_.Step(L_.partner[wi], dir);
          if (x >= 0 && L_.kind[static_cast<size_t>(x)] == Cell::Plain && visits_[static_cast<size_t>(x)] == 0) {
            out.push_back({x, dir, w, 0, 0});
          }
          break;
        }
        case Cell::Block: break;
      }
    }
    for (Move& m : out) {
      int options = 0;
      for (int dir = 0; dir < 4; ++dir) {
        int y = L_.Step(m.to, dir);
        if (y >= 0 && y != u && Open(y)) ++options;
      }
      m.order = options;
      m.tie = rng_.Next();
    }
    std::sort(out.begin(), out.end(), [](const Move& a, const Move& b) {
      return a.order != b.order ? a.order < b.order : a.tie < b.tie;
    });
  }

  bool FreePlain(int cell, int u) const {
    return cell >= 0 && (cell == u || (L_.kind[static_cast<size_t>(cell)] == Cell::Plain && visits_[static_cast<size_t>(cell)] == 0));
  }

  // False when the remaining cells can no longer be covered from u (relaxed tests).
  bool Feasible(int u) {
    const int cells = L_.cells();
    // Every unjoined neighbour of a crossing must still be free to join it.
    for (int x : crosses_) {
      for (int dir = 0; dir < 4; ++dir) {
        if (edgeUsed_[static_cast<size_t>(x) * 4 + static_cast<size_t>(dir)]) continue;
        int w = L_.Step(x, dir);
        if (w != u && !FreePlain(w, u)) return false;
      }
    }
    // Every unused portal pair needs a straight pass: in behind one end, out beyond the other.
    for (int p : pairs_) {
      if (pairUsed_[static_cast<size_t>(p)]) continue;
      int q = L_.partner[static_cast<size_t>(p)];
      bool pass = false;
      for (int dir = 0; dir < 4 && !pass; ++dir) {
        int back = (dir + 2) % 4;
        pass = (FreePlain(L_.Step(p, back), u) && FreePlain(L_.Step(q, dir), -1)) ||
               (FreePlain(L_.Step(q, back), u) && FreePlain(L_.Step(p, dir), -1));
      }
      if (!pass) return false;
    }
    int deadEnds = 0;
    for (int w = 0; w < cells; ++w) {
      size_t wi = static_cast<size_t>(w);
      if (L_.kind[wi] != Cell::Plain || visits_[wi] != 0) continue;
      int ways = 0;
      for (int dir = 0; dir < 4; ++dir) {
        int y = L_.Step(w, dir);
        if (y < 0) continue;
        size_t yi = static_cast<size_t>(y);
        if (y == u) ++ways;
        else if (L_.kind[yi] == Cell::Cross) ways += (visits_[yi] < 2 && !edgeUsed_[yi * 4 + static_cast<size_t>((dir + 2) % 4)]);
        else if (Open(y)) ++ways;
      }
      if (ways == 0) return false;
      if (ways == 1 && ++deadEnds > 1) return false;
    }
    seen_.assign(static_cast<size_t>(cells), 0);
    stack_.clear();
    stack_.push_back(u);
    seen_[static_cast<size_t>(u)] = 1;
    while (!stack_.empty()) {
      int c = stack_.back();
      stack_.pop_back();
      auto visit = [&](int y) {
        if (y >= 0 && !seen_[static_cast<size_t>(y)] && Open(y)) {
          seen_[static_cast<size_t>(y)] = 1;
          stack_.push_back(y);
        }
      };
      for (int dir = 0; dir < 4; ++dir) visit(L_.Step(c, dir));
      if (L_.kind[static_cast<size_t>(c)] == Cell::Hole && c != u) visit(L_.partner[static_cast<size_t>(c)]);
    }
    for (int w = 0; w < cells; ++w) {
      if (Open(w) && !seen_[static_cast<size_t>(w)]) return false;
    }
    return true;
  }

  bool Dfs(int u) {
    if (remaining_ == 0) return true;
    if (++nodes_ > budget_) return false;
    if (!Feasible(u)) return false;
    std::vector<Move> moves;
    Moves(u, moves);
    const size_t ui = static_cast<size_t>(u);
    const bool fromCross = L_.kind[ui] == Cell::Cross;
    for (const Move& m : moves) {
      const size_t ti = static_cast<size_t>(m.to);
      size_t pairKey = 0;
      // apply
      if (fromCross) {
        edgeUsed_[ui * 4 + static_cast<size_t>(m.dir)] = 1;
        --remaining_;
      }
      if (m.entry >= 0) {
        pairKey = static_cast<size_t>(std::min(m.entry, L_.partner[static_cast<size_t>(m.entry)]));
        pairUsed_[pairKey] = 1;
        --remaining_;
        path_.push_back(m.entry);
        path_.push_back(L_.partner[static_cast<size_t>(m.entry)]);
      }
      if (L_.kind[ti] == Cell::Cross) edgeUsed_[ti * 4 + static_cast<size_t>((m.dir + 2) % 4)] = 1;
      ++visits_[ti];
      --remaining_;  // the plain cell, or the crossing edge just entered by
      path_.push_back(m.to);
      if (Dfs(m.to)) return true;
      // undo
      path_.pop_back();
      ++remaining_;
      --visits_[ti];
      if (L_.kind[ti] == Cell::Cross) edgeUsed_[ti * 4 + static_cast<size_t>((m.dir + 2) % 4)] = 0;
      if (m.entry >= 0) {
        path_.pop_back();
        path_.pop_back();
        pairUsed_[pairKey] = 0;
        ++remaining_;
      }
      if (fromCross) {
        edgeUsed_[ui * 4 + static_cast<size_t>(m.dir)] = 0;
        ++remaining_;
      }
      if (nodes_ > budget_) return false;
    }
    return false;
  }

  const Layout& L_;
  Rng& rng_;
  uint64_t budget_;
  uint64_t nodes_ = 0;
  int remaining_ = 0;
  std::vector<uint8_t> visits_, edgeUsed_, pairUsed_, seen_;
  std::vector<int> stack_, path_, crosses_, pairs_;
};

// Places the specials of a shape at random; nothing when this draw could not place them.
inline std::optional<Layout> RandomLayout(const LevelShape& shape, Rng& rng) {
  Layout L;
  L.n = shape.size;
  const int cells = L.cells();
  L.kind.assign(static_cast<size_t>(cells), Cell::Plain);
  L.partner.assign(static_cast<size_t>(cells), -1);
  std::vector<uint8_t> reserved(static_cast<size_t>(cells), 0);  // must stay plain
  auto at = [&](int cell) -> Cell& { return L.kind[static_cast<size_t>(cell)]; };
  auto manhattan = [&](int a, int b) { return std::abs(a / L.n - b / L.n) + std::abs(a % L.n - b % L.n); };
  std::vector<int> order(static_cast<size_t>(cells));
  for (int i = 0; i < cells; ++i) order[static_cast<size_t>(i)] = i;

  std::vector<int> crosses;
  rng.Shuffle(order);
  for (int cell : order) {
    if (static_cast<int>(crosses.size()) == shape.crosses) break;
    int r = cell / L.n, c = cell % L.n;
    if (r < 1 || c < 1 || r > L.n - 2 || c > L.n - 2) continue;
    bool ok = !reserved[static_cast<size_t>(cell)];
    for (int x : crosses) ok = ok && manhattan(x, cell) >= 3;
    if (!ok) continue;
    at(cell) = Cell::Cross;
    crosses.push_back(cell);
    for (int dir = 0; dir < 4; ++dir) {
      int y = L.Step(cell, dir);
      if (y >= 0) reserved[static_cast<size_t>(y)] = 1;
    }
  }
  if (static_cast<int>(crosses.size()) < shape.crosses) return std::nullopt;

  auto portalOk = [&](int cell) {
    if (at(cell) != Cell::Plain || reserved[static_cast<size_t>(cell)]) return false;
    for (int dir = 0; dir < 4; ++dir) {
      int y = L.Step(cell, dir);
      if (y >= 0 && (at(y) == Cell::Hole || at(y) == Cell::Cross)) return false;
    }
    return true;
  };
  for (int pair = 0; pair < shape.pairs; ++pair) {
    bool placed = false;
    for (int attempt = 0; attempt < 200 && !placed; ++attempt) {
      int p = static_cast<int>(rng.Below(static_cast<uint64_t>(cells)));
      int q = static_cast<int>(rng.Below(static_cast<uint64_t>(cells)));
      if (p == q || manhattan(p, q) < 3 || manhattan(p, q) % 2 == 0 || !portalOk(p) || !portalOk(q)) continue;
      // Some straight pass must exist: in behind one end, out beyond the other.
      bool usable = false;
      for (int dir = 0; dir < 4 && !usable; ++dir) {
        usable = (L.Step(p, (dir + 2) % 4) >= 0 && L.Step(q, dir) >= 0) || (L.Step(q, (dir + 2) % 4) >= 0 && L.Step(p, dir) >= 0);
      }
      if (!usable) continue;
      at(p) = Cell::Hole;
      at(q) = Cell::Hole;
      L.partner[static_cast<size_t>(p)] = q;
      L.partner[static_cast<size_t>(q)] = p;
      placed = true;
    }
    if (!placed) return std::nullopt;
  }

  int blocks = 0;
  rng.Shuffle(order);
  for (int cell : order) {
    if (blocks == shape.blocks) break;
    if (at(cell) != Cell::Plain || reserved[static_cast<size_t>(cell)]) continue;
    at(cell) = Cell::Block;
    // Keep every open cell at two or more open neighbours: pockets with one way in make
    // most boards unfillable.
    bool pocket = false;
    for (int dir = 0; dir < 4 && !pocket; ++dir) {
      int y = L.Step(cell, dir);
      if (y < 0 || at(y) == Cell::Block) continue;
      int open = 0;
      for (int d2 = 0; d2 < 4; ++d2) {
        int z = L.Step(y, d2);
        open += z >= 0 && at(z) != Cell::Block;
      }
      pocket = open < 2;
    }
    if (pocket) {
      at(cell) = Cell::Plain;
      continue;
    }
    ++blocks;
  }
  if (blocks < shape.blocks) return std::nullopt;
  return L;
}

// A path alternates the two colours of the board's chequer pattern, a portal pass too when
// its two ends differ in colour (RandomLayout makes them so); an inner crossing is on the
// path twice. Returns the colour the start must have (0 or 1), 2 for either, -1 when the
// counts rule out any path.
inline int StartParity(const Layout& L) {
  int counts[2] = {0, 0};
  auto colour = [&](int cell) { return (cell / L.n + cell % L.n) % 2; };
  for (int i = 0; i < L.cells(); ++i) {
    switch (L.kind[static_cast<size_t>(i)]) {
      case Cell::Plain: ++counts[colour(i)]; break;
      case Cell::Cross: counts[colour(i)] += 2; break;
      case Cell::Hole:
        if (L.partner[static_cast<size_t>(i)] < 0 || colour(L.partner[static_cast<size_t>(i)]) == colour(i)) return 2;
        ++counts[colour(i)];
        break;
      case Cell::Block: break;
    }
  }
  if (counts[0] == counts[1]) return 2;
  if (std::abs(counts[0] - counts[1]) > 1) return -1;
  return counts[0] > counts[1] ? 0 : 1;
}

struct GeneratedLevel {
  FillGraphBuilder record;  // with the solver's path as answer
  LevelShape shape;
  uint64_t solverSteps = 0;
  uint64_t solverBacktracks = 0;
};

struct Budgets {
  uint64_t pathNodes = 3000;     // per path search
  uint64_t solverSteps = 15000;  // per solver run
  int layouts = 3000;            // layouts tried per level
  int startsPerLayout = 4;
};

// Runs the fill solver on a record; the path as cell numbers (empty when none).
inline std::vector<int32_t> SolveRecord(const FillGraphBuilder& record, uint64_t maxSteps, FillSolveStats* stats) {
  FillGraph graph = record.Build();
  std::vector<int32_t> cells;
  for (const FillVertex* v : graph.sovle(maxSteps, stats)) cells.push_back(graph.cellOf(v));
  return cells;
}

// Turns `count` cells of a found path into blocked cells while keeping it a filling path:
// a U-turn a -> b -> c -> d around a 2 x 2 square becomes a -> d with b and c blocked, and
// an odd cell is cut from either end. Cells next to crossings, portals and their passes
// are left alone. False when the path offers no more such cells.
inline bool CarveBlocks(Layout& L, std::vector<int>& path, int count, Rng& rng) {
  auto kindOf = [&](int cell) { return L.kind[static_cast<size_t>(cell)]; };
  auto nearCross = [&](int cell) {
    for (int dir = 0; dir < 4; ++dir) {
      int y = L.Step(cell, dir);
      if (y >= 0 && kindOf(y) == Cell::Cross) return true;
    }
    return false;
  };
  auto adjacent = [&](int a, int b) { return std::abs(a / L.n - b / L.n) + std::abs(a % L.n - b % L.n) == 1; };
  auto plain = [&](size_t j) { return kindOf(path[j]) == Cell::Plain; };
  // A path entry that can be removed: a plain cell with plain cells on both sides in the
  // path (so it is neither a portal's entry nor its exit) and no crossing next to it.
  auto removable = [&](size_t j) {
    if (!plain(j) || nearCross(path[j])) return false;
    if (j > 0 && !plain(j - 1)) return false;
    if (j + 1 < path.size() && !plain(j + 1)) return false;
    return true;
  };
  while (count > 0) {
    std::vector<size_t> dominoes;
    if (count >= 2) {
      for (size_t j = 1; j + 2 < path.size(); ++j) {
        if (removable(j) && removable(j + 1) && adjacent(path[j - 1], path[j + 2])) dominoes.push_back(j);
      }
    }
    if (!dominoes.empty()) {
      size_t j = dominoes[rng.Below(dominoes.size())];
      L.kind[static_cast<size_t>(path[j])] = Cell::Block;
      L.kind[static_cast<size_t>(path[j + 1])] = Cell::Block;
      path.erase(path.begin() + static_cast<std::ptrdiff_t>(j), path.begin() + static_cast<std::ptrdiff_t>(j + 2));
      count -= 2;
      continue;
    }
    // One cell off an end; the new start must be plain, the new end a plain cell too.
    bool cutStart = path.size() > 2 && removable(0) && plain(1);
    bool cutEnd = path.size() > 2 && removable(path.size() - 1) && plain(path.size() - 2);
    if (!cutStart && !cutEnd) return false;
    if (cutStart && (!cutEnd || rng.Below(2) == 0)) {
      L.kind[static_cast<size_t>(path.front())] = Cell::Block;
      path.erase(path.begin());
    } else {
      L.kind[static_cast<size_t>(path.back())] = Cell::Block;
      path.pop_back();
    }
    --count;
  }
  return true;
}

// Makes one level of a shape; the `accept` callback may refuse a record (a duplicate).
// Boards with crossings or portals get their blocked cells carved out of a found path;
// boards with blocked cells only get them at random first. Nothing when the budgets ran
// out.
template <typename Accept>
std::optional<GeneratedLevel> MakeLevel(const LevelShape& shape, Rng& rng, const Budgets& budgets, Accept&& accept) {
  const bool carve = shape.blocks > 0 && (shape.crosses > 0 || shape.pairs > 0);
  LevelShape placed = shape;
  if (carve) placed.blocks = 0;
  for (int attempt = 0; attempt < budgets.layouts; ++attempt) {
    std::optional<Layout> layout = RandomLayout(placed, rng);
    if (!layout) continue;
    int parity = StartParity(*layout);
    if (parity < 0) continue;
    std::vector<int> starts;
    for (int i = 0; i < layout->cells(); ++i) {
      if (layout->kind[static_cast<size_t>(i)] != Cell::Plain) continue;
      if (parity != 2 && (i / layout->n + i % layout->n) % 2 != parity) continue;
      starts.push_back(i);
    }
    rng.Shuffle(starts);
    if (starts.size() > static_cast<size_t>(budgets.startsPerLayout)) starts.resize(static_cast<size_t>(budgets.startsPerLayout));
    for (int start : starts) {
      std::vector<int> path;
      PathSearch search(*layout, rng, budgets.pathNodes);
      if (!search.Run(start, &path)) continue;
      Layout board = *layout;
      if (carve && !CarveBlocks(board, path, shape.blocks, rng)) continue;
      FillGraphBuilder record = board.Record(path.front());
      if (!accept(record)) continue;
      FillSolveStats stats;
      std::vector<int32_t> answer = SolveRecord(record, budgets.solverSteps, &stats);
      if (answer.empty()) continue;
      GeneratedLevel level;
      record.answer = std::move(answer);
      level.record = std::move(record);
      level.shape = shape;
      level.solverSteps = stats.steps;
      level.solverBacktracks = stats.backtracks;
      return level;
    }
  }
  return std::nullopt;
}

// Independent check that `path` fills the record's board under the fill rules (see
// FillRecordCheck.h). Empty when the path is valid, else the first fault found.
inline std::string CheckPath(const FillGraphBuilder& record, const std::vector<int32_t>& path) {
  return CheckFillPath(record, path);
}

}  // namespace fill_levelgen
