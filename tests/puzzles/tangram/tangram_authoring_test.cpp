// The tangram authoring rules: the hand-drawing editor's clicks, closing, undo, obstacles,
// cell count and save; the level selector's list operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "puzzles/shapes/tangram/rules/TangramAuthoring.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"

namespace {

using Click = TangramDrawing::Click;

// Clicks (row, column) pairs in order, returning the last result.
Click Draw(TangramDrawing& d, std::vector<std::pair<int, int>> nodes) {
  // Only the last click's result is returned, so a click refused midway goes unnoticed; use it
  // where the earlier clicks are known to be accepted. An empty list yields Ignored.
  Click last = Click::Ignored;
  for (auto [r, c] : nodes) last = d.click(r, c);
  return last;
}

// click takes (row, column), while the stored corners are (x, y) with x the column. Clicking (4,
// 0) therefore adds the point (0, 4).
TEST(TangramDrawingTest, ClosingNeedsThreeCornersAndTurnsCounterClockwise) {
  TangramDrawing d(4);
  EXPECT_EQ(d.click(0, 0), Click::Added);
  EXPECT_EQ(d.click(0, 0), Click::Ignored) << "the last point again";
  EXPECT_EQ(d.click(4, 0), Click::Added);
  EXPECT_EQ(d.click(0, 0), Click::Ignored) << "two points cannot close";
  EXPECT_EQ(d.click(4, 4), Click::Added);
  // Clockwise drawing: (0,0) -> (0,4) -> (4,4) in (x, y).
  EXPECT_EQ(d.click(0, 0), Click::Closed);
  ASSERT_EQ(d.pieceDatas().size(), 1u);
  EXPECT_TRUE(TangramDrawing::PointsAreCounterClockwise(d.pieceDatas()[0].vertexs));
  EXPECT_EQ(d.pieceDatas()[0].vertexs.front(), TangramVec3(4, 4, 0)) << "reversed";
  // Three corners and the closing click make four points, so the next piece starts at 4.
  EXPECT_EQ(d.pieceIndex(), (std::vector<int>{0, 4}));
  // Drawn counter-clockwise: kept in click order.
  EXPECT_EQ(Draw(d, {{0, 0}, {0, 4}, {4, 4}, {0, 0}}), Click::Closed);
  EXPECT_EQ(d.pieceDatas()[1].vertexs.front(), TangramVec3(0, 0, 0));
}

// The triangle has corners (0,0), (4,0) and (4,4) in (x, y). Click (1, 3) is the point (3, 1),
// below the diagonal and so inside, while (2, 2) lies on the diagonal. The second piece then runs
// along that diagonal on its other side and still closes.
TEST(TangramDrawingTest, CrossingsAndInsidePointsAreRefusedTouchingIsNot) {
  TangramDrawing d(4);
  Draw(d, {{0, 0}, {0, 4}, {4, 4}, {0, 0}});  // the lower-right triangle
  EXPECT_EQ(d.click(1, 3), Click::Ignored) << "strictly inside a closed piece";
  EXPECT_EQ(d.click(2, 2), Click::Added) << "on its edge";
  EXPECT_EQ(d.click(4, 4), Click::Added) << "a shared corner";
  EXPECT_EQ(d.click(4, 0), Click::Added);
  EXPECT_EQ(d.click(2, 2), Click::Closed);
  // An open outline may not cross its own segments.
  TangramDrawing e(4);
  Draw(e, {{0, 0}, {4, 4}, {0, 4}});  // (0,0) -> (4,4) -> (4,0) in (x, y)
  // The refused segment would meet the diagonal at (2,2), in the middle of both.
  EXPECT_EQ(e.click(4, 0), Click::Ignored) << "(4,0) -> (0,4) crosses (0,0) -> (4,4)";
  EXPECT_EQ(e.click(2, 4), Click::Added) << "along the grid, no crossing";
}

TEST(TangramDrawingTest, UndoReopensAClosedPieceAndKeepsTheOneBefore) {
  TangramDrawing d(4);
  Draw(d, {{0, 0}, {0, 4}, {4, 4}, {0, 0}});
  ASSERT_EQ(d.pieceDatas().size(), 1u);
  // The closing click counts as a step of its own: taking it back keeps the three corners, so a
  // single click on the first one closes the piece again.
  EXPECT_TRUE(d.undo());
  EXPECT_TRUE(d.pieceDatas().empty()) << "undoing the closing click reopens the piece";
  EXPECT_EQ(d.pieceIndex(), std::vector<int>{0});
  EXPECT_EQ(d.click(0, 0), Click::Closed);
  EXPECT_EQ(d.click(4, 0), Click::Added);
  EXPECT_TRUE(d.undo());
  EXPECT_EQ(d.pieceDatas().size(), 1u) << "undo of a new piece's only point leaves the closed piece";
  // undo returns false once nothing is left to take back, which ends the loop.
  while (d.undo()) {
  }
  EXPECT_TRUE(d.selectPoints().empty());
  EXPECT_FALSE(d.undo());
}

TEST(TangramDrawingTest, AnOutlineThatCannotBeTriangulatedIsRefusedWithAMessage) {
  TangramDrawing d(4);
  // Out along a line and back over it: no area.
  EXPECT_EQ(Draw(d, {{0, 0}, {0, 2}, {0, 4}, {0, 3}, {0, 0}}), Click::Refused);
  EXPECT_EQ(d.message(), TangramDrawing::kNotTriangulable);
  EXPECT_TRUE(d.pieceDatas().empty());
  EXPECT_EQ(d.selectPoints().size(), 4u) << "the closing click is taken back";
}

TEST(TangramDrawingTest, ObstaclesCellCountAndSave) {
  TangramDrawing d(2);
  Draw(d, {{0, 0}, {0, 2}, {1, 2}, {1, 0}, {0, 0}});
  Draw(d, {{1, 0}, {1, 2}, {2, 2}, {2, 0}, {1, 0}});
  d.obstacleMode = true;
  EXPECT_EQ(d.click(0, 0), Click::Ignored) << "no drawing in obstacle mode";
  // The two pieces share the edge y = 1, and a point on it is strictly inside neither.
  EXPECT_EQ(d.obstacleClick({1, 1, 0}), 0) << "exactly on an edge marks nothing";
  EXPECT_EQ(d.obstacleClick({1.3f, 1.6f, 0}), 1);
  EXPECT_EQ(d.obstacleClick({5, 1, 0}), 0) << "outside the grid";
  // CELL_COUNT is a static that other layout code and tests read, so save must leave the value it
  // found.
  const int before = TangramLayoutMath::CELL_COUNT;
  auto level = d.save();
  EXPECT_EQ(TangramLayoutMath::CELL_COUNT, before);
  ASSERT_TRUE(level);
  EXPECT_EQ(d.message(), TangramDrawing::kSaveOk);
  EXPECT_EQ(level->cellCount, 2);
  ASSERT_EQ(level->pieces.size(), 1u);
  ASSERT_EQ(level->obstaclePieces.size(), 1u);
  // Cells are numbered column + row * cellCount, so 3 is column 1, row 1 of the 2 x 2 board.
  EXPECT_EQ(level->pieces[0].centerIndex, 3) << "the cell above and right of the middle";
  EXPECT_EQ(tangram::ValidateLevel(*level), "");
  // Zero, negative numbers and trailing characters are refused, and the drawing survives the
  // refusal. An accepted count drops the pieces drawn on the old grid.
  EXPECT_FALSE(d.setCellCount("0"));
  EXPECT_FALSE(d.setCellCount("-3"));
  EXPECT_FALSE(d.setCellCount("8x"));
  EXPECT_EQ(d.message(), TangramDrawing::kBadCellCount);
  EXPECT_EQ(d.cellCount(), 2) << "a refused count changes nothing";
  EXPECT_EQ(d.pieceDatas().size(), 2u);
  EXPECT_TRUE(d.setCellCount("8"));
  EXPECT_EQ(d.cellCount(), 8);
  EXPECT_TRUE(d.pieceDatas().empty());
  // Saving an empty drawing succeeds here; a level without a piece is turned away later, by
  // chapterToSave.
  auto empty = d.save();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->pieces.empty());
  EXPECT_EQ(empty->cellCount, 8);
}

