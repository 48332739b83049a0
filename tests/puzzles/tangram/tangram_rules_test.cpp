// The tangram rules: records and their text, geometry primitives, the layout arithmetic, the
// overlap verdicts, the colour sequences, the generator's steps and the level check.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"
#include "puzzles/shapes/tangram/rules/TangramColors.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"
#include "puzzles/shapes/tangram/rules/TangramOverlap.h"
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

namespace {

using CC = TangramCheckCollision;
using V = TangramVec3;

// ---- Records ----

TEST(TangramRecords, ChapterTextReadsBackWithoutDerivedFields) {
  // A 2 x 2 board made of two 2 x 1 pieces with the same corners. Centre cell 0 puts one in the
  // bottom row and centre cell 2 puts the other in the row above.
  const std::string text =
      R"({"chapterIndex":2,"levels":[{"pieces":[{"vertexs":[{"x":-0.5,"y":-0.5,"z":0.0},{"x":1.5,"y":-0.5,"z":0.0},)"
      R"({"x":1.5,"y":0.5,"z":0.0},{"x":-0.5,"y":0.5,"z":0.0}],"triangles":[0,1,2,0,2,3],"centerIndex":0},)"
      R"({"vertexs":[{"x":-0.5,"y":-0.5,"z":0.0},{"x":1.5,"y":-0.5,"z":0.0},{"x":1.5,"y":0.5,"z":0.0},)"
      R"({"x":-0.5,"y":0.5,"z":0.0}],"triangles":[0,1,2,0,2,3],"centerIndex":2}],"obstaclePieces":[],"cellCount":2}]})";
  auto chapter = tangram::ParseChapter(text);
  ASSERT_TRUE(chapter);
  ASSERT_EQ(chapter->levels.size(), 1u);
  auto& level = chapter->levels[0];
  // These fields get values the text never held, so a writer that stored one of them would be
  // noticed below.
  level.maxCells = 7;
  level.pieces[0].horCells = 3;
  level.pieces[0].area = 9;
  level.pieces[0].outRectangleVertexs = {{1, 1, 0}};
  const std::string out = tangram::ChapterText(*chapter);
  EXPECT_EQ(out.find("maxCells"), std::string::npos);
  EXPECT_EQ(out.find("horCells"), std::string::npos);
  EXPECT_EQ(out.find("outRectangle"), std::string::npos);
  EXPECT_EQ(out.find("area"), std::string::npos);
  // The order of the keys is part of the format: pieces, then obstacles, then the cell count.
  EXPECT_LT(out.find("\"pieces\""), out.find("\"obstaclePieces\""));
  EXPECT_LT(out.find("\"obstaclePieces\""), out.find("\"cellCount\""));
  auto again = tangram::ParseChapter(out);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->chapterIndex, 2);
  ASSERT_EQ(again->levels[0].pieces.size(), 2u);
  EXPECT_EQ(again->levels[0].pieces[1].centerIndex, 2);
  // Exact equality, so the numbers must survive writing and reading without rounding.
  EXPECT_EQ(again->levels[0].pieces[0].vertexs, chapter->levels[0].pieces[0].vertexs);
  EXPECT_EQ(again->levels[0].pieces[0].triangles, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(again->levels[0].cellCount, 2);
  EXPECT_EQ(tangram::ValidateLevel(again->levels[0]), "");
}

TEST(TangramRecords, MissingCellCountIsTheOldTenAndBadTextGivesNone) {
  auto chapter = tangram::ParseChapter(R"({"chapterIndex":1,"levels":[{"pieces":[]}]})");
  ASSERT_TRUE(chapter);
  // The record keeps 0 for a missing count, and only CellsOf turns it into 10. Code that reads
  // cellCount directly would see an empty board.
  EXPECT_EQ(chapter->levels[0].cellCount, 0);
  EXPECT_EQ(tangram::CellsOf(chapter->levels[0]), 10);
  EXPECT_TRUE(chapter->levels[0].obstaclePieces.empty());
  std::string error;
  EXPECT_EQ(tangram::ParseChapter("{\"levels\": 7}", &error), nullptr);
  EXPECT_FALSE(error.empty());
  // The error argument may be left out; the failure still shows as null.
  EXPECT_EQ(tangram::ParseChapter("not json"), nullptr);
}

// ---- Geometry primitives ----

struct SegCase {
  // Two segments, a to b and c to d, with the verdicts of two different tests.
  V a, b, c, d;
  // The first verdict also counts segments that only touch; the second wants a real crossing.
  bool intersects, crosses;
};

// The rows where the answers differ are the L and the T, which touch without crossing.
// Neighbouring pieces touch like that all the time, so an overlap check has to use the stricter
// test. Both tests say no for collinear overlap, so segments lying on each other have to be caught
// in some other way.
TEST(TangramGeometry, SegmentTestsAsATable) {
  const SegCase cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true},    // an X
      {{0, 0}, {2, 0}, {2, 0}, {2, 2}, true, false},   // shared end (an L)
      {{0, 0}, {2, 0}, {1, 0}, {1, 2}, true, false},   // a T
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false},  // collinear overlap
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false},  // parallel
      {{0, 0}, {1, 1}, {2, 0}, {3, -5}, false, false}, // apart
      {{0.5f, 0.5f}, {3.5f, 0.5f}, {1.5f, -1.5f}, {1.5f, 2.5f}, true, true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(CC::IsIntersecting(k.a, k.b, k.c, k.d), k.intersects)
        << k.a.x << "," << k.a.y << "-" << k.b.x << "," << k.b.y << " / " << k.c.x << "," << k.c.y;
    EXPECT_EQ(CC::IsIntersectingAlternative(k.a, k.b, k.c, k.d), k.crosses)
        << k.a.x << "," << k.a.y << "-" << k.b.x << "," << k.b.y << " / " << k.c.x << "," << k.c.y;
  }
}

