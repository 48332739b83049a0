// The blocks rules: records and their text form, the layout arithmetic, palettes, the play
// board, piece extraction, outline tracing and the level generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "puzzles/shapes/blocks/rules/BlocksAreaMath.h"
#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"
#include "puzzles/shapes/blocks/rules/BlocksPalettes.h"
#include "puzzles/shapes/blocks/rules/BlocksPlayBoard.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"

namespace {

using G = BlocksLevelGenerator;

// Only the flat array is filled, so the rows are still underived and hasRows() is false until
// getCellsStatus() is called.
BlocksLevelData LevelOf(std::vector<int32_t> flat) {
  BlocksLevelData l;
  l.cellsStatusArray = std::move(flat);
  return l;
}

// A grid written top row first ('.' outside, digits/letters piece ids 1.., '#' piece 1).
BlocksGrid Grid(const std::vector<std::string>& topFirst) {
  // The strings are read last to first, so row 0 is the bottom row, as on the board. Grid({"12.",
  // "122", "333"}) gives g[0] = {3, 3, 3} and g[2] = {1, 2, -1}. A '0' gives a free cell and 'a'
  // stands for id 10; other characters are not checked.
  BlocksGrid g;
  for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
    std::vector<int32_t> row;
    for (char ch : *it) {
      if (ch == '.')
        row.push_back(-1);
      else if (ch == '#')
        row.push_back(1);
      else if (ch >= '0' && ch <= '9')
        row.push_back(ch - '0');
      else
        row.push_back(ch - 'a' + 10);
    }
    g.push_back(row);
  }
  return g;
}

// Turns traced points back into (x, y) grid corners. The divisor 100 must match the cell size of
// the trace, so a line traced with another size, such as 150, must not go through here.
std::vector<std::pair<int, int>> Corners(const std::vector<BlocksPoint3>& line) {
  std::vector<std::pair<int, int>> out;
  for (const auto& p : line) out.emplace_back(static_cast<int>(p.x / 100), static_cast<int>(p.y / 100));
  return out;
}

// ---- Records ----

TEST(BlocksRecords, StatusConstantsHoldTheirValues) {
  // Grids and level text hold these raw numbers, so a changed constant would give existing levels
  // another meaning.
  EXPECT_EQ(BlocksStatus::STATUS_NO_CELL, -1);
  EXPECT_EQ(BlocksStatus::STATUS_NOT_TAKED, 0);
  EXPECT_EQ(BlocksStatus::STATUS_TAKED_START, 1);
  EXPECT_EQ(BlocksStatus::statusEdge, -1000);
  EXPECT_EQ(BlocksStatus::statusSelected, -1001);
  EXPECT_EQ(G::DIRECTION_LEFT, 1);
  EXPECT_EQ(G::DIRECTION_BOTTOM, 2);
  EXPECT_EQ(G::DIRECTION_RIGHT, 3);
  EXPECT_EQ(G::DIRECTION_TOP, 4);
}

TEST(BlocksRecords, RowsAreDerivedLazilyFromTheSquareOfTheCount) {
  struct Case {
    size_t count;
    size_t side;
  } cases[] = {{81, 9}, {80, 8}, {4, 2}, {3, 1}, {0, 0}, {100, 10}};
  // The side is the whole part of the square root, and cells beyond side x side do not reach the
  // rows: 80 cells give 8 x 8 and leave out the last 16, 3 cells give 1 x 1.
  for (const auto& c : cases) {
    std::vector<int32_t> flat(c.count);
    // Each cell holds its own index, so a misplaced cell shows at once: with side 8, row 1 must
    // start with 8.
    for (size_t i = 0; i < c.count; ++i) flat[i] = static_cast<int32_t>(i);
    BlocksLevelData l = LevelOf(flat);
    EXPECT_FALSE(l.hasRows());
    const BlocksGrid& rows = l.getCellsStatus();
    ASSERT_EQ(rows.size(), c.side) << c.count;
    for (size_t r = 0; r < c.side; ++r) {
      ASSERT_EQ(rows[r].size(), c.side);
      for (size_t k = 0; k < c.side; ++k) EXPECT_EQ(rows[r][k], static_cast<int32_t>(r * c.side + k));
    }
    EXPECT_TRUE(l.hasRows());
    // Comparing addresses shows that the second call hands out the stored rows and does not build
    // new ones.
    EXPECT_EQ(&l.getCellsStatus(), &rows) << "the same rows on the second request";
  }
}

