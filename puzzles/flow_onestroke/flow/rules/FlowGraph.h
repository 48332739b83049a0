// flow::Graph: the flow puzzle's level model - a square grid of cells (Graph::Vertex), the
// answer paths (Graph::Path), the level line it is stored in, the links of the lines drawn in
// play, the solver (getAnswer) and the route search (ASearch).
//
// Contract:
// - buildRect(n): cells "0" .. n*n-1 row by row, location (row, column), neighbours in the
//   order up, left, down, right. Cells are owned by the graph (stable addresses; the graph
//   moves but does not copy).
// - Level line: "<type>|<n>," then the answer paths separated by "|", each its cell names
//   joined by "&". fromString throws std::invalid_argument (a readable reason) for a line it
//   cannot take: a header that is not "0|n" with n > 0 whole numbers, a missing or empty paths
//   piece, an empty path, a name that is not a cell of the grid, a cell named twice. The
//   first and last cells of every path become each other's target.
// - Lines in play are chains of cells linked by head/next (setHead/setNext/popNext keep both
//   sides and the reachable flags as the model requires); getPathBegin/getPathEnd walk them,
//   bounded by the number of cells.
// - getAnswer(pairs): the depth-first solver with region pruning; answers the paths (also
//   stored as answer) or an empty optional. maxSteps > 0 bounds the forward steps (a caller
//   that must stay responsive); an exhausted budget answers empty and sets lastSolveAborted.
// - ASearch(start, end, cost): greedy depth-first route over free cells (end included).
// Log texts of the solver go through the log hook (LogUtil in the app, silent by default).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace flow {

class Graph {
 public:
  class Vertex {
   public:
    explicit Vertex(std::string name_) : name(std::move(name_)) {}

    std::string name;
    bool reachable = true;
    std::vector<Vertex*> edge;
    engine::Vec2 location;
    Vertex* target = nullptr;
    bool regionVisited = false;
    std::vector<Vertex*> pathChildReached;
    Vertex* AHead = nullptr;
    // Position in the owning graph's vertexList (fast membership marks).
    int index = 0;

    Vertex* head() const { return _head; }
    Vertex* next() const { return _next; }
    void setHead(Vertex* value);
    void setNext(Vertex* value);
    Vertex* popNext();
    Vertex* getPathBegin() const;
    Vertex* getPathEnd();
    void reset();
    void setTarget(Vertex* t) { target = t; }
    bool isEndpoint() const { return target != nullptr; }
    bool hasEdge(const Vertex* v) const;
    // Integer value of the name (cell order).
    int number() const;

    // Upper bound of chain walks (set by the graph: its cell count).
    int walkLimit = 1 << 20;

   private:
    Vertex* _head = nullptr;
    Vertex* _next = nullptr;
  };

  struct Path {
    std::vector<Vertex*> path;
    void push(Vertex* v) { path.push_back(v); }
    Vertex* peek(int index = -1) const;
    Vertex* pop();
    bool isEmpty() const { return path.empty(); }
    size_t size() const { return path.size(); }
  };

  using HCost = std::function<int(Vertex* vertex1, Vertex* vertex2)>;
  using LogHook = std::function<void(const std::string&)>;

  Graph() = default;
  Graph(Graph&&) = default;
  Graph& operator=(Graph&&) = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  std::vector<std::unique_ptr<Vertex>> vertexList;
  std::vector<Path> answer;
  std::vector<Vertex*> targets;
  int type = 0;

  static Graph buildRect(int vertexCountPerLine);
  static std::string toString(const Graph& graph);
  static Graph fromString(const std::string& graphString);
  // Appends the level line and "\n" (default file "Assets/Resources/level.txt"); false when the
  // file cannot be written.
  bool save(const std::string& file = "Assets/Resources/level.txt") const;

  Vertex* getVertexByName(const std::string& name) const;
  Graph& reset();
  int side() const;
  size_t size() const { return vertexList.size(); }
  Vertex* at(int index) const { return vertexList[static_cast<size_t>(index)].get(); }

  // Solver and route search.
  std::optional<std::vector<Path>> getAnswer(const std::vector<std::string>& colorPair, uint64_t maxSteps = 0);
  std::optional<std::vector<Vertex*>> ASearch(Vertex* start, Vertex* end, const HCost& cost);

  // Inner steps, public for tests.
  bool setTarget(const std::vector<std::string>& colorPair);
  Vertex* selectTarget();
  Vertex* getNextVertex(Vertex* current, Vertex* target, Vertex* lastReachVertex);
  bool isValid(Vertex* vertexInPath = nullptr);
  bool isSuccess(const std::vector<Path>& result) const;
  static std::vector<Vertex*> getReachableVertex(Vertex* vertex, Vertex* target = nullptr);
  static int getHCost(const Vertex* vertex1, const Vertex* vertex2);
  void clearAHeadStatus();
  int getAHeadCount(const Vertex* vertex) const;

  // The endpoint pairs of the graph as names (a1, b1, a2, b2, ...), each pair once, in cell
  // order of its first endpoint.
  std::vector<std::string> pairNames() const;
  // True when no cell is free.
  bool isComplete() const;

  static inline LogHook logHook;
  uint64_t lastSolveSteps = 0;
  bool lastSolveAborted = false;

 private:
  static void log(const std::string& s) {
    if (logHook) logHook(s);
  }
  void reopen(std::vector<Path>& result, Path& path, Vertex*& begin, Vertex*& lastTaken);
  // Scratch of isValid.
  std::vector<Vertex*> stack_, regionEnds_, unpaired_, paired_;
};

}  // namespace flow
