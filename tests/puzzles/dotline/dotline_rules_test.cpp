// The dot-line rules alone: encodings, geometry, merge and split, the line set's drops,
// cascade, undo, layers and the replay of a stored solution.
#include <gtest/gtest.h>

#include "puzzles/lines/dotline/rules/GameUtils.h"
#include "puzzles/lines/dotline/rules/LineSet.h"

using namespace DotLine;

namespace {

// Four board coordinates make one segment. Either end may come first, because segment codes and
// comparisons ignore direction.
PointPair PP(int a, int b, int c, int d) { return PointPair(Point(a, b), Point(c, d)); }

// A listener that records what a LineSet reports, so a test can check callbacks without a scene.
// Its mode is a separate copy that the test sets by hand: changing the set's mode does not change
// the answer given here.
class Quiet : public LineSetListener {
 public:
  // The listener, not the rules, grants the layer switch, so a puzzle test has to set this mode as
  // well as the set's own.
  bool CanSwitchLine() override { return mode == GameMode::Puzzle; }
  void Log(const std::string& text, bool error) override { logs.push_back(text); }
  void OnLinesSwitched() override { ++switches; }
  // Keeps just the restored pair and the animation flag, in call order, so a test can tell an
  // instant snap back from an animated one.
  void OnLineRestored(const LineRec& line, Point from, int controller, bool needAnim) override {
    restored.push_back({line.Pair(), needAnim});
  }
  GameMode mode = GameMode::Classic;
  std::vector<std::string> logs;
  int switches = 0;
  std::vector<std::pair<PointPair, bool>> restored;
};

// Takes a copy and orders it, so tests compare which lines are on the board and not the order in
// which drops or undos left them.
std::vector<PointPair> Sorted(std::vector<PointPair> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(DotLineCodes, SegmentAndDotCodes) {
  const Codec c{5};
  // A dot's index is x * 5 + y, so (2,1) is 11 and (0,0) is 0. The smaller index goes in the high
  // byte: 0 * 256 + 11 = 11 whichever end is given first.
  EXPECT_EQ(c.SegmentCode(PointPair(Point(2, 1), Point(0, 0))), 11);
  EXPECT_EQ(c.SegmentCode(PointPair(Point(0, 0), Point(2, 1))), 11);
  // A dot packed on its own uses x * 256 + y, here 3 * 256 + 4 = 772. This differs from its board
  // index, 3 * 5 + 4 = 19, so the two forms must not be mixed.
  EXPECT_EQ(GameUtils::CombinePointToInt(3, 4), 772);
  EXPECT_EQ(c.PointToIndex(Point(3, 4)), 19);
  EXPECT_EQ(c.IndexToPoint(19), Point(3, 4));
  EXPECT_EQ(GameUtils::SplitIntToPoint(772), Point(3, 4));
  EXPECT_EQ(c.DecodeSegment(11), PP(0, 0, 2, 1));
  // p = k = 0 is a double tap; p = 0 with k != 0 is a drop onto dot (0, 0).
  EXPECT_TRUE(c.HintToStep(DotLineHint{0, 0}).IsDoubleClick());
  // In k = 6 the high byte is dot 0, which is (0,0), and the low byte is dot 6, which is (1,1) on
  // a board of 5.
  const DotLineStep s = c.HintToStep(DotLineHint{0, 6});
  ASSERT_FALSE(s.IsDoubleClick());
  EXPECT_EQ(*s.point, Point(0, 0));
  EXPECT_EQ(*s.pointPair, PP(0, 0, 1, 1));
  const DotLineHint back = c.StepToHint(s);
  EXPECT_EQ(back, (DotLineHint{0, 6}));
  // 16 by 16 boards encode without loss.
  const Codec big{16};
  // Dot (15,15) has index 15 * 16 + 15 = 255, the largest that fits in one byte, so this checks
  // the upper limit of the packing.
  const PointPair far = PP(15, 15, 0, 14);
  EXPECT_EQ(big.DecodeSegment(big.SegmentCode(far)), far);
}

// Angles run from 0 up to 360, counting from the positive x axis towards positive y. Directions
// with negative y therefore give 225 to 315 and not negative values.
TEST(DotLineGeometry, AngleTable) {
  struct Case {
    Vec2f end;
    float deg;
  } cases[] = {{{1, 0}, 0}, {{1, 1}, 45}, {{0, 1}, 90}, {{-1, 1}, 135}, {{-1, 0}, 180},
               {{-1, -1}, 225}, {{0, -1}, 270}, {{1, -1}, 315}};
  for (const Case& c : cases) EXPECT_NEAR(GameUtils::CalculateDegree({0, 0}, c.end), c.deg, 1e-3) << c.end.x << "," << c.end.y;
}

TEST(DotLineGeometry, CrossingAndOverlapTable) {
  struct Case {
    Vec2f a, b, c, d;
    bool crossed, overlay;
    // Holds the crossing point for crossed rows and the middle of the shared stretch for overlay
    // rows: (0..3) and (1..4) share 1..3, so the middle is 2. Rows with neither leave it unread.
    Vec2f at;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, false, {1, 1}},    // X
      {{0, 0}, {2, 0}, {2, 0}, {2, 2}, false, false, {0, 0}},   // meet at an end
      {{0, 0}, {2, 0}, {1, 0}, {1, 2}, false, false, {0, 0}},   // end on the other
      {{0, 0}, {2, 0}, {2, 0}, {4, 0}, false, false, {0, 0}},   // end to end, collinear
      {{0, 0}, {3, 0}, {1, 0}, {4, 0}, false, true, {2, 0}},    // sharing a stretch
      {{0, 0}, {4, 0}, {1, 0}, {2, 0}, false, true, {1.5f, 0}}, // one inside the other
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, false, {0, 0}},   // parallel
  };
  for (const Case& c : cases) {
    Vec2f at;
    EXPECT_EQ(GameUtils::IsLineCrossed(c.a, c.b, c.c, c.d, at), c.crossed);
    if (c.crossed) EXPECT_TRUE(GameUtils::Approximately(at, c.at));
    Vec2f mid;
    EXPECT_EQ(GameUtils::IsLineOverLay(c.a, c.b, c.c, c.d, mid), c.overlay);
    if (c.overlay) EXPECT_TRUE(GameUtils::Approximately(mid, c.at)) << mid.x << "," << mid.y;
  }
}

