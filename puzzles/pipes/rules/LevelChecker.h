// The pipe connectivity checker and the grid utilities under it.
//
// Contract:
// - CellGraph: an undirected graph over cell numbers 0..capacity-1 that refuses duplicate
//   vertices and edges and lists neighbours in the order their edges were added.
// - GraphExtension::GetPosition visits cells row by row; with addVertex and addEdges it turns
//   the graph into the full grid. Each cell with a kept neighbour (West, East, North, South in
//   that order) gets a Position; with validEdge only neighbours joined by an edge are recorded.
// - LevelChecker::RebuildColor joins two pieces of neighbouring cells when each opens towards
//   the other, then hands every non-source piece the sources that reach it (AddConnComp /
//   RemoveConnComp); a rebuild that finds a (source, destination) pair newly satisfied calls
//   OnConnectedNewPipe once.
// - CheckLevelCompleted, first failure wins: unfed ordinary pieces (NoConnectedAll; message
//   str_Connectallth when every destination already shows its colour, else ""), open ends
//   (NoConnectedAll, str_Connectalltheblows; a piece listed once per failing side, once for
//   the board's edge), wrong colours (ColorError, str_Thecolorofwa); else Success and
//   OnLevelCompleted. `action` receives every outcome before the callback.
// - Message texts come through TextOf (key -> text; the key itself when unset).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "puzzles/pipes/rules/PipePiece.h"

namespace Plumber {

enum class ECheckResult : int { UnKnown = 0, Success = 1, NoConnectedAll = 2, HasNoColorPipes = 3, ColorError = 4 };
const char* ToString(ECheckResult r);

class ILevelCheckerCallBack {
 public:
  virtual ~ILevelCheckerCallBack() = default;
  virtual void OnLevelDataError(const std::string& msg) = 0;
  virtual void OnLevelCompleted() = 0;
  virtual void OnLevelCheckFailure(ECheckResult result, const std::string& msg,
                                   const std::vector<PipePiece*>& failurePipes) = 0;
  virtual void OnConnectedNewPipe() = 0;
};

class CellGraph {
 public:
  explicit CellGraph(int capacity = 0);
  int Capacity() const { return static_cast<int>(adj_.size()); }
  bool AddVertex(int v);
  bool ContainsVertex(int v) const;
  bool ContainsEdge(int a, int b) const;
  bool AddEdge(int a, int b);
  const std::vector<int>& Neighbours(int v) const;
  int VertexCount() const { return vertexCount_; }

 private:
  std::vector<char> has_;
  std::vector<std::vector<int>> adj_;
  int vertexCount_ = 0;
};

class Position {
 public:
  int Vertex = 0;
  std::map<EDirection, int> diretion2v;
  std::map<int, EDirection> v2direction;
  explicit Position(int vertex) : Vertex(vertex) {}
  void AddValue(EDirection d, int vertex);
  std::map<int, std::vector<EDirection>> v2directions() const;
  std::string ToString() const;
  // Receives the duplicate-direction error (unset: nothing).
  static inline std::function<void(const std::string&)> ErrorLog;
};

namespace GraphExtension {
bool Contains(const std::vector<int>& values, int v);
int Count(const std::vector<int>& values);
std::vector<Position> GetPosition(CellGraph& G, const std::vector<int>& useVertices, int maxRow, int maxCell,
                                  bool validEdge, bool addVertex, bool addEdges);
}  // namespace GraphExtension

namespace GraphHelper {
std::vector<int> GetVertices(int maxRow, int maxCell);
std::vector<std::pair<int, int>> GetEdges(int maxRow, int maxCell);
std::map<int, int> GetEdges(const CellGraph& G, const std::vector<int>& vertices);
}  // namespace GraphHelper

// A pair that compares without order.
struct SinglePair {
  int a, b;
  bool operator==(const SinglePair& o) const { return (a == o.a && b == o.b) || (a == o.b && b == o.a); }
};

class LevelChecker {
 public:
  using Action = std::function<void(ECheckResult, const std::string&, const std::vector<PipePiece*>&)>;
  static inline std::function<std::string(const std::string&)> TextOf;

  LevelChecker(ILevelCheckerCallBack* callBack, int maxRow, int maxCell, const std::vector<int>& useVertices);

  void SetPipes(const std::vector<PipePiece*>& list);
  void RebuildColor();
  ECheckResult CheckLevelCompleted(const Action& action = nullptr);
  bool IsNear(int v1, int v2) const;
  std::string GetReadableString() const;

  const std::vector<PipePiece*>& pipes() const { return pipes_; }
  const std::vector<SinglePair>& connected() const { return connected_; }
  const CellGraph& cellGraph() const { return mGraph; }
  // The piece graph's edges of the last rebuild, as index pairs into pipes().
  bool Joined(size_t i, size_t k) const;

 private:
  std::vector<size_t> Reachable(size_t from) const;
  void Report(ECheckResult r, const std::string& msg, const std::vector<PipePiece*>& list, const Action& action);
  static std::string Text(const char* key) { return TextOf ? TextOf(key) : std::string(key); }

  ILevelCheckerCallBack* callBack_;
  CellGraph mGraph;
  std::vector<std::vector<size_t>> pieceAdj_;
  int MaxRow, MaxCell;
  std::vector<PipePiece*> pipes_, sources_, destinations_;
  std::vector<Position> positions_;
  std::vector<SinglePair> connected_;
};

}  // namespace Plumber