TEST(TangramGeometry, PointsOnSegmentsInsideTrianglesAndEquality) {
  // The ends belong to the segment, but its extension does not: (3, 0) and (-1, -1) lie on the
  // line and are still refused.
  struct OnCase {
    V p, a, b;
    bool on;
  } on[] = {{{1, 0}, {0, 0}, {2, 0}, true},   {{0, 0}, {0, 0}, {2, 0}, true},
            {{3, 0}, {0, 0}, {2, 0}, false},  {{1, 0.01f}, {0, 0}, {2, 0}, false},
            {{1, 1}, {0, 0}, {2, 2}, true},   {{-1, -1}, {0, 0}, {2, 2}, false}};
  for (const auto& k : on) EXPECT_EQ(CC::IsPointOnLine(k.p, k.a, k.b), k.on) << k.p.x << "," << k.p.y;
  // Only the open interior counts. In the triangle (0, 0), (1, 0), (0, 1) the points (0.5, 0) and
  // (0.5, 0.5) lie on edges and are outside, so pieces sharing an edge do not seem to overlap.
  struct InCase {
    V p;
    bool in;
  } in[] = {{{0.25f, 0.25f}, true}, {{0.5f, 0}, false}, {{0, 0}, false}, {{1, 1}, false}, {{0.5f, 0.5f}, false}};
  for (const auto& k : in) EXPECT_EQ(CC::IsPointInTriangle(k.p, {0, 0}, {1, 0}, {0, 1}), k.in) << k.p.x << "," << k.p.y;
  EXPECT_FALSE(CC::IsPointInTriangle({1, 1}, {0, 0}, {1, 1}, {2, 2})) << "collinear corners hold no point";
  EXPECT_FALSE(CC::IsPointInTriangle({0.5f, 0.5f}, {0, 0}, {1, 1}, {2, 2}));
  // The tolerance lies between the two differences tried here, 0.000004 and 0.00001.
  EXPECT_TRUE(CC::IsPointEqual({5, 5}, {5.000004f, 5}));
  EXPECT_FALSE(CC::IsPointEqual({5, 5}, {5.00001f, 5}));
}

TEST(TangramGeometry, FixedPointScalingTruncatesTowardZero) {
  // The scale is ten million, so 0.5 becomes 5000000. Lengths of 2 and 3 cells become 20000000 and
  // 30000000, and their product, as a cross product needs it, is 6e14, far beyond 32 bits.
  const CC::FixedVector3 f({0.5f, -1.25f, 2}, CC::kFixedScale);
  EXPECT_EQ(f.x, 5000000);
  EXPECT_EQ(f.y, -12500000);
  EXPECT_EQ(f.z, 20000000);
  // Lattice segments that only touch stay touching in fixed point, at any lattice offset.
  for (float off : {0.f, 3.f, 9.5f})
    EXPECT_FALSE(CC::IsIntersectingAlternative({off, off}, {off + 2, off}, {off + 2, off}, {off + 2, off + 3}));
}

