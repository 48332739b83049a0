/*
 * Keeps the drawn graphs in static state that is shared by the whole program and tells subscribers
 * about edits. An edit looks up the colour's graph, changes it and passes the colour, not the
 * graph, to the handlers. The direction queries read the same graphs together with the current
 * board size, so SetBaseDirectedDenseGraph has to run before the first graph is made. Until then
 * the size is zero, and a new graph would get capacity zero.
 */
#include "puzzles/pipes/rules/PipeRecording.h"

#include <algorithm>

#include "puzzles/pipes/rules/LevelChecker.h"

namespace Plumber {

namespace Utils {

// On a board 5 wide and 5 high, cell 7 is row 1, column 2 and gives 8 East, 6 West, 12 South and 2
// North.
std::vector<std::pair<int, EDirection>> GetPos(int value, int maxRow, int maxCell) {
  std::vector<std::pair<int, EDirection>> out;
  if (maxCell <= 0) return out;
  const int row = value / maxCell, col = value % maxCell;
  // The column tests stop a step from wrapping into another row: on a board 5 wide, cell 4 has no
  // East neighbour although cell 5 exists.
  if (col + 1 < maxCell) out.emplace_back(value + 1, EDirection::East);
  if (col >= 1) out.emplace_back(value - 1, EDirection::West);
  if (row + 1 < maxRow) out.emplace_back(value + maxCell, EDirection::South);
  if (row >= 1) out.emplace_back(value - maxCell, EDirection::North);
  return out;
}

}  // namespace Utils

namespace {
// An owner has at most one handler per list: a new one replaces the old and moves to the end of
// the calling order. An empty handler only removes, which is what Unsubscribe relies on.
void Subscribe(std::vector<std::pair<const void*, PipeRecording::Handler>>& list, const void* owner, PipeRecording::Handler fn) {
  list.erase(std::remove_if(list.begin(), list.end(), [owner](const auto& h) { return h.first == owner; }), list.end());
  if (fn) list.emplace_back(owner, std::move(fn));
}
void Raise(const std::vector<std::pair<const void*, PipeRecording::Handler>>& list, EColor color) {
  // A handler may unsubscribe while it runs; the copy keeps the walk safe.
  const auto handlers = list;
  // A handler removed during this walk is still called in this round, since the copy holds it; one
  // added during the walk waits for the next event.
  for (const auto& h : handlers) h.second(color);
}
}  // namespace

void PipeRecording::SubscribeGraphBeforeChanged(const void* owner, Handler fn) { Subscribe(before_, owner, std::move(fn)); }
void PipeRecording::SubscribeGraphChanged(const void* owner, Handler fn) { Subscribe(changed_, owner, std::move(fn)); }
void PipeRecording::Unsubscribe(const void* owner) {
  Subscribe(before_, owner, nullptr);
  Subscribe(changed_, owner, nullptr);
}

void PipeRecording::SetBaseDirectedDenseGraph(int maxRow, int maxCell) {
  // Negative sizes become 0, so the vertex count cannot be a product of two negatives.
  MaxRow = std::max(0, maxRow);
  MaxCell = std::max(0, maxCell);
  VerticesCount = MaxRow * MaxCell;
  baseDirectedDenseGraph = DenseGraph(VerticesCount);
  for (int v : GraphHelper::GetVertices(MaxRow, MaxCell)) baseDirectedDenseGraph.AddVertex(v);
  for (auto [a, b] : GraphHelper::GetEdges(MaxRow, MaxCell)) baseDirectedDenseGraph.AddEdge(a, b);
}

// Even a mere query creates the graph of a colour not seen before. The reference stays good while
// other colours are added, because map entries do not move, but Clear ends it.
DenseGraph& PipeRecording::GetGraph(EColor eColor) {
  auto it = dictionaryColorGraph.find(eColor);
  if (it == dictionaryColorGraph.end()) it = dictionaryColorGraph.emplace(eColor, DenseGraph(VerticesCount)).first;
  return it->second;
}

bool PipeRecording::ContainsVertext(EColor eColor, int vertext) { return GetGraph(eColor).ContainsVertex(vertext); }

bool PipeRecording::AddVertex(EColor eColor, int vertex) {
  CallGraphBeforeChanged(eColor);
  // The graph is looked up only after the before-handlers have run, so a handler that calls Clear
  // leaves no dangling reference here.
  const bool added = GetGraph(eColor).AddVertex(vertex);
  CallGraphChanged(eColor);
  return added;
}

bool PipeRecording::RemoveVertext(EColor eColor, int vertex) {
  CallGraphBeforeChanged(eColor);
  const bool removed = GetGraph(eColor).RemoveVertex(vertex);
  CallGraphChanged(eColor);
  return removed;
}

bool PipeRecording::AddEdge(EColor eColor, int source, int destination) {
  CallGraphBeforeChanged(eColor);
  if (GetGraph(eColor).HasEdge(source, destination)) return false;
  const bool added = GetGraph(eColor).AddEdge(source, destination);
  CallGraphChanged(eColor);
  return added;
}

bool PipeRecording::RemoveEdge(EColor eColor, int source, int destination) {
  CallGraphBeforeChanged(eColor);
  const bool removed = GetGraph(eColor).RemoveEdge(source, destination);
  CallGraphChanged(eColor);
  return removed;
}

bool PipeRecording::HasEdge(EColor eColor, int source, int destination) { return GetGraph(eColor).HasEdge(source, destination); }

bool PipeRecording::ValidEdge(int source, int destination) { return baseDirectedDenseGraph.HasEdge(source, destination); }

CellDirections PipeRecording::GetGreaterTwo(EColor eColor) {
  CellDirections all = GenDirecions(GetGraph(eColor), MaxRow, MaxCell);
  // A cell with a single direction is the loose end of a line and drops out, as does a vertex
  // without any joins.
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& e) { return e.second.size() < 2; }), all.end());
  return all;
}

