// Cells of the fill board and their rules.
//
// FillVertex is a plain cell and the base of the three special kinds: FillVertexBlock
// (never on the path, always filled), FillVertexCross (filled only once every neighbour
// has been joined to it, so an inner crossing is passed twice) and FillVertexHole (one of
// a portal pair: stepping into it carries the path to its partner and on to the cell
// beyond the partner in the same direction).
//
// Positions hold x = row and y = column as whole numbers. Two vertices are equal when
// their rounded rows and columns are equal, whatever their kind; every list test in the
// fill rules (contains, remove) uses that equality. Vertices are owned by their FillGraph;
// every pointer a vertex holds (edges, path links, partners, tried lists) refers to a
// vertex of the same graph and owns nothing.
//
// The path is a chain through head() and next(). A crossing keeps the links of its first
// pass in _head/_next and of its second pass in _head1/_next1. A portal pass is the chain
// cell before -> entry portal -> partner -> exit cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

enum class FillVertexKind { Plain, Block, Cross, Hole };

class FillVertex;
class FillVertexHole;

// The reachable edges of one vertex: at most its four neighbours and a portal partner.
// A fixed-capacity list, so the solver's steps allocate nothing.
class FillEdgeList {
 public:
  static constexpr size_t kCapacity = 5;
  void push_back(FillVertex* v) {
    if (count_ < kCapacity) items_[count_++] = v;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  FillVertex* operator[](size_t i) const { return items_[i]; }
  FillVertex* front() const { return items_[0]; }
  FillVertex* const* begin() const { return items_.data(); }
  FillVertex* const* end() const { return items_.data() + count_; }
  std::vector<FillVertex*> toVector() const { return {begin(), end()}; }

 private:
  std::array<FillVertex*, kCapacity> items_{};
  size_t count_ = 0;
};

class FillVertex {
 public:
  // The position is fixed for the vertex's life; its rounded row and column are kept.
  explicit FillVertex(engine::Vec2 position);
  virtual ~FillVertex() = default;
  FillVertex(const FillVertex&) = delete;
  FillVertex& operator=(const FillVertex&) = delete;

  virtual FillVertexKind kind() const { return FillVertexKind::Plain; }
  int32_t row() const { return row_; }
  int32_t column() const { return column_; }

  // Same rounded row and column; false for a missing vertex.
  virtual bool Equals(const FillVertex* other) const;
  // Plain: the start cell, or a cell with a head or a next link.
  virtual bool filled() const;
  // Plain: not filled and v is one of this cell's edges.
  virtual bool isReachableFrom(const FillVertex* v) const;
  virtual FillVertex* head() const;
  virtual void setHead(FillVertex* v);
  virtual FillVertex* next() const;
  virtual void setNext(FillVertex* v);
  // Extends the path from this vertex to `other` (a neighbour) and returns the new path
  // end: `other`, or the exit cell when `other` is a portal, or nothing when the portal
  // cannot be entered. `other` joins this vertex's tried list.
  virtual FillVertex* connect(FillVertex* other);
  // Undoes the step that led to this vertex; returns the new path end (nothing at the
  // start). Clears the tried list of the vertex left behind.
  virtual FillVertex* fallBack();
  // The edges that can be stepped to from here, in edge order; unless ignoreSearchVisit,
  // those already tried from here are left out.
  virtual FillEdgeList getReachableEdge(bool ignoreSearchVisit) const;
  // Back to the empty board: no links, empty tried list, mark cleared. isStart is kept.
  virtual void reset();

  // The hash of the text row + "_" + column; equal vertices share it.
  size_t GetHashCode() const;
  // row + "," + column.
  std::string ToString() const;
  // The first edge whose rounded row and column equal those of `position`, or nothing.
  FillVertex* findVertexInEdge(engine::Vec2 position) const;

  const engine::Vec2 position;
  bool isStart = false;
  // In-board orthogonal neighbours: up, right, down, left (blocked ones included); empty
  // for a blocked cell.
  std::vector<FillVertex*> Edges;
  // Neighbours already tried from this vertex (the solver's backtracking record).
  std::vector<FillVertex*> searchVisitedVertex;
  // Scratch mark of the solver's reachability test.
  bool regionVisited = false;
  FillVertex* _head = nullptr;
  FillVertex* _next = nullptr;

 protected:
  // The tried list that connect() adds to.
  virtual std::vector<FillVertex*>& triedList() { return searchVisitedVertex; }
  // fallBack() without clearing any tried list.
  FillVertex* unlinkHead();