TEST(TangramGeometry, TriangulationCoversOutlinesWithCollinearCorners) {
  const std::vector<std::vector<V>> outlines = {
      {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}},                     // a corner along an edge
      {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},          // an L
      {{0, 4}, {0, 0}, {4, 0}, {4, 4}},                              // clockwise
      {{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}},  // a T
      {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},  // every edge split
  };
  // The triangle areas must add up to the area of the outline, 64 for the L. A lost corner would
  // lower the sum, and a triangle reaching outside would raise it. The absolute value is taken
  // because the sign depends on the direction of the corners.
  for (const auto& o : outlines) {
    const auto t = tangram::Triangulate(o);
    ASSERT_FALSE(t.empty());
    EXPECT_NEAR(tangram::TrianglesArea(o, t), std::abs(tangram::SignedArea(o)), 1e-9);
  }
  // An empty result is how failure is reported, so callers have to check for it before using the
  // triangles.
  EXPECT_TRUE(tangram::Triangulate({{0, 0}, {1, 1}, {2, 2}}).empty()) << "no area";
  EXPECT_TRUE(tangram::Triangulate({{0, 0}, {2, 2}, {2, 0}, {0, 2}}).empty()) << "a bow tie crosses itself";
  EXPECT_TRUE(tangram::Triangulate({{0, 0}, {1, 0}}).empty());
}

// ---- Layout ----

TEST(TangramLayout, SnapPositionAndSolutionPlace) {
  // Left, bottom, width and cells per side. A cell is 6 / 10 = 0.6 wide.
  TangramLayoutMath::Board b{-3, -2, 6, 10};
  EXPECT_FLOAT_EQ(b.cell(), 0.6f);
  // The offset from the corner is counted in cells: 0.05 / 0.6 gives column 0, and 0.9 / 0.6 = 1.5
  // gives row 1. The middles are -3 + 0.3 = -2.7 and -2 + 0.9 = -1.1. z passes through unchanged.
  V p = TangramLayoutMath::adjustPosition(b, {-2.95f, -1.1f, -1});
  EXPECT_NEAR(p.x, -2.7f, 1e-5);
  EXPECT_NEAR(p.y, -1.1f, 1e-5) << "column 0, row 1 centre";
  EXPECT_EQ(p.z, -1);
  // 0.18 left of the board is -0.3 cells, which truncates to 0 and not down to -1, so the point
  // snaps into column 0.
  EXPECT_NEAR(TangramLayoutMath::adjustPosition(b, {-3.18f, -1.1f, 0}).x, -2.7f, 1e-5);
  // -1.3 cells truncates to -1, whose middle lies half a cell left of the board at -3 - 0.3 =
  // -3.3. The snap does not clamp, so the bounds have to be checked separately.
  EXPECT_NEAR(TangramLayoutMath::adjustPosition(b, {-3 - 1.3f * 0.6f, 0, 0}).x, -3.3f, 1e-5);
  // Unlike the snap, this check refuses a point that is only 0.01 outside.
  EXPECT_FALSE(TangramLayoutMath::checkPositionCorrect(b, {-3.01f, 0, 0}, 0));
  EXPECT_FALSE(TangramLayoutMath::checkPositionCorrect(b, {0, -2.01f, 0}, 0));
  TangramPieceData piece;
  // Index 23 on ten columns is row 2, column 3, with its middle 3.5 cells right and 2.5 cells up
  // from the corner.
  piece.centerIndex = 23;
  const V at = TangramLayoutMath::getCorrectPosition(b, piece);
  EXPECT_NEAR(at.x, -3 + 0.6f * 3.5f, 1e-5);
  EXPECT_NEAR(at.y, -2 + 0.6f * 2.5f, 1e-5);
  EXPECT_TRUE(TangramLayoutMath::checkPositionCorrect(b, at, 23));
  // A snap anywhere in the solution cell gives the solution position bit for bit.
  for (float dx : {-0.29f, 0.f, 0.17f, 0.29f})
    for (float dy : {-0.29f, 0.11f, 0.29f}) {
      const V s = TangramLayoutMath::adjustPosition(b, {at.x + dx, at.y + dy, 0});
      // Exact equality on purpose: both functions must compute the middle of a cell in the same
      // way, since a placed piece is compared with its solution place. The offsets stay just under
      // half a cell, 0.3.
      EXPECT_EQ(s.x, at.x);
      EXPECT_EQ(s.y, at.y);
    }
  b.N = 8;
  EXPECT_FLOAT_EQ(b.cell(), 0.75f);
}

