// The connectivity checker on small fixtures, and its grid utilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "puzzles/pipes/rules/LevelChecker.h"
#include "puzzles/pipes/rules/PipeLevelGen.h"

using namespace Plumber;
using C = EColor;

namespace {

// Counts what the checker reports, so a test can tell one report from several. The last result
// starts as UnKnown, a value that shows no failure has arrived yet.
struct Callback : ILevelCheckerCallBack {
  int completed = 0, failures = 0, linkUps = 0, dataErrors = 0;
  ECheckResult last = ECheckResult::UnKnown;
  std::string lastMsg;
  void OnLevelDataError(const std::string&) override { ++dataErrors; }
  void OnLevelCompleted() override { ++completed; }
  void OnLevelCheckFailure(ECheckResult r, const std::string& m, const std::vector<PipePiece*>&) override {
    ++failures;
    last = r;
    lastMsg = m;
  }
  void OnConnectedNewPipe() override { ++linkUps; }
};

// A 5 by 5 board built piece by piece.
struct Board {
  // The pieces are held through pointers, so the address that Add returns stays valid when the
  // vector grows.
  std::vector<std::unique_ptr<PipePiece>> pieces;
  Callback cb;
  // Declared after the pieces and the callback, both of which it is given by address, so it is
  // destroyed before them.
  std::unique_ptr<LevelChecker> checker;
  // Kind 1 is a source, 2 a destination, 3 a straight and 5 a three-way. For sources and
  // destinations the fronts 1 to 4 face East, West, South and North. Cells count along rows of
  // five, so cell 6 is row 1, column 1. Current and target front are set alike.
  PipePiece* Add(int kind, int front, int cell, C colour = C::White) {
    auto pipe = MakePipe(kind);
    pipe->SetCurrentFront(front);
    pipe->SetTargetFront(front);
    auto p = std::make_unique<PipePiece>(std::move(pipe), cell);
    p->SetOwnColor(colour);
    pieces.push_back(std::move(p));
    return pieces.back().get();
  }
  // The checker is built on the first call from the pieces present at that moment and then kept,
  // so all pieces must be added before it. Keeping it also lets a test watch what changes from one
  // rebuild to the next.
  LevelChecker& Checker() {
    if (!checker) {
      std::vector<PipePiece*> raw;
      std::vector<int> cells;
      for (auto& p : pieces) {
        raw.push_back(p.get());
        cells.push_back(p->Vertex);
      }
      checker = std::make_unique<LevelChecker>(&cb, 5, 5, cells);
      checker->SetPipes(raw);
    }
    return *checker;
  }
  struct Outcome {
    ECheckResult result;
    std::string msg;
    std::vector<PipePiece*> list;
  };
  Outcome Check() {
    Outcome o{ECheckResult::UnKnown, "", {}};
    // Colours are spread first, so the check judges the pieces as they are turned now.
    Checker().RebuildColor();
    // The lambda writes into a local by reference, so the checker has to call it before returning.
    // If it did not, the result would stay UnKnown.
    Checker().CheckLevelCompleted([&](ECheckResult r, const std::string& m, const std::vector<PipePiece*>& l) {
      o = {r, m, l};
    });
    return o;
  }
};

class PipeChecker : public ::testing::Test {
 protected:
  // With no text lookup set, messages arrive as their bare keys, which is what the tests compare.
  // The hook is static and could otherwise carry over from another test.
  void SetUp() override { LevelChecker::TextOf = nullptr; }
};

}  // namespace