// A sound level of one square piece covering a board of n by n cells.
tangram::LevelData OnePiece(int n) {
  tangram::LevelData l;
  l.cellCount = n;
  TangramPieceData p;
  // Corners are measured from the middle of the centre cell. For n = 6, c is 3, the index is 3 + 3
  // * 6 = 21 and o is 3.5, so the corners run from -3.5 to 2.5. Added to the cell's middle at 3.5
  // they span 0 to 6, the whole board.
  const int c = n / 2;
  p.centerIndex = c + c * n;
  const float o = static_cast<float>(c) + 0.5f;
  p.vertexs = {{-o, -o, 0}, {n - o, -o, 0}, {n - o, n - o, 0}, {-o, n - o, 0}};
  // Two triangles given as indices into vertexs, both counter-clockwise like the outline.
  p.triangles = {0, 1, 2, 0, 2, 3};
  l.pieces.push_back(p);
  return l;
}

// A w x h rectangle piece whose lower-left cell (its centre cell) is at column `col`, row `row`.
TangramPieceData Rect(int n, int col, int row, int w, int h) {
  TangramPieceData p;
  // Rect(8, 1, 1, 2, 4) has index 1 + 1 * 8 = 9 and corners from (-0.5, -0.5) to (1.5, 3.5), so it
  // covers columns 1 and 2, rows 1 to 4.
  p.centerIndex = col + row * n;
  p.vertexs = {{-0.5f, -0.5f, 0}, {w - 0.5f, -0.5f, 0}, {w - 0.5f, h - 0.5f, 0}, {-0.5f, h - 0.5f, 0}};
  p.triangles = {0, 1, 2, 0, 2, 3};
  return p;
}

