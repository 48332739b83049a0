/*
 * Builds and stores square-grid colour-pair levels, links cells into drawn lines, and searches for
 * a full answer. The solver grows one line at a time: getAnswer asks selectTarget for a start,
 * getNextVertex for each step, and isValid to drop positions where a cell or endpoint is cut off;
 * when a line gets stuck, reopen takes back the one finished before it. These steps share the
 * cells' reachable, target and pathChildReached marks, so each step forward must be undone exactly
 * on the way back. ASearch is separate and leaves only AHead marks, which it clears on each exit.
 */
#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"
#include "puzzles/common/LevelText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <unordered_set>

namespace flow {

namespace {

using level_text::ParseInt;
using level_text::Split;

bool Contains(const std::vector<Graph::Vertex*>& list, const Graph::Vertex* v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

void RemoveOne(std::vector<Graph::Vertex*>& list, const Graph::Vertex* v) {
  auto it = std::find(list.begin(), list.end(), v);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- Vertex ----

void Graph::Vertex::setHead(Vertex* value) {
  _head = value;
  reachable = false;
  if (value) {
    value->_next = this;
    value->reachable = false;
  }
}

void Graph::Vertex::setNext(Vertex* value) {
  _next = value;
  reachable = false;
  if (value) {
    value->_head = this;
    value->reachable = false;
  }
}

// Frees the cell cut off, and frees this one too only when nothing leads into it. In a line a, b,
// c, calling this on b frees c but keeps b taken, because a still leads to b.
Graph::Vertex* Graph::Vertex::popNext() {
  Vertex* n = _next;
  _next = nullptr;
  if (n) {
    n->_head = nullptr;
    n->reachable = true;
  }
  if (!_head) reachable = true;
  return n;
}

// Walks back over head links to the nearest endpoint. A cell without a head counts as a beginning
// only if it is an endpoint itself, so a loose chain gives null. The guard ends the walk if the
// links form a ring.
Graph::Vertex* Graph::Vertex::getPathBegin() const {
  if (!_head) return target ? const_cast<Vertex*>(this) : nullptr;
  Vertex* v = _head;
  for (int guard = 0; v && guard <= walkLimit; ++guard) {
    if (v->target) return v;
    v = v->_head;
  }
  return nullptr;
}

Graph::Vertex* Graph::Vertex::getPathEnd() {
  Vertex* v = this;
  for (int guard = 0; v->_next && guard <= walkLimit; ++guard) v = v->_next;
  return v;
}

// Clears the drawing and search marks but keeps target and edge, so the level's pairs and
// neighbours survive.
void Graph::Vertex::reset() {
  reachable = true;
  _head = nullptr;
  _next = nullptr;
  AHead = nullptr;
  pathChildReached.clear();
  regionVisited = false;
}

bool Graph::Vertex::hasEdge(const Vertex* v) const { return Contains(edge, v); }

int Graph::Vertex::number() const {
  int v = 0;
  std::from_chars(name.data(), name.data() + name.size(), v);
  return v;
}

Graph::Vertex* Graph::Path::peek(int index) const {
  if (path.empty()) return nullptr;
  if (index < 0) return path.back();
  return static_cast<size_t>(index) < path.size() ? path[static_cast<size_t>(index)] : nullptr;
}

Graph::Vertex* Graph::Path::pop() {
  if (path.empty()) return nullptr;
  Vertex* v = path.back();
  path.pop_back();
  return v;
}

// ---- Graph: grid, text, lookups ----

Graph Graph::buildRect(int n) {
  Graph g;
  g.type = 0;
  if (n <= 0) return g;
  g.vertexList.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      auto v = std::make_unique<Vertex>(std::to_string(r * n + c));
      v->location = {static_cast<float>(r), static_cast<float>(c)};
      v->index = r * n + c;
      v->walkLimit = n * n;
      g.vertexList.push_back(std::move(v));
    }
  // A second pass is needed because neighbours must exist before they can be linked. With n = 3,
  // row 1 and column 2 give cell 5, whose neighbours are 2, 4 and 8.
  auto at = [&](int r, int c) { return g.vertexList[static_cast<size_t>(r * n + c)].get(); };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      Vertex* v = at(r, c);
      if (r > 0) v->edge.push_back(at(r - 1, c));
      if (c > 0) v->edge.push_back(at(r, c - 1));
      if (r < n - 1) v->edge.push_back(at(r + 1, c));
      if (c < n - 1) v->edge.push_back(at(r, c + 1));
    }
  return g;
}

int Graph::side() const { return static_cast<int>(std::sqrt(static_cast<double>(vertexList.size()))); }

// Two paths 0-1 and 2-3 on a 2 by 2 grid give "0|2,0&1|2&3", the form that fromString reads back.
std::string Graph::toString(const Graph& graph) {
  std::string s;
  if (graph.type == 0) s = "0|" + std::to_string(graph.side());
  s += ",";
  for (size_t p = 0; p < graph.answer.size(); ++p) {
    if (p) s += "|";
    const auto& path = graph.answer[p].path;
    for (size_t i = 0; i < path.size(); ++i) {
      if (i) s += "&";
      s += path[i]->name;
    }
  }
  return s;
}

Graph Graph::fromString(const std::string& graphString) {
  const std::vector<std::string> pieces = Split(graphString, ',');
  if (pieces.size() < 2) throw std::invalid_argument("the level line has no paths piece");
  const std::vector<std::string> header = Split(pieces[0], '|');
  if (header.size() < 2) throw std::invalid_argument("the header \"" + pieces[0] + "\" is not kind|size");
  const int kind = ParseInt(header[0], "the graph kind");
  if (kind != 0) throw std::invalid_argument("the graph kind " + header[0] + " is not a square grid (0)");
  const int n = ParseInt(header[1], "the grid size");
  if (n <= 0 || n > 64) throw std::invalid_argument("the grid size " + header[1] + " is out of range");
  if (pieces[1].empty()) throw std::invalid_argument("the level line holds no path");
  Graph g = buildRect(n);
  std::vector<bool> used(g.vertexList.size(), false);
  for (const std::string& piece : Split(pieces[1], '|')) {
    if (piece.empty()) throw std::invalid_argument("an empty path");
    Path path;
    for (const std::string& name : Split(piece, '&')) {
      const int cell = ParseInt(name, "the cell name");
      // Comparing the name with the number printed again rejects spellings such as "07", which
      // getVertexByName would not match. The range test comes first, so the used lookup below
      // stays within bounds.
      if (cell < 0 || static_cast<size_t>(cell) >= g.vertexList.size() || name != std::to_string(cell))
        throw std::invalid_argument("the cell \"" + name + "\" is not on the " + header[1] + " by " + header[1] + " grid");
      if (used[static_cast<size_t>(cell)]) throw std::invalid_argument("the cell " + name + " is named twice");
      used[static_cast<size_t>(cell)] = true;
      path.push(g.at(cell));
    }
    Vertex* first = path.path.front();
    Vertex* last = path.path.back();
    first->target = last;
    last->target = first;
    g.answer.push_back(std::move(path));
  }
  return g;
}

bool Graph::save(const std::string& file) const {
  // Binary mode keeps "\n" as one byte on every platform. The flush before the final state test
  // lets a failed write show in the result.
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (!out) return false;
  out << toString(*this) << "\n";
  out.flush();
  return static_cast<bool>(out);
}

Graph::Vertex* Graph::getVertexByName(const std::string& name) const {
  for (const auto& v : vertexList)
    if (v->name == name) return v.get();
  return nullptr;
}

Graph& Graph::reset() {
  for (auto& v : vertexList) v->reset();
  return *this;
}

std::vector<std::string> Graph::pairNames() const {
  std::vector<std::string> out;
  // Marking both ends as taken keeps a pair from being listed again when the loop reaches its
  // second endpoint.
  std::vector<bool> taken(vertexList.size(), false);
  for (const auto& v : vertexList) {
    if (!v->target || taken[static_cast<size_t>(v->index)]) continue;
    taken[static_cast<size_t>(v->index)] = true;
    taken[static_cast<size_t>(v->target->index)] = true;
    out.push_back(v->name);
    out.push_back(v->target->name);
  }
  return out;
}

bool Graph::isComplete() const {
  for (const auto& v : vertexList)
    if (v->reachable) return false;
  return !vertexList.empty();
}

// ---- Solver ----

int Graph::getHCost(const Vertex* a, const Vertex* b) {
  const int ax = static_cast<int>(a->location.x), ay = static_cast<int>(a->location.y);
  const int bx = static_cast<int>(b->location.x), by = static_cast<int>(b->location.y);
  return std::abs(ax - bx) + std::abs(ay - by);
}

// With a target given, endpoints of other pairs are left out, since a line may not run through
// them. Without one, any free neighbour counts.
std::vector<Graph::Vertex*> Graph::getReachableVertex(Vertex* vertex, Vertex* target) {
  std::vector<Vertex*> out;
  for (Vertex* e : vertex->edge) {
    if (!e->reachable) continue;
    if (target && e != target && e->target) continue;
    out.push_back(e);
  }
  return out;
}

// Tells whether the free cells could still be filled, without proving that they can. vertexInPath
// is the cell a line is about to enter; getNextVertex lends it the line's target so that it counts
// as an endpoint here.
bool Graph::isValid(Vertex* vertexInPath) {
  // Dead ends.
  for (auto& up : vertexList) {
    Vertex* v = up.get();
    v->regionVisited = false;
    if (!v->reachable) continue;
    int count = 0;
    for (Vertex* e : v->edge) count += e->reachable;
    // A line must both enter and leave an ordinary cell, so that needs two free neighbours; an
    // endpoint needs one.
    if (count == 0 || (count == 1 && !v->target)) return false;
  }
  unpaired_.clear();
  paired_.clear();
  for (;;) {
    // Each round floods one connected region of free ordinary cells. Endpoints stop the flood and
    // are collected as the region's border, because no line can pass through them.
    Vertex* seed = nullptr;
    for (auto& up : vertexList) {
      Vertex* v = up.get();
      if (v->reachable && !v->regionVisited && !v->target) {
        seed = v;
        break;
      }
    }
    // Once every region is flooded, an endpoint still waiting has no region in common with its
    // partner.
    if (!seed) return unpaired_.empty();
    regionEnds_.clear();
    stack_.clear();
    seed->regionVisited = true;
    stack_.push_back(seed);
    while (!stack_.empty()) {
      Vertex* top = stack_.back();
      bool pushed = false;
      for (Vertex* e : top->edge) {
        if (!e->reachable) continue;
        if (e->target) {
          if (!Contains(regionEnds_, e)) regionEnds_.push_back(e);
          continue;
        }
        if (!e->regionVisited) {
          e->regionVisited = true;
          stack_.push_back(e);
          pushed = true;
          break;
        }
      }
      if (!pushed) stack_.pop_back();
    }
    // A region that touches no endpoint can never be entered by a line, so its cells would stay
    // empty.
    if (regionEnds_.empty()) return false;
    for (Vertex* e : regionEnds_) {
      // Two ends on the same region can still be joined, even if an earlier region had listed them
      // as unpaired. An end without its partner waits in unpaired_ for a later region.
      if (Contains(regionEnds_, e->target)) {
        if (Contains(unpaired_, e) || Contains(unpaired_, e->target)) {
          RemoveOne(unpaired_, e);
          RemoveOne(unpaired_, e->target);
        }
        paired_.push_back(e);
        paired_.push_back(e->target);
      } else {
        // The goal of the line being drawn is exempt because its partner is that line's start,
        // which is already taken and so never appears among the region's ends.
        const bool exempt = vertexInPath && (vertexInPath->target == e ||
                                             (vertexInPath->target && vertexInPath->target->hasEdge(vertexInPath)));
        if (!exempt && !Contains(paired_, e)) unpaired_.push_back(e);
      }
    }
    // An unpaired end must touch a region not yet flooded; otherwise no later round could bring it
    // together with its partner.
    for (Vertex* u : unpaired_) {
      bool way = false;
      for (Vertex* e : u->edge) way = way || (e->reachable && !e->regionVisited && !e->target);
      if (!way) return false;
    }
  }
}

// Makes every cell free and sets the pairs anew. Names are read two at a time and a last odd one
// is ignored. An unknown cell or a cell paired with itself gives false, with the earlier pairs
// already set.
bool Graph::setTarget(const std::vector<std::string>& colorPair) {
  targets.clear();
  for (auto& v : vertexList) {
    v->target = nullptr;
    v->reachable = true;
    v->regionVisited = false;
  }
  for (size_t i = 0; i + 1 < colorPair.size(); i += 2) {
    Vertex* a = getVertexByName(colorPair[i]);
    Vertex* b = getVertexByName(colorPair[i + 1]);
    if (!a || !b || a == b) return false;
    a->target = b;
    b->target = a;
    targets.push_back(a);
    targets.push_back(b);
  }
  return isValid(nullptr);
}

// Picks the free endpoint with the fewest ways out, which keeps the search narrow. On a tie the
// earlier one in targets wins. Null means that every endpoint is taken.
Graph::Vertex* Graph::selectTarget() {
  Vertex* best = nullptr;
  size_t bestCount = 100;
  for (Vertex* t : targets) {
    if (!t->reachable) continue;
    const size_t count = getReachableVertex(t, t->target).size();
    if (count < bestCount) {
      bestCount = count;
      best = t;
    }
  }
  return best;
}

// Offers neighbours nearest to the target first. After backing out of lastReachVertex, cells
// nearer than it are not offered again: if it lay at distance 2, only cells at 2 or more remain.
// Cells at equal distance are told apart by pathChildReached.
Graph::Vertex* Graph::getNextVertex(Vertex* current, Vertex* target, Vertex* lastReachVertex) {
  for (;;) {
    if (current->edge.empty()) return nullptr;
    const int floor = lastReachVertex ? getHCost(target, lastReachVertex) : -1;
    Vertex* chosen = nullptr;
    int best = 10000;
    for (Vertex* e : current->edge) {
      if (e == lastReachVertex || !e->reachable || Contains(current->pathChildReached, e)) continue;
      if (e->target && e != target) continue;
      const int d = getHCost(e, target);
      if (d >= floor && d < best) {
        best = d;
        chosen = e;
      }
    }
    if (!chosen) return nullptr;
    // The goal is returned without a check, since getAnswer tests the board once the goal is
    // marked as taken.
    if (chosen->target) return chosen;
    // The borrowed target must be removed again right after the check, or the cell would pass for
    // an endpoint. A refused cell is remembered, so each round of the loop has one candidate
    // fewer.
    chosen->target = target;
    const bool ok = isValid(chosen);
    chosen->target = nullptr;
    if (ok) return chosen;
    current->pathChildReached.push_back(chosen);
  }
}

bool Graph::isSuccess(const std::vector<Path>& result) const {
  size_t total = 0;
  for (const Path& p : result) total += p.size();
  return total == vertexList.size();
}

// Needs at least one finished line. Taking off its goal and naming it as lastTaken makes the
// search continue from the cell before it, looking for another course.
void Graph::reopen(std::vector<Path>& result, Path& path, Vertex*& begin, Vertex*& lastTaken) {
  path = std::move(result.back());
  result.pop_back();
  Vertex* goal = path.pop();
  goal->reachable = true;
  lastTaken = goal;
  begin = path.peek(0);
}

std::optional<std::vector<Graph::Path>> Graph::getAnswer(const std::vector<std::string>& colorPair, uint64_t maxSteps) {
  lastSolveSteps = 0;
  lastSolveAborted = false;
  if (!setTarget(colorPair)) {
    log("target fail:");
    return std::nullopt;
  }
  std::vector<Path> result;
  Path path;
  Vertex* begin = selectTarget();
  if (!begin) {
    log("target fail 1:");
    return std::nullopt;
  }
  begin->reachable = false;
  path.push(begin);
  Vertex* lastTaken = nullptr;
  while (!path.isEmpty()) {
    // Counts each pass of the loop, steps back included, and only when a limit is given. With
    // maxSteps = 100, the 101st pass gives up.
    if (maxSteps && ++lastSolveSteps > maxSteps) {
      lastSolveAborted = true;
      reset();
      log("logic fail");
      return std::nullopt;
    }
    Vertex* current = path.peek();
    Vertex* goal = begin->target;
    if (current == goal) {
      // A line is refused if it leaves the rest unfillable or if it joins its two ends directly
      // with no cell between them. Only the goal is taken back, so the line can try a longer way.
      if (!isValid(nullptr) || path.size() == 2) {
        path.pop();
        goal->reachable = true;
        lastTaken = goal;
        continue;
      }
      result.push_back(std::move(path));
      path = Path{};
      begin = selectTarget();
      if (begin) {
        begin->reachable = false;
        path.push(begin);
        continue;
      }
      if (isSuccess(result)) {
        answer = result;
        log("success");
        return result;
      }
      reopen(result, path, begin, lastTaken);
      continue;
    }
    Vertex* next = getNextVertex(current, goal, lastTaken);
    if (next) {
      path.push(next);
      next->reachable = false;
      current->pathChildReached.push_back(next);
      lastTaken = nullptr;
      continue;
    }
    path.pop();
    current->reachable = true;
    lastTaken = current;
    // The marks belong to this visit only. The cell may be entered again by another course, where
    // the same neighbours are worth trying anew.
    current->pathChildReached.clear();
    // When even the start has been given up, the previous line is reopened. The search fails only
    // when the first line runs out too.
    if (path.isEmpty() && !result.empty()) reopen(result, path, begin, lastTaken);
  }
  log("logic fail");
  return std::nullopt;
}

// ---- Route search ----

void Graph::clearAHeadStatus() {
  for (auto& v : vertexList) v->AHead = nullptr;
}

// Counts the links back towards the start, bounded so that a ring of links cannot hang it.
int Graph::getAHeadCount(const Vertex* vertex) const {
  int n = 0;
  for (const Vertex* v = vertex ? vertex->AHead : nullptr; v && n <= static_cast<int>(vertexList.size()); v = v->AHead)
    ++n;
  return n;
}

// Steps to the cheapest neighbour that is not closed and backs up over the stack at a dead end, so
// the route need not be the shortest. Only costs below 10000 can be chosen. The start need not be
// free, but the end must be; if both are the same cell, the result is empty.
std::optional<std::vector<Graph::Vertex*>> Graph::ASearch(Vertex* start, Vertex* end, const HCost& cost) {
  if (!start || !end) return std::nullopt;
  // Open and closed lists as marks over the cells (a hash set by cell index).
  std::vector<char> open(vertexList.size(), 0), closed(vertexList.size(), 0);
  std::vector<Vertex*> stack;
  open[static_cast<size_t>(start->index)] = 1;
  Vertex* current = start;
  for (;;) {
    Vertex* chosen = nullptr;
    int best = 10000;
    for (Vertex* c : getReachableVertex(current, end)) {
      if (closed[static_cast<size_t>(c->index)]) continue;
      if (!open[static_cast<size_t>(c->index)]) {
        open[static_cast<size_t>(c->index)] = 1;
        c->AHead = current;
      }
      const int k = cost(end, c);
      if (k < best) {
        best = k;
        chosen = c;
      }
    }
    open[static_cast<size_t>(current->index)] = 0;
    closed[static_cast<size_t>(current->index)] = 1;
    if (chosen) {
      stack.push_back(current);
      // Relinks a cell that was first seen from elsewhere when the current chain is shorter. If
      // current is 2 links from the start and the old parent 4, the cell now hangs on current.
      if (chosen->AHead != current && getAHeadCount(current) < getAHeadCount(chosen->AHead)) chosen->AHead = current;
      if (chosen == end) {
        std::vector<Vertex*> route;
        for (Vertex* v = end; v && route.size() <= vertexList.size(); v = v->AHead) {
          route.insert(route.begin(), v);
          if (v == start) break;
        }
        clearAHeadStatus();
        if (route.empty() || route.front() != start) return std::nullopt;
        return route;
      }
      current = chosen;
    } else {
      if (stack.empty()) {
        clearAHeadStatus();
        return std::nullopt;
      }
      current = stack.back();
      stack.pop_back();
    }
  }
}

}  // namespace flow