TEST(DotLineGeometry, SplitAndMerge) {
  // Lines are cut at each dot they pass through and equal pieces are kept once: both inputs
  // contain (1,1)-(2,2), yet the result lists it a single time.
  EXPECT_EQ(GameUtils::SplitLinePoint({PP(0, 0, 2, 2), PP(1, 1, 3, 3)}),
            (std::vector<PointPair>{PP(0, 0, 1, 1), PP(1, 1, 2, 2), PP(2, 2, 3, 3)}));
  // The step is the offset divided by its greatest common divisor: (4,2) has divisor 2 and gives
  // two steps of (2,1), while (2,3) below has divisor 1 and stays whole.
  EXPECT_EQ(GameUtils::SplitLinePoint({PP(0, 0, 4, 2)}), (std::vector<PointPair>{PP(0, 0, 2, 1), PP(2, 1, 4, 2)}));
  EXPECT_EQ(GameUtils::SplitLinePoint({PP(0, 0, 2, 3)}), (std::vector<PointPair>{PP(0, 0, 2, 3)}));
  // Beyond 6 by 6: (0,0)-(6,4) passes through (3,2) and steps by (3,2).
  EXPECT_EQ(GameUtils::SplitLinePoint({PP(0, 0, 6, 4)}), (std::vector<PointPair>{PP(0, 0, 3, 2), PP(3, 2, 6, 4)}));
  EXPECT_EQ(GameUtils::SplitLinePoint({PP(0, 6, 4, 0)}), (std::vector<PointPair>{PP(0, 6, 2, 3), PP(2, 3, 4, 0)}));
  EXPECT_EQ(GameUtils::CombindLinePoint({PP(0, 0, 1, 0), PP(1, 0, 2, 0), PP(2, 0, 3, 0)}),
            (std::vector<PointPair>{PP(0, 0, 3, 0)}));
  // A line lying inside another is absorbed, but the partial overlap in the next check, 0..2 with
  // 1..3, is left as two lines. Joining needs ends that meet.
  EXPECT_EQ(GameUtils::CombindLinePoint({PP(0, 0, 3, 0), PP(1, 0, 2, 0)}), (std::vector<PointPair>{PP(0, 0, 3, 0)}));
  EXPECT_EQ(GameUtils::CombindLinePoint({PP(0, 0, 2, 0), PP(1, 0, 3, 0)}),
            (std::vector<PointPair>{PP(0, 0, 2, 0), PP(1, 0, 3, 0)}));
  EXPECT_EQ(GameUtils::CombindLinePoint({PP(0, 0, 1, 0), PP(0, 1, 1, 1)}),
            (std::vector<PointPair>{PP(0, 0, 1, 0), PP(0, 1, 1, 1)}));
}