TEST(BlocksRecords, SetRowsRebuildsTheFlatArrayAndTextRoundTrips) {
  BlocksLevelData l;
  // Setting rows also rewrites the flat array, row 0 first. The text form is written from the flat
  // array, so the two must stay in step.
  l.setCellsStatus({{1, 1}, {2, -1}});
  EXPECT_EQ(l.cellsStatusArray, (std::vector<int32_t>{1, 1, 2, -1}));
  EXPECT_EQ(l.getCellsStatus(), (BlocksGrid{{1, 1}, {2, -1}}));

  BlocksChapterData chapter;
  chapter.chapterIndex = 3;
  chapter.levels.push_back(l);
  const std::string text = blocks::ChapterText(chapter);
  // The whole string is compared, so key order and the absence of spaces are fixed too. Rows are
  // not part of the text: a parsed level starts without them and derives them on request.
  EXPECT_EQ(text, R"({"chapterIndex":3,"levels":[{"cellsStatusArray":[1,1,2,-1]}]})");
  auto back = blocks::ParseChapter(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->chapterIndex, 3);
  ASSERT_EQ(back->levels.size(), 1u);
  EXPECT_FALSE(back->levels[0].hasRows());
  EXPECT_EQ(back->levels[0].getCellsStatus(), (BlocksGrid{{1, 1}, {2, -1}}));

  // A chapter without levels is still a chapter, unlike text that cannot be read, which gives an
  // empty result.
  auto empty = blocks::ParseChapter(R"({"chapterIndex":1,"levels":[]})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->levels.empty());
  EXPECT_FALSE(blocks::ParseChapter("{not json"));
  EXPECT_FALSE(blocks::ParseChapter(R"({"levels":[{"cellsStatusArray":"x"}]})"));
}

TEST(BlocksRecords, ValidateNamesWhatMakesALevelUnplayable) {
  // An empty string means the level is playable; any other result is the reason for refusing it.
  EXPECT_EQ(blocks::ValidateLevel(LevelOf({1, 1, 2, -1})), "");
  EXPECT_NE(blocks::ValidateLevel(LevelOf({1, 1, 2})), "");         // not square
  EXPECT_NE(blocks::ValidateLevel(LevelOf({1, 0, 2, 2})), "");      // a free cell
  // The rows are {1, 2} and {2, 1}, so the two cells of each piece meet only at a corner, which
  // does not join them.
  EXPECT_NE(blocks::ValidateLevel(LevelOf({1, 2, 2, 1})), "");      // piece 1 in two parts
  EXPECT_NE(blocks::ValidateLevel(LevelOf({-1, -1, -1, -1})), "");  // no piece
  EXPECT_NE(blocks::ValidateLevel(LevelOf({-5, 1, 1, 1})), "");     // not a status
  // Zero cells would pass as a 0 x 0 square, yet the level is refused.
  EXPECT_NE(blocks::ValidateLevel(LevelOf({})), "");
}

// ---- Layout arithmetic ----

TEST(BlocksLayout, SnapRoundsHalfCellsAwayFromTheCorner) {
  struct Case {
    float cells;
    int expected;
  } cases[] = {{-0.5f, -1}, {-0.4f, 0}, {0.5f, 1}, {1.2f, 1},  {-1.2f, -1}, {-1.5f, -2},
               {0, 0},      {0.49f, 0}, {1.5f, 2}, {2.49f, 2}, {8.5f, 9},   {-0.01f, 0}};
  // Halves round away from zero on both sides: -0.5 gives -1 and 0.5 gives 1, where floor(x + 0.5)
  // would turn -0.5 into 0. The result is not clamped to the board: 8.5 gives 9, one past the last
  // index of a 9-cell side.
  for (const auto& c : cases) EXPECT_EQ(BlocksAreaMath::SnapCells(c.cells * 100, 100), c.expected) << c.cells;
  // A piece 300 wide at (sx + 310, sy - 40): corner offset 160 -> column 2, row 0.
  const BlocksVec2 cell = BlocksAreaMath::CellIndexAt(310 - 300 * 0.5f, -40, 100);
  // The offsets go in as x, y but the result is row, column. 160 / 100 = 1.6 rounds to column 2,
  // and -40 / 100 = -0.4 rounds to row 0.
  EXPECT_EQ(cell, (BlocksVec2{0, 2}));
}

TEST(BlocksLayout, PieceOrderFollowsTheLevelParity) {
  auto ids = [](int level, int n) {
    std::vector<int> out;
    for (int i : BlocksAreaMath::PieceOrder(level, n)) out.push_back(i + 1);
    return out;
  };
  // The last piece comes first and the first piece last at either parity; only the middle changes.
  // PieceOrder returns 0-based indices, and the lambda adds 1 to show them as piece ids.
  EXPECT_EQ(ids(0, 5), (std::vector<int>{5, 2, 3, 4, 1}));
  EXPECT_EQ(ids(1, 5), (std::vector<int>{5, 3, 2, 4, 1}));
  EXPECT_EQ(ids(2, 6), (std::vector<int>{6, 2, 4, 3, 5, 1}));
  EXPECT_EQ(ids(3, 6), (std::vector<int>{6, 3, 4, 2, 5, 1}));
  EXPECT_EQ(ids(7, 1), (std::vector<int>{1}));
}

TEST(BlocksLayout, SixPiecesTakeOneRowAndSevenTwoWithTheSecondCentred) {
  BlocksAreaMath::SelectArea a;
  a.width = 960;
  a.height = 480;
  a.itemMargin = 960.f / 48;
  a.lineMargin = 480 * 0.0625f;
  EXPECT_FLOAT_EQ(a.itemMargin, 20);
  EXPECT_FLOAT_EQ(a.lineMargin, 30);
  const auto six = BlocksAreaMath::LayoutSlots(a, std::vector<int>(6, 1), 2, 100, 1);
  ASSERT_EQ(six.size(), 6u);
  for (const auto& s : six) EXPECT_FLOAT_EQ(s.position.y, six[0].position.y);
  // Six slots share the width left by five gaps: (960 - 100) / 6 is about 143.3, so the first
  // centre lies at about 71.7 and the next one about 163.3 further on.
  const float slot6 = (960 - 20 * 5) / 6.f;
  EXPECT_FLOAT_EQ(six[0].position.x, slot6 / 2);
  EXPECT_FLOAT_EQ(six[1].position.x - six[0].position.x, slot6 + 20);

  const auto seven = BlocksAreaMath::LayoutSlots(a, std::vector<int>(7, 1), 2, 100, 1);
  ASSERT_EQ(seven.size(), 7u);
  // Seven pieces split into rows of four and three, and the full row sets the slot width for both:
  // (960 - 60) / 4 = 225.
  const float slot = (960 - 20 * 3) / 4.f;
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(seven[static_cast<size_t>(i)].position.y, seven[0].position.y);
  EXPECT_LT(seven[4].position.y, seven[0].position.y);
  // The second row is one slot short, so it shifts by half a slot and gap, (225 + 20) / 2 = 122.5,
  // which centres its three slots under the four.
  EXPECT_FLOAT_EQ(seven[4].position.x, seven[0].position.x + (slot + 20) / 2);
  // The largest dimension (2 cells of 100) fits the square slot: k = min(R, S) / 2 / 100.
  const float rowHeight = (480 - 30) / 2.f;
  // Row height and slot width are both 225 here, so the scale is 225 / 2 / 100 = 1.125. The drag
  // size is given before scaling: 225 / 1.125 = 200, which the piece's scale brings back to the
  // full slot width.
  EXPECT_FLOAT_EQ(seven[0].scale, std::min(rowHeight, slot) / 2 / 100);
  EXPECT_FLOAT_EQ(seven[0].dragSize.x, slot / seven[0].scale);
}

// ---- Palettes ----

TEST(BlocksPalettes, EveryCountHasPalettesOfItsSizeAndOthersFallBack) {
  const auto& table = BlocksPalettes::Table();
  int palettes = 0, colours = 0;
  for (int n = 3; n <= 18; ++n) {
    ASSERT_TRUE(table.count(n)) << n;
    for (const auto& p : table.at(n)) {
      EXPECT_EQ(static_cast<int>(p.size()), n);
      ++palettes;
      colours += static_cast<int>(p.size());
    }
  }
  // The totals catch a palette added or dropped for some count, which the size check in the loop
  // would let through.
  EXPECT_EQ(palettes, 27);
  EXPECT_EQ(colours, 222);
  EXPECT_EQ(table.at(3).size(), 4u);
  EXPECT_EQ(table.at(3)[0][2], "#00d9c7ff");
  EXPECT_EQ(table.at(18)[0][17], "#5fa491ff");

  std::set<int> drawn;
  for (int i = 0; i < 4; ++i) {
    // Starts as true so that the check below proves Choose wrote false itself.
    bool fell = true;
    const auto& p = BlocksPalettes::Choose(
        3, [i](int a, int b) { return a + i % (b - a); }, &fell);
    EXPECT_FALSE(fell);
    drawn.insert(static_cast<int>(&p - &table.at(3)[0]));
  }
  EXPECT_EQ(drawn.size(), 4u) << "a 3-piece level can take each of its four palettes";
  // Outside 3..18 the first ten-colour palette is returned, so the caller may get more or fewer
  // colours than it has pieces.
  for (int n : {2, 19, 0}) {
    bool fell = false;
    const auto& p = BlocksPalettes::Choose(n, ShapeRandom::Seeded(1), &fell);
    EXPECT_TRUE(fell) << n;
    EXPECT_EQ(&p, &table.at(10)[0]);
  }
}

// ---- Play board ----

TEST(BlocksPlayBoard, DropsAreAcceptedOnFreeOrOwnCellsOnly) {
  // 3 x 3 board, (2, 2) outside.
  BlocksPlayBoard board(Grid({"12.", "122", "333"}));
  // A board built from a solved grid starts empty: the piece ids become 0 and only the -1 cells
  // are kept.
  EXPECT_EQ(board.at(0, 0), 0);
  EXPECT_EQ(board.at(2, 2), -1);
  const auto pieces = G::generatePieceData(Grid({"12.", "122", "333"}));
  ASSERT_EQ(pieces.size(), 3u);
  // Pieces come out in ascending id order, so index 2 holds id 3.
  const BlocksPieceData& bar = pieces[2];  // piece 3: one row of three
  EXPECT_TRUE(board.canPlace(bar, 0, 0));
  EXPECT_FALSE(board.canPlace(bar, 0, 1));  // leaves the board
  EXPECT_FALSE(board.canPlace(bar, 2, 0));  // covers the no-cell position
  EXPECT_FALSE(board.canPlace(bar, -1, 0));
  board.place(bar, 1, 0);
  EXPECT_EQ(board.at(1, 0), 3);
  // Piece 1 would cover (1, 0) and (2, 0), and the bar now holds (1, 0). occupants names the ids
  // in the way, here 3.
  EXPECT_FALSE(board.canPlace(pieces[0], 1, 0)) << "another piece's cells refuse";
  EXPECT_TRUE(board.canPlace(bar, 0, 0)) << "its own cells accept";
  EXPECT_EQ(board.occupants(pieces[0], 1, 0), (std::vector<int32_t>{3}));
  // In both cases the shadow gives the same answer as canPlace: it shows over the bar's own or
  // free cells and not over another piece.
  EXPECT_TRUE(board.shadowShows(bar, 0, 0, 0, 0));
  EXPECT_FALSE(board.shadowShows(pieces[0], 1, 0, 0, 0));
  // Placing a piece that is already on the board needs no clear first: place removes its old marks
  // itself.
  board.place(bar, 0, 0);
  EXPECT_EQ(board.at(1, 0), 0) << "a move frees the old cells";
  EXPECT_EQ(board.at(0, 2), 3);
  EXPECT_FALSE(board.isFull());
  // The bar's 3 cells, piece 1's 2 and piece 2's 3 fill the 8 board cells. The box of piece 2 also
  // spans (2, 2), outside the board, but only the cells a piece covers count. isFull does not wait
  // for the -1 cell either.
  board.place(pieces[0], 1, 0);
  board.place(pieces[1], 1, 1);
  EXPECT_TRUE(board.isFull());
  board.clear(2);
  EXPECT_FALSE(board.isFull());
}

// ---- Piece extraction ----

TEST(BlocksExtraction, PiecesAreTrimmedToTheirBoxesWithTheirSolutionPlace) {
  const auto pieces = G::generatePieceData(LevelOf({1, 1, 2, -1}));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].pieceIndex, 1);
  EXPECT_EQ(pieces[0].cellsStatus, (BlocksGrid{{1, 1}}));
  EXPECT_EQ(pieces[0].rowCount, 1);
  EXPECT_EQ(pieces[0].columnCount, 2);
  EXPECT_EQ(pieces[0].correctRow, 0);
  EXPECT_EQ(pieces[0].correctColumn, 0);
  EXPECT_EQ(pieces[1].cellsStatus, (BlocksGrid{{2}}));
  EXPECT_EQ(pieces[1].correctRow, 1);
  EXPECT_EQ(pieces[1].correctColumn, 0);

  // An L piece keeps -1 in the empty part of its box; ids come out in ascending order.
  const auto l = G::generatePieceData(Grid({"5..", "57.", "557"}));
  ASSERT_EQ(l.size(), 2u);
  // The box of piece 5 also spans two positions it does not cover, (1, 1), held by piece 7, and
  // (2, 1), outside the board. Both become -1, so a piece's grid holds only its own id and -1.
  EXPECT_EQ(l[0].pieceIndex, 5);
  EXPECT_EQ(l[0].cellsStatus, (BlocksGrid{{5, 5}, {5, -1}, {5, -1}}));
  EXPECT_EQ(l[1].pieceIndex, 7);
  // The correct place is the lower-left corner of the box, not a cell of the piece: piece 7 covers
  // (0, 2) and (1, 1), while (0, 1) belongs to piece 5. Its cells meet only at a corner, so
  // extraction goes by id and does not ask for a joined region.
  EXPECT_EQ(l[1].correctRow, 0);
  EXPECT_EQ(l[1].correctColumn, 1);
  EXPECT_EQ(l[1].rowCount, 2);
}