TEST(TangramLayout, SelectGridRowsAndOrder) {
  // The margins are derived from the size of the area: 7.2 / 48 and 2.4 / 16 both give 0.15.
  TangramLayoutMath::SelectArea a{7.2f, 2.4f, -5, 7.2f / 48, 2.4f / 16};
  EXPECT_FLOAT_EQ(a.itemMargin, 0.15f);
  EXPECT_FLOAT_EQ(a.lineMargin, 0.15f);
  auto five = TangramLayoutMath::SelectGrid(5, 4, a);
  EXPECT_EQ(five.rows, 1);
  EXPECT_EQ(five.perRow, 5);
  // The smaller side of a slot is divided by the 4 cells asked for, so a piece that long fits both
  // ways.
  EXPECT_FLOAT_EQ(five.scale, std::min(five.w, five.h) / 4);
  auto seven = TangramLayoutMath::SelectGrid(7, 3, a);
  EXPECT_EQ(seven.perRow, 4);
  EXPECT_EQ(seven.rows, 2);
  // Four slots stand above three. Centring the shorter row moves its first slot right by half a
  // step, where a step is a slot plus its margin.
  EXPECT_NEAR(seven.slots[4].x - seven.slots[0].x, (seven.w + a.itemMargin) / 2, 1e-5) << "second row centred";
  EXPECT_NEAR(seven.slots[0].y - seven.slots[4].y, seven.h + a.lineMargin, 1e-5);
  auto twelve = TangramLayoutMath::SelectGrid(12, 3, a);
  EXPECT_EQ(twelve.perRow, 6);
  // Twelve make two full rows of six, so the second row starts right under the first.
  EXPECT_NEAR(twelve.slots[6].x, twelve.slots[0].x, 1e-5);
  // The area is 7.2 wide around x = 0, so its left edge is -3.6 and the first middle lies half a
  // slot inside it.
  EXPECT_NEAR(twelve.slots[0].x, twelve.w / 2 - 3.6f, 1e-5);
  // The level number changes the order. In these cases the first and last pieces change places,
  // and on levels 1 and 3 some inner ones move as well.
  EXPECT_EQ(TangramLayoutMath::PieceOrder(0, 5), (std::vector<int>{4, 1, 2, 3, 0}));
  EXPECT_EQ(TangramLayoutMath::PieceOrder(1, 5), (std::vector<int>{4, 2, 1, 3, 0}));
  EXPECT_EQ(TangramLayoutMath::PieceOrder(3, 6), (std::vector<int>{5, 2, 3, 1, 4, 0}));
  // No pieces and no cells must give an empty grid; a division by either count would have nothing
  // to divide by.
  EXPECT_TRUE(TangramLayoutMath::SelectGrid(0, 0, a).slots.empty());
}

// ---- Overlap verdicts ----

TangramPieceData Poly(std::vector<V> corners) {
  // The outline is triangulated here too, because the bodies in the verdict tests are made from
  // corners and triangles.
  TangramPieceData p;
  p.vertexs = std::move(corners);
  const auto t = tangram::Triangulate(p.vertexs);
  p.triangles.assign(t.begin(), t.end());
  return p;
}

