#include "puzzles/fill/rules/FillSearch.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint8_t kPlain = static_cast<uint8_t>(FillVertexKind::Plain);
constexpr uint8_t kBlock = static_cast<uint8_t>(FillVertexKind::Block);
constexpr uint8_t kCross = static_cast<uint8_t>(FillVertexKind::Cross);
constexpr uint8_t kHole = static_cast<uint8_t>(FillVertexKind::Hole);

// Direction index of a unit step (up, right, down, left), or -1.
int DirectionOf(int32_t dr, int32_t dc) {
  if (dr == -1 && dc == 0) return 0;
  if (dr == 0 && dc == 1) return 1;
  if (dr == 1 && dc == 0) return 2;
  if (dr == 0 && dc == -1) return 3;
  return -1;
}

}  // namespace

FillSearch::FillSearch(const FillGraph& graph) {
  const auto& vertices = graph.vertices();
  n_ = static_cast<int32_t>(vertices.size());
  const size_t n = vertices.size();
  kind_.resize(n);
  isStart_.resize(n);
  colour_.resize(n);
  row_.resize(n);
  col_.resize(n);
  edges_.assign(4 * n, -1);
  edgeCount_.assign(n, 0);
  target_.assign(n, -1);
  exitDir_.assign(4 * n, -1);
  head_.assign(n, -1);
  next_.assign(n, -1);
  head1_.assign(n, -1);
  next1_.assign(n, -1);
  conn_.assign(4 * n, -1);
  connN_.assign(n, 0);
  tried_.assign(n, 0);
  tried1_.assign(n, 0);
  filled_.assign(n, 0);
  visits_.assign(n, 0);
  pairOpen_.assign(n, 0);
  mark_.assign(n, 0);
  stack_.reserve(n);
  chain_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const FillVertex* v = vertices[i].get();
    kind_[i] = static_cast<uint8_t>(v->kind());
    isStart_[i] = v->isStart ? 1 : 0;
    row_[i] = v->row();
    col_[i] = v->column();
    colour_[i] = static_cast<uint8_t>((row_[i] + col_[i]) & 1);
    for (const FillVertex* e : v->Edges) {
      if (edgeCount_[i] == 4) break;
      edges_[4 * i + edgeCount_[i]++] = graph.cellOf(e);
    }
    if (v->kind() == FillVertexKind::Hole) {
      const auto* hole = static_cast<const FillVertexHole*>(v);
      if (hole->targetHole != nullptr) target_[i] = graph.cellOf(hole->targetHole);
    }
  }
  if (graph.start != nullptr) start_ = graph.cellOf(graph.start);
  // Exits: the partner's edge one step on in the direction of entry.
  static const int32_t kStep[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  for (int32_t i = 0; i < n_; ++i) {
    const int32_t t = target_[i];
    if (kind_[i] != kHole || t < 0) continue;
    for (int d = 0; d < 4; ++d)
      for (int k = 0; k < edgeCount_[t]; ++k) {
        const int32_t e = edges_[4 * t + k];
        if (row_[e] == row_[t] + kStep[d][0] && col_[e] == col_[t] + kStep[d][1]) {
          exitDir_[4 * i + d] = e;
          break;
        }
      }
  }
  // A plain cell always has min(2, edges) ways in, so only a cell with fewer than two edges,
  // a crossing or a portal can be counted as a dead end.
  for (int32_t i = 0; i < n_; ++i)
    if (kind_[i] == kCross || kind_[i] == kHole || (kind_[i] == kPlain && edgeCount_[i] < 2))
      deadEndCandidates_.push_back(i);
  for (int32_t i = 0; i < n_; ++i) {
    filled_[i] = 1;  // counted as filled, so the first recount adds what is free
    Recount(i);
  }
}

// ---- the cell rules (as the vertex classes define them) ----

bool FillSearch::Filled(int32_t c) const {
  switch (kind_[c]) {
    case kBlock: return true;
    case kCross: return connN_[c] == edgeCount_[c];
    default: return isStart_[c] || head_[c] >= 0 || next_[c] >= 0;
  }
}

int32_t FillSearch::HeadOf(int32_t c) const {
  if (kind_[c] == kCross) return head1_[c] >= 0 ? head1_[c] : head_[c];
  return kind_[c] == kBlock ? -1 : head_[c];
}