TEST(DotLineGeometry, MirrorRestAndBezier) {
  // Mirroring keeps x and turns y into size - 1 - y, so row 0 becomes row 4 and the middle row 2
  // maps onto itself.
  EXPECT_EQ(GameUtils::GetMirrorPoint(Point(1, 0), 5), Point(1, 4));
  EXPECT_EQ(GameUtils::GetMirrorPoint(Point(3, 2), 5), Point(3, 2));
  // The touch is projected onto the line: (1,3) lands at (1,0). A touch behind the start, such as
  // (-2,1), is held at the start instead of running off the line.
  const Vec2f rest = GameUtils::CaclulateEndPosition({0, 0}, {4, 0}, {1, 3});
  EXPECT_TRUE(GameUtils::Approximately(rest, Vec2f(1, 0)));
  EXPECT_TRUE(GameUtils::Approximately(GameUtils::CaclulateEndPosition({0, 0}, {4, 0}, {-2, 1}), Vec2f(0, 0)));
  // A touch on the start itself rests there instead of giving NaN.
  EXPECT_TRUE(GameUtils::Approximately(GameUtils::CaclulateEndPosition({1, 1}, {4, 1}, {1, 1}), Vec2f(1, 1)));
  const auto curve = BezierUtils::GetBeizerList({0, 0}, {1, 2}, {2, 0}, 15);
  ASSERT_EQ(curve.size(), 15u);
  EXPECT_TRUE(GameUtils::Approximately(curve.front(), Vec2f(0, 0)));
  // Sample 7 of 15 is t = 7 / 14 = 0.5, where the curve is a quarter of each end plus half the
  // control point: (0.5 * 1 + 0.25 * 2, 0.5 * 2) = (1,1).
  EXPECT_TRUE(GameUtils::Approximately(curve[7], Vec2f(1, 1)));
  EXPECT_TRUE(GameUtils::Approximately(curve.back(), Vec2f(2, 0)));
}

TEST(DotLineLineSet, SplitKeepsTheLineAndListsDots) {
  LineSet set(5);
  Quiet q;
  set.listener = &q;
  const int id = set.AddDotLine(Point(0, 0), Point(2, 0), ColorPair{}, true);
  // The split reuses the old id for the half that keeps the line's end and makes a new id for the
  // half from its start, so an id held by a caller stays valid but names a shorter line.
  const auto made = set.SplitLine(id, Point(1, 1));
  EXPECT_EQ(made[0], id);
  EXPECT_EQ(set.Find(id)->Pair(), PP(1, 1, 2, 0));
  EXPECT_EQ(set.Find(made[1])->Pair(), PP(0, 0, 1, 1));
  EXPECT_EQ(set.pointLineDict.at(Point(1, 1)).size(), 2u);
  // The dot's list must drop the old id when that line's start moves to (1,1), or later lookups
  // would find a line that no longer touches (0,0).
  EXPECT_EQ(set.pointLineDict.at(Point(0, 0)), std::vector<int>{made[1]});
  // A second active line between the same dots is refused; an inactive one is not.
  EXPECT_EQ(set.AddDotLine(Point(2, 0), Point(1, 1), ColorPair{}, true), -1);
  EXPECT_GE(set.AddDotLine(Point(2, 0), Point(1, 1), ColorPair{}, false), 0);
}