// ---- Outline tracing ----

TEST(BlocksOutline, TheFullSquareIsOneClosedBorder) {
  const auto lines = G::getSelectColliderPos1(G::OutlineGrid(0));
  ASSERT_EQ(lines.size(), 1u);
  const auto pts = Corners(lines[0]);
  // A point is stored for every cell corner, on straight runs too: 36 unit edges plus the repeated
  // start make 37. The walk goes right along the bottom first, then up.
  ASSERT_EQ(pts.size(), 37u);
  EXPECT_EQ(pts.front(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(pts[9], (std::pair<int, int>{9, 0}));
  EXPECT_EQ(pts[18], (std::pair<int, int>{9, 9}));
  EXPECT_EQ(pts[27], (std::pair<int, int>{0, 9}));
  EXPECT_EQ(pts.back(), (std::pair<int, int>{0, 0}));
  const auto scaled = G::getSelectColliderPos1(G::OutlineGrid(0), 150);
  EXPECT_FLOAT_EQ(scaled[0][9].x, 9 * 150);
}

TEST(BlocksOutline, EveryOutlineTracesItsBorderAndHoles) {
  // Each number is a line's edge count plus one for the repeated start, outer border first. A
  // one-cell hole gives 4 + 1 = 5 and a two-cell hole 6 + 1 = 7. Cutting corners keeps the
  // border's length, so outline 1 has 37 points with only 77 cells.
  const std::map<int, std::vector<size_t>> expected = {
      {0, {37}},     {1, {37}},       {2, {29, 5}},          {3, {33}},
      {4, {37}},     {5, {33, 7, 7}}, {6, {37, 7, 7, 7, 7}}, {7, {33, 7, 7}},
      {8, {33, 13}}, {9, {37, 5}},    {10, {33, 5, 5}}};
  const int cells[] = {81, 77, 48, 59, 45, 51, 61, 49, 50, 44, 49};
  for (const auto& [shape, counts] : expected) {
    EXPECT_EQ(G::OutlineCellCount(shape), cells[shape]) << shape;
    const auto lines = G::getSelectColliderPos1(G::OutlineGrid(shape));
    std::vector<size_t> got;
    for (const auto& l : lines) got.push_back(l.size());
    EXPECT_EQ(got, counts) << "outline " << shape;
  }
  const auto hole = Corners(G::getSelectColliderPos1(G::OutlineGrid(2))[1]);
  EXPECT_EQ(hole, (std::vector<std::pair<int, int>>{{4, 4}, {5, 4}, {5, 5}, {4, 5}, {4, 4}}));
}

TEST(BlocksOutline, TouchingCornersAndManyPiecesTraceAsSpecified) {
  BlocksGrid touching = G::OutlineGrid(0);
  // With (0, 0) gone the trace starts at corner (1, 0). The missing cell (1, 1) meets the outside
  // at corner (1, 1), so its sides join the outer line instead of forming a second one.
  touching[0][0] = -1;
  touching[1][1] = -1;
  const auto open = G::getSelectColliderPos1(touching);
  ASSERT_EQ(open.size(), 1u);
  const auto pts = Corners(open[0]);
  // The line ends on its second visit to (1, 1), one edge before the start: 39 edges, 40 points.
  // Front and back therefore differ here, unlike on the plain outlines.
  ASSERT_EQ(pts.size(), 40u);
  EXPECT_EQ(pts.front(), (std::pair<int, int>{1, 0}));
  const std::vector<std::pair<int, int>> tail(pts.end() - 6, pts.end());
  EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}));

  BlocksGrid holes = G::OutlineGrid(0);
  // The two holes share corner (4, 4), so they form one closed line of 8 edges that passes that
  // corner twice.
  holes[3][3] = -1;
  holes[4][4] = -1;
  const auto two = G::getSelectColliderPos1(holes);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].size(), 37u);
  EXPECT_EQ(Corners(two[1]), (std::vector<std::pair<int, int>>{
                                 {3, 3}, {4, 3}, {4, 4}, {5, 4}, {5, 5}, {4, 5}, {4, 4}, {3, 4}, {3, 3}}));

  // Only board versus no board counts.
  BlocksGrid pieces = G::OutlineGrid(8);
  // The ids run from 1 to 7, so a filled cell never turns into 0 or -1 and the board's shape stays
  // the same.
  for (size_t r = 0; r < pieces.size(); ++r)
    for (size_t c = 0; c < pieces[r].size(); ++c)
      if (pieces[r][c] > 0) pieces[r][c] = static_cast<int32_t>(1 + (r * 3 + c) % 7);
  EXPECT_EQ(G::getSelectColliderPos1(pieces), G::getSelectColliderPos1(G::OutlineGrid(8)));
  // The given grid is left as it was.
  const BlocksGrid copy = pieces;
  G::getSelectColliderPos1(pieces);
  EXPECT_EQ(pieces, copy);
}