TEST_F(PipeChecker, StraightBetweenSourceAndDestination) {
  Board b;
  b.Add(1, 1, 0, C::Blue);                    // source facing East
  PipePiece* straight = b.Add(3, 1, 1);       // East-West
  PipePiece* dest = b.Add(2, 2, 2, C::Blue);  // destination facing West
  Board::Outcome o = b.Check();
  EXPECT_EQ(o.result, ECheckResult::Success);
  EXPECT_EQ(straight->Shown(), C::Blue);
  EXPECT_EQ(dest->GetConnEColor(), C::Blue);
  EXPECT_EQ(b.cb.completed, 1);

  // Turned a quarter it loses the source, shows White and the board is not connected.
  straight->basePipe->DoNext();
  o = b.Check();
  EXPECT_EQ(o.result, ECheckResult::NoConnectedAll);
  EXPECT_EQ(o.msg, "");
  // Only the turned straight is listed, not the destination that lost its feed because of it.
  EXPECT_EQ(o.list, std::vector<PipePiece*>{straight});
  EXPECT_EQ(straight->Shown(), C::White);
  // An unfed piece holds White as its single colour; its list is not empty.
  EXPECT_EQ(straight->GetConnColors(), std::vector<C>{C::White});
  EXPECT_EQ(straight->GetConnEColor(), C::White);
  EXPECT_EQ(b.cb.failures, 1);
  EXPECT_EQ(b.cb.last, ECheckResult::NoConnectedAll);
}

TEST_F(PipeChecker, SideTowardsTheEdgeIsListedOnce) {
  Board b;
  b.Add(1, 1, 0, C::Red);                   // source facing East
  PipePiece* three = b.Add(5, 3, 1);        // North-East-West: North is off the board
  b.Add(2, 2, 2, C::Red);                   // destination facing West
  const Board::Outcome o = b.Check();
  // The colour does pass through the three-way to the destination, yet the level is not complete:
  // an open side that leads nowhere is enough to fail it.
  EXPECT_EQ(o.result, ECheckResult::NoConnectedAll);
  EXPECT_EQ(o.msg, "str_Connectalltheblows");
  EXPECT_EQ(o.list, std::vector<PipePiece*>{three});
}

TEST_F(PipeChecker, ThreeWayFacingEmptyCellsIsListedTwice) {
  // A fed three-way with two sides on empty cells; a source facing the board's edge.
  Board c;
  c.Add(1, 1, 5, C::Blue);                   // row 1 column 0, facing East
  PipePiece* three = c.Add(5, 1, 6);         // South-East-West: South (11) and East (7) are empty
  PipePiece* edge = c.Add(1, 4, 20, C::Yellow);  // row 4 column 0 facing North: cell 15 is empty
  PipePiece* lone = c.Add(1, 3, 24, C::Red);  // row 4 column 4 facing South: the edge
  c.Add(2, 2, 3, C::Blue);                   // a destination elsewhere, facing West (cell 2 empty)
  const Board::Outcome o = c.Check();
  EXPECT_EQ(o.result, ECheckResult::NoConnectedAll);
  // The list may hold a piece more than once. The three-way has two sides on empty cells and
  // appears twice, while the source with one such side appears once. Counting keeps the test free
  // of the list's order and of its other entries.
  EXPECT_EQ(std::count(o.list.begin(), o.list.end(), three), 2);
  EXPECT_EQ(std::count(o.list.begin(), o.list.end(), lone), 1);
  EXPECT_EQ(std::count(o.list.begin(), o.list.end(), edge), 1);
}

TEST_F(PipeChecker, TwoColoursMixToTheThird) {
  Board b;
  b.Add(1, 1, 0, C::Blue);                      // facing East
  PipePiece* three = b.Add(5, 1, 1);            // South-East-West
  b.Add(1, 2, 2, C::Yellow);                    // facing West
  PipePiece* dest = b.Add(2, 4, 6, C::Green);   // row 1 column 1, facing North
  const Board::Outcome o = b.Check();
  EXPECT_EQ(o.result, ECheckResult::Success);
  EXPECT_EQ(three->Shown(), C::Green);
  EXPECT_EQ(dest->Shown(), C::Green);
  // The destination keeps the two colours that reached it, while Shown gives their mixture, Green.
  EXPECT_EQ(dest->GetConnColors(), (std::vector<C>{C::Blue, C::Yellow}));
}