TEST(DotLineLineSet, DropSplitsCascadesAndOneUndoRestores) {
  LineSet set(5);
  Quiet q;
  set.listener = &q;
  set.AddDotLine(Point(0, 0), Point(4, 0), ColorPair{}, true);
  const int dragged = set.AddDotLine(Point(2, 4), Point(4, 4), ColorPair{}, true);
  // The resting line (0,0)-(4,0) passes through (2,0), so landing there cuts it too. That cut is
  // stored as a sub-step of the drop, which lets a single undo take back both.
  ASSERT_EQ(set.Drop(dragged, Point(2, 0)), LineSet::DropResult::Split);
  EXPECT_EQ(Sorted(set.AllPairs()),
            Sorted({PP(2, 0, 4, 4), PP(2, 0, 2, 4), PP(2, 0, 4, 0), PP(0, 0, 2, 0)}));
  ASSERT_EQ(set.steps[0].size(), 1u);
  EXPECT_EQ(*set.steps[0].back().point, Point(2, 0));
  EXPECT_EQ(*set.steps[0].back().pointPair, PP(2, 4, 4, 4));
  ASSERT_EQ(set.steps[0].back().subStepList.size(), 1u);
  EXPECT_EQ(*set.steps[0].back().subStepList[0].pointPair, PP(0, 0, 4, 0));
  set.Undo();
  EXPECT_EQ(Sorted(set.AllPairs()), Sorted({PP(0, 0, 4, 0), PP(2, 4, 4, 4)}));
  EXPECT_TRUE(set.steps[0].empty());
  // The cascade half snaps back at once, the dragged line with the bounce.
  ASSERT_EQ(q.restored.size(), 2u);
  EXPECT_FALSE(q.restored[0].second);
  EXPECT_TRUE(q.restored[1].second);
  // With the steps used up, a further undo just logs a message.
  set.Undo();
  EXPECT_EQ(q.logs.back(), "No step");
}

TEST(DotLineLineSet, DropRefusals) {
  LineSet set(5);
  Quiet q;
  set.listener = &q;
  const int a = set.AddDotLine(Point(0, 0), Point(4, 0), ColorPair{}, true);
  set.AddDotLine(Point(0, 2), Point(4, 2), ColorPair{}, true);
  // (0,0)-(4,0) held at (2,4): both halves cross the middle row.
  EXPECT_TRUE(set.QuickCheckLineCross(a, Point(2, 4)));
  // A refused drop leaves the line whole under the same id, which is why a and b can be used again
  // in the checks that follow.
  EXPECT_EQ(set.Drop(a, Point(2, 4)), LineSet::DropResult::Refused);
  // Held at (2,2), a dot of the middle row: the halves end on it, which is no crossing.
  EXPECT_FALSE(set.QuickCheckLineCross(a, Point(2, 2)));
  // Held at a dot beyond its own end, the two halves fold onto each other.
  const int b = set.AddDotLine(Point(0, 4), Point(2, 4), ColorPair{}, true);
  // The halves would be (0,4)-(4,4) and (2,4)-(4,4), which share the stretch from x = 2 to 4.
  EXPECT_TRUE(set.QuickCheckLineOverlay(b, Point(4, 4)));
  EXPECT_EQ(set.Drop(b, Point(4, 4)), LineSet::DropResult::Refused);
  // A locked dot refuses.
  set.lockedPoints.insert(Point(1, 3));
  // Without the lock this drop would be allowed, since the halves (0,4)-(1,3) and (1,3)-(2,4) meet
  // no other line.
  EXPECT_EQ(set.Drop(b, Point(1, 3)), LineSet::DropResult::Refused);
  // The line's own end: no change, no step.
  EXPECT_EQ(set.Drop(b, Point(2, 4)), LineSet::DropResult::OwnEnd);
  EXPECT_TRUE(set.steps[0].empty());
  EXPECT_EQ(set.lines.size(), 3u);
  // Markers: an X at the crossing point.
  const auto marks = set.FindLineCrossPositions(a, Point(2, 4));
  // One mark for each half: (0,0)-(2,4) meets row 2 at (1,2), and (2,4)-(4,0) meets it at (3,2).
  ASSERT_EQ(marks.size(), 2u);
}

