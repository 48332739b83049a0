// The number-link board rules without the engine: bridges (add, the two-bridge cycle,
// delete), crossing and connection tests, loading and validation, the remaining counts with
// their messages and the win test, hints, hint bridges over a reset, and the touch rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "puzzles/lines/numberlink/rules/NumberLinkCounter.h"
#include "puzzles/lines/numberlink/rules/NumberLinkLevelMaker.h"
#include "puzzles/lines/numberlink/rules/NumberLinkPlay.h"

namespace {

using namespace NumberLink;

NumberValue Hint(int index, std::vector<int> values) {
  NumberValue v;
  v.index = index;
  v.values = std::move(values);
  return v;
}

// Records what the board reports.
struct Recorder : BoardListener {
  std::vector<std::string> logs;
  std::vector<int> sounds;
  void OnLog(const std::string& text, bool) override { logs.push_back(text); }
  void OnSound(int id) override { sounds.push_back(id); }
  bool Logged(const std::string& t) const {
    for (const auto& l : logs)
      if (l == t) return true;
    return false;
  }
};

class PlayTest : public ::testing::Test {
 protected:
  // Cells are 1 unit wide; the board's top-left corner is at (0, 0), so cell (x, y) has
  // its centre at (x + 0.5, -y - 0.5).
  void Load(NumberLinkLevel level) {
    board.listener = &rec;
    board.bgPadding = 0;
    board.squareRect = Rect{0, 0, static_cast<float>(level.size), static_cast<float>(level.size)};
    board.cellSize = 0;  // lays out on load
    board.successEvent = [this] { ++successes; };
    board.gameMesssageEvent = [this](GameMessage m) { messages.push_back(m); };
    board.SetLevelData(std::make_shared<NumberLinkLevel>(std::move(level)));
  }
  Vec2f Centre(int x, int y) const { return board.PointPosition({x, y}); }
  void Drag(Point from, Point to, int steps = 6) {
    const Vec2f a = Centre(from.x, from.y), b = Centre(to.x, to.y);
    board.TouchPress(a);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      board.TouchHold({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    board.TouchRelease(b);
  }
  void Tap(Vec2f at) {
    board.TouchPress(at);
    board.TouchRelease(at);
  }
  GameMessage LastMessage() const { return messages.empty() ? GameMessage::None : messages.back(); }

  PlayBoard board;
  Recorder rec;
  int successes = 0;
  std::vector<GameMessage> messages;
};

// A 5 by 5 plus: centre (2,2) shows 4, four arms show 1 each.
NumberLinkLevel Plus() {
  NumberLinkLevel l;
  l.size = 5;
  l.hints = {Hint(12, {1, 1, 1, 1}), Hint(2, {0, 0, 1, 0}), Hint(22, {1, 0, 0, 0}), Hint(10, {0, 0, 0, 1}),
             Hint(14, {0, 1, 0, 0})};
  return l;
}

// A row of three: (0,2) shows 2, (2,2) 3, (4,2) 1 (solution 2-12 double, 12-22 single).
NumberLinkLevel Row() {
  NumberLinkLevel l;
  l.size = 5;
  l.hints = {Hint(2, {0, 0, 2, 0}), Hint(12, {2, 0, 1, 0}), Hint(22, {1, 0, 0, 0})};
  return l;
}

TEST_F(PlayTest, LoadShowsEveryNumberWithItsTotal) {
  Load(Plus());
  EXPECT_EQ(board.cellSize, 5);
  EXPECT_EQ(board.GetPointItemValue({2, 2}), 4);
  EXPECT_EQ(board.GetPointItemValue({0, 2}), 1);
  EXPECT_EQ(board.NumberPoints().size(), 5u);
  EXPECT_EQ(board.noZeroPointList.size(), 5u);
  EXPECT_EQ(board.gameState, GameState::Started);
}

TEST_F(PlayTest, ThirdBridgeOfAPairClearsItAndCountsReturn) {
  Load(Row());
  board.AddLineSafety({0, 2}, {2, 2});
  board.AddLineSafety({2, 2}, {0, 2});  // the order of the ends does not matter
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 2);
  EXPECT_EQ(board.GetPointItemValue({0, 2}), 0);
  EXPECT_EQ(board.GetPointItemValue({2, 2}), 1);
  board.AddLineSafety({0, 2}, {2, 2});
  EXPECT_TRUE(rec.Logged("No more lines"));
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 0);
  EXPECT_EQ(board.GetPointItemValue({0, 2}), 2);
  EXPECT_EQ(board.GetPointItemValue({2, 2}), 3);
  EXPECT_FALSE(board.HasLine({0, 2}, Direction::Right));
}

TEST_F(PlayTest, BridgeOfNonFacingCellsIsRefused) {
  Load(Row());
  board.AddLineSafety({0, 2}, {2, 0});
  EXPECT_TRUE(board.pointLineDict.empty());
  EXPECT_EQ(board.GetPointItemValue({0, 2}), 2);
}

TEST_F(PlayTest, TapOnADoubleBridgeRemovesOne) {
  Load(Row());
  board.AddLineSafety({0, 2}, {2, 2});
  board.AddLineSafety({0, 2}, {2, 2});
  Tap(Centre(1, 2));
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 1);
  EXPECT_EQ(board.GetPointItemValue({0, 2}), 1);
  EXPECT_EQ(board.FindValue({0, 2})->GetValue(Direction::Right), 1);
  EXPECT_EQ(board.FindValue({2, 2})->GetValue(Direction::Left), 1);
}

