/*
 * Exercises the fill puzzle from record text to solved path: a record is parsed, built into a
 * graph of vertices, walked by hand with connect and fallBack, then searched with sovle. Cells are
 * numbered row by row from 0, and expected values are written in those numbers. Paths found by the
 * solver or stored by the level generator are replayed by Referee, which works on the record
 * alone, so a mistake in the graph code cannot hide itself. Many tests build a half-drawn path
 * first, because the order of the connect calls decides what head, next and the tried lists hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "tests/puzzles/fill_records.h"
#include "tools/fill_levelgen/LevelGenerator.h"

namespace {

// The vertex belongs to the graph, so the pointer must not be used after the graph is gone.
FillVertex* At(const FillGraph& g, int cell) { return g.vertexOfCell(cell); }
// The cast is unchecked: the cell must be listed as a crossing and must not be blocked too, since
// blocked wins.
FillVertexCross* CrossAt(const FillGraph& g, int cell) { return static_cast<FillVertexCross*>(At(g, cell)); }
// Also unchecked, and the portal list has the lowest precedence: a cell that is listed as a
// crossing or blocked as well is no portal vertex.
FillVertexHole* HoleAt(const FillGraph& g, int cell) { return static_cast<FillVertexHole*>(At(g, cell)); }

// Referee for solver paths, written from the rules alone: replays the path on a grid of
// counters. Portal pairs are read as the builder pairs them (entries 2k, 2k+1, both cells
// portals, distinct, not yet paired). Returns "" for a path that fills the board.
std::string Referee(const FillGraphBuilder& rec, const std::vector<int32_t>& path) {
  const int n = rec.length, cells = n * n;
  enum K { P, B, C, H };
  std::vector<K> kind(cells, P);
  auto inBoard = [&](int c) { return c >= 0 && c < cells; };
  // Later loops overwrite earlier ones, which gives the precedence: a cell in all three lists ends
  // up blocked, one in the portal and crossing lists becomes a crossing.
  for (int c : rec.hole) if (inBoard(c)) kind[c] = H;
  for (int c : rec.cross) if (inBoard(c)) kind[c] = C;
  for (int c : rec.unfill) if (inBoard(c)) kind[c] = B;
  std::vector<int> partner(cells, -1);
  // Writing the bound as k + 1 < size leaves the last entry of an odd list unpaired and also holds
  // for an empty list, where size() - 1 would wrap around.
  for (size_t k = 0; k + 1 < rec.hole.size(); k += 2) {
    int a = rec.hole[k], b = rec.hole[k + 1];
    if (!inBoard(a) || !inBoard(b) || a == b || kind[a] != H || kind[b] != H) continue;
    // The first pair wins. With {6, 18, 6, 20} the second pair is dropped whole, so 20 stays
    // unpaired.
    if (partner[a] >= 0 || partner[b] >= 0) continue;
    partner[a] = b;
    partner[b] = a;
  }
  auto rowOf = [&](int c) { return c / n; };
  auto colOf = [&](int c) { return c % n; };
  // The row and column tests stop a step from wrapping round the board: on a 3x3 board cell 3 has
  // no left neighbour, although 2 is the number before it.
  auto neighbours = [&](int c) {
    std::vector<int> out;
    if (rowOf(c) > 0) out.push_back(c - n);
    if (colOf(c) < n - 1) out.push_back(c + 1);
    if (rowOf(c) < n - 1) out.push_back(c + n);
    if (colOf(c) > 0) out.push_back(c - 1);
    return out;
  };
  auto isNeighbour = [&](int a, int b) {
    auto nb = neighbours(a);
    return std::find(nb.begin(), nb.end(), b) != nb.end();
  };
  if (path.empty()) return "empty";
  // The whole path is range-checked first, because the walk below indexes kind, partner and seen
  // with its cells unchecked.
  for (int c : path) if (!inBoard(c)) return "off the board";
  if (path[0] != rec.start) return "does not begin at the start";
  std::vector<int> seen(cells, 0);
  // A multiset keeps repeats, so a crossing joined twice to one neighbour differs from one joined
  // once to each.
  std::vector<std::multiset<int>> joins(cells);
  auto join = [&](int a, int b) {
    joins[a].insert(b);
    joins[b].insert(a);
  };
  seen[path[0]]++;
  // Direction of the last ordinary step. It is kept unchanged through a portal pass, since the
  // exit depends on the way the path went in.
  int dr = 0, dc = 0;
  // Walking expects a step to a touching cell, InPortal expects the partner, and AtPartner expects
  // the exit beyond it.
  enum { Walking, InPortal, AtPartner } state = Walking;
  int heldPartner = -1;
  for (size_t i = 1; i < path.size(); ++i) {
    int a = path[i - 1], b = path[i];
    if (kind[b] == B) return "steps onto a blocked cell";
    // The jump to the partner counts as a visit but not as a join, and it leaves dr and dc alone.
    if (state == InPortal) {
      if (b != partner[a]) return "portal not followed by its partner";
      seen[b]++;
      state = AtPartner;
      heldPartner = b;
      continue;
    }
    if (state == AtPartner) {
      // Row and column are tested apart because a cell number alone would wrap: moving right from
      // a partner at the end of a row, b + 1 is the first cell of the next row.
      int r = rowOf(heldPartner) + dr, c = colOf(heldPartner) + dc;
      if (r < 0 || c < 0 || r >= n || c >= n || b != r * n + c) return "exit is not straight beyond the partner";
    } else {
      if (!isNeighbour(a, b)) return "jump between cells that do not touch";
      dr = rowOf(b) - rowOf(a);
      dc = colOf(b) - colOf(a);
    }
    join(a, b);
    seen[b]++;
    // This also runs for an exit, so an exit that is a portal starts the next pass in the same
    // direction. That is how chains are followed.
    if (kind[b] == H) {
      if (partner[b] < 0) return "enters an unpaired portal";
      state = InPortal;
    } else {
      state = Walking;
    }
  }
  if (state != Walking) return "ends inside a portal pass";
  for (int c = 0; c < cells; ++c) {
    switch (kind[c]) {
      case B:
        if (seen[c]) return "blocked cell on the path";
        break;
      case P:
      case H:
        if (seen[c] != 1) return "cell " + std::to_string(c) + " seen " + std::to_string(seen[c]) + " times";
        break;
      case C: {
        auto nb = neighbours(c);
        // The wanted set holds all neighbours on the board, blocked ones included. As no path can
        // step onto a blocked cell, a crossing beside one can never be satisfied.
        std::multiset<int> want(nb.begin(), nb.end());
        if (joins[c] != want) return "crossing " + std::to_string(c) + " not joined to each neighbour once";
        break;
      }
    }
  }
  return "";
}

// Solves a record and checks the path with the referee.
std::vector<int32_t> SolveChecked(const FillGraphBuilder& rec) {
  FillGraph g = rec.Build();
  std::vector<int32_t> cells = Cells(g, g.sovle());
  if (!cells.empty()) {
    EXPECT_EQ(Referee(rec, cells), "") << rec.ToText();
  }
  return cells;
}

// True when no vertex is linked and no tried list has entries, the state a search has to leave
// behind whether or not it succeeded.
bool NoLinks(const FillGraph& g) {
  for (const auto& v : g.vertices()) {
    if (v->head() != nullptr || v->next() != nullptr || !v->searchVisitedVertex.empty()) return false;
  }
  return true;
}

// ---- record text ----

TEST(FillRecordTest, WritesTheSixMembersInOrderWithoutWhiteSpace) {
  FillGraphBuilder r = Record(3, 0);
  r.answer = {0, 1, 2, 5, 4, 3, 6, 7, 8};
  EXPECT_EQ(r.ToText(), R"({"length":3,"start":0,"unfill":[],"cross":[],"hole":[],"answer":[0,1,2,5,4,3,6,7,8]})");
  EXPECT_EQ(FillGraphBuilder().ToText(), R"({"length":0,"start":0,"unfill":[],"cross":[],"hole":[],"answer":[]})");
}

TEST(FillRecordTest, ReadsAnyOrderKeepsDefaultsForAbsentMembersAndIgnoresUnknownOnes) {
  // start is absent here and stays 0, its default, while the unknown member holds an object that
  // must be skipped whole.
  auto r = FillGraphBuilder::FromText(R"({ "hole": [4, 9], "extra": {"x": 1}, "length": 5, "unfill": [0] })");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->length, 5);
  EXPECT_EQ(r->start, 0);
  EXPECT_EQ(r->unfill, std::vector<int32_t>{0});
  EXPECT_TRUE(r->cross.empty());
  EXPECT_EQ(r->hole, (std::vector<int32_t>{4, 9}));
  EXPECT_TRUE(r->answer.empty());
  // Round trip of a full record.
  FillGraphBuilder full = Record(4, 5, {1, 2}, {6}, {8, 15});
  full.answer = {5, 4};
  // The right side is compared with an optional, so a failed parse counts as unequal instead of
  // being read.
  EXPECT_EQ(FillGraphBuilder::FromText(full.ToText()), full);
}

TEST(FillRecordTest, MalformedTextIsRejectedWithAReasonAndBuildsAnEmptyGraph) {
  // Nesting this deep must end in an ordinary error, not in exhausted stack.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The two start values just miss the 32-bit range: 4294967296 is 2^32 and would become 0 if cut
  // to 32 bits, and -2147483649 is one below the smallest value. Both have to be refused, not
  // wrapped.
  const std::vector<std::string> cases = {
      "",
      "not json",
      "{\"length\":3",
      "[3, 0]",
      "42",
      R"({"length":"3"})",
      R"({"length":3.5})",
      R"({"length":null})",
      R"({"start":4294967296})",
      R"({"start":-2147483649})",
      R"({"unfill":[1,"a"]})",
      R"({"cross":{}})",
      R"({"hole":[1.5]})",
      R"({"answer":[[1]]})",
      deep,
  };
  for (const std::string& text : cases) {
    std::string error;
    EXPECT_FALSE(FillGraphBuilder::FromText(text, &error).has_value()) << text.substr(0, 40);
    EXPECT_FALSE(error.empty()) << text.substr(0, 40);
    // Cleared so that the check after Build shows its own message and not the one left by
    // FromText.
    error.clear();
    FillGraph g = FillGraphBuilder::Build(text, &error);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(g.length, 0);
    EXPECT_EQ(g.start, nullptr);
    EXPECT_TRUE(g.vertices().empty());
    EXPECT_TRUE(g.sovle().empty());
  }
}

TEST(FillRecordTest, LengthOutsideTheBoardRangeBuildsAnEmptyGraph) {
  // The largest int is in the list because length * length would overflow for it, so the range has
  // to be tested before cells are counted.
  for (int length : {0, -3, FillGraphBuilder::kMaxLength + 1, 2147483647}) {
    std::string error;
    FillGraph g = FillGraphBuilder::Build(Record(length, 0).ToText(), &error);
    EXPECT_TRUE(g.vertices().empty()) << length;
    EXPECT_NE(error.find("length"), std::string::npos);
    EXPECT_TRUE(Record(length, 0).Build().vertices().empty());
  }
  // Starts with old text to show that a successful build empties the error string.
  std::string error = "stale";
  FillGraph g = FillGraphBuilder::Build(Record(FillGraphBuilder::kMaxLength, 0).ToText(), &error);
  EXPECT_EQ(g.vertices().size(), static_cast<size_t>(FillGraphBuilder::kMaxLength * FillGraphBuilder::kMaxLength));
  EXPECT_TRUE(error.empty());
}

TEST(FillRecordTest, DisposeEmptiesTheRecord) {
  FillGraphBuilder r = Record(4, 3, {1}, {5}, {2, 7});
  r.answer = {3};
  r.Dispose();
  // A disposed record differs from a fresh one, whose length and start are 0.
  EXPECT_EQ(r.length, -1);
  EXPECT_EQ(r.start, -1);
  EXPECT_TRUE(r.unfill.empty() && r.cross.empty() && r.hole.empty() && r.answer.empty());
}

// ---- building ----

TEST(FillGraphTest, CellKindsFollowListPrecedenceAndIgnoreNumbersOffTheBoard) {
  // Cell 4 is in all three lists and 5 in two, so precedence decides their kinds. -1, 9, 12 and
  // 100 lie off the 3x3 board and create nothing.
  FillGraph g = Record(3, 8, {4, -1, 9, 100}, {4, 5, 12}, {4, 5, 6, 2}).Build();
  ASSERT_EQ(g.vertices().size(), 9u);
  EXPECT_EQ(At(g, 4)->kind(), FillVertexKind::Block);
  EXPECT_EQ(At(g, 5)->kind(), FillVertexKind::Cross);
  EXPECT_EQ(At(g, 6)->kind(), FillVertexKind::Hole);
  EXPECT_EQ(At(g, 0)->kind(), FillVertexKind::Plain);
  EXPECT_EQ(g.start, At(g, 8));
  EXPECT_TRUE(At(g, 8)->isStart);
  // 4/5 were listed as a pair but are not portals: 6 and 2 still pair with each other.
  EXPECT_EQ(HoleAt(g, 6)->targetHole, HoleAt(g, 2));
  EXPECT_EQ(HoleAt(g, 2)->targetHole, HoleAt(g, 6));
  EXPECT_EQ(At(g, 4)->position, (engine::Vec2{1, 1}));
}

TEST(FillGraphTest, EdgesRunUpRightDownLeftIncludeBlockedCellsAndBlockedCellsHaveNone) {
  FillGraph g = Record(3, 0, {1}).Build();
  // The order up, right, down, left is part of the contract, because getNextVertex settles ties by
  // taking the first candidate. Blocked cell 1 still appears among the edges of 4, so code that
  // follows Edges must test reachability itself.
  auto cells = [&](const FillVertex* v) { return Cells(g, v->Edges); };
  EXPECT_EQ(cells(At(g, 4)), (std::vector<int32_t>{1, 5, 7, 3}));
  EXPECT_EQ(cells(At(g, 0)), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(cells(At(g, 8)), (std::vector<int32_t>{5, 7}));
  EXPECT_TRUE(At(g, 1)->Edges.empty());
}

TEST(FillGraphTest, StartMissingFromTheBoardLeavesNoStartAndNoPath) {
  // 9 is one past the last cell of a 3x3 board. The cells are still built, but there is no vertex
  // to start from.
  FillGraph g = Record(3, 9).Build();
  EXPECT_EQ(g.start, nullptr);
  EXPECT_TRUE(g.sovle().empty());
}

TEST(FillGraphTest, AnswerCellsBecomeVerticesAndOffBoardOnesAreSkipped) {
  FillGraphBuilder r = Record(2, 0);
  // 99 and -4 are dropped while the cells around them keep their order.
  r.answer = {0, 1, 99, 3, -4, 2};
  FillGraph g = r.Build();
  EXPECT_EQ(Cells(g, g.answer), (std::vector<int32_t>{0, 1, 3, 2}));
}

TEST(FillGraphTest, ToStringWritesRowMajorListsAndEachPortalPairOnceLowerFirst) {
  // The pairs are 14 with 3 and 12 with 0. Written back, they are sorted by their lower cell: 0,12
  // comes first, then 3,14.
  FillGraphBuilder r = Record(4, 6, {11, 1}, {9, 5}, {14, 3, 12, 0});
  r.answer = {6, 7};
  FillGraph g = r.Build();
  EXPECT_EQ(FillGraphBuilder::toString(g),
            R"({"length":4,"start":6,"unfill":[1,11],"cross":[5,9],"hole":[0,12,3,14],"answer":[6,7]})");
  // A graph without a start writes -1 rather than claiming cell 0.
  EXPECT_EQ(FillGraphBuilder::FromGraph(Record(2, 7).Build()).start, -1);
}

TEST(FillGraphTest, OddPortalCountsSelfPairsAndRepeatedPortalsLeavePortalsUnpaired) {
  FillGraph odd = Record(5, 0, {}, {}, {6, 18, 12}).Build();
  EXPECT_EQ(HoleAt(odd, 6)->targetHole, HoleAt(odd, 18));
  EXPECT_EQ(HoleAt(odd, 12)->targetHole, nullptr);
  // Written back after the pairs, so a re-read leaves it unpaired again.
  EXPECT_EQ(FillGraphBuilder::FromGraph(odd).hole, (std::vector<int32_t>{6, 18, 12}));
  FillGraph self = Record(5, 0, {}, {}, {12, 12}).Build();
  EXPECT_EQ(HoleAt(self, 12)->targetHole, nullptr);
  // 6 is taken by 18 already, so the pair 6, 20 is refused and the first link stays intact in both
  // directions.
  FillGraph twice = Record(5, 0, {}, {}, {6, 18, 6, 20}).Build();
  EXPECT_EQ(HoleAt(twice, 6)->targetHole, HoleAt(twice, 18));
  EXPECT_EQ(HoleAt(twice, 18)->targetHole, HoleAt(twice, 6));
  EXPECT_EQ(HoleAt(twice, 20)->targetHole, nullptr);
}

TEST(FillGraphTest, UnpairedPortalCanNeverBeEnteredSoItsBoardHasNoPath) {
  FillGraph g = Record(3, 0, {}, {}, {4}).Build();
  FillVertexHole* p = HoleAt(g, 4);
  for (FillVertex* e : p->Edges) EXPECT_FALSE(p->isReachableFrom(e)) << e->ToString();
  EXPECT_EQ(p->getTargeHoleExit(At(g, 1)), nullptr);
  // A refused connect returns null and must leave no link behind, which the next line checks on
  // the cell it was called on.
  EXPECT_EQ(At(g, 1)->connect(p), nullptr);
  EXPECT_EQ(At(g, 1)->next(), nullptr);
  EXPECT_TRUE(g.sovle().empty());
}

// ---- vertices ----

TEST(FillVertexTest, EqualityAndHashFollowRoundedRowAndColumnWhateverTheKind) {
  FillVertex plain({2, 3});
  FillVertexHole hole({2, 3});
  // 2.4 rounds to 2 and 2.6 to 3, so this crossing counts as the same place as the two vertices
  // above.
  FillVertexCross cross({2.4f, 2.6f});
  FillVertexBlock other({3, 2});
  FillVertex half({2.5f, 3.5f});  // halves to even: row 2, column 4
  EXPECT_TRUE(plain.Equals(&hole));
  EXPECT_TRUE(hole.Equals(&cross));
  EXPECT_EQ(plain.GetHashCode(), hole.GetHashCode());
  EXPECT_EQ(plain.GetHashCode(), cross.GetHashCode());
  EXPECT_FALSE(plain.Equals(&other));
  EXPECT_FALSE(plain.Equals(nullptr));
  EXPECT_EQ(half.row(), 2);
  EXPECT_EQ(half.column(), 4);
  EXPECT_EQ(plain.ToString(), "2,3");
  EXPECT_EQ(half.ToString(), "2,4");
  // Searching and removing go by position, not by pointer: &plain is found though only &hole is
  // stored, and &cross removes &hole.
  std::vector<FillVertex*> list{&other, &hole};
  EXPECT_TRUE(ContainsVertex(list, &plain));
  EXPECT_TRUE(RemoveVertex(list, &cross));
  EXPECT_EQ(list, std::vector<FillVertex*>{&other});
  EXPECT_TRUE(FillVertexEqual{}(&plain, &cross));
  EXPECT_EQ(FillVertexHash{}(&plain), FillVertexHash{}(&hole));
}

TEST(FillVertexTest, FindVertexInEdgeMatchesRoundedPositions) {
  FillGraph g = Record(3, 0).Build();
  FillVertex* center = At(g, 4);
  EXPECT_EQ(center->findVertexInEdge({0.4f, 1.2f}), At(g, 1));
  EXPECT_EQ(center->findVertexInEdge({0.5f, 1}), At(g, 1));  // halves to even: row 0
  EXPECT_EQ(center->findVertexInEdge({2.5f, 1}), At(g, 7));  // row 2
  EXPECT_EQ(center->findVertexInEdge({1, 1}), nullptr);      // the center itself
  EXPECT_EQ(center->findVertexInEdge({0, 0}), nullptr);      // diagonal: not an edge
}

TEST(FillVertexTest, PlainCellsLinkAndFallBackThroughHeadAndNext) {
  FillGraph g = Record(3, 0).Build();
  FillVertex* a = At(g, 0);
  FillVertex* b = At(g, 1);
  // The start counts as filled without a head. Other plain cells need one.
  EXPECT_TRUE(a->filled());  // the start
  EXPECT_TRUE(b->isReachableFrom(a));
  EXPECT_FALSE(b->isReachableFrom(At(g, 8)));  // not an edge
  // connect returns the new end of the path, which for a plain cell is the cell itself.
  EXPECT_EQ(a->connect(b), b);
  EXPECT_EQ(a->next(), b);
  EXPECT_EQ(b->head(), a);
  EXPECT_TRUE(b->filled());
  EXPECT_FALSE(b->isReachableFrom(a));
  EXPECT_EQ(a->searchVisitedVertex, std::vector<FillVertex*>{b});
  // fallBack is called on the path end. It cuts the link on both sides and returns the cell before
  // it.
  EXPECT_EQ(b->fallBack(), a);
  EXPECT_EQ(a->next(), nullptr);
  EXPECT_EQ(b->head(), nullptr);
  EXPECT_EQ(a->searchVisitedVertex, std::vector<FillVertex*>{b}) << "kept: b was tried from a";
  // With false the list leaves out cells already tried from here, so the search does not repeat a
  // branch; with true it returns them too. Here 1 has been tried and 3 has not.
  EXPECT_EQ(Cells(g, a->getReachableEdge(false).toVector()), std::vector<int32_t>{3});
  EXPECT_EQ(Cells(g, a->getReachableEdge(true).toVector()), (std::vector<int32_t>{1, 3}));
  // The start has nothing before it, so null is returned, but its own tried list is still cleared
  // and all branches are open again.
  EXPECT_EQ(a->fallBack(), nullptr);
  EXPECT_TRUE(a->searchVisitedVertex.empty());
}

TEST(FillVertexTest, BlockedCellIsAlwaysFilledNeverReachableAndIgnoresLinks) {
  FillGraph g = Record(3, 0, {4}).Build();
  FillVertex* b = At(g, 4);
  EXPECT_TRUE(b->filled());
  EXPECT_FALSE(b->isReachableFrom(At(g, 1)));
  // The setters may be called on any vertex, so a blocked cell has to swallow the links rather
  // than store them.
  b->setHead(At(g, 1));
  b->setNext(At(g, 3));
  EXPECT_EQ(b->head(), nullptr);
  EXPECT_EQ(b->next(), nullptr);
  EXPECT_TRUE(b->getReachableEdge(true).empty());
  EXPECT_FALSE(At(g, 1)->getReachableEdge(false).toVector().empty());
  for (FillVertex* e : At(g, 1)->getReachableEdge(false)) EXPECT_NE(e, b);
}

// 3 x 3 with a crossing in the middle: left in, down out, then right in, up out.
TEST(FillCrossTest, TwoPassesMayTurnInsideAndFillTheCrossingOnlyWhenAllFourAreJoined) {
  FillGraph g = Record(3, 3, {}, {4}).Build();
  FillVertexCross* x = CrossAt(g, 4);
  FillVertex *left = At(g, 3), *down = At(g, 7), *right = At(g, 5), *up = At(g, 1);
  // A crossing holds two passes, each with its own head, next and tried list. head() and next()
  // answer for the latest pass.
  EXPECT_EQ(left->connect(x), x);
  EXPECT_EQ(x->head(), left);
  EXPECT_EQ(x->next(), nullptr);
  EXPECT_TRUE(x->isConnected());
  EXPECT_EQ(x->connect(down), down);
  EXPECT_EQ(x->next(), down);
  EXPECT_FALSE(x->filled());
  // No straight return: the neighbours joined already cannot enter again.
  EXPECT_FALSE(x->isReachableFrom(down));
  EXPECT_FALSE(x->isReachableFrom(left));
  EXPECT_TRUE(x->isReachableFrom(right));
  for (FillVertex* e : down->getReachableEdge(true)) EXPECT_NE(e, x);
  // Second pass.
  right->setHead(At(g, 8));  // pretend the path came to `right` from elsewhere
  EXPECT_EQ(right->connect(x), x);
  // The first pass still has down as its next, yet next() gives null until the second pass leaves.
  // Reading the first pass here would make the path seem to go on where it has ended.
  EXPECT_EQ(x->_head1, right);
  EXPECT_EQ(x->head(), right);
  EXPECT_EQ(x->next(), nullptr) << "second pass entered, not yet left";
  EXPECT_FALSE(x->filled());
  // left, down and right are joined already, so one way out is left.
  EXPECT_EQ(x->getReachableEdge(false).toVector(), std::vector<FillVertex*>{up});
  EXPECT_EQ(x->connect(up), up);
  EXPECT_EQ(x->searchVisitedVertex1, std::vector<FillVertex*>{up});
  EXPECT_EQ(x->searchVisitedVertex, std::vector<FillVertex*>{down});
  EXPECT_EQ(x->next(), up);
  EXPECT_TRUE(x->filled());
  EXPECT_FALSE(x->isReachableFrom(right));
  // Falling back unwinds the latest pass first and keeps the first pass's links.
  EXPECT_EQ(up->fallBack(), x);
  EXPECT_EQ(x->next(), nullptr);
  EXPECT_EQ(x->head(), right);
  // Undoing the second pass clears its tried list and makes the first pass current again, so head
  // and next are back to left and down.
  EXPECT_EQ(x->fallBack(), right);
  EXPECT_TRUE(x->searchVisitedVertex1.empty());
  EXPECT_EQ(x->head(), left);
  EXPECT_EQ(x->next(), down);
  EXPECT_EQ(x->connectedVertex, (std::vector<FillVertex*>{left, down}));
  EXPECT_EQ(x->searchVisitedVertex, std::vector<FillVertex*>{down}) << "first pass's tried list kept";
  EXPECT_EQ(right->next(), nullptr);
}

TEST(FillCrossTest, CrossingNextToABlockedCellIsNeverFilledAndItsBoardHasNoPath) {
  // 3 x 3 whose crossing at 4 has its top neighbour blocked.
  FillGraph g = Record(3, 3, {1}, {4}).Build();
  FillVertexCross* x = CrossAt(g, 4);
  // Enters from 3 and leaves to 5, then enters again from 7. That joins three of the four
  // neighbours, and the fourth is the blocked cell 1.
  At(g, 3)->connect(x);
  x->connect(At(g, 5));
  At(g, 8)->setHead(At(g, 5));
  At(g, 7)->connect(x);
  EXPECT_EQ(x->connectedVertex.size(), 3u);
  EXPECT_FALSE(x->filled());
  for (FillVertex* e : x->getReachableEdge(true)) EXPECT_NE(e, At(g, 1)) << "a blocked neighbour cannot join";
  EXPECT_FALSE(At(g, 1)->isReachableFrom(x));
  EXPECT_TRUE(g.sovle().empty());
  // The links drawn by hand above are gone as well, although the search found nothing.
  EXPECT_TRUE(NoLinks(g));
}

TEST(FillCrossTest, ResetClearsBothPassesAndKeepsTheStart) {
  FillGraph g = Record(3, 3, {}, {4}).Build();
  FillVertexCross* x = CrossAt(g, 4);
  At(g, 3)->connect(x);
  x->connect(At(g, 7));
  // The second pass is entered but not left, so reset meets a crossing with fields of both passes
  // in use.
  At(g, 5)->connect(x);
  x->regionVisited = true;
  g.moveCurrent = x;
  g.reset();
  EXPECT_TRUE(x->connectedVertex.empty());
  EXPECT_EQ(x->_head, nullptr);
  EXPECT_EQ(x->_head1, nullptr);
  EXPECT_EQ(x->_next, nullptr);
  EXPECT_TRUE(x->searchVisitedVertex.empty() && x->searchVisitedVertex1.empty());
  EXPECT_FALSE(x->regionVisited);
  EXPECT_EQ(g.moveCurrent, nullptr);
  EXPECT_TRUE(g.start->isStart);
  // The board has no blocked cells, so after the reset the start is the one vertex that counts as
  // filled.
  for (const auto& v : g.vertices()) EXPECT_EQ(v->filled(), v.get() == g.start) << v->ToString();
}

// ---- portals ----

TEST(FillHoleTest, EnteringCarriesThePathToTheCellBeyondThePartnerAndFallBackUndoesIt) {
  // 5 x 5: portal 7 (1,2) paired with 19 (3,4). From 6 (1,1) moving right: exit beyond 19 is off the
  // board; from 2 (0,2) moving down: exit is 24 (4,4).
  FillGraph g = Record(5, 2, {}, {}, {7, 19}).Build();
  FillVertexHole *p = HoleAt(g, 7), *q = HoleAt(g, 19);
  EXPECT_FALSE(p->isReachableFrom(At(g, 6))) << "exit off the board";
  EXPECT_EQ(p->getTargeHoleExit(At(g, 6)), nullptr);
  EXPECT_EQ(p->getTargeHoleExit(At(g, 2)), At(g, 24));
  EXPECT_TRUE(p->isReachableFrom(At(g, 2)));
  EXPECT_TRUE(p->isReachableFrom(q)) << "the partner always reaches";
  // connect returns the cell beyond the partner, not the portal passed in. Callers have to go on
  // from the returned vertex, or they would continue from inside the portal.
  EXPECT_EQ(At(g, 2)->connect(p), At(g, 24));
  EXPECT_EQ(At(g, 2)->next(), p);
  EXPECT_EQ(p->head(), At(g, 2));
  EXPECT_EQ(p->next(), q);
  EXPECT_EQ(q->head(), p);
  EXPECT_EQ(q->next(), At(g, 24));
  EXPECT_EQ(At(g, 24)->head(), q);
  EXPECT_TRUE(p->filled() && q->filled());
  // One fallBack from the exit takes back the whole pass, 24, 19 and 7, and returns the cell the
  // path came from.
  EXPECT_EQ(At(g, 24)->fallBack(), At(g, 2));
  for (int cell : {7, 19, 24}) {
    EXPECT_EQ(At(g, cell)->head(), nullptr);
    EXPECT_EQ(At(g, cell)->next(), nullptr);
  }
  EXPECT_EQ(At(g, 2)->next(), nullptr);
}

TEST(FillHoleTest, ReachableListOfAFreePortalEndsWithItsPartner) {
  FillGraph g = Record(5, 0, {}, {}, {7, 19}).Build();
  // The edges come first in their usual order, 2, 8, 12, 6, and the partner 19 is added after them
  // though it does not touch 7.
  EXPECT_EQ(Cells(g, HoleAt(g, 7)->getReachableEdge(true).toVector()), (std::vector<int32_t>{2, 8, 12, 6, 19}));
}

TEST(FillHoleTest, ChainedPortalsCarryThePathThroughBothPairsInOneStep) {
  // 10 (2,0) -> 11 (2,1) portal, partner 3 (0,3); beyond it 4 (0,4) is a portal whose partner is
  // 20 (4,0); beyond that 21 (4,1) is the exit.
  FillGraph g = Record(5, 10, {}, {}, {11, 3, 4, 20}).Build();
  FillVertex* v = At(g, 10);
  FillVertexHole* p = HoleAt(g, 11);
  // The exit is worked out for one pair only: moving right from 10, it is 4, which is itself a
  // portal. connect and isReachableFrom follow the chain further.
  EXPECT_EQ(p->getTargeHoleExit(v), At(g, 4));
  EXPECT_TRUE(p->isReachableFrom(v));
  EXPECT_EQ(v->connect(p), At(g, 21));
  std::vector<int32_t> chain;
  // Follows head links backwards from the exit and inserts at the front, which gives the cells in
  // path order.
  for (FillVertex* w = At(g, 21); w != nullptr; w = w->head()) chain.insert(chain.begin(), g.cellOf(w));
  EXPECT_EQ(chain, (std::vector<int32_t>{10, 11, 3, 4, 20, 21}));
  EXPECT_EQ(At(g, 21)->fallBack(), v);
  EXPECT_EQ(v->next(), nullptr);
  for (int cell : {11, 3, 4, 20, 21}) EXPECT_FALSE(At(g, cell)->filled()) << cell;
  // With the final exit blocked the whole chain cannot be entered.
  FillGraph blocked = Record(5, 10, {21}, {}, {11, 3, 4, 20}).Build();
  // Whether a chain can be entered depends on its last exit, so looking only at the first partner
  // would wrongly allow this step.
  EXPECT_FALSE(HoleAt(blocked, 11)->isReachableFrom(At(blocked, 10)));
}

TEST(FillHoleTest, PortalChainsThatLoopBackEndAndAreNotEnterable) {
  // Row 0 of a 6 x 6: 5 pairs with 1, 2 pairs with 4. Moving right from 4 into 5 jumps to 1,
  // beyond it 2 jumps to 4, beyond that is 5 again.
  FillGraphBuilder rec = Record(6, 30, {}, {}, {5, 1, 2, 4});
  FillGraph g = rec.Build();
  // The chain returns to the portal it began with, so following it needs a stop of its own.
  // Without one this call would never return.
  EXPECT_FALSE(HoleAt(g, 5)->isReachableFrom(At(g, 4)));
  EXPECT_FALSE(HoleAt(g, 2)->isReachableFrom(At(g, 1)));
  FillSolveStats stats;
  // The first argument bounds the number of steps, so the search ends even on a board it cannot
  // settle quickly.
  std::vector<FillVertex*> path = g.sovle(200000, &stats);  // must end, whatever it finds
  if (!path.empty()) {
    EXPECT_EQ(Referee(rec, Cells(g, path)), "");
  }
}

// ---- solver ----

TEST(FillSolverTest, NextStepPrefersASingleCrossingAndBacksOffFromTwo) {
  // 5 x 5, path end at 12 (2,2): crossings at 7 (up) and 13 (right).
  FillGraph two = Record(5, 12, {}, {7, 13}).Build();
  // Null tells the search to step back although free cells remain around the path end.
  EXPECT_EQ(two.getNextVertex(two.start), nullptr);
  FillGraph one = Record(5, 12, {}, {13}).Build();
  // The crossing is taken although 7, a plain cell here, comes before it in edge order.
  EXPECT_EQ(one.getNextVertex(one.start), At(one, 13));
  // From a crossing the crossing rule does not apply: first candidate with one way on, else first.
  FillGraph fromCross = Record(5, 11, {}, {12, 7, 13}).Build();
  fromCross.start->connect(At(fromCross, 12));  // 11 -> 12 (crossing); candidates 7, 13 (crossings), 17
  EXPECT_EQ(fromCross.getNextVertex(At(fromCross, 12)), At(fromCross, 7));
  // Plain cells: the first candidate whose own reachable list has one member.
  FillGraph corner = Record(4, 1).Build();  // from 1: candidates 2 (ways on: 3, 6), 5 (three), 0 (one: 4)
  // 0 comes last in edge order, yet it wins because it has a single way on. Leaving it for later
  // could strand it.
  EXPECT_EQ(corner.getNextVertex(corner.start), At(corner, 0));
  FillGraph none = Record(3, 4).Build();  // all four candidates have two ways on
  // With no candidate down to one way on, the first in edge order is taken, which is the cell
  // above.
  EXPECT_EQ(none.getNextVertex(none.start), At(none, 1));
}

TEST(FillSolverTest, RegionTestFailsWhenAFreeCellIsCutOffFromThePathEnd) {
  FillGraph g = Record(4, 4).Build();
  FillVertex* v = g.start;
  // Each call returns the new path end, so the loop draws 4, 5, 1, 2, 6, 10, 9, 8 and leaves v on
  // 8.
  for (int cell : {5, 1, 2, 6, 10, 9, 8}) v = v->connect(At(g, cell));
  g.moveCurrent = v;  // 0 is now enclosed by 1, 4 and the board's corner
  EXPECT_FALSE(g.checkStatus());
  EXPECT_EQ(At(g, 8)->fallBack(), At(g, 9));
  g.moveCurrent = At(g, 9);
  // Freeing 8 does not help, since 0 is shut in by 1 and 4, which are both still on the path.
  EXPECT_FALSE(g.checkStatus()) << "0 still cut off";
  FillGraph open = Record(4, 4).Build();
  open.moveCurrent = open.start->connect(At(open, 8));
  EXPECT_TRUE(open.checkStatus());
  open.moveCurrent = nullptr;
  EXPECT_FALSE(open.checkStatus()) << "no path end and free cells left";
}

TEST(FillSolverTest, PlainCellsNeverCountAsDeadEnds) {
  // 4 x 4 with blocks 1, 3, 9, 11 and the path 15 -> 14 -> 13 -> 12 -> 8: cells 0, 2, 7 and 10 each
  // have a single free neighbour, yet all are reachable from the path end, so the test holds.
  FillGraph g = Record(4, 15, {1, 3, 9, 11}).Build();
  FillVertex* v = g.start;
  for (int cell : {14, 13, 12, 8}) v = v->connect(At(g, cell));
  g.moveCurrent = v;
  // From 8 the free cells are reached through 4, which leads to 0 and 5, then through 6 to 2, 7
  // and 10.
  EXPECT_TRUE(g.checkStatus());
}

TEST(FillSolverTest, EditorTestBoardIsSolvedTheSameWayTwiceAndLeavesTheGraphReset) {
  FillGraphBuilder rec = Record(5, 20, {0, 5, 10, 15, 3, 4, 17, 22, 24});
  FillGraph g = rec.Build();
  // A partial path drawn before the search is gone afterwards.
  g.start->connect(At(g, 21));
  std::vector<int32_t> first = Cells(g, g.sovle());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Referee(rec, first), "");
  EXPECT_EQ(first.front(), 20);
  // 25 cells less 9 blocked ones, each visited once as there is no crossing.
  EXPECT_EQ(first.size(), 16u);
  EXPECT_TRUE(NoLinks(g));
  EXPECT_EQ(g.moveCurrent, nullptr);
  for (const auto& v : g.vertices()) EXPECT_EQ(v->filled(), v->isStart || v->kind() == FillVertexKind::Block);
  // The search has no randomness, and tried lists are cleared between runs, so a second call has
  // to give the same cells.
  EXPECT_EQ(Cells(g, g.sovle()), first);
}

TEST(FillSolverTest, PathsListCrossingsTwiceAndPortalPassesAsEntryPartnerExit) {
  struct Case {
    std::string text;
    // -1 stands for a board without a crossing.
    int crossing;
    std::vector<int32_t> portalPass;  // entry, partner, exit
  };
  // The second board fixes the pass: going down into 9 (1,4) jumps to 12 (2,2), and the cell below
  // that is 17 (3,2).
  const std::vector<Case> cases = {
      {R"({"length":5,"start":2,"unfill":[],"cross":[17],"hole":[],"answer":[]})", 17, {}},
      {R"({"length":5,"start":0,"unfill":[],"cross":[],"hole":[9,12],"answer":[]})", -1, {9, 12, 17}},
      {R"({"length":7,"start":43,"unfill":[17,24],"cross":[11],"hole":[27,46],"answer":[]})", 11, {}},
  };
  for (const Case& c : cases) {
    FillGraphBuilder rec = FillGraphBuilder::FromText(c.text).value();
    std::vector<int32_t> path = SolveChecked(rec);
    ASSERT_FALSE(path.empty()) << c.text;
    EXPECT_EQ(path.front(), rec.start);
    if (c.crossing >= 0) {
      // Both crossings lie off the border and have four neighbours. A pass joins two of them, so
      // two visits are needed.
      EXPECT_EQ(std::count(path.begin(), path.end(), c.crossing), 2) << c.text;
    }
    if (!c.portalPass.empty()) {
      // The three cells must stand next to each other in the path, so a search for the run is used
      // and not three separate finds.
      auto it = std::search(path.begin(), path.end(), c.portalPass.begin(), c.portalPass.end());
      EXPECT_NE(it, path.end()) << c.text;
    }
    // Both portal cells of every pair appear once, next to each other.
    for (size_t k = 0; k + 1 < rec.hole.size(); k += 2) {
      auto p = std::find(path.begin(), path.end(), rec.hole[k]);
      ASSERT_NE(p, path.end());
      EXPECT_EQ(std::count(path.begin(), path.end(), rec.hole[k]), 1);
      // Either cell of a pair may be the entry, so the partner can stand before or after it.
      bool paired = (p + 1 != path.end() && *(p + 1) == rec.hole[k + 1]) || (p != path.begin() && *(p - 1) == rec.hole[k + 1]);
      EXPECT_TRUE(paired) << c.text;
    }
  }
}

TEST(FillSolverTest, BoardsWithoutAFillingPathGiveAnEmptyListAndNoLinks) {
  // In the first case steps alternate between even and odd cells. A 3x3 board has five even and
  // four odd cells, so a path over all nine must start on an even one, and 1 is odd.
  const std::vector<FillGraphBuilder> cases = {
      Record(3, 1),             // start on the smaller colour of an odd board
      Record(3, 3, {}, {4}),    // a middle crossing cannot be passed twice on 3 x 3
      Record(2, 0, {3}, {1}),   // crossing next to a blocked cell
      Record(3, 0, {4}, {}, {2}),  // unpaired portal
  };
  for (const FillGraphBuilder& rec : cases) {
    FillGraph g = rec.Build();
    EXPECT_TRUE(g.sovle().empty()) << rec.ToText();
    EXPECT_TRUE(NoLinks(g)) << rec.ToText();
  }
}

TEST(FillSolverTest, StartOnASpecialCellHasNoPath) {
  // The start vertex exists in all three boards, unlike the case of a start off the board. What
  // rules out a path is its kind: blocked, crossing or portal.
  for (const FillGraphBuilder& rec : {Record(3, 4, {4}), Record(3, 4, {}, {4}), Record(3, 4, {}, {}, {4, 0})}) {
    FillGraph g = rec.Build();
    ASSERT_NE(g.start, nullptr);
    EXPECT_TRUE(g.sovle().empty()) << rec.ToText();
  }
}

TEST(FillSolverTest, StepBoundStopsTheSearchAndReportsIt) {
  // The board must need more than 500 steps, or the bound would never be reached and the test
  // would show nothing.
  FillGraph g = Record(7, 38, {8, 10, 17, 20, 23}).Build();  // shipped level 170: thousands of steps
  FillSolveStats stats;
  EXPECT_TRUE(g.sovle(500, &stats).empty());
  EXPECT_TRUE(stats.aborted);
  EXPECT_EQ(stats.steps, 500u);
  EXPECT_TRUE(NoLinks(g));
  FillGraph easy = Record(4, 0).Build();
  // A bound of 0 means no bound. The same stats object is passed again to show that aborted is
  // reset.
  EXPECT_FALSE(easy.sovle(0, &stats).empty());
  EXPECT_FALSE(stats.aborted);
  // Filling 16 cells from a given start takes at least 15 steps.
  EXPECT_GE(stats.steps, 15u);
}

// Random small boards, corner cases included (starts on special cells, adjacent and chained
// portals, crossings side by side, odd portal lists): every search ends and every path it
// returns fills its board.
TEST(FillSolverTest, RandomBoardsAlwaysEndAndEveryPathReturnedIsValid) {
  // A fixed seed keeps the boards the same from run to run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  int solved = 0;
  for (int round = 0; round < 400; ++round) {
    int n = 2 + static_cast<int>(rng() % 4);
    int cells = n * n;
    FillGraphBuilder rec = Record(n, static_cast<int>(rng() % cells));
    auto some = [&](int most) {
      std::vector<int32_t> list;
      // Numbers run from -1 to cells, one past the board at either end. On a 2x2 board that is -1
      // to 4. Repeats and overlaps between lists are left in on purpose.
      for (int k = static_cast<int>(rng() % (most + 1)); k > 0; --k) list.push_back(static_cast<int>(rng() % (cells + 2)) - 1);
      return list;
    };
    rec.unfill = some(2);
    rec.cross = some(2);
    rec.hole = some(4);
    FillGraph g = rec.Build();
    FillSolveStats stats;
    std::vector<int32_t> path = Cells(g, g.sovle(20000, &stats));
    // An empty list may mean no path or a search stopped at 20000 steps. Neither is counted as a
    // failure.
    if (path.empty()) continue;
    ++solved;
    EXPECT_EQ(Referee(rec, path), "") << rec.ToText();
  }
  std::printf("solved %d\n", solved);
  // Without this count a solver that always returned an empty list would pass, since such rounds
  // are skipped.
  EXPECT_GT(solved, 40);
}

// ---- generated levels ----

TEST(FillLevelGenTest, GeneratedLevelsCarryTheSolversPathAndItIsValid) {
  fill_levelgen::Budgets budgets;
  const std::vector<fill_levelgen::LevelShape> shapes = {
      {5, 2, 0, 0}, {5, 0, 1, 0}, {5, 0, 0, 1}, {6, 2, 1, 1}, {7, 3, 1, 2},
  };
  for (const auto& shape : shapes) {
    fill_levelgen::Rng rng(static_cast<uint64_t>(shape.size * 100 + shape.specials()));
    // The callback accepts every candidate, so no outside condition takes part in the choice of
    // level.
    auto level = fill_levelgen::MakeLevel(shape, rng, budgets, [](const FillGraphBuilder&) { return true; });
    ASSERT_TRUE(level.has_value()) << shape.size;
    const FillGraphBuilder& rec = level->record;
    EXPECT_EQ(static_cast<int>(rec.unfill.size()), shape.blocks);
    EXPECT_EQ(static_cast<int>(rec.cross.size()), shape.crosses);
    // The record lists portal cells, two for each pair.
    EXPECT_EQ(static_cast<int>(rec.hole.size()), 2 * shape.pairs);
    EXPECT_EQ(Referee(rec, rec.answer), "") << rec.ToText();
    EXPECT_EQ(fill_levelgen::CheckPath(rec, rec.answer), "");
    FillGraph g = FillGraphBuilder::Build(rec.ToText());
    // The stored answer must be the very path the solver finds on the level read back from text,
    // not just some valid one.
    EXPECT_EQ(Cells(g, g.sovle()), rec.answer);
    // The tool's checker rejects what the referee rejects.
    std::vector<int32_t> broken = rec.answer;
    // In a plain stretch 0, 1, 2 this gives 0, 2, 1, whose first step joins cells that do not
    // touch. The same cells are still visited, so only a check of the steps can notice it.
    std::swap(broken[1], broken[2]);
    EXPECT_NE(fill_levelgen::CheckPath(rec, broken), "");
    EXPECT_NE(Referee(rec, broken), "");
    // Here each step stays valid but the last cell is missing, so the coverage part of the check
    // has to refuse it.
    std::vector<int32_t> shortPath(rec.answer.begin(), rec.answer.end() - 1);
    EXPECT_NE(fill_levelgen::CheckPath(rec, shortPath), "");
  }
}

TEST(FillLevelGenTest, SameSeedMakesTheSameLevel) {
  fill_levelgen::Budgets budgets;
  auto make = [&](uint64_t seed) {
    // Each call makes its own generator, so the result depends on the seed alone and not on
    // earlier calls.
    fill_levelgen::Rng rng(seed);
    return fill_levelgen::MakeLevel({6, 3, 1, 1}, rng, budgets, [](const FillGraphBuilder&) { return true; })->record.ToText();
  };
  EXPECT_EQ(make(9), make(9));
  EXPECT_NE(make(9), make(10));
}

}  // namespace
