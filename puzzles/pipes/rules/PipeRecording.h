// PipeRecording: the editor's store of drawn graphs, one undirected graph per pipe colour (the
// editor draws into the White one), the full grid graph and the endpoints placed by the
// designer.
//
// Contract:
// - SetBaseDirectedDenseGraph(maxRow, maxCell) sets MaxRow, MaxCell and VerticesCount and
//   rebuilds the grid graph (every cell, an edge between every two orthogonal neighbours).
//   Drawn graphs already made keep their capacity; GetGraph makes a missing one empty with
//   capacity VerticesCount.
// - AddVertex, RemoveVertext and RemoveEdge raise OnGraphBeforeChanged, change the graph and
//   raise OnGraphChanged, also when nothing changed; AddEdge raises the before-event and,
//   when the edge exists, answers false and raises nothing more. Every operation answers
//   the graph's own result. Handlers see the graph after the change.
// - Joins are not checked against the grid: a join of two cells that are not neighbours, or
//   of a cell to itself, is kept (a line of its own) and gives no direction; ValidEdge says
//   whether two cells are neighbours.
// - GetGreaterTwo: the cells of a colour with 2 or more grid directions (those needing a
//   piece); GetEndPointsDirections: the directions of that colour's endpoints of one kind.
// - Clear empties the endpoints and forgets every drawn graph and path list; the grid
//   graph stays. GetPathReadableString is "" for a colour without paths.
// No engine; main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "puzzles/pipes/rules/DenseGraph.h"

namespace Plumber {

namespace Utils {
// The grid neighbours of cell `value` with the direction towards each: East, West, South,
// North, as far as the board reaches.
std::vector<std::pair<int, EDirection>> GetPos(int value, int maxRow, int maxCell);
}  // namespace Utils

class PipeRecording {
 public:
  using Handler = std::function<void(EColor)>;

  static inline int MaxRow = 0;
  static inline int MaxCell = 0;
  static inline int VerticesCount = 0;
  static inline DenseGraph baseDirectedDenseGraph{0};
  static inline std::map<EColor, DenseGraph> dictionaryColorGraph;
  static inline std::map<EColor, std::vector<std::vector<PathNode>>> dictionaryColorPaths;
  static inline std::vector<PathNode> pathEndPoints;

  // Handlers keyed by owner, so a destroyed subscriber can leave.
  static void SubscribeGraphBeforeChanged(const void* owner, Handler fn);
  static void SubscribeGraphChanged(const void* owner, Handler fn);
  static void Unsubscribe(const void* owner);

  static void SetBaseDirectedDenseGraph(int maxRow, int maxCell);
  static DenseGraph& GetGraph(EColor eColor);
  static bool ContainsVertext(EColor eColor, int vertext);
  static bool AddVertex(EColor eColor, int vertex);
  static bool RemoveVertext(EColor eColor, int vertex);
  static bool AddEdge(EColor eColor, int source, int destination);
  static bool RemoveEdge(EColor eColor, int source, int destination);
  static bool HasEdge(EColor eColor, int source, int destination);
  static bool ValidEdge(int source, int destination);
  static CellDirections GetGreaterTwo(EColor eColor);
  static CellDirections GetEndPointsDirections(EColor eColor, EPipeType ePipeType);
  static void Clear();
  static std::string GetReadableString(EColor eColor);
  static std::string GetPathReadableString(EColor eColor);
  static void CallGraphBeforeChanged(EColor color);
  static void CallGraphChanged(EColor color);

 private:
  static inline std::vector<std::pair<const void*, Handler>> before_;
  static inline std::vector<std::pair<const void*, Handler>> changed_;
};

}  // namespace Plumber