TEST_F(PlayTest, TapThatMovedOrLandedElsewhereRemovesNothing) {
  Load(Row());
  board.AddLineSafety({0, 2}, {2, 2});
  const Vec2f c = Centre(1, 2);
  board.TouchPress(c);
  board.TouchRelease({c.x + 0.2f, c.y});
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 1);
}

TEST_F(PlayTest, CrossingBridgesAreFoundFromTheHorizontalLeftEnd) {
  NumberLinkLevel l;
  l.size = 5;
  l.hints = {Hint(2, {0, 0, 1, 0}), Hint(22, {1, 0, 0, 0}), Hint(10, {0, 0, 0, 1}), Hint(14, {0, 1, 0, 0})};
  Load(l);
  board.AddLineSafety({0, 2}, {4, 2});
  board.AddLineSafety({2, 0}, {2, 4});
  EXPECT_TRUE(board.CheckLineCrossed(0, 2));
  EXPECT_TRUE(board.CheckPointLineCrossed({0, 2}, {4, 2}));
  EXPECT_TRUE(board.CheckPointLineCrossed({2, 0}, {2, 4}));
  EXPECT_EQ(LastMessage(), GameMessage::LineCrossed);
  EXPECT_EQ(successes, 0);
}

TEST_F(PlayTest, CountedButSplitBoardIsNotSolved) {
  NumberLinkLevel l;
  l.size = 5;
  l.hints = {Hint(0, {0, 0, 1, 0}), Hint(10, {1, 0, 0, 0}), Hint(4, {0, 0, 1, 0}), Hint(14, {1, 0, 0, 0})};
  Load(l);
  board.AddLineSafety({0, 0}, {2, 0});
  board.AddLineSafety({0, 4}, {2, 4});
  EXPECT_FALSE(board.CheckAllNumberLinked());
  EXPECT_EQ(LastMessage(), GameMessage::NumberNotAllLinked);
  EXPECT_EQ(successes, 0);
}

TEST_F(PlayTest, OverBridgingRaisesTheLimitMessageAndNoneWhenFixed) {
  Load(Row());
  board.AddLineSafety({2, 2}, {4, 2});
  board.AddLineSafety({2, 2}, {4, 2});
  EXPECT_EQ(board.GetPointItemValue({4, 2}), -1);
  EXPECT_TRUE(board.IsLineLimitExceed());
  EXPECT_EQ(LastMessage(), GameMessage::LineLimitExceeded);
  board.DeleteLineSafety({2, 2}, {4, 2});
  EXPECT_FALSE(board.IsLineLimitExceed());
  EXPECT_EQ(LastMessage(), GameMessage::None);
}

TEST_F(PlayTest, PartialProgressRaisesOnlyNone) {
  Load(Row());
  messages.clear();
  board.AddLineSafety({2, 2}, {4, 2});  // (4,2) reaches 0, others still need bridges
  ASSERT_FALSE(messages.empty());
  for (GameMessage m : messages) EXPECT_EQ(m, GameMessage::None);
}