void FillSearch::Link(int32_t c, int32_t& first, int32_t& second, int32_t v) {
  int32_t* list = &conn_[4 * static_cast<size_t>(c)];
  auto remove = [&](int32_t x) {
    for (int k = 0; k < connN_[c]; ++k)
      if (list[k] == x) {
        for (int j = k + 1; j < connN_[c]; ++j) list[j - 1] = list[j];
        --connN_[c];
        return;
      }
  };
  if (v >= 0) {
    if (first < 0) {
      first = v;
    } else {
      if (second >= 0) remove(second);
      second = v;
    }
    if (connN_[c] < 4) list[connN_[c]++] = v;
    return;
  }
  int32_t& latest = second >= 0 ? second : first;
  if (latest < 0) return;
  remove(latest);
  latest = -1;
}

void FillSearch::SetHead(int32_t c, int32_t v) {
  if (kind_[c] == kBlock) return;
  if (kind_[c] == kCross)
    Link(c, head_[c], head1_[c], v);
  else
    head_[c] = v;
  Recount(c);
}

void FillSearch::SetNext(int32_t c, int32_t v) {
  if (kind_[c] == kBlock) return;
  if (kind_[c] == kCross)
    Link(c, next_[c], next1_[c], v);
  else
    next_[c] = v;
  Recount(c);
}

// Brings the kept counts in line with cell c's links.
void FillSearch::Recount(int32_t c) {
  const bool filled = Filled(c);
  int visits = 0;
  if (kind_[c] == kCross) {
    // Every later pass joins two new edges, a last stop one.
    visits = (edgeCount_[c] - connN_[c] + 1) / 2;
  } else if (kind_[c] != kBlock) {
    visits = filled ? 0 : 1;
  }
  if (filled != (filled_[c] != 0)) {
    freeCount_ += filled ? -1 : 1;
    filled_[c] = filled ? 1 : 0;
  }
  visitsByColour_[colour_[c]] += visits - visits_[c];
  visits_[c] = static_cast<uint8_t>(visits);
  const int32_t t = target_[c];
  if (kind_[c] == kHole && t >= 0 && colour_[t] == colour_[c]) {
    const int32_t low = std::min(c, t);
    const uint8_t open = (!filled_[c] && !filled_[t]) ? 1 : 0;
    openSameColourPairs_ += open - pairOpen_[low];
    pairOpen_[low] = open;
  }
}

bool FillSearch::InEdges(int32_t c, int32_t v) const {
  const int32_t* e = &edges_[4 * static_cast<size_t>(c)];
  for (int k = 0; k < edgeCount_[c]; ++k)
    if (e[k] == v) return true;
  return false;
}

bool FillSearch::InConnected(int32_t c, int32_t v) const {
  const int32_t* list = &conn_[4 * static_cast<size_t>(c)];
  for (int k = 0; k < connN_[c]; ++k)
    if (list[k] == v) return true;
  return false;
}

bool FillSearch::ReachableFrom(int32_t c, int32_t v) {
  switch (kind_[c]) {
    case kBlock: return false;
    case kPlain: return !filled_[c] && v >= 0 && InEdges(c, v);
    case kCross: return v >= 0 && !filled_[c] && !InConnected(c, v) && InEdges(c, v);
    default: return HoleReachable(c, v);
  }
}

int32_t FillSearch::ExitOf(int32_t hole, int32_t v) const {
  const int32_t t = target_[hole];
  if (v < 0 || t < 0) return -1;
  const int32_t dr = row_[hole] - row_[v], dc = col_[hole] - col_[v];
  const int d = DirectionOf(dr, dc);
  if (d >= 0) return exitDir_[4 * static_cast<size_t>(hole) + d];
  for (int k = 0; k < edgeCount_[t]; ++k) {
    const int32_t e = edges_[4 * static_cast<size_t>(t) + k];
    if (row_[e] == row_[t] + dr && col_[e] == col_[t] + dc) return e;
  }
  return -1;
}

// A portal entered from v: through its partner and on, through further pairs, to an exit
// that can be entered; a chain that comes back into one of its own pairs cannot.
bool FillSearch::HoleReachable(int32_t hole, int32_t v) {
  chain_.clear();
  int32_t cur = hole, from = v;
  while (true) {
    const int32_t t = target_[cur];
    if (from < 0 || filled_[cur] || t < 0 || filled_[t]) return false;
    for (int32_t h : chain_)
      if (h == cur || h == t) return false;
    if (from == t) return true;
    const int32_t exit = ExitOf(cur, from);
    if (exit < 0) return false;
    if (kind_[exit] != kHole) return ReachableFrom(exit, t);
    chain_.push_back(cur);
    from = t;
    cur = exit;
  }
}