TEST_F(PipeChecker, ALoneColourFailsAMixedDestination) {
  Board b;
  b.Add(1, 1, 0, C::Blue);
  PipePiece* dest = b.Add(2, 2, 1, C::Green);
  const Board::Outcome o = b.Check();
  // The destination is fed, but Blue alone is not Green, so this counts as a colour error and not
  // as a missing connection.
  EXPECT_EQ(o.result, ECheckResult::ColorError);
  EXPECT_EQ(o.msg, "str_Thecolorofwa");
  EXPECT_EQ(o.list, std::vector<PipePiece*>{dest});
  EXPECT_EQ(dest->Shown(), C::Green) << "a destination keeps showing its own colour";
  EXPECT_EQ(dest->GetConnEColor(), C::Blue);
}

TEST_F(PipeChecker, UnfedPieceMessageWhenEveryDestinationIsSatisfied) {
  Board b;
  b.Add(1, 1, 0, C::Blue);
  b.Add(3, 1, 1);
  b.Add(2, 2, 2, C::Blue);
  PipePiece* stray = b.Add(3, 1, 20);
  const Board::Outcome o = b.Check();
  EXPECT_EQ(o.result, ECheckResult::NoConnectedAll);
  // The key differs from the one for an open side on the edge: here source and destination are
  // properly joined, and only the piece at cell 20 is left over.
  EXPECT_EQ(o.msg, "str_Connectallth");
  EXPECT_EQ(o.list, std::vector<PipePiece*>{stray});
}

TEST_F(PipeChecker, LinkUpIsReportedOnceOverTwoRebuilds) {
  Board b;
  b.Add(1, 1, 0, C::Blue);
  PipePiece* straight = b.Add(3, 1, 1);
  b.Add(2, 2, 2, C::Blue);
  b.Checker().RebuildColor();
  // Nothing moved since the first rebuild, so the second must not report the same connection
  // again.
  b.Checker().RebuildColor();
  EXPECT_EQ(b.cb.linkUps, 1);
  // Broken and joined again: a new link-up.
  straight->basePipe->DoNext();
  // This rebuild lets the checker see the break. The next turn brings the straight back to
  // East-West, and only then does joining count as new, giving 2.
  b.Checker().RebuildColor();
  straight->basePipe->DoNext();
  b.Checker().RebuildColor();
  EXPECT_EQ(b.cb.linkUps, 2);
}

TEST_F(PipeChecker, SourceListKeepsFirstArrivalOrderAcrossRebuilds) {
  Board b;
  b.Add(1, 1, 0, C::Red);
  PipePiece* three = b.Add(5, 1, 1);
  b.Add(1, 2, 2, C::Blue);
  b.Add(2, 4, 6, C::Purple);
  b.Check();
  // Red stands first because its source is at cell 0. In the Blue and Yellow board above, Blue
  // held that cell and came first.
  EXPECT_EQ(three->GetConnColors(), (std::vector<C>{C::Red, C::Blue}));
  EXPECT_EQ(three->Shown(), C::Purple);
}

TEST(PipeGrid, PositionsOfTheFullGrid) {
  CellGraph g(35);
  // The first pass fills the grid; cell 0 is visited before its neighbours exist.
  EXPECT_EQ(GraphExtension::GetPosition(g, {}, 5, 7, false, true, true).size(), 34u);
  EXPECT_EQ(g.VertexCount(), 35);
  // The first call added the cells to the graph itself, so this one finds every neighbour in place
  // and returns all 35 positions.
  const std::vector<Position> positions = GraphExtension::GetPosition(g, {}, 5, 7, false, true, true);
  ASSERT_EQ(positions.size(), 35u);
  const Position& p7 = positions[7];
  EXPECT_EQ(p7.Vertex, 7);
  // The arguments 5 and 7 are rows and columns: cell 7 starts the second row, so North is 7 - 7 =
  // 0, South is 7 + 7 = 14, and there is no West.
  EXPECT_EQ(p7.diretion2v, (std::map<EDirection, int>{{EDirection::East, 8}, {EDirection::North, 0}, {EDirection::South, 14}}));
  const Position& p34 = positions[34];
  EXPECT_EQ(p34.diretion2v, (std::map<EDirection, int>{{EDirection::West, 33}, {EDirection::North, 27}}));
  EXPECT_TRUE(g.ContainsEdge(33, 34));
  EXPECT_FALSE(g.ContainsEdge(6, 7)) << "row ends are not joined";
}