TEST_F(PlayTest, SolvingRaisesSuccessOnceAndStopsTouch) {
  Load(Row());
  board.AddLineSafety({0, 2}, {2, 2});
  board.AddLineSafety({0, 2}, {2, 2});
  board.AddLineSafety({2, 2}, {4, 2});
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(board.gameState, GameState::Ended);
  board.DeleteLineSafety({2, 2}, {4, 2});
  board.AddLineSafety({2, 2}, {4, 2});
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(board.ShowHint(), 0);  // hints only while Started
}

TEST_F(PlayTest, BridgesPlaySoundAndNumberPressPlaysTap) {
  Load(Row());
  Drag({0, 2}, {2, 2});
  ASSERT_GE(rec.sounds.size(), 2u);
  EXPECT_EQ(rec.sounds.front(), kSoundNumberTap);
  EXPECT_EQ(rec.sounds.back(), kSoundBridge);
}

TEST_F(PlayTest, EmptyHintsLoadAnEmptyBoardOfTheSize) {
  NumberLinkLevel l;
  l.size = 7;
  Load(l);
  EXPECT_EQ(board.cellSize, 7);
  EXPECT_TRUE(board.NumberPoints().empty());
}

struct BadRecord {
  const char* name;
  NumberLinkLevel level;
};

TEST_F(PlayTest, BadRecordsFailTheLoadWithALogAndAnEmptyBoard) {
  auto level = [](int size, std::vector<NumberValue> hints) {
    NumberLinkLevel l;
    l.size = size;
    l.hints = std::move(hints);
    return l;
  };
  const std::vector<BadRecord> cases = {
      {"size zero", level(0, {})},
      {"size too large", level(kMaxCellSize + 1, {})},
      {"index past the board", level(3, {Hint(9, {0, 0, 0, 0})})},
      {"negative index", level(3, {Hint(-1, {0, 0, 0, 0})})},
      {"repeated index", level(3, {Hint(1, {0, 0, 1, 0}), Hint(1, {0, 0, 1, 0})})},
      {"three sides", level(3, {Hint(1, {0, 0, 1})})},
      {"side over two", level(3, {Hint(1, {0, 0, 3, 0})})},
      {"negative side", level(3, {Hint(1, {0, -1, 0, 0})})},
  };
  // A good level first, so a refused one must also clear what was shown.
  for (const auto& c : cases) {
    Load(Row());
    ASSERT_EQ(board.NumberPoints().size(), 3u);
    rec.logs.clear();
    board.SetLevelData(std::make_shared<NumberLinkLevel>(c.level));
    EXPECT_TRUE(board.NumberPoints().empty()) << c.name;
    EXPECT_TRUE(board.pointLineDict.empty()) << c.name;
    ASSERT_FALSE(rec.logs.empty()) << c.name;
    EXPECT_NE(rec.logs.back().find("refused"), std::string::npos) << c.name;
  }
}

TEST_F(PlayTest, HintOnASatisfiedBoardDoesNothing) {
  Load(Row());
  board.AddLineSafety({0, 2}, {2, 2});
  board.AddLineSafety({0, 2}, {2, 2});
  board.gameState = GameState::Started;  // all sides match but keep the board playable
  board.AddLineSafety({2, 2}, {4, 2});
  board.gameState = GameState::Started;
  const auto before = board.pointLineDict;
  EXPECT_EQ(board.ShowHint(), 0);
  EXPECT_EQ(board.pointLineDict.size(), before.size());
}

TEST_F(PlayTest, HintRemovesAnExtraBridgeAndProtectsTheOneLeft) {
  Load(Row());
  board.AddLineSafety({2, 2}, {4, 2});
  board.AddLineSafety({2, 2}, {4, 2});  // the solution wants one
  EXPECT_TRUE(board.TryLineHint({4, 2}, Direction::Left));
  EXPECT_EQ(board.BridgeCount({2, 2}, {4, 2}), 1);
  const auto* list = board.Bridges(Board::KeyOf({2, 2}, {4, 2}));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->front().hint);
  // The player can no longer remove it: neither by a tap nor by the two-bridge cycle.
  Tap(Centre(3, 2));
  EXPECT_EQ(board.BridgeCount({2, 2}, {4, 2}), 1);
  board.AddLineSafety({2, 2}, {4, 2});
  board.AddLineSafety({2, 2}, {4, 2});
  EXPECT_EQ(board.BridgeCount({2, 2}, {4, 2}), 1);
  EXPECT_TRUE(board.Bridges(Board::KeyOf({2, 2}, {4, 2}))->front().hint);
}