uint8_t& FillSearch::TriedForConnect(int32_t c) {
  if (kind_[c] == kCross && (head1_[c] >= 0 || next1_[c] >= 0)) return tried1_[c];
  return tried_[c];
}

uint8_t FillSearch::TriedForList(int32_t c) const {
  if (kind_[c] == kCross && head1_[c] >= 0) return tried1_[c];
  return tried_[c];
}

void FillSearch::Reachable(int32_t u, bool ignoreTried, Candidates& out) {
  out.n = 0;
  if (kind_[u] == kBlock) return;
  const uint8_t tried = ignoreTried ? 0 : TriedForList(u);
  const int32_t* e = &edges_[4 * static_cast<size_t>(u)];
  for (int k = 0; k < edgeCount_[u]; ++k) {
    if ((tried >> k) & 1) continue;
    if (!ReachableFrom(e[k], u)) continue;
    out.cell[out.n] = e[k];
    out.slot[out.n++] = static_cast<uint8_t>(k);
  }
  if (kind_[u] == kHole && !filled_[u] && target_[u] >= 0) {
    out.cell[out.n] = target_[u];
    out.slot[out.n++] = 4;
  }
}

int FillSearch::CountReachable(int32_t u, bool ignoreTried) {
  Candidates list;
  Reachable(u, ignoreTried, list);
  return list.n;
}

// FillGraph::getNextVertex.
int FillSearch::NextStep(int32_t v) {
  Candidates& c = scratch_;
  Reachable(v, false, c);
  if (c.n == 0) return -1;
  if (c.n == 1) return 0;
  if (kind_[v] != kCross) {
    int crossings = 0, first = -1;
    for (int k = 0; k < c.n; ++k)
      if (kind_[c.cell[k]] == kCross && ++crossings == 1) first = k;
    if (crossings >= 2) return -1;
    if (crossings == 1) return first;
  }
  for (int k = 0; k < c.n; ++k)
    if (CountReachable(c.cell[k], false) == 1) return k;
  return 0;
}

// ---- steps ----

int32_t FillSearch::Connect(int32_t v, int32_t other, uint8_t slot) {
  TriedForConnect(v) |= static_cast<uint8_t>(1u << slot);
  if (kind_[other] == kHole) return EnterFrom(other, v);
  SetNext(v, other);
  SetHead(other, v);
  return other;
}

int32_t FillSearch::EnterFrom(int32_t hole, int32_t v) {
  if (!HoleReachable(hole, v)) return -1;
  const int32_t partner = target_[hole];
  SetNext(v, hole);
  SetHead(hole, v);
  SetNext(hole, partner);
  SetHead(partner, hole);
  const int32_t exit = ExitOf(hole, v);
  int32_t end = -1;
  if (exit >= 0 && kind_[exit] == kHole) {
    end = EnterFrom(exit, partner);
  } else if (exit >= 0) {
    SetNext(partner, exit);
    SetHead(exit, partner);
    end = exit;
  }
  if (end < 0) {
    SetHead(partner, -1);
    SetHead(hole, -1);
    SetNext(hole, -1);
    SetNext(v, -1);
  }
  return end;
}

int32_t FillSearch::ExitFrom(int32_t hole, int32_t v) {
  if (v >= 0) SetHead(v, -1);
  SetHead(hole, -1);
  SetNext(hole, -1);
  const int32_t entry = target_[hole];
  if (entry < 0) return -1;
  SetNext(entry, -1);
  const int32_t before = HeadOf(entry);
  if (before >= 0 && kind_[before] == kHole) return ExitFrom(before, entry);
  if (before >= 0) SetNext(before, -1);
  SetHead(entry, -1);
  return before;
}

int32_t FillSearch::UnlinkHead(int32_t c) {
  const int32_t h = HeadOf(c);
  if (h < 0) return -1;
  if (kind_[h] == kHole) return ExitFrom(h, c);
  SetNext(h, -1);
  SetHead(c, -1);
  return h;
}

int32_t FillSearch::FallBack(int32_t c) {
  if (kind_[c] == kCross) {
    TriedForConnect(c) = 0;
    return UnlinkHead(c);
  }
  const int32_t result = UnlinkHead(c);
  tried_[c] = 0;
  return result;
}

// ---- pruning ----