TEST(PipeGrid, ReadOnlyPositionsSkipMissingCells) {
  CellGraph g(25);
  g.AddVertex(0);
  g.AddVertex(1);
  g.AddVertex(12);
  const std::vector<Position> positions = GraphExtension::GetPosition(g, {}, 5, 5, false, false, false);
  // Every cell next to a vertex gets a position (0, 1, 2, 5, 6, 7, 11, 13, 17); 12 has none.
  ASSERT_EQ(positions.size(), 9u);
  EXPECT_EQ(positions[0].diretion2v.at(EDirection::East), 1);
  for (const Position& p : positions) EXPECT_NE(p.Vertex, 12);
  // With these flags the call leaves the graph alone; the count is still the three vertices added
  // above.
  EXPECT_EQ(g.VertexCount(), 3);
  g.AddEdge(0, 1);
  // The first flag now limits neighbours to those joined by an edge. Cell 2 lies beside vertex 1
  // but has no edge to it, so its position stays in the result with no directions.
  const std::vector<Position> joined = GraphExtension::GetPosition(g, {}, 5, 5, true, false, false);
  EXPECT_EQ(joined[0].diretion2v, (std::map<EDirection, int>{{EDirection::East, 1}}));
  EXPECT_TRUE(joined[2].diretion2v.empty()) << "validEdge keeps only joined neighbours";
}

TEST(PipeGrid, HelperEdgesAndVertices) {
  EXPECT_EQ(GraphHelper::GetEdges(2, 2), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(GraphHelper::GetVertices(2, 3), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  CellGraph g(9);
  for (int v = 0; v < 9; ++v) g.AddVertex(v);
  g.AddEdge(0, 1);
  g.AddEdge(1, 2);
  EXPECT_FALSE(g.AddEdge(1, 0)) << "duplicate edges are refused";
  EXPECT_FALSE(g.AddVertex(3)) << "duplicate vertices are refused";
  // The cells are taken as a path, and each is mapped to one joined partner. Cell 1 is joined to
  // both 0 and 2 but keeps 0, the first met. Cell 5 is missing because 2 and 5 share no edge.
  EXPECT_EQ(GraphHelper::GetEdges(g, {0, 1, 2, 5}), (std::map<int, int>{{0, 1}, {1, 0}, {2, 1}}));
}

TEST(PipeGrid, DuplicateDirectionKeepsTheFirstNeighbour) {
  std::vector<std::string> errors;
  // The hook is static and this lambda refers to a local vector, so it is set back to null before
  // the test ends.
  Position::ErrorLog = [&](const std::string& e) { errors.push_back(e); };
  Position p(4);
  p.AddValue(EDirection::East, 5);
  p.AddValue(EDirection::East, 6);
  Position::ErrorLog = nullptr;
  EXPECT_EQ(p.diretion2v.at(EDirection::East), 5);
  // The reverse map must refuse the 6 as well, or the two maps would disagree about the East side.
  EXPECT_FALSE(p.v2direction.count(6));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "重复添加方位数据4-East-->>6");
}

TEST(PipeGenerator, LevelsAreSolvedAtTargetAndNotAtStart) {
  for (int size = 5; size <= 10; ++size) {
    for (int id = 0; id < 4; ++id) {
      const Ls_Pipe l = GenerateLevel(size, 11, id);
      EXPECT_EQ(ValidateLevel(l), "") << size << "/" << id;
      // The flag chooses the fronts: true checks the pieces at their target fronts, false at the
      // fronts the player starts with. A level is good only if the first is solved and the second
      // is not.
      EXPECT_EQ(CheckLevel(l, true), ECheckResult::Success) << size << "/" << id;
      EXPECT_NE(CheckLevel(l, false), ECheckResult::Success) << size << "/" << id;
      EXPECT_EQ(ToJson(GenerateLevel(size, 11, id)), ToJson(l)) << "the same seed gives the same level";
    }
  }
}
