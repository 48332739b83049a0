/*
 * Decides for each cell kind whether the path may enter, and links or takes back a step.
 * getReachableEdge asks the neighbours through their own isReachableFrom, connect records the
 * choice and links it, and fallBack unlinks the path end while the cell before it keeps its tried
 * list. A step into a portal goes to enterFrom and a step back out to exitFrom, which handle a
 * whole chain of pairs in one call. Steps must be undone in reverse order, because a crossing
 * drops only its latest link.
 */
#include "puzzles/fill/rules/FillVertex.h"

#include <functional>

#include "puzzles/colour_sliding_sudoku/ExtentionUm.h"

// The second loop alone would give the same answer; the first finds an identical pointer without
// virtual Equals calls.
bool ContainsVertex(const std::vector<FillVertex*>& list, const FillVertex* v) {
  if (v == nullptr) return false;
  for (const FillVertex* entry : list) {
    if (entry == v) return true;
  }
  for (const FillVertex* entry : list) {
    if (v->Equals(entry)) return true;
  }
  return false;
}

bool RemoveVertex(std::vector<FillVertex*>& list, const FillVertex* v) {
  if (v == nullptr) return false;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (v->Equals(*it)) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

// ---- FillVertex (plain cell) ----

FillVertex::FillVertex(engine::Vec2 at)
    : position(at), row_(ExtentionUm::getIntX(at)), column_(ExtentionUm::getIntY(at)) {}

bool FillVertex::Equals(const FillVertex* other) const {
  return other != nullptr && row() == other->row() && column() == other->column();
}

// The start has no links before the first step, so isStart is what closes it; the last cell of the
// path counts through its head alone.
bool FillVertex::filled() const { return isStart || _head != nullptr || _next != nullptr; }

bool FillVertex::isReachableFrom(const FillVertex* v) const {
  return !filled() && ContainsVertex(Edges, v);
}

FillVertex* FillVertex::head() const { return _head; }
void FillVertex::setHead(FillVertex* v) { _head = v; }
FillVertex* FillVertex::next() const { return _next; }
void FillVertex::setNext(FillVertex* v) { _next = v; }

FillVertex* FillVertex::connect(FillVertex* other) {
  if (other == nullptr) return nullptr;
  // Recorded before the portal is tried, so one that refuses entry is still left out next time.
  // enterFrom sets this cell's next link itself, hence the early return below.
  triedList().push_back(other);
  if (other->kind() == FillVertexKind::Hole) return static_cast<FillVertexHole*>(other)->enterFrom(this);
  setNext(other);
  other->setHead(this);
  return other;
}

FillVertex* FillVertex::unlinkHead() {
  FillVertex* h = head();
  if (h == nullptr) return nullptr;
  if (h->kind() == FillVertexKind::Hole) return static_cast<FillVertexHole*>(h)->exitFrom(this);
  // On a crossing this also takes the cell out of connectedVertex, which reopens the crossing.
  h->setNext(nullptr);
  setHead(nullptr);
  return h;
}

FillVertex* FillVertex::fallBack() {
  FillVertex* result = unlinkHead();
  searchVisitedVertex.clear();
  return result;
}

FillEdgeList FillVertex::getReachableEdge(bool ignoreSearchVisit) const {
  FillEdgeList result;
  for (FillVertex* e : Edges) {
    if (!e->isReachableFrom(this)) continue;
    if (!ignoreSearchVisit && ContainsVertex(searchVisitedVertex, e)) continue;
    result.push_back(e);
  }
  return result;
}

void FillVertex::reset() {
  searchVisitedVertex.clear();
  setHead(nullptr);
  setNext(nullptr);
  regionVisited = false;
}

size_t FillVertex::GetHashCode() const {
  // The separator keeps row 1, column 11 ("1_11") apart from row 11, column 1 ("11_1").
  return std::hash<std::string>{}(std::to_string(row()) + "_" + std::to_string(column()));
}

std::string FillVertex::ToString() const {
  return std::to_string(row()) + "," + std::to_string(column());
}

FillVertex* FillVertex::findVertexInEdge(engine::Vec2 at) const {
  int32_t r = ExtentionUm::getIntX(at), c = ExtentionUm::getIntY(at);
  for (FillVertex* e : Edges) {
    if (e->row() == r && e->column() == c) return e;
  }
  return nullptr;
}

// ---- FillVertexCross ----

bool FillVertexCross::filled() const { return connectedVertex.size() == Edges.size(); }

// With four edges a crossing is still open after one pass (2 joined of 4); with two edges one pass
// fills it, and with none it counts as filled at once.
bool FillVertexCross::isReachableFrom(const FillVertex* v) const {
  return v != nullptr && !filled() && !ContainsVertex(connectedVertex, v) && ContainsVertex(Edges, v);
}

FillVertex* FillVertexCross::head() const { return _head1 != nullptr ? _head1 : _head; }

FillVertex* FillVertexCross::next() const {
  if (_next1 != nullptr) return _next1;
  // Returning _next here would send a walk along the path back onto the first pass's exit, in a
  // loop.
  if (_head1 != nullptr) return nullptr;
  return _next;
}

// Heads and nexts share connectedVertex. Entering from A, leaving to B and entering again from C
// gives A, B, C; a null next then removes B, a null head C.
void FillVertexCross::link(FillVertex*& first, FillVertex*& second, FillVertex* v) {
  if (v != nullptr) {
    if (first == nullptr) {
      first = v;
    } else {
      // Both passes taken: the second pass's link is replaced and leaves the joined list.
      if (second != nullptr) RemoveVertex(connectedVertex, second);
      second = v;
    }
    connectedVertex.push_back(v);
    return;
  }
  // A reference to the member, so the last line clears the link itself; the list entry goes first,
  // while the pointer still names it.
  FillVertex*& latest = second != nullptr ? second : first;
  if (latest == nullptr) return;
  RemoveVertex(connectedVertex, latest);
  latest = nullptr;
}

void FillVertexCross::setHead(FillVertex* v) { link(_head, _head1, v); }
void FillVertexCross::setNext(FillVertex* v) { link(_next, _next1, v); }

std::vector<FillVertex*>& FillVertexCross::triedList() {
  return inSecondPass() ? searchVisitedVertex1 : searchVisitedVertex;
}

FillVertex* FillVertexCross::fallBack() {
  // Must come before unlinkHead: once _head1 is gone, triedList() would pick the first pass's list
  // and wipe a record the search still needs.
  triedList().clear();
  return unlinkHead();
}

FillEdgeList FillVertexCross::getReachableEdge(bool ignoreSearchVisit) const {
  // A neighbour tried but not joined in the first pass can therefore be tried again in the second.
  const std::vector<FillVertex*>& tried = _head1 == nullptr ? searchVisitedVertex : searchVisitedVertex1;
  FillEdgeList result;
  for (FillVertex* e : Edges) {
    if (!e->isReachableFrom(this)) continue;
    if (!ignoreSearchVisit && ContainsVertex(tried, e)) continue;
    result.push_back(e);
  }
  return result;
}

void FillVertexCross::reset() {
  // Second-pass links go first, since the base reset's setHead(nullptr) and setNext(nullptr) clear
  // only the latest link and would otherwise leave _head and _next set.
  _head1 = nullptr;
  _next1 = nullptr;
  FillVertex::reset();
  connectedVertex.clear();
  searchVisitedVertex1.clear();
}

// ---- FillVertexHole ----

bool FillVertexHole::isReachableFrom(const FillVertex* v) const { return reachableThrough(v, nullptr); }

// The chain is a linked list of the pairs already crossed in this test, innermost first; nothing
// on the board changes.
bool FillVertexHole::reachableThrough(const FillVertex* v, const Chain* chain) const {
  if (v == nullptr || filled() || targetHole == nullptr || targetHole->filled()) return false;
  for (const Chain* link = chain; link != nullptr; link = link->previous) {
    // Either half counts as a repeat, because one passage uses up both portals of a pair.
    if (link->hole == this || link->hole == targetHole) return false;
  }
  if (v->Equals(targetHole)) return true;
  FillVertex* exit = getTargeHoleExit(v);
  if (exit == nullptr) return false;
  if (exit->kind() == FillVertexKind::Hole) {
    // This node lives on the call stack and stays valid because the deeper call returns first. The
    // partner becomes the cell stepped from.
    Chain here{this, chain};
    return static_cast<const FillVertexHole*>(exit)->reachableThrough(targetHole, &here);
  }
  return exit->isReachableFrom(targetHole);
}

FillEdgeList FillVertexHole::getReachableEdge(bool ignoreSearchVisit) const {
  FillEdgeList result = FillVertex::getReachableEdge(ignoreSearchVisit);
  if (!filled() && targetHole != nullptr) result.push_back(targetHole);
  return result;
}

FillVertex* FillVertexHole::getTargeHoleExit(const FillVertex* v) const {
  if (v == nullptr || targetHole == nullptr) return nullptr;
  // From (2,1) into a portal at (2,2) the direction is (0,1); with the partner at (5,4) the exit
  // is looked up at (5,5). Off the board, no edge matches and the result is null.
  engine::Vec2 direction = position - v->position;
  return targetHole->findVertexInEdge(targetHole->position + direction);
}

FillVertex* FillVertexHole::enterFrom(FillVertex* v) {
  if (!isReachableFrom(v)) return nullptr;
  FillVertexHole* partner = targetHole;
  v->setNext(this);
  _head = v;
  _next = partner;
  partner->setHead(this);
  FillVertex* exit = getTargeHoleExit(v);
  FillVertex* end = nullptr;
  if (exit != nullptr && exit->kind() == FillVertexKind::Hole) {
    // The nested call sets the partner's next link, as the partner is its v.
    end = static_cast<FillVertexHole*>(exit)->enterFrom(partner);
  } else if (exit != nullptr) {
    partner->setNext(exit);
    exit->setHead(partner);
    end = exit;
  }
  // isReachableFrom accepts the partner as v without testing an exit, so entry can still fail
  // here.
  if (end == nullptr) {
    // The chain beyond could not be entered after all: leave the board as it was.
    partner->setHead(nullptr);
    _head = nullptr;
    _next = nullptr;
    v->setNext(nullptr);
  }
  return end;
}

FillVertex* FillVertexHole::exitFrom(FillVertex* v) {
  if (v != nullptr) v->setHead(nullptr);
  _head = nullptr;
  _next = nullptr;
  FillVertexHole* entry = targetHole;
  if (entry == nullptr) return nullptr;
  entry->setNext(nullptr);
  FillVertex* before = entry->head();
  if (before != nullptr && before->kind() == FillVertexKind::Hole) {
    // For a -> P -> P' -> Q -> Q' -> z, the call on Q' clears z's head and Q's next, then calls P'
    // with Q. That call clears Q's head and returns a, the new path end.
    return static_cast<FillVertexHole*>(before)->exitFrom(entry);
  }
  if (before != nullptr) before->setNext(nullptr);
  entry->setHead(nullptr);
  return before;
}