// A hand-drawn level may leave board cells open: the chapter is saved with it. Overlaps,
// pieces off the board and bad outlines are still refused.
TEST(TangramLevelListTest, SaveTakesALevelThatLeavesCellsOpenAndRefusesOverlaps) {
  struct Case {
    const char* what;
    std::vector<TangramPieceData> pieces;
    const char* reason;  // empty: saved
  };
  // Which reason appears depends on the total area. The overlapping pair sums to 8 + 4 = 12 of 64
  // cells, so only the doubly covered cells in column 2 give it away. The last case sums to 64 + 1
  // = 65 and is named by its sum, although it overlaps too.
  const Case cases[] = {
      {"one 2 x 4 piece on an 8 x 8 board", {Rect(8, 1, 1, 2, 4)}, ""},
      {"two pieces apart", {Rect(8, 0, 0, 2, 2), Rect(8, 5, 5, 3, 3)}, ""},
      {"two pieces that overlap", {Rect(8, 1, 1, 2, 4), Rect(8, 2, 2, 2, 2)}, "covered 2 times"},
      {"a piece over the board's edge", {Rect(8, 6, 0, 4, 1)}, "beyond the board"},
      {"a piece of two corners", {[] {
         TangramPieceData p = Rect(8, 1, 1, 2, 4);
         // The triangles still refer to corners 2 and 3, so the corner count has to be what the
         // refusal names.
         p.vertexs.resize(2);
         return p;
       }()},
       "fewer than three corners"},
      {"a piece larger than the board", {Rect(8, 0, 0, 8, 8), Rect(8, 0, 0, 1, 1)}, "sum to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tangram::LevelData level;
    level.cellCount = 8;
    level.pieces = c.pieces;
    TangramLevelList list;
    // A chapter needs 50 or 100 selected levels, so the case is repeated 50 times; otherwise the
    // count would be refused and the piece check not shown. Appended levels start unselected,
    // hence selectFront.
    list.append(std::vector<tangram::LevelData>(50, level));
    list.selectFront(50);
    std::string error;
    const auto chapter = list.chapterToSave(4, &error);
    if (std::string(c.reason).empty()) {
      ASSERT_TRUE(chapter) << error;
      EXPECT_EQ(chapter->levels.size(), 50u);
    } else {
      EXPECT_FALSE(chapter);
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
  // Shipped and generated levels still cover the whole board.
  tangram::LevelData open;
  open.cellCount = 8;
  open.pieces = {Rect(8, 1, 1, 2, 4)};
  // The same open level that chapterToSave accepts fails ValidateLevel, because its 8 cells do not
  // sum to 64. The two checks must stay separate.
  EXPECT_NE(tangram::ValidateLevel(open).find("sum to"), std::string::npos);
}

TEST(TangramLevelListTest, SelectionSaveExchangeAndInsert) {
  TangramLevelList list;
  std::vector<tangram::LevelData> levels(70);
  // The level at index i has cellCount i + 1, so later checks can tell which level ended up where.
  for (int i = 0; i < 70; ++i) levels[static_cast<size_t>(i)] = OnePiece(i + 1);  // a tag per level
  list.append(levels);
  EXPECT_TRUE(list.selectedIndex.empty()) << "generated levels start unselected";
  // Asking for more than the list holds selects what there is, here 70, which is then refused as a
  // chapter size.
  list.selectFront(100);
  EXPECT_EQ(list.selectedIndex.size(), 70u);
  std::string error;
  EXPECT_FALSE(list.chapterToSave(3, &error));
  EXPECT_EQ(error, TangramLevelList::kChooseFiftyOrHundred);
  // selectFront replaces the selection rather than adding to it: 70 selected become 50. The steps
  // below then count 51, 50, 49 and, with index 65 added, 50 again.
  list.selectFront(50);
  list.setSelected(60, true);
  EXPECT_FALSE(list.chapterToSave(3, &error)) << "51";
  list.setSelected(60, false);
  list.setSelected(10, false);
  EXPECT_FALSE(list.chapterToSave(3, &error)) << "49";
  list.setSelected(65, true);
  auto chapter = list.chapterToSave(3, &error);
  ASSERT_TRUE(chapter);
  EXPECT_EQ(chapter->chapterIndex, 3);
  ASSERT_EQ(chapter->levels.size(), 50u);
  // The chapter holds indices 0 to 9, 11 to 49 and 65. Entry 10 is therefore index 11 with tag 12,
  // and entry 49 is index 65 with tag 66.
  EXPECT_EQ(chapter->levels[10].cellCount, 12) << "list order, level 11 left out";
  EXPECT_EQ(chapter->levels[49].cellCount, 66);
  // insert 2 -> 5 leaves it at 4; 5 -> 2 leaves it at 2; selection stays on positions.
  ASSERT_TRUE(list.insert(2, 5, &error));
  EXPECT_EQ(list.levels[3].cellCount, 2);
  ASSERT_TRUE(list.insert(5, 2, &error));
  EXPECT_EQ(list.levels[1].cellCount, 5);
  ASSERT_TRUE(list.exchange(1, 70, &error));
  EXPECT_EQ(list.levels[0].cellCount, 70);
  EXPECT_TRUE(list.isSelected(0));
  // Position 0 and position 71 fall just outside 1 to 70. A refused move must not remove the level
  // first, which the size check below covers.
  EXPECT_FALSE(list.exchange(0, 3, &error));
  EXPECT_FALSE(list.insert(3, 71, &error));
  EXPECT_EQ(error, TangramLevelList::kBadPosition);
  EXPECT_EQ(list.levels.size(), 70u) << "no level lost";
  // The unselected levels are dropped from the list, and the remaining 50 are all still selected.
  list.showOnlySelected();
  EXPECT_EQ(list.levels.size(), 50u);
  EXPECT_EQ(list.selectedIndex.size(), 50u);
  TangramChapterData loaded;
  loaded.levels.resize(3);
  list.load(loaded);
  EXPECT_EQ(list.selectedIndex, (std::vector<int>{0, 1, 2})) << "a loaded chapter starts fully selected";
}

// One level in an otherwise sound chapter is spoiled, so the refusal has to find it and say which
// it is.
TEST(TangramLevelListTest, SaveRefusesAChapterWithAnUnsoundLevelAndNamesIt) {
  struct Case {
    const char* what;
    std::function<void(tangram::LevelData&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"clockwise piece", [](tangram::LevelData& l) { std::reverse(l.pieces[0].vertexs.begin(), l.pieces[0].vertexs.end()); },
       "clockwise"},
      {"overlapping pieces", [](tangram::LevelData& l) { l.pieces.push_back(l.pieces[0]); }, "sum to"},
      {"no piece", [](tangram::LevelData& l) { l.pieces.clear(); }, "no movable piece"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TangramLevelList list;
    std::vector<tangram::LevelData> levels(50, OnePiece(6));
    // Index 17 is reported as level 18, since the message counts from 1. Doubling the only piece
    // makes the areas sum to 72 on a board of 36 cells.
    c.spoil(levels[17]);
    list.append(levels);
    list.selectFront(50);
    std::string error;
    EXPECT_FALSE(list.chapterToSave(2, &error));
    EXPECT_EQ(error.rfind("第18关不能保存: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