TEST_F(PlayTest, HintStopsAfterTwoSidesAndSkipsMatchingOnes) {
  Load(Plus());
  board.hintLimit = 2;
  EXPECT_EQ(board.ShowHint(), 2);
  int hintBridges = 0;
  for (const auto& [key, list] : board.pointLineDict)
    for (const Bridge& b : list) hintBridges += b.hint ? 1 : 0;
  EXPECT_EQ(hintBridges, 2);
  // A side that already matches does not count.
  EXPECT_FALSE(board.TryLineHint({0, 2}, Direction::Left));
}

TEST_F(PlayTest, HintOnACountedButSplitBoardStillFixesSomething) {
  // Four numbers in a square whose solution is the ring of single bridges.
  NumberLinkLevel l;
  l.size = 3;
  l.hints = {Hint(0, {0, 0, 1, 1}), Hint(6, {1, 0, 0, 1}), Hint(2, {0, 1, 1, 0}), Hint(8, {1, 1, 0, 0})};
  Load(l);
  // Counts met with two separate double bridges: top pair and bottom pair.
  board.AddLineSafety({0, 0}, {2, 0});
  board.AddLineSafety({0, 0}, {2, 0});
  board.AddLineSafety({0, 2}, {2, 2});
  board.AddLineSafety({0, 2}, {2, 2});
  EXPECT_EQ(LastMessage(), GameMessage::NumberNotAllLinked);
  EXPECT_TRUE(board.noZeroPointList.empty());
  EXPECT_GT(board.ShowHint(), 0);
}

TEST_F(PlayTest, ResetKeepsHintBridgesAndDropsPlayerBridges) {
  Load(Row());
  board.AddLineSafety({2, 2}, {4, 2}, true);  // a hint bridge
  board.AddLineSafety({0, 2}, {2, 2});        // a player bridge
  board.SaveHint();
  board.ResetLevel();
  board.RestoreHint();
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 0);
  EXPECT_EQ(board.BridgeCount({2, 2}, {4, 2}), 1);
  EXPECT_TRUE(board.Bridges(Board::KeyOf({2, 2}, {4, 2}))->front().hint);
  EXPECT_EQ(board.GetPointItemValue({4, 2}), 0);
  EXPECT_EQ(board.GetPointItemValue({2, 2}), 2);
}

// ---- Touch ----

TEST_F(PlayTest, DragFromANumberToItsFacingNumberAddsOneBridge) {
  Load(Row());
  Drag({0, 2}, {2, 2});
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 1);
  EXPECT_EQ(board.touchMode, TouchMode::None);
  EXPECT_FALSE(board.dragLineVisible);
  // One drag adds at most one bridge, even dragged on to the far number.
  Drag({0, 2}, {4, 2}, 12);
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 2);
  EXPECT_EQ(board.BridgeCount({2, 2}, {4, 2}), 0);
}

TEST_F(PlayTest, DiagonalDragWithEqualOffsetsIsHorizontal) {
  Load(Row());
  const Vec2f a = Centre(2, 2);
  board.TouchPress(a);
  board.TouchHold({a.x + 0.4f, a.y - 0.4f});
  EXPECT_NEAR(board.dragLineEnd.y, a.y, 1e-5);  // held on the row
  EXPECT_NEAR(board.dragLineEnd.x, a.x + 0.4f, 1e-5);
}