TEST(BlocksOutline, TheEdgeCellWalkFollowsTheRingOfEdgeCells) {
  // A 3 x 3 board: the eight border cells are edge cells, the middle one is not.
  const BlocksGrid square = Grid({"###", "###", "###"});
  EXPECT_TRUE(G::isCellOnEdge(square, 0, 0));
  EXPECT_FALSE(G::isCellOnEdge(square, 1, 1));
  std::vector<std::string> logs;
  const auto pts = G::getSelectColliderPos(square, 100, [&](const std::string& l) { logs.push_back(l); });
  ASSERT_EQ(logs.size(), 2u);
  // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the log text open.
  EXPECT_EQ(logs[0].rfind("==========寻找边缘前", 0), 0u);
  // From cell (0, 0): right, right, up, up, left, left, down, and down again into the start
  // cell (never marked), two corners per step.
  ASSERT_EQ(pts.size(), 16u);
  // Each step adds the outer side of the cell it enters: moving right into column 1 adds its
  // bottom edge, (1, 0) to (2, 0). The third step, up, adds a right edge; the fifth, left, a top
  // edge; the last, down, the left edge of the start cell.
  EXPECT_EQ(Corners({pts[0], pts[1]}), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
  EXPECT_EQ(Corners({pts[4], pts[5]}), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}}));
  EXPECT_EQ(Corners({pts[8], pts[9]}), (std::vector<std::pair<int, int>>{{2, 3}, {1, 3}}));
  EXPECT_EQ(Corners({pts[14], pts[15]}), (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
  EXPECT_TRUE(G::getSelectColliderPos(Grid({"..", ".."})).empty());
}

// ---- Generator ----

// Every level of a request: ids 1..max(2, count) once each as one region, no free cell and
// -1 exactly outside an outline; the pieces cover the board exactly.
void ExpectSolvedLevel(const BlocksLevelData& level, int count, int shape) {
  // A failed ASSERT leaves only this helper, so the calling loop goes on with the next level.
  ASSERT_EQ(blocks::ValidateLevel(level), "") << "count " << count << " shape " << shape;
  const BlocksGrid& rows = level.getCellsStatus();
  ASSERT_EQ(rows.size(), 9u);
  std::set<int32_t> ids;
  for (const auto& row : rows)
    for (int32_t v : row)
      if (v > 0) ids.insert(v);
  const int expected = std::max(2, count);
  ASSERT_EQ(static_cast<int>(ids.size()), expected);
  // With the number of distinct ids already checked, a lowest id of 1 and a highest of `expected`
  // leave no room for a gap.
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), expected);
  bool matches = false;
  for (int s = 0; s <= 10 && !matches; ++s) {
    // A negative shape accepts any of the eleven outlines. Otherwise one is compared, and a number
    // above 10 counts as outline 0.
    if (shape >= 0 && s != (shape >= 1 && shape <= 10 ? shape : 0)) continue;
    const BlocksGrid outline = G::OutlineGrid(s);
    bool same = true;
    for (size_t r = 0; r < 9; ++r)
      for (size_t c = 0; c < 9; ++c) same = same && ((outline[r][c] < 0) == (rows[r][c] < 0));
    matches = same;
  }
  EXPECT_TRUE(matches) << "-1 exactly outside an outline";
  // Pieces placed at their solution places cover every board cell once.
  BlocksPlayBoard board(rows);
  for (const auto& p : G::generatePieceData(level)) {
    ASSERT_TRUE(board.canPlace(p, p.correctRow, p.correctColumn));
    board.place(p, p.correctRow, p.correctColumn);
  }
  EXPECT_TRUE(board.isFull());
  // Equal grids show that each piece landed on exactly the cells it has in the level, not merely
  // that the board is full.
  EXPECT_EQ(board.cells(), rows);
}