TangramPieceData Rect(float x0, float y0, float x1, float y1) { return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

// Bodies are placed at the origin with scale 1 on a board of unit cells, so the corners in the
// cases below are board coordinates. m is the piece being moved. The callback returns its first
// argument, which keeps the verdict the same on every run.
int Verdict(std::vector<TangramPieceData> pieces, int m = 0, int N = 4) {
  std::vector<TangramBody> bodies;
  for (const auto& p : pieces) bodies.push_back(TangramBody::Of(p, 1, {0, 0, 0}, false));
  TangramLayoutMath::Board b{0, 0, static_cast<float>(N), N};
  return TangramOverlap::checkCollision(bodies, m, b, [](int a, int) { return a; });
}

TEST(TangramOverlap, VerdictsOnSmallBoards) {
  // A verdict is one of these constants or the index of the piece that was hit.
  constexpr int NO = TangramOverlap::COLLISION_NO, EDGE = TangramOverlap::COLLISION_EDGE;
  EXPECT_EQ(Verdict({Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)}), NO) << "side by side";
  // The edges coincide and none cross, so an edge test alone would miss this.
  EXPECT_EQ(Verdict({Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}), 1) << "exactly on an identical piece";
  EXPECT_EQ(Verdict({Rect(1, 1, 2, 2), Poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})}), NO)
      << "a square in an L's notch";
  // The sloping edge passes through (1, 0.5), the middle of the square's left side, so the two
  // areas overlap although no corner of the square lies inside the triangle.
  EXPECT_EQ(Verdict({Poly({{0, 0}, {2, 0}, {0, 1}}), Rect(1, 0, 2, 1)}), 1) << "a long edge crossing";
  EXPECT_EQ(Verdict({Rect(0, 0, 1, 1), Rect(0, 0, 2, 2)}), 1) << "a square on a bigger square";
  EXPECT_EQ(Verdict({Rect(2, 2, 3, 3), Rect(0, 0, 2, 2)}), NO) << "corner to corner";
  EXPECT_EQ(Verdict({Rect(3, 0, 4, 1)}), NO) << "against the board's edge";
  EXPECT_EQ(Verdict({Rect(4, 0, 5, 1)}), EDGE) << "one cell beyond it";
  // Piece 1 begins at y = 1, where the moved piece ends, and only shares an edge with it. Piece 2
  // covers x 1 to 2 from y = 0 up and is the one reported.
  EXPECT_EQ(Verdict({Rect(0, 0, 2, 1), Rect(0, 1, 1, 2), Rect(1, 0, 2, 2)}), 2) << "the first found of two";
  // A moved piece overlapping an obstacle (listed after the movable pieces).
  EXPECT_EQ(Verdict({Rect(0, 0, 1, 1), Rect(2, 2, 3, 3), Rect(0, 0, 2, 1)}), 2);
  // A piece in the select area far away and a thin sliver sharing an edge.
  EXPECT_EQ(Verdict({Poly({{0, 0}, {4, 0}, {0, 1}}), Poly({{4, 0}, {4, 1}, {0, 1}})}), NO);
}

TEST(TangramOverlap, ShadowRectangleMayReachHalfACellBeyond) {
  TangramLayoutMath::Board b{0, 0, 10, 10};
  const std::vector<V> rect = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  // The left side lies at 0.4 - 0.5 = -0.1, within the half cell allowed. In the next line it lies
  // at -0.6, which is too far.
  EXPECT_FALSE(TangramOverlap::checkOutRectangleOutSideEdge(rect, 1, {0.4f, 5, 0}, b));
  EXPECT_TRUE(TangramOverlap::checkOutRectangleOutSideEdge(rect, 1, {-0.1f, 5, 0}, b));
  EXPECT_FALSE(TangramOverlap::checkOutRectangleOutSideEdge(rect, 1, {9.6f, 9.6f, 0}, b));
  // The top side reaches 10.1 + 0.5 = 10.6, past the limit of 10.5; at 9.6 it was only 10.1.
  EXPECT_TRUE(TangramOverlap::checkOutRectangleOutSideEdge(rect, 1, {5, 10.1f, 0}, b));
}

// ---- Colours ----

TEST(TangramColorsTest, SequencesByPieceCount) {
  // The arguments are the piece count, the mode and the number of textures. The result is a pair:
  // colour indices first, texture indices second.
  EXPECT_EQ(TangramColors::ColorsIndex(4, 0, 3).first, (std::vector<int>{0, 12, 10, 5}));
  EXPECT_EQ(TangramColors::ColorsIndex(4, 1, 3).first, (std::vector<int>{10, 12, 4, 1}));
  EXPECT_EQ(TangramColors::ColorsIndex(9, 0, 3).first, (std::vector<int>{0, 12, 10, 5, 8, 14, 3, 2, 6}));
  EXPECT_EQ(TangramColors::ColorsIndex(9, 1, 3).first, TangramColors::ColorsIndex(9, 0, 3).first);
  // For three pieces the colours are simply counted up from 0.
  EXPECT_EQ(TangramColors::ColorsIndex(3, 1, 3).first, (std::vector<int>{0, 1, 2}));
  const auto eighteen = TangramColors::ColorsIndex(18, 0, 3).first;
  for (int i = 0; i < 18; ++i) EXPECT_EQ(eighteen[static_cast<size_t>(i)], i);
  // There are 20 piece colours, so the 21st piece starts again at 0.
  EXPECT_EQ(TangramColors::ColorsIndex(21, 0, 3).first[20], 0);
  EXPECT_EQ(TangramColors::ColorsIndex(6, 0, 3).second, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  for (const auto* modes : {&TangramColors::ColorMode1(), &TangramColors::ColorMode2()})
    for (const auto& [n, list] : *modes) {
      // The key of a list is the number of pieces it serves; a shorter list would leave a piece
      // without a colour.
      EXPECT_EQ(static_cast<int>(list.size()), n);
      EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size()) << n << " pieces, no colour twice";
    }
  EXPECT_EQ(TangramColors::ShadowColorTexts()[3], "#c444ff7f");
  EXPECT_EQ(TangramColors::PieceColorTexts().size(), 20u);
}