TEST_F(PlayTest, PressAtTheEdgeOfAnEmptyCellIsPulledOntoTheNumber) {
  Load(Row());
  const Vec2f c = Centre(1, 2);
  board.TouchPress({c.x - 0.45f, c.y});  // near the number at (0,2)
  EXPECT_EQ(board.touchMode, TouchMode::AddLine);
  EXPECT_EQ(board.touchPoint, (Point{0, 2}));
  board.TouchRelease({c.x - 0.45f, c.y});
  board.TouchPress(c);  // the middle of the cell: delete mode, and nothing to delete
  EXPECT_EQ(board.touchMode, TouchMode::DeleteLine);
  board.TouchRelease(c);
  EXPECT_TRUE(board.pointLineDict.empty() || board.BridgeCount({0, 2}, {2, 2}) == 0);
}

TEST_F(PlayTest, TargetCutOffByAVerticalBridgeIsNotOffered) {
  NumberLinkLevel l;
  l.size = 5;
  l.hints = {Hint(2, {0, 0, 1, 0}), Hint(22, {1, 0, 0, 0}), Hint(10, {0, 0, 0, 1}), Hint(14, {0, 1, 0, 0})};
  Load(l);
  board.AddLineSafety({2, 0}, {2, 4});
  board.TouchPress(Centre(0, 2));
  EXPECT_FALSE(board.mRightPoint.has_value());
  EXPECT_FALSE(board.HasHorizontalPoint(Centre(1, 2)));
  EXPECT_TRUE(board.HasVerticalPoint(Centre(0, 1)) == board.mTopPoint.has_value());
  board.TouchHold(Centre(1, 2));
  EXPECT_NEAR(board.dragLineEnd.x, Centre(0, 2).x, 1e-5);  // snapped back to the number
  board.TouchRelease(Centre(1, 2));
  EXPECT_EQ(board.BridgeCount({0, 2}, {4, 2}), 0);
}

TEST_F(PlayTest, HeldDragStopsBeforeTheCrossingBridge) {
  // The press on (2,0) offers (2,4) below; a horizontal bridge (0,2)-(4,2) placed while the
  // finger is down then crosses the way, and the finger lands on its cell in one frame.
  NumberLinkLevel l;
  l.size = 5;
  l.hints = {Hint(10, {0, 0, 0, 1}), Hint(14, {0, 1, 0, 0}), Hint(2, {0, 0, 1, 0}), Hint(22, {1, 0, 0, 0})};
  Load(l);
  board.TouchPress(Centre(2, 0));
  ASSERT_TRUE(board.mBottomPoint.has_value());
  board.AddLineSafety({0, 2}, {4, 2});  // placed while the finger is down
  board.TouchHold(Centre(2, 2));        // onto the crossed cell in one frame
  ASSERT_TRUE(board.lockPosition.has_value());
  EXPECT_NEAR(board.lockPosition->y, Centre(2, 2).y + board.lineLockLimit, 1e-5);
  EXPECT_NEAR(board.dragLineEnd.y, board.lockPosition->y, 1e-5);
  board.TouchHold(Centre(2, 4));  // further on: still held, nothing added
  EXPECT_NEAR(board.dragLineEnd.y, board.lockPosition->y, 1e-5);
  EXPECT_EQ(board.BridgeCount({2, 0}, {2, 4}), 0);
  board.TouchHold({Centre(2, 1).x, Centre(2, 1).y});  // back toward the start: follows
  EXPECT_NEAR(board.dragLineEnd.y, Centre(2, 1).y, 1e-5);
  board.TouchRelease(Centre(2, 1));
  EXPECT_FALSE(board.lockPosition.has_value());
  EXPECT_EQ(board.BridgeCount({2, 0}, {2, 4}), 0);
}

TEST_F(PlayTest, LockedCellsRefuseTouchAlsoWhenAPressIsPulledOntoThem) {
  Load(Row());
  board.AddLockPoint({0, 2});
  board.TouchPress(Centre(0, 2));
  EXPECT_EQ(board.touchMode, TouchMode::None);
  EXPECT_TRUE(rec.Logged("Point is locked"));
  rec.logs.clear();
  const Vec2f c = Centre(1, 2);
  board.TouchPress({c.x - 0.45f, c.y});
  EXPECT_EQ(board.touchMode, TouchMode::None);
  EXPECT_TRUE(rec.Logged("Point is locked"));
  // A drag into a locked cell ends the drag.
  board.TouchRelease(c);
  board.AddLockPoint({1, 2});
  board.TouchPress(Centre(2, 2));
  board.TouchHold(Centre(1, 2));
  EXPECT_EQ(board.touchMode, TouchMode::None);
  EXPECT_EQ(board.BridgeCount({0, 2}, {2, 2}), 0);
}

