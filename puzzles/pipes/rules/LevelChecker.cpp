/*
 * Decides which pipe pieces are joined, which sources feed them and whether the level is solved.
 * SetPipes takes the pieces, RebuildColor joins neighbours whose open sides meet and spreads each
 * source through those joins, and CheckLevelCompleted judges the result. They have to run in that
 * order, since the check reads the feeds that the rebuild left on the pieces. CellGraph and the
 * GetPosition scan supply the grid adjacency beneath this, with cells numbered row by row.
 */
#include "puzzles/pipes/rules/LevelChecker.h"

#include <algorithm>
#include <deque>
#include <sstream>
#include <stdexcept>

namespace Plumber {

const char* ToString(ECheckResult r) {
  switch (r) {
    case ECheckResult::UnKnown: return "UnKnown";
    case ECheckResult::Success: return "Success";
    case ECheckResult::NoConnectedAll: return "NoConnectedAll";
    case ECheckResult::HasNoColorPipes: return "HasNoColorPipes";
    case ECheckResult::ColorError: return "ColorError";
  }
  return "?";
}

// ---- CellGraph ----

CellGraph::CellGraph(int capacity)
    : has_(static_cast<size_t>(std::max(0, capacity)), 0), adj_(static_cast<size_t>(std::max(0, capacity))) {}

bool CellGraph::AddVertex(int v) {
  // A vertex number is used directly as an index, so it must be below the capacity; a repeated add
  // is refused and vertexCount_ stays exact.
  if (v < 0 || v >= Capacity() || has_[static_cast<size_t>(v)]) return false;
  has_[static_cast<size_t>(v)] = 1;
  ++vertexCount_;
  return true;
}

bool CellGraph::ContainsVertex(int v) const { return v >= 0 && v < Capacity() && has_[static_cast<size_t>(v)]; }

bool CellGraph::ContainsEdge(int a, int b) const {
  if (!ContainsVertex(a) || !ContainsVertex(b)) return false;
  const auto& n = adj_[static_cast<size_t>(a)];
  return std::find(n.begin(), n.end(), b) != n.end();
}

bool CellGraph::AddEdge(int a, int b) {
  // Refusing self-edges and duplicates keeps each adjacency list free of repeats, and both ends
  // are written so that lookups work from either side.
  if (a == b || !ContainsVertex(a) || !ContainsVertex(b) || ContainsEdge(a, b)) return false;
  adj_[static_cast<size_t>(a)].push_back(b);
  adj_[static_cast<size_t>(b)].push_back(a);
  return true;
}

const std::vector<int>& CellGraph::Neighbours(int v) const {
  // A shared empty list lets the method return a reference even for an absent vertex.
  static const std::vector<int> none;
  return ContainsVertex(v) ? adj_[static_cast<size_t>(v)] : none;
}

// ---- Position ----

void Position::AddValue(EDirection d, int vertex) {
  // The first vertex recorded for a direction wins; a second one is logged when ErrorLog is set
  // and then dropped, which keeps the two maps in step.
  if (diretion2v.count(d)) {
    if (ErrorLog)
      ErrorLog("重复添加方位数据" + std::to_string(Vertex) + "-" + Plumber::ToString(d) + "-->>" + std::to_string(vertex));
    return;
  }
  diretion2v[d] = vertex;
  v2direction[vertex] = d;
}

std::map<int, std::vector<EDirection>> Position::v2directions() const {
  std::map<int, std::vector<EDirection>> out;
  for (auto& [v, d] : v2direction) out[v].push_back(d);
  return out;
}

std::string Position::ToString() const {
  std::string s;
  for (auto& [d, v] : diretion2v) s += std::string(Plumber::ToString(d)) + "->" + std::to_string(v) + " \t";
  return s;
}

// ---- Grid utilities ----

namespace GraphExtension {

bool Contains(const std::vector<int>& values, int v) { return std::find(values.begin(), values.end(), v) != values.end(); }
int Count(const std::vector<int>& values) { return static_cast<int>(values.size()); }

std::vector<Position> GetPosition(CellGraph& G, const std::vector<int>&, int maxRow, int maxCell, bool validEdge,
                                  bool addVertex, bool addEdges) {
  std::vector<Position> out;
  for (int i = 0; i < maxRow; ++i) {
    for (int j = 0; j < maxCell; ++j) {
      // In a grid of 5 columns, row 2 and column 3 give 13, with 12 to the West, 14 to the East, 8
      // to the North and 18 to the South. The tests on i and j drop neighbours beyond the border.
      const int v = i * maxCell + j;
      if (addVertex && !G.ContainsVertex(v)) G.AddVertex(v);
      std::pair<EDirection, int> candidates[4];
      int n = 0;
      if (j > 0) candidates[n++] = {EDirection::West, v - 1};
      if (j + 1 < maxCell) candidates[n++] = {EDirection::East, v + 1};
      if (i > 0) candidates[n++] = {EDirection::North, v - maxCell};
      if (i + 1 < maxRow) candidates[n++] = {EDirection::South, v + maxCell};
      std::pair<EDirection, int> kept[4];
      int k = 0;
      for (int c = 0; c < n; ++c)
        if (G.ContainsVertex(candidates[c].second)) kept[k++] = candidates[c];
      // A cell with no neighbour in the graph gets no Position, so callers must expect gaps in the
      // result.
      if (k == 0) continue;
      Position p(v);
      for (int c = 0; c < k; ++c) {
        const auto [d, b] = kept[c];
        // Edges are added before the validEdge test, so with both flags set a newly added edge
        // passes it.
        if (addEdges && !G.ContainsEdge(v, b)) G.AddEdge(v, b);
        if (validEdge && !G.ContainsEdge(v, b)) continue;
        p.AddValue(d, b);
      }
      out.push_back(std::move(p));
    }
  }
  return out;
}

}  // namespace GraphExtension

namespace GraphHelper {

std::vector<int> GetVertices(int maxRow, int maxCell) {
  std::vector<int> out;
  for (int v = 0; v < maxRow * maxCell; ++v) out.push_back(v);
  return out;
}

std::vector<std::pair<int, int>> GetEdges(int maxRow, int maxCell) {
  std::vector<std::pair<int, int>> out;
  for (int r = 0; r < maxRow; ++r)
    for (int c = 0; c < maxCell; ++c) {
      const int v = r * maxCell + c;
      // Looking only right and down names each edge once: a 2 by 2 grid gives 0-1, 0-2, 1-3 and
      // 2-3.
      if (c + 1 < maxCell) out.emplace_back(v, v + 1);
      if (r + 1 < maxRow) out.emplace_back(v, v + maxCell);
    }
  return out;
}

std::map<int, int> GetEdges(const CellGraph& G, const std::vector<int>& vertices) {
  std::map<int, int> out;
  for (size_t i = 0; i + 1 < vertices.size(); ++i) {
    const int a = vertices[i], b = vertices[i + 1];
    if (!G.ContainsEdge(a, b)) continue;
    // emplace keeps an existing key, so the path 1, 2, 3 yields 1 to 2, 2 to 1 and 3 to 2; the
    // later 2 to 3 is not stored.
    out.emplace(a, b);
    out.emplace(b, a);
  }
  return out;
}

}  // namespace GraphHelper

// ---- LevelChecker ----

LevelChecker::LevelChecker(ILevelCheckerCallBack* callBack, int maxRow, int maxCell, const std::vector<int>& useVertices)
    : callBack_(callBack), mGraph(std::max(0, maxRow) * std::max(0, maxCell)), MaxRow(maxRow), MaxCell(maxCell) {
  // Walking the grid instead of useVertices ignores listed cells outside the board. Only vertices
  // are added here; edges come with RebuildColor.
  for (int r = 0; r < maxRow; ++r)
    for (int c = 0; c < maxCell; ++c) {
      const int v = r * maxCell + c;
      if (GraphExtension::Contains(useVertices, v)) mGraph.AddVertex(v);
    }
}

void LevelChecker::SetPipes(const std::vector<PipePiece*>& list) {
  // The raw pointers are kept and followed by later calls, so the pieces must stay alive while
  // this list is in use. pieceAdj_ still indexes the previous list until RebuildColor runs, so do
  // that before Joined or GetReadableString.
  pipes_ = list;
  sources_.clear();
  destinations_.clear();
  for (PipePiece* p : pipes_) {
    if (p->IsSource()) sources_.push_back(p);
    else if (p->IsDestination()) destinations_.push_back(p);
  }
}

bool LevelChecker::Joined(size_t i, size_t k) const {
  if (i >= pieceAdj_.size()) return false;
  return std::find(pieceAdj_[i].begin(), pieceAdj_[i].end(), k) != pieceAdj_[i].end();
}

// Breadth-first search over the piece joins. The result includes the starting piece, and from must
// be a valid index into pieceAdj_.
std::vector<size_t> LevelChecker::Reachable(size_t from) const {
  std::vector<char> seen(pieceAdj_.size(), 0);
  std::vector<size_t> out;
  std::deque<size_t> queue{from};
  seen[from] = 1;
  while (!queue.empty()) {
    const size_t i = queue.front();
    queue.pop_front();
    out.push_back(i);
    for (size_t k : pieceAdj_[i])
      if (!seen[k]) {
        // Marked when queued rather than when taken out, so a piece reached along two routes
        // enters the queue once.
        seen[k] = 1;
        queue.push_back(k);
      }
  }
  return out;
}

void LevelChecker::RebuildColor() {
  const size_t n = pipes_.size();
  pieceAdj_.assign(n, {});
  // Adds the grid edges to mGraph as well as returning positions; the Neighbours loop below and
  // IsNear depend on those edges.
  positions_ = GraphExtension::GetPosition(mGraph, {}, MaxRow, MaxCell, false, true, true);
  // Indexes for this pass: the position of each cell, the pieces of each cell (board order).
  const int cellCount = mGraph.Capacity();
  std::vector<const Position*> positionOf(static_cast<size_t>(cellCount), nullptr);
  for (const Position& p : positions_)
    if (p.Vertex >= 0 && p.Vertex < cellCount) positionOf[static_cast<size_t>(p.Vertex)] = &p;
  std::vector<std::vector<size_t>> piecesOf(static_cast<size_t>(cellCount));
  std::vector<std::vector<EDirection>> sides(n);
  for (size_t k = 0; k < n; ++k) {
    const int v = pipes_[k]->Vertex;
    if (v >= 0 && v < cellCount) piecesOf[static_cast<size_t>(v)].push_back(k);
    sides[k] = pipes_[k]->OpenSides();
  }
  // One flag for each ordered pair of pieces, in rows of n: with n = 4, pieces 1 and 3 use entries
  // 7 and 13. Both are set together, so a pair met again from the other side is not joined twice.
  std::vector<char> seen(n * n, 0);
  for (size_t i = 0; i < n; ++i) {
    PipePiece* P = pipes_[i];
    const std::vector<EDirection> opposite = BasePipe::GetCanConnectDirections(sides[i]);
    for (int cell : mGraph.Neighbours(P->Vertex)) {
      for (size_t k : piecesOf[static_cast<size_t>(cell)]) {
        PipePiece* Q = pipes_[k];
        if (seen[i * n + k] || seen[k * n + i]) continue;
        seen[i * n + k] = seen[k * n + i] = 1;
        const Position* qp = positionOf[static_cast<size_t>(cell)];
        // A neighbour without a matching position stops the rebuild. The callback hears of it
        // before the throw; connected_ keeps its old value, while pieceAdj_ holds the joins found
        // so far.
        if (!qp || !qp->v2direction.count(P->Vertex)) {
          const std::string error = "在[" + std::to_string(Q->Vertex) + "]的临边中，没有[" + std::to_string(P->Vertex) + "]";
          if (callBack_) callBack_->OnLevelDataError(error);
          throw std::runtime_error(error + "  " + Q->basePipe->GetDirectionReadableString());
        }
        // The direction from Q's cell back to P's. With 5 columns, P at 6 and Q at 7, it is West:
        // Q must open West, and West must be among the directions that P's open sides can connect
        // to.
        const EDirection d = qp->v2direction.at(P->Vertex);
        const bool pOpens = std::find(opposite.begin(), opposite.end(), d) != opposite.end();
        const bool qOpens = std::find(sides[k].begin(), sides[k].end(), d) != sides[k].end();
        if (pOpens && qOpens) {
          pieceAdj_[i].push_back(k);
          pieceAdj_[k].push_back(i);
        }
      }
    }
  }

  std::vector<SinglePair> fresh;
  for (PipePiece* S : sources_) {
    // The search always succeeds, because SetPipes took the sources from this same list.
    const size_t si = static_cast<size_t>(std::find(pipes_.begin(), pipes_.end(), S) - pipes_.begin());
    std::vector<char> reach(n, 0);
    for (size_t r : Reachable(si)) reach[r] = 1;
    for (size_t k = 0; k < n; ++k) {
      PipePiece* D = pipes_[k];
      // Sources are not fed by other sources, so their own records stay untouched.
      if (D->IsSource()) continue;
      if (reach[k]) {
        // Every other piece is either given S or has it removed, so feeds left from an earlier
        // rebuild disappear once the path is broken.
        D->AddConnComp(S);
        // The colour is read after S has been added. A destination reached in the wrong colour is
        // fed but does not count as a connected pair.
        if (D->IsDestination() && D->GetConnEColor() == D->eColor()) {
          const SinglePair pair{S->Vertex, D->Vertex};
          if (std::find(fresh.begin(), fresh.end(), pair) == fresh.end()) fresh.push_back(pair);
        }
      } else {
        D->RemoveConnComp(S);
      }
    }
  }
  bool newPair = false;
  // Compared with the pairs of the previous rebuild, so the callback comes at most once per
  // rebuild and only for a gain: going from {A} to {A, B} reports, going back to {A} does not.
  for (const SinglePair& p : fresh)
    newPair = newPair || std::find(connected_.begin(), connected_.end(), p) == connected_.end();
  if (newPair && callBack_) callBack_->OnConnectedNewPipe();
  connected_ = std::move(fresh);
}

void LevelChecker::Report(ECheckResult r, const std::string& msg, const std::vector<PipePiece*>& list,
                          const Action& action) {
  // The caller's action runs before the callback; either may be absent.
  if (action) action(r, msg, list);
  if (callBack_) callBack_->OnLevelCheckFailure(r, msg, list);
}

// The tests run in a fixed order and the first failure ends the check, so wrong colours are
// reported only once all ordinary pieces are fed and no side is open. It reads the results of the
// last RebuildColor and does not refresh them.
ECheckResult LevelChecker::CheckLevelCompleted(const Action& action) {
  // 1. Ordinary pieces that no source feeds.
  std::vector<PipePiece*> unfed;
  for (PipePiece* p : pipes_)
    if (p->IsNormal() && p->GetConnComps().empty()) unfed.push_back(p);
  if (!unfed.empty()) {
    // The message is filled in only when there are destinations and each already shows its own
    // colour, the case where the board looks finished but pieces are left over. Otherwise the text
    // is empty.
    bool allShown = !destinations_.empty();
    for (PipePiece* d : destinations_)
      allShown = allShown && !d->GetConnColors().empty() && d->GetConnEColor() == d->eColor();
    Report(ECheckResult::NoConnectedAll, allShown ? Text("str_Connectallth") : std::string(), unfed, action);
    return ECheckResult::NoConnectedAll;
  }
  // 2. Open sides that lead nowhere.
  const std::vector<Position> positions = GraphExtension::GetPosition(mGraph, {}, MaxRow, MaxCell, false, false, false);
  const int cellCount = mGraph.Capacity();
  std::vector<const Position*> positionOf(static_cast<size_t>(cellCount), nullptr);
  for (const Position& q : positions)
    if (q.Vertex >= 0 && q.Vertex < cellCount) positionOf[static_cast<size_t>(q.Vertex)] = &q;
  // The open sides of each cell's pieces taken together.
  std::vector<unsigned> cellSides(static_cast<size_t>(cellCount), 0);
  // Each direction is one bit, so sides numbered 1 and 3 give 2 + 8 = 10. Pieces sharing a cell
  // are combined, and any of them can answer a neighbour.
  for (PipePiece* Q : pipes_)
    if (Q->Vertex >= 0 && Q->Vertex < cellCount)
      for (EDirection d : Q->OpenSides()) cellSides[static_cast<size_t>(Q->Vertex)] |= 1u << static_cast<int>(d);
  std::vector<PipePiece*> open;
  for (PipePiece* P : pipes_) {
    const Position* pos = P->Vertex >= 0 && P->Vertex < cellCount ? positionOf[static_cast<size_t>(P->Vertex)] : nullptr;
    if (!pos) continue;
    for (EDirection side : P->OpenSides()) {
      auto it = pos->diretion2v.find(side);
      // The side faces the border or a cell outside the graph; one such side is enough, so the
      // remaining sides are not examined.
      if (it == pos->diretion2v.end()) {
        open.push_back(P);
        break;
      }
      const EDirection back = Point::OppositeDirection(side);
      const int w = it->second;
      // A side opening East from cell 6 to cell 7 is answered only if cell 7 has its West bit set.
      const bool answered = w >= 0 && w < cellCount && (cellSides[static_cast<size_t>(w)] & (1u << static_cast<int>(back)));
      if (!answered) open.push_back(P);
    }
  }
  if (!open.empty()) {
    Report(ECheckResult::NoConnectedAll, Text("str_Connectalltheblows"), open, action);
    return ECheckResult::NoConnectedAll;
  }
  // 3. Destinations of the wrong colour.
  std::vector<PipePiece*> wrong;
  // The empty test comes first, so an unfed destination counts as wrong without its colour being
  // asked for.
  for (PipePiece* d : destinations_)
    if (d->GetConnColors().empty() || d->GetConnEColor() != d->eColor()) wrong.push_back(d);
  if (!wrong.empty()) {
    Report(ECheckResult::ColorError, Text("str_Thecolorofwa"), wrong, action);
    return ECheckResult::ColorError;
  }
  if (action) action(ECheckResult::Success, "", {});
  if (callBack_) callBack_->OnLevelCompleted();
  return ECheckResult::Success;
}

bool LevelChecker::IsNear(int v1, int v2) const {
  // Edges are stored at both ends, so the order of v1 and v2 does not matter.
  const auto& n = mGraph.Neighbours(v1);
  return std::find(n.begin(), n.end(), v2) != n.end();
}

std::string LevelChecker::GetReadableString() const {
  std::ostringstream s;
  // One line for each piece: its cell, then the cells of the pieces joined to it, such as "6: 7
  // 11".
  for (size_t i = 0; i < pieceAdj_.size(); ++i) {
    s << pipes_[i]->Vertex << ":";
    for (size_t k : pieceAdj_[i]) s << " " << pipes_[k]->Vertex;
    s << "\n";
  }
  return s.str();
}

}  // namespace Plumber