TEST(BlocksGenerator, SeededRequestsCoverTheBoardForEveryOfferedPieceCount) {
  for (int count = 1; count <= 18; ++count) {
    // A fixed seed per count makes a failing level come back on the next run.
    G gen(ShapeRandom::Seeded(static_cast<uint32_t>(1000 + count)));
    const auto levels = gen.generate(count, -1);
    EXPECT_EQ(gen.error(), "");
    ASSERT_EQ(levels.size(), 50u) << count;
    for (const auto& l : levels) ExpectSolvedLevel(l, count, -1);
  }
  for (int shape = 0; shape <= 10; ++shape) {
    G gen(ShapeRandom::Seeded(static_cast<uint32_t>(shape)));
    const auto levels = gen.generate(18, shape);
    ASSERT_EQ(levels.size(), 50u) << shape;
    for (const auto& l : levels) ExpectSolvedLevel(l, 18, shape);
  }
}

TEST(BlocksGenerator, TheSameSeedGivesTheSameLevels) {
  // Each generator has its own source; a shared one would already have moved on when the second
  // generator started.
  G a(ShapeRandom::Seeded(7)), b(ShapeRandom::Seeded(7));
  const auto la = a.generate(9, -1), lb = b.generate(9, -1);
  ASSERT_EQ(la.size(), lb.size());
  for (size_t i = 0; i < la.size(); ++i) EXPECT_EQ(la[i].cellsStatusArray, lb[i].cellsStatusArray);
}