// ---- Generator ----

TEST(TangramGenerator, StepsOnKnownOutlines) {
  // The cell count is a shared static that other tests may have changed, so the tests that depend
  // on it set it first.
  TangramLayoutMath::CELL_COUNT = 10;
  TangramPieceData sq;
  sq.vertexs = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // computeVertexs takes an outline in board coordinates and turns it into a centre cell plus
  // corners relative to that cell's middle. For the whole board the centre is column 5, row 5,
  // with its middle at (5.5, 5.5), so corner (0, 0) becomes (-5.5, -5.5).
  ASSERT_TRUE(TangramLevelGenerator::computeVertexs(sq));
  EXPECT_EQ(sq.centerIndex, 55);
  EXPECT_EQ(sq.vertexs[0], V(-5.5f, -5.5f, 0));
  TangramPieceData thin;
  thin.vertexs = {{3, 0}, {4, 0}, {4, 1}, {3, 1}};
  ASSERT_TRUE(TangramLevelGenerator::computeVertexs(thin));
  EXPECT_EQ(thin.centerIndex % 10, 4) << "the cell right of the piece";
  TangramPieceData edge;
  edge.vertexs = {{9, 0}, {10, 0}, {10, 1}, {9, 1}};
  ASSERT_TRUE(TangramLevelGenerator::computeVertexs(edge));
  // The cell to the right would be column 10, which does not exist, so the centre stays in column
  // 9.
  EXPECT_EQ(edge.centerIndex % 10, 9) << "10.5 is lowered into the board";

  EXPECT_EQ(TangramLevelGenerator::findConcaveIndex({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), -1);
  // Corner 3 is (4, 4), the inner corner of the L. A convex outline gives -1.
  EXPECT_EQ(TangramLevelGenerator::findConcaveIndex({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}), 3);

  // (2, 0) lies on the straight edge from (0, 0) to (4, 0), so dropping it leaves the shape
  // unchanged.
  std::vector<V> v = {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}};
  EXPECT_TRUE(TangramLevelGenerator::deleteUnNeededPos(v));
  EXPECT_EQ(v, (std::vector<V>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
  std::vector<V> line = {{0, 0}, {2, 0}, {4, 0}};
  // False means that no real outline remains. A line has no area, and neither does the fold below,
  // which runs out and back along itself.
  EXPECT_FALSE(TangramLevelGenerator::deleteUnNeededPos(line));
  std::vector<V> fold = {{0, 0}, {2, 0}, {4, 0}, {2, 0}};
  EXPECT_FALSE(TangramLevelGenerator::deleteUnNeededPos(fold));

  TangramPieceData left;
  left.vertexs = {{-1.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {-1.5f, 0.5f}};
  // The rectangle is widened until it contains the centre cell, -0.5 to 0.5. This piece ends at x
  // = -0.5, so the right side moves to 0.5. The cell counts still describe the piece alone, 1 by
  // 1.
  TangramLevelGenerator::setPieceOutRectangle(left);
  EXPECT_EQ(left.outRectangleVertexs.front(), V(-1.5f, -0.5f, 0));
  EXPECT_EQ(left.outRectangleVertexs[2], V(0.5f, 0.5f, 0));
  EXPECT_EQ(left.horCells, 1);
  EXPECT_EQ(left.verCells, 1);
  EXPECT_EQ(left.outRectangletriangles.size(), 6u);
  TangramPieceData wide;
  wide.vertexs = {{-0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f}, {-0.5f, 0.5f}};
  TangramLevelGenerator::setPieceOutRectangle(wide);
  // This piece already contains the centre cell, so nothing is widened and both descriptions agree
  // on 2 by 1.
  EXPECT_EQ(wide.outRectangleVertexs[2], V(1.5f, 0.5f, 0));
  EXPECT_EQ(wide.horCells, 2);
  EXPECT_EQ(wide.verCells, 1);
}

TEST(TangramGenerator, CutsOfTheSquareAndTheL) {
  TangramLayoutMath::CELL_COUNT = 10;
  // Draws in order: edge pair (positions 0 and 1 of {0, 1, 2}), t on edge a, t on edge b, cut kind 8.
  std::vector<int> ints = {0, 1, 8};
  std::vector<float> reals = {0.3f, 0.4f};
  size_t ii = 0, ri = 0;
  // The draws are scripted and fall back to the lower bound when the list runs out. The lambdas
  // capture by reference, so refilling the lists and resetting the counters scripts the next cut
  // for the same generator.
  TangramLevelGenerator g([&](int a, int) { return ii < ints.size() ? ints[ii++] : a; },
                          [&](float a, float) { return ri < reals.size() ? reals[ri++] : a; });
  TangramPieceData sq = g.getOriSquareData();
  auto two = g.splitToTwo(sq);
  ASSERT_EQ(two.size(), 2u);
  // 0.3 along the bottom edge gives (3, 0). The top edge runs from (10, 10) to (0, 10), so 0.4
  // along it gives (6, 10). The two parts have areas of 45 and 55.
  EXPECT_EQ(two[0].vertexs, (std::vector<V>{{0, 0}, {3, 0}, {6, 10}, {0, 10}}));
  EXPECT_EQ(two[1].vertexs, (std::vector<V>{{10, 0}, {10, 10}, {6, 10}, {3, 0}}));
  // The L's concave corner 3 joined with corner 0.
  ints = {0, 0, 0};
  ii = ri = 0;
  TangramPieceData L;
  L.vertexs = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  // Sets isConcave from the corners. The next cut then goes through the concave corner and not
  // from edge to edge.
  TangramLevelGenerator::resetPieceConcave(L);
  ASSERT_TRUE(L.isConcave);
  auto parts = g.splitToTwo(L);
  ASSERT_EQ(parts.size(), 2u);
  // The cut from (0, 0) to (4, 4) halves the L: both parts have an area of 32, and neither has a
  // concave corner left.
  EXPECT_EQ(parts[0].vertexs, (std::vector<V>{{0, 0}, {4, 4}, {4, 10}, {0, 10}}));
  EXPECT_EQ(parts[1].vertexs, (std::vector<V>{{0, 0}, {10, 0}, {10, 4}, {4, 4}}));
  // selectNumberExcept never draws the corner or its neighbours.
  TangramLevelGenerator s = TangramLevelGenerator::Seeded(3);
  std::set<int> seen, seen0;
  // Two hundred draws from three candidates, so a candidate that never appears points to a wrong
  // range and not to bad luck. Neighbours wrap round: for corner 0 of 6 they are 1 and 5.
  for (int i = 0; i < 200; ++i) {
    seen.insert(s.selectNumberExcept(0, 6, 3));
    seen0.insert(s.selectNumberExcept(0, 6, 0));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 5}));
  EXPECT_EQ(seen0, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(s.selectNumberExcept(0, 3, 1), -1) << "a triangle has no candidate";
}

TEST(TangramGenerator, OnePieceLevelsAreTheWholeSquare) {
  TangramLayoutMath::CELL_COUNT = 10;
  TangramLevelGenerator g = TangramLevelGenerator::Seeded(1);
  const TangramChapterData c = g.generate(1);
  // A batch holds 200 levels. Uncut, the square keeps its four corners, moved by 5.5 because its
  // centre cell is 55.
  ASSERT_EQ(c.levels.size(), 200u);
  const auto& p = c.levels[7].pieces.at(0);
  EXPECT_EQ(p.vertexs, (std::vector<V>{{-5.5f, -5.5f}, {4.5f, -5.5f}, {4.5f, 4.5f}, {-5.5f, 4.5f}}));
  EXPECT_EQ(p.centerIndex, 55);
  EXPECT_EQ(c.levels[7].cellCount, 10);
  EXPECT_EQ(c.chapterIndex, 0);
}

TEST(TangramGenerator, ARequestThatCannotPassIsRefusedAndTheBatchIsBounded) {
  TangramLayoutMath::CELL_COUNT = 10;
  TangramLevelGenerator g = TangramLevelGenerator::Seeded(1);
  // The board has 100 cells, so 101 pieces are refused, as are 0. The result is an empty chapter
  // and the reason is in error().
  EXPECT_TRUE(g.generate(101).levels.empty());
  EXPECT_FALSE(g.error().empty());
  EXPECT_TRUE(g.generate(0).levels.empty());
  EXPECT_FALSE(g.error().empty());
  // Sixty pieces of a 100-cell board fail nearly always: the batch ends, reported.
  TangramLevelGenerator h = TangramLevelGenerator::Seeded(2);
  // The limit ends a batch that would otherwise keep trying. The test expects exactly this many
  // attempts.
  h.maxAttempts = 40;
  const auto c = h.generate(60);
  EXPECT_EQ(h.attempts(), 40);
  // An error is required only if the batch fell short of 200 levels.
  if (c.levels.size() < 200u) {
    EXPECT_FALSE(h.error().empty());
  }
}

TEST(TangramGenerator, SeededBatchesRepeatAndTheCheckKeepsOnlySoundLevels) {
  TangramLayoutMath::CELL_COUNT = 10;
  for (int pieces : {3, 5, 8}) {
    // Two separate generators, so equal output shows that the seed alone decides the batch.
    TangramLevelGenerator a = TangramLevelGenerator::Seeded(77), b = TangramLevelGenerator::Seeded(77);
    const auto ca = a.generate(pieces), cb = b.generate(pieces);
    ASSERT_EQ(tangram::ChapterText(ca), tangram::ChapterText(cb)) << "seeded batches repeat";
    int sound = 0;
    for (const auto& level : ca.levels) {
      ASSERT_EQ(static_cast<int>(level.pieces.size()), pieces);
      const std::string why = tangram::ValidateLevel(level);
      // Not all generated levels have to pass. More than 150 of the batch must, and for those that
      // do the piece areas have to add up to the board's 10 x 10 = 100.
      if (why.empty()) {
        ++sound;
        double area = 0;
        for (const auto& p : level.pieces) area += std::abs(tangram::SignedArea(p.vertexs));
        EXPECT_NEAR(area, 100, 1e-6);
      }
    }
    EXPECT_GT(sound, 150) << pieces << " pieces";
  }
}

TEST(TangramLevelCheckTest, RefusesOverlapsGapsAndBrokenPieces) {
  tangram::LevelData ok;
  ok.cellCount = 2;
  // Both pieces have the same corners and differ only in their centre cell, so the cases below can
  // move one by changing a single number.
  TangramPieceData bottom = Rect(-0.5f, -0.5f, 1.5f, 0.5f), top = bottom;
  bottom.centerIndex = 0;
  top.centerIndex = 2;
  ok.pieces = {bottom, top};
  EXPECT_EQ(tangram::ValidateLevel(ok), "");
  tangram::LevelData gap = ok;
  // The lower row alone covers 2 of the 4 cells.
  gap.pieces.pop_back();
  EXPECT_NE(tangram::ValidateLevel(gap), "");
  tangram::LevelData overlap = ok;
  overlap.pieces[1].centerIndex = 0;
  EXPECT_NE(tangram::ValidateLevel(overlap), "");
  tangram::LevelData noTriangles = ok;
  // One triangle of the two covers an area of 1 out of 2.
  noTriangles.pieces[1].triangles = {0, 1, 2};
  EXPECT_NE(tangram::ValidateLevel(noTriangles), "") << "a triangulation covering half the piece";
  tangram::LevelData outside = ok;
  // Cell 3 is column 1, row 1, so the piece would span x 1 to 3 on a board that ends at 2.
  outside.pieces[1].centerIndex = 3;
  EXPECT_NE(tangram::ValidateLevel(outside), "");
  tangram::LevelData obstacle = ok;
  // The piece is copied to the obstacles before it is removed from the movable ones, so the board
  // stays fully covered.
  obstacle.obstaclePieces = {obstacle.pieces[1]};
  obstacle.pieces.pop_back();
  EXPECT_EQ(tangram::ValidateLevel(obstacle), "") << "an obstacle covers its part";
}

}  // namespace