 private:
  int32_t row_;
  int32_t column_;
};

class FillVertexBlock final : public FillVertex {
 public:
  using FillVertex::FillVertex;
  FillVertexKind kind() const override { return FillVertexKind::Block; }
  bool filled() const override { return true; }
  bool isReachableFrom(const FillVertex*) const override { return false; }
  FillVertex* head() const override { return nullptr; }
  void setHead(FillVertex*) override {}
  FillVertex* next() const override { return nullptr; }
  void setNext(FillVertex*) override {}
  FillEdgeList getReachableEdge(bool) const override { return {}; }
};

class FillVertexCross final : public FillVertex {
 public:
  using FillVertex::FillVertex;
  FillVertexKind kind() const override { return FillVertexKind::Cross; }
  // Every edge has been joined to this crossing.
  bool filled() const override;
  // v given, not filled, v not joined yet and v one of the edges: a path never turns
  // straight back into a crossing it has just left.
  bool isReachableFrom(const FillVertex* v) const override;
  // _head1 when set, else _head.
  FillVertex* head() const override;
  // A vertex goes to _head (or to _head1 when _head is taken) and joins connectedVertex;
  // nothing removes the latest link (_head1, else _head) from both.
  void setHead(FillVertex* v) override;
  // _next1 when set; nothing while the second pass has only entered; else _next.
  FillVertex* next() const override;
  void setNext(FillVertex* v) override;
  FillVertex* fallBack() override;
  // Uses searchVisitedVertex1 once the second pass has entered.
  FillEdgeList getReachableEdge(bool ignoreSearchVisit) const override;
  void reset() override;

  // The current head or next is set.
  bool isConnected() const { return head() != nullptr || next() != nullptr; }

  // Every neighbour joined to this crossing by either pass.
  std::vector<FillVertex*> connectedVertex;
  // Neighbours tried from this crossing during its second pass.
  std::vector<FillVertex*> searchVisitedVertex1;
  FillVertex* _head1 = nullptr;
  FillVertex* _next1 = nullptr;

 protected:
  std::vector<FillVertex*>& triedList() override;

 private:
  bool inSecondPass() const { return _head1 != nullptr || _next1 != nullptr; }
  void link(FillVertex*& first, FillVertex*& second, FillVertex* v);
};

// A portal. An unpaired portal (no targetHole) can never be entered. A portal whose
// partner is already filled cannot be entered either (this only arises when the start
// cell is a portal), and a chain of pairs that would lead back into one of its own pairs
// is not enterable, so reachability tests always end.
class FillVertexHole final : public FillVertex {
 public:
  using FillVertex::FillVertex;
  FillVertexKind kind() const override { return FillVertexKind::Hole; }
  // False for a missing v or a filled portal; true when v is the partner; otherwise true
  // exactly when the exit cell beyond the partner exists and can be entered from the
  // partner (through further pairs when the exit is itself a portal).
  bool isReachableFrom(const FillVertex* v) const override;
  // Reachable edges, then the partner when this portal is not filled. The tried list is
  // honoured like a plain cell's (it only ever holds entries when a portal is the start).
  FillEdgeList getReachableEdge(bool ignoreSearchVisit) const override;

  // The path steps from v into this portal: links v -> this -> partner -> exit and
  // returns the exit cell (the end of the whole chain of pairs), or nothing, changing
  // nothing, when the portal cannot be entered from v.
  FillVertex* enterFrom(FillVertex* v);
  // Called on the partner side: the exit cell v falls back through the pair (and any
  // chain of pairs before it); returns the cell before the entry portal.
  FillVertex* exitFrom(FillVertex* v);
  // The cell beyond the partner in the direction from v to this portal, or nothing.
  FillVertex* getTargeHoleExit(const FillVertex* v) const;

  FillVertexHole* targetHole = nullptr;

 private:
  struct Chain {
    const FillVertexHole* hole;
    const Chain* previous;
  };
  bool reachableThrough(const FillVertex* v, const Chain* chain) const;
};

// List helpers with vertex equality.
bool ContainsVertex(const std::vector<FillVertex*>& list, const FillVertex* v);
// Removes the first equal entry; false when there is none.
bool RemoveVertex(std::vector<FillVertex*>& list, const FillVertex* v);

// Hash and equality for tables keyed by vertex pointer.
struct FillVertexHash {
  size_t operator()(const FillVertex* v) const { return v ? v->GetHashCode() : 0; }
};
struct FillVertexEqual {
  bool operator()(const FillVertex* a, const FillVertex* b) const {
    return a == b || (a != nullptr && a->Equals(b));
  }
};
