/*
 * Stores an undirected graph as a table of slots plus a square adjacency matrix indexed by slot.
 * Each public operation first turns vertex numbers into slots through SlotOf, a linear search, so
 * vertex numbers may exceed the capacity. GenDirecions then reads the graph as a grid and turns
 * edges into compass directions.
 */
#include "puzzles/pipes/rules/DenseGraph.h"

#include <algorithm>

namespace Plumber {

DenseGraph::DenseGraph(int capacity)
    : slots_(static_cast<size_t>(std::max(capacity, 0)), -1),
      adj_(slots_.size(), std::vector<char>(slots_.size(), 0)) {}

int DenseGraph::SlotOf(int v) const {
  // Free slots hold -1, so without this test a lookup of -1 would find a free slot and pass for a
  // vertex.
  if (v < 0) return -1;
  auto it = std::find(slots_.begin(), slots_.end(), v);
  return it == slots_.end() ? -1 : static_cast<int>(it - slots_.begin());
}

int DenseGraph::VertexCount() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](int s) { return s >= 0; }));
}

bool DenseGraph::AddVertex(int v) {
  if (v < 0 || ContainsVertex(v)) return false;
  // With slots 4, 7, 9, removing 7 and adding 2 gives 4, 2, 9, so slot order need not be insertion
  // order.
  auto free = std::find(slots_.begin(), slots_.end(), -1);
  if (free == slots_.end()) return false;
  *free = v;
  return true;
}

bool DenseGraph::RemoveVertex(int v) {
  const int s = SlotOf(v);
  if (s < 0) return false;
  slots_[static_cast<size_t>(s)] = -1;
  // Row and column are both cleared; otherwise the next vertex put in this slot would inherit the
  // old edges.
  for (size_t i = 0; i < slots_.size(); ++i) adj_[static_cast<size_t>(s)][i] = adj_[i][static_cast<size_t>(s)] = 0;
  return true;
}

bool DenseGraph::HasEdge(int a, int b) const {
  const int sa = SlotOf(a), sb = SlotOf(b);
  return sa >= 0 && sb >= 0 && adj_[static_cast<size_t>(sa)][static_cast<size_t>(sb)];
}

bool DenseGraph::AddEdge(int a, int b) {
  const int sa = SlotOf(a), sb = SlotOf(b);
  if (sa < 0 || sb < 0 || adj_[static_cast<size_t>(sa)][static_cast<size_t>(sb)]) return false;
  adj_[static_cast<size_t>(sa)][static_cast<size_t>(sb)] = adj_[static_cast<size_t>(sb)][static_cast<size_t>(sa)] = 1;
  return true;
}

bool DenseGraph::RemoveEdge(int a, int b) {
  if (!HasEdge(a, b)) return false;
  const size_t sa = static_cast<size_t>(SlotOf(a)), sb = static_cast<size_t>(SlotOf(b));
  adj_[sa][sb] = adj_[sb][sa] = 0;
  return true;
}

std::vector<int> DenseGraph::Vertices() const {
  std::vector<int> out;
  for (int v : slots_)
    if (v >= 0) out.push_back(v);
  return out;
}

std::vector<int> DenseGraph::Neighbours(int v) const {
  std::vector<int> out;
  const int s = SlotOf(v);
  if (s < 0) return out;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (adj_[static_cast<size_t>(s)][i]) out.push_back(slots_[i]);
  return out;
}

std::vector<std::pair<int, int>> DenseGraph::Edges() const {
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i < slots_.size(); ++i)
    for (size_t j = i; j < slots_.size(); ++j)
      if (adj_[i][j]) out.emplace_back(slots_[i], slots_[j]);
  return out;
}

CellDirections GenDirecions(const DenseGraph& graph, int maxRow, int maxCell, const std::vector<int>* only) {
  CellDirections out;
  // Also keeps the division and remainder below from dividing by zero.
  if (maxCell <= 0) return out;
  for (int v : graph.Vertices()) {
    if (only && std::find(only->begin(), only->end(), v) == only->end()) continue;
    const int row = v / maxCell, col = v % maxCell;
    std::vector<EDirection> dirs;
    for (int w : graph.Neighbours(v)) {
      // The column test stops wrapping between rows: with 5 columns, 4 and 5 differ by one but lie
      // on different rows, so no East results. With one column it fails too, and v + 1 is then
      // matched as South.
      if (w == v + 1 && col + 1 < maxCell) dirs.push_back(EDirection::East);
      else if (w == v - 1 && col >= 1) dirs.push_back(EDirection::West);
      else if (w == v + maxCell && row + 1 < maxRow) dirs.push_back(EDirection::South);
      else if (w == v - maxCell && row >= 1) dirs.push_back(EDirection::North);
    }
    if (!dirs.empty()) out.emplace_back(v, std::move(dirs));
  }
  return out;
}

}  // namespace Plumber