CellDirections PipeRecording::GetEndPointsDirections(EColor eColor, EPipeType ePipeType) {
  std::vector<int> vertices;
  for (const PathNode& p : pathEndPoints)
    if (p.ePipeType == ePipeType && p.eColor == eColor) vertices.push_back(p.Value);
  // Only the chosen endpoints are passed on, so other cells of the graph are left out of the
  // answer.
  return GenDirecions(GetGraph(eColor), MaxRow, MaxCell, &vertices);
}

// Raises no event. The board size and the subscribers stay as they are.
void PipeRecording::Clear() {
  pathEndPoints.clear();
  dictionaryColorGraph.clear();
  dictionaryColorPaths.clear();
}

std::string PipeRecording::GetReadableString(EColor eColor) {
  // One line per vertex in slot order: the vertex, then its neighbours.
  const DenseGraph& g = GetGraph(eColor);
  std::string out;
  for (int v : g.Vertices()) {
    out += std::to_string(v) + ":";
    for (int w : g.Neighbours(v)) out += " " + std::to_string(w);
    out += "\n";
  }
  return out;
}

std::string PipeRecording::GetPathReadableString(EColor eColor) {
  // Uses find rather than operator[], so asking about a colour without paths adds no entry.
  const auto it = dictionaryColorPaths.find(eColor);
  if (it == dictionaryColorPaths.end()) return "";
  std::string out;
  for (const auto& path : it->second) {
    for (size_t i = 0; i < path.size(); ++i) out += (i ? "->" : "") + path[i].ToString();
    out += "\n";
  }
  return out;
}

void PipeRecording::CallGraphBeforeChanged(EColor color) {
  if (!before_.empty()) Raise(before_, color);
}

void PipeRecording::CallGraphChanged(EColor color) {
  if (!changed_.empty()) Raise(changed_, color);
}

}  // namespace Plumber
