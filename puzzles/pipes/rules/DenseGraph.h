// DenseGraph: the undirected graph of drawn cells that the level editor keeps, with its
// vertices in slots.
//
// Contract:
// - Made with a fixed capacity. AddVertex refuses a present vertex or a full graph; otherwise
//   the vertex takes the first free slot (a slot freed by a removal before a new one).
// - RemoveVertex frees the slot and drops every edge of the vertex. AddEdge refuses an absent
//   end or an existing edge; an edge from a vertex to itself is allowed.
// - Vertices() and Neighbours() come in slot order; Edges() names each edge once, the end in
//   the lower slot first, ordered by that slot and then by the other end's slot.
// - GenDirecions: for each vertex in slot order (only those of `only` when given), the
//   directions towards its neighbours that are grid neighbours, in the neighbours' slot
//   order; vertices without such a neighbour are left out.
#pragma once

#include <utility>
#include <vector>

#include "puzzles/pipes/rules/PipeBase.h"

namespace Plumber {

class DenseGraph {
 public:
  explicit DenseGraph(int capacity = 0);
  int Capacity() const { return static_cast<int>(slots_.size()); }
  int VertexCount() const;
  bool AddVertex(int v);
  bool RemoveVertex(int v);
  bool ContainsVertex(int v) const { return SlotOf(v) >= 0; }
  bool AddEdge(int a, int b);
  bool RemoveEdge(int a, int b);
  bool HasEdge(int a, int b) const;
  std::vector<int> Vertices() const;
  std::vector<int> Neighbours(int v) const;
  std::vector<std::pair<int, int>> Edges() const;

 private:
  int SlotOf(int v) const;
  std::vector<int> slots_;             // the vertex in each slot, -1 when free
  std::vector<std::vector<char>> adj_;  // slot by slot
};

using CellDirections = std::vector<std::pair<int, std::vector<EDirection>>>;
CellDirections GenDirecions(const DenseGraph& graph, int maxRow, int maxCell, const std::vector<int>* only = nullptr);

}  // namespace Plumber