TEST(BlocksGenerator, OtherShapeNumbersGiveTheFullSquare) {
  for (int shape : {0, 11, 25, -7}) {
    G gen(ShapeRandom::Seeded(3));
    const auto levels = gen.generate(5, shape);
    ASSERT_EQ(levels.size(), 50u);
    // Passes 0 and not `shape`: with -7 the helper would accept any outline instead of asking for
    // the full square.
    for (const auto& l : levels) ExpectSolvedLevel(l, 5, 0);
  }
}

TEST(BlocksGenerator, RequestsAnOutlineCannotMeetAreRefusedWithoutStalling) {
  // Outline 9 has 44 cells: 22 pieces fit (44 > 2 x 21), 23 do not.
  G fits(ShapeRandom::Seeded(5));
  const auto ok = fits.generate(22, 9);
  EXPECT_EQ(ok.size(), 50u);
  EXPECT_EQ(fits.error(), "");
  G refused(ShapeRandom::Seeded(5));
  // The bound is strict: 23 pieces need more than 2 x 22 = 44 cells, and the outline has exactly
  // 44.
  const auto none = refused.generate(23, 9);
  EXPECT_TRUE(none.empty());
  EXPECT_NE(refused.error().find("44 cells"), std::string::npos) << refused.error();
  G huge(ShapeRandom::Seeded(5));
  EXPECT_TRUE(huge.generate(1000, 0).empty());
  EXPECT_FALSE(huge.error().empty());
}