TEST_F(PlayTest, JumpOverANumberIsRefused) {
  Load(Row());
  EXPECT_TRUE(board.CheckPointJump({0, 2}, {4, 2}));
  EXPECT_FALSE(board.CheckPointJump({0, 2}, {2, 2}));
  EXPECT_FALSE(board.CheckPointJump({2, 2}, {4, 2}));
}

// The cells start inside the background's padding, so the cell under a point counts it:
// every cell centre, and a point just inside each corner cell, find their own cell.
TEST(NumberLinkLayout, CellLookupCountsThePadding) {
  Board b;
  b.bgPadding = 0.3f;
  b.squareRect = Rect{-4.92f, 4.92f, 9.84f, 9.84f};
  b.cellSize = 0;
  b.SetCellSize(7);
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 7; ++y) {
      const auto hit = b.TouchPointInRect(b.PointPosition({x, y}));
      ASSERT_TRUE(hit);
      EXPECT_EQ(*hit, (Point{x, y}));
    }
  const float w = b.itemScaleWidth;
  const Vec2f c = b.PointPosition({6, 0});
  EXPECT_EQ(b.TouchPointInRect({c.x + w * 0.45f, c.y}), (std::optional<Point>{Point{6, 0}}));
  EXPECT_FALSE(b.TouchPointInRect({c.x + w * 0.55f, c.y}));  // in the padding: outside
}

TEST(NumberLinkTypes, SidesAndIndices) {
  NumberValue v;
  v.IncreaseValue(Direction::Top);
  v.IncreaseValue(Direction::Top);
  v.IncreaseValue(Direction::Top);
  EXPECT_EQ(v.GetValue(Direction::Top), 2);
  v.DecreaseValue(Direction::Left);
  EXPECT_EQ(v.GetValue(Direction::Left), 0);
  EXPECT_EQ(v.TotalValue(), 2);
  EXPECT_EQ(Opposite(Direction::Bottom), Direction::Top);
  EXPECT_EQ(Opposite(Direction::Right), Direction::Left);
  Board b;
  b.SetCellSize(7);
  EXPECT_EQ(b.IndexToPoint(17), (Point{2, 3}));
  EXPECT_EQ(b.PointToIndex({2, 3}), 17);
  EXPECT_EQ((Point{1, 2}).ToString(), "[Point:x:1,y:2]");
  EXPECT_EQ(GetPointByDirection({3, 3}, Direction::Top, 2), (Point{3, 1}));
  EXPECT_EQ(GetPointByDirection({3, 3}, Direction::Right, 1), (Point{4, 3}));
  std::mt19937 random(1);
  for (int i = 0; i < 50; ++i) {
    const Point p = RandomPoint(4, random);
    EXPECT_TRUE(b.IsPointInArray(p.x, p.y) && p.x < 4 && p.y < 4);
  }
}

}  // namespace

TEST(NumberLinkCounter, TellsOneSolutionFromMore) {
  // Four corners of a 3 by 3 board: with 2 on each, only the ring of single bridges links
  // them all; with 3 on each, the doubles can go either way round.
  auto corners = [](int total) {
    NumberLinkLevel level;
    level.size = 3;
    for (int index : {0, 2, 6, 8}) {
      NumberValue v;
      v.index = index;
      v.values = {std::min(total, 2), std::max(total - 2, 0), 0, 0};  // only the total counts
      level.hints.push_back(v);
    }
    return level;
  };
  std::vector<NumberLinkLevel> found;
  EXPECT_EQ(CountSolutions(corners(2), 2, nullptr, &found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(SolutionSatisfies(found[0]));
  found.clear();
  EXPECT_EQ(CountSolutions(corners(3), 2, nullptr, &found), 2);
  for (const auto& layout : found) EXPECT_TRUE(SolutionSatisfies(layout));
  EXPECT_EQ(CountSolutions(corners(3), 1), 1);
  EXPECT_EQ(CountSolutions(corners(1), 2), 0);
}