// FillGraph::checkStatus's dead-end count: fewer than three free cells with at most one way
// on and fewer than two ways in.
bool FillSearch::OldCheck(int32_t) {
  int deadEnds = 0;
  for (int32_t c : deadEndCandidates_) {
    if (filled_[c]) continue;
    if (CountReachable(c, true) > 1) continue;
    int ways = 0;
    const int32_t* e = &edges_[4 * static_cast<size_t>(c)];
    for (int k = 0; k < edgeCount_[c]; ++k)
      if (ReachableFrom(c, e[k]) && ++ways == 2) break;
    if (ways < 2 && ++deadEnds == 3) return false;
  }
  return true;
}

bool FillSearch::Colours(int32_t end) const {
  const int own = colour_[end];
  int32_t same = visitsByColour_[own], other = visitsByColour_[own ^ 1];
  // A crossing the path stands on leaves by one edge now: one stop fewer when the edges
  // left are odd.
  if (kind_[end] == kCross && ((edgeCount_[end] - connN_[end]) & 1)) --same;
  const int32_t d = other - same;
  return d >= -openSameColourPairs_ && d <= 1 + openSameColourPairs_;
}

// FillGraph::checkStatus's region test: every free cell is reached from the path end through
// reachable edges (getReachableEdge(true), a portal on to its partner). Only unmarked edges
// are tested, which finds the same set. Fused with the degree test on the free plain cells.
bool FillSearch::RegionAndDegrees(int32_t end) {
  if (++stamp_ == 0) {
    std::fill(mark_.begin(), mark_.end(), 0);
    stamp_ = 1;
  }
  int32_t reached = 0, lastCells = 0;
  stack_.clear();
  auto visit = [&](int32_t c) {
    mark_[c] = stamp_;
    stack_.push_back(c);
    if (!filled_[c]) ++reached;
  };
  visit(end);
  while (!stack_.empty()) {
    const int32_t u = stack_.back();
    stack_.pop_back();
    if (kind_[u] == kBlock) continue;
    const int32_t* e = &edges_[4 * static_cast<size_t>(u)];
    int ways = 0;
    for (int k = 0; k < edgeCount_[u]; ++k) {
      const int32_t q = e[k];
      if (q == end || !filled_[q]) ++ways;
      if (mark_[q] == stamp_) continue;
      if (ReachableFrom(q, u)) visit(q);
    }
    if (kind_[u] == kHole) {
      const int32_t t = target_[u];
      if (!filled_[u] && t >= 0 && mark_[t] != stamp_) visit(t);
    } else if (u != end && kind_[u] == kPlain && !filled_[u] && ways < 2) {
      // A free plain cell with one possible neighbour left can only be the last cell.
      if (ways == 0 || ++lastCells == 2) return false;
    }
  }
  return reached == freeCount_;
}

bool FillSearch::Check(int32_t end) { return OldCheck(end) && Colours(end) && RegionAndDegrees(end); }

// ---- the search (FillGraph::sovle) ----

std::vector<int32_t> FillSearch::Run(uint64_t maxSteps, FillSolveStats& counts) {
  counts = FillSolveStats{};
  if (start_ < 0 || kind_[start_] != kPlain) return {};
  int32_t v = start_;
  // The start itself may already be hopeless.
  if (!Colours(v) || !RegionAndDegrees(v)) return {};
  while (true) {
    if (v < 0) return {};
    const int pick = NextStep(v);
    if (pick >= 0) {
      if (maxSteps > 0 && counts.steps >= maxSteps) {
        counts.aborted = true;
        return {};
      }
      ++counts.steps;
      const int32_t end = Connect(v, scratch_.cell[pick], scratch_.slot[pick]);
      if (end < 0) continue;
      v = end;
      if (!Check(v)) {
        ++counts.backtracks;
        v = FallBack(v);
      }
      continue;
    }
    if (freeCount_ == 0) break;
    ++counts.backtracks;
    v = FallBack(v);
  }
  // Back through the head links; a crossing drops its latest head as the walk passes it.
  std::vector<int32_t> path{v};
  const size_t bound = 2 * static_cast<size_t>(n_) + 2;
  while (true) {
    const int32_t h = HeadOf(v);
    if (h < 0) break;
    if (kind_[v] == kCross) SetHead(v, -1);
    path.push_back(h);
    v = h;
    if (path.size() > bound) return {};
  }
  std::reverse(path.begin(), path.end());
  return path;
}