TEST(BlocksGenerator, APassWithoutProgressStopsWithAnError) {
  // A board of two-cell pieces only: the biggest piece is taken back whole.
  G gen(ShapeRandom::Seeded(2));
  // splitePiece works on the generator's own fields, so the state is set by hand: two pieces on
  // the board, three wanted.
  gen.cellsStatus = Grid({"11", "22"});
  gen.currentTakedIndex = 2;
  gen.spliteCount = 3;
  // The pass must return false and leave an error, because a caller repeating it would never reach
  // the third piece.
  EXPECT_FALSE(gen.splitePiece());
  EXPECT_NE(gen.error().find("no piece"), std::string::npos) << gen.error();
}

TEST(BlocksGenerator, HelpersFollowTheirRules) {
  G gen(ShapeRandom::Seeded(1));
  // Bottom row first this is {1, 2, 2}, {0, 0, 3}, {0, -1, 3}. The search for a free cell goes
  // from row 0 up and returns row, column, hence (1, 0).
  gen.cellsStatus = Grid({"0.3", "003", "122"});
  gen.currentTakedIndex = 3;
  EXPECT_EQ(gen.getOneEmptyCell(gen.cellsStatus), (std::array<int, 2>{1, 0}));
  EXPECT_EQ(gen.getCanSelectedCellsCount(), 3);
  EXPECT_EQ(gen.getBiggestPieceIndex(), 2);  // 2 and 3 have two cells: the lowest id wins
  // From (1, 1) the cell above is outside the board, the right one belongs to 3 and the one below
  // to 2, so only left is free. For (1, 0) the order of the result counts too: top comes before
  // right.
  EXPECT_EQ(gen.getCanMoveDirection(1, 1), (std::vector<int>{G::DIRECTION_LEFT}));
  EXPECT_EQ(gen.getCanMoveDirection(1, 0), (std::vector<int>{G::DIRECTION_TOP, G::DIRECTION_RIGHT}));
  // The free cell (1, 1) also touches piece 2, but 0 is not reported as a neighbour.
  EXPECT_EQ(gen.getNearbyNumbers(2), (std::vector<int32_t>{1, 3}));
  gen.decreaseOneForCells(2);
  // Id 2 drops to 1 while id 1 stays, so the bottom row {1, 2, 2} becomes {1, 1, 1}.
  EXPECT_EQ(gen.cellsStatus[0], (std::vector<int32_t>{1, 1, 1}));
  // The log prints the top row first, as Grid reads it, with a line break before each row.
  EXPECT_EQ(G::logCellStatus(Grid({"12", "3."})), "\n 1 2\n 3 -1");
}

}  // namespace