TEST(DotLineLineSet, MirrorDropsAndPuzzleLayers) {
  LineSet set(5);
  Quiet q;
  set.listener = &q;
  // The mode is set before the lines are loaded, because loading in Mirror mode also adds the
  // flipped copy of each line on the inactive layer.
  set.SetGameMode(GameMode::Mirror);
  q.mode = GameMode::Mirror;
  set.SetGameDotLines({11}, {});  // (0,0)-(2,1)
  EXPECT_EQ(Sorted(set.AllPairs()), Sorted({PP(0, 0, 2, 1), PP(0, 4, 2, 3)}));
  EXPECT_FALSE(set.Find(set.FindLineByPoints(Point(0, 4), Point(2, 3), false))->isLineActive);
  const int id = set.FindLineByPoints(Point(0, 0), Point(2, 1), true);
  ASSERT_EQ(set.Drop(id, Point(1, 0)), LineSet::DropResult::Split);
  EXPECT_EQ(Sorted(set.AllPairs()), Sorted({PP(1, 0, 2, 1), PP(0, 0, 1, 0), PP(1, 4, 2, 3), PP(0, 4, 1, 4)}));
  // The mirrored drop at (1,4) is recorded in the second step list, and the one undo below takes
  // back both layers.
  EXPECT_EQ(set.steps[1].size(), 1u);
  set.Undo();
  EXPECT_EQ(Sorted(set.AllPairs()), Sorted({PP(0, 0, 2, 1), PP(0, 4, 2, 3)}));

  LineSet puzzle(5);
  Quiet pq;
  pq.mode = GameMode::Puzzle;
  puzzle.listener = &pq;
  ColorPair c0, c1;
  c0.mainColor.r = 0.1f;
  c1.mainColor.r = 0.9f;
  puzzle.SetGameMode(GameMode::Puzzle);
  puzzle.SetColorPairs(c0, c1);
  puzzle.SetGameDotLines({puzzle.codec.SegmentCode(PP(0, 0, 4, 0))}, {puzzle.codec.SegmentCode(PP(0, 4, 4, 4))});
  const LineRec* extra = puzzle.Find(puzzle.FindLineByPoints(Point(0, 4), Point(4, 4), false));
  const LineRec* line = puzzle.Find(puzzle.FindLineByPoints(Point(0, 0), Point(4, 0), true));
  ASSERT_TRUE(extra && line);
  EXPECT_EQ(extra->colorPair, c0);
  EXPECT_EQ(line->colorPair, c1);
  // Loading a puzzle already reports one switch. The double tap makes it two and its undo, which
  // switches back, makes it three.
  EXPECT_EQ(pq.switches, 1);
  EXPECT_TRUE(puzzle.DoubleClick());
  EXPECT_TRUE(puzzle.Find(puzzle.FindLineByPoints(Point(0, 4), Point(4, 4), true)) != nullptr);
  EXPECT_TRUE(puzzle.steps[0].back().IsDoubleClick());
  puzzle.Undo();
  EXPECT_EQ(pq.switches, 3);
  EXPECT_TRUE(puzzle.Find(puzzle.FindLineByPoints(Point(0, 0), Point(4, 0), true)) != nullptr);
  // Classic: a double tap switches nothing.
  LineSet classic(5);
  // This set has no listener and no mode chosen, and the call must still return false.
  EXPECT_FALSE(classic.DoubleClick());
}

TEST(DotLineLineSet, WinTestCountsDuplicatesOnceAndRefusesExtras) {
  LineSet set(5);
  Quiet q;
  set.listener = &q;
  set.SetGameMode(GameMode::Mirror);
  set.SetGameDotLines({set.codec.SegmentCode(PP(0, 2, 4, 2))}, {});  // the middle row mirrors onto itself
  EXPECT_EQ(set.lines.size(), 2u);
  const auto graph = GameUtils::SplitLinePoint({PP(0, 2, 4, 2)});
  // The figure is four unit pieces along row 2. The line and its mirror copy give the same four,
  // so they count once and still match.
  EXPECT_TRUE(set.CoversExactly(graph));
  set.AddDotLine(Point(0, 0), Point(1, 0), ColorPair{}, true);
  // The extra piece (0,0)-(1,0) is not in the figure, so covering the whole figure is not enough
  // to win.
  EXPECT_FALSE(set.CoversExactly(graph));
}

TEST(DotLineLineSet, ReplayAStoredSolution) {
  const Codec c{5};
  DotLineLevel level;
  level.m = 0;
  level.lines = {c.SegmentCode(PP(0, 0, 4, 0))};
  // The hint drops (0,0)-(4,0) on (2,2), leaving exactly the two segments listed in graphs.
  level.hints = {DotLineHint{GameUtils::CombinePointToInt(2, 2), c.SegmentCode(PP(0, 0, 4, 0))}};
  level.graphs = {c.SegmentCode(PP(0, 0, 2, 2)), c.SegmentCode(PP(2, 2, 4, 0))};
  std::string why;
  EXPECT_TRUE(ReplaySolution(level, 5, &why)) << why;
  // Now the figure asks for a segment that the stored hint never draws, so the replay ends without
  // a win.
  level.graphs.push_back(c.SegmentCode(PP(0, 4, 1, 4)));
  EXPECT_FALSE(ReplaySolution(level, 5, &why));
  // A record with codes outside the board is refused before anything is played.
  level.lines = {(30 << 8) | 31};
  EXPECT_FALSE(ReplaySolution(level, 5, &why));
  EXPECT_NE(why.find("outside"), std::string::npos);
}
