// The number-link level tools' rules: number placement limits and the lattice corners, the
// double-bridge linking, the checks before a record is built, duplicate detection, and the
// seeded level maker (every made level passes the play board's win test).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "puzzles/lines/numberlink/rules/NumberLinkGenerator.h"
#include "puzzles/lines/numberlink/rules/NumberLinkLevelMaker.h"
#include "puzzles/lines/numberlink/rules/NumberLinkPlay.h"

namespace {

using namespace NumberLink;

class GeneratorTest : public ::testing::Test {
 protected:
  GeneratorTest() {
    gen.toastAction = [this](const std::string& t) { toasts.push_back(t); };
  }
  std::string LastToast() const { return toasts.empty() ? "" : toasts.back(); }
  GeneratorBoard gen;
  std::vector<std::string> toasts;
};

TEST_F(GeneratorTest, CountAboveTheLatticeIsRefusedWithItsMaximum) {
  // A 5 by 5 board offers every second cell on each axis, 0, 2 and 4, so its largest lattice has 3
  // by 3 = 9 places. Ten numbers are refused before one is placed, with the maximum in the
  // message.
  gen.SetCellSize(5);
  gen.pointCount = 10;
  EXPECT_FALSE(gen.GeneratePoint());
  EXPECT_EQ(LastToast(), "点数超出最大值:9");
  EXPECT_TRUE(gen.NumberPoints().empty());
}

TEST_F(GeneratorTest, UnlimitedUsesEveryPlaceOfTheCornersInTurn) {
  gen.SetCellSize(5);
  gen.pointCount = 0;
  // A corner shifts the lattice by nought or one cell per axis. A shift of one leaves positions 1
  // and 3, so the four corners hold 3x3, 3x2, 2x3 and 2x2 places, and the fifth call starts over
  // at the first corner.
  const std::vector<size_t> expected = {9, 6, 6, 4, 9};  // corners (0,0) (0,1) (1,0) (1,1) (0,0)
  for (size_t want : expected) {
    ASSERT_TRUE(gen.GeneratePoint());
    EXPECT_EQ(gen.NumberPoints().size(), want);
  }
}

TEST_F(GeneratorTest, ACornerWithTooFewPlacesMovesOnToTheNext) {
  gen.SetCellSize(5);
  gen.pointIndex = 1;  // corner (0, 1): 6 places
  gen.pointCount = 9;
  ASSERT_TRUE(gen.GeneratePoint());
  EXPECT_EQ(gen.NumberPoints().size(), 9u);
  // The index grows by one for each corner tried and is not wrapped: from 1 it passes corners with
  // 6, 6 and 4 places, takes index 4 as corner 4 % 4 = 0 with 9 places, and ends at 5.
  EXPECT_EQ(gen.pointIndex, 5);  // (0,1), (1,0), (1,1) refused, (0,0) used
}

TEST_F(GeneratorTest, AskedCountIsPlacedExactly) {
  gen.SetCellSize(9);
  gen.random.seed(7);
  // Setting the count places the numbers at once, with no GeneratePoint call. A fresh board begins
  // at corner (0, 0), where size 9 offers 5 by 5 = 25 even places.
  gen.SetPointCount(12);
  EXPECT_EQ(gen.NumberPoints().size(), 12u);
  for (const Point& p : gen.NumberPoints()) {
    EXPECT_EQ(p.x % 2, 0);
    EXPECT_EQ(p.y % 2, 0);
  }
}

TEST_F(GeneratorTest, FreshlyLinkedBoardSavesWithTwoOnEveryFacingSide) {
  gen.SetCellSize(5);
  gen.pointCount = 0;
  ASSERT_TRUE(gen.GeneratePoint());
  gen.LinkNumbers();
  auto level = gen.GetLevelData();
  ASSERT_TRUE(level);
  EXPECT_EQ(level->size, 5);
  ASSERT_EQ(level->hints.size(), 9u);
  for (const NumberValue& h : level->hints) {
    const Point p = gen.IndexToPoint(h.index);
    // Lattice neighbours stand two cells apart, hence the distance 2. A side that faces a
    // neighbour holds a double bridge and the others none, so a corner number totals 4, an edge
    // number 6 and the centre 8.
    for (Direction d : kDirections) EXPECT_EQ(h.GetValue(d), gen.FindPoint(p, d, 2) ? 2 : 0) << p.ToString();
    EXPECT_EQ(gen.GetItemValue(p), h.TotalValue());
  }
  EXPECT_TRUE(SolutionSatisfies(*level));
}

TEST_F(GeneratorTest, IsolatedNumberIsRefused) {
  gen.SetCellSize(5);
  gen.pointCount = 0;
  ASSERT_TRUE(gen.GeneratePoint());
  gen.LinkNumbers();
  // Remove every bridge of the corner number (0, 0).
  for (int i = 0; i < 2; ++i) {
    // Linking gave each side two bridges, so both sides are cut in two passes. The board is now
    // split as well, yet the message about the single number is the one reported.
    gen.DeleteLineSafety({0, 0}, {2, 0});
    gen.DeleteLineSafety({0, 0}, {0, 2});
  }
  EXPECT_FALSE(gen.GetLevelData());
  EXPECT_EQ(LastToast(), "不能有单独的点");
}

TEST_F(GeneratorTest, CrossingAndSplitBoardsAreRefused) {
  gen.SetCellSize(5);
  for (Point p : {Point{0, 2}, Point{4, 2}, Point{2, 0}, Point{2, 4}}) gen.AddItem(p);
  gen.AddLineSafety({0, 2}, {4, 2});
  gen.AddLineSafety({2, 0}, {2, 4});
  EXPECT_FALSE(gen.GetLevelData());
  EXPECT_EQ(LastToast(), "不能有交叉的线");
  // Setting the size again has to empty the board, or the crossing at (2, 2) would be reported
  // once more. Each number now has a bridge, but the pairs at y = 0 and y = 4 do not meet.
  gen.SetCellSize(5);
  for (Point p : {Point{0, 0}, Point{2, 0}, Point{0, 4}, Point{2, 4}}) gen.AddItem(p);
  gen.AddLineSafety({0, 0}, {2, 0});
  gen.AddLineSafety({0, 4}, {2, 4});
  EXPECT_FALSE(gen.GetLevelData());
  EXPECT_EQ(LastToast(), "所有的点必须相连");
}

TEST_F(GeneratorTest, SavedRecordIsACopyOfTheBoard) {
  gen.SetCellSize(5);
  gen.pointCount = 0;
  ASSERT_TRUE(gen.GeneratePoint());
  gen.LinkNumbers();
  auto first = gen.GetLevelData();
  ASSERT_TRUE(first);
  auto again = gen.GetLevelData();
  EXPECT_TRUE(IsSameLevel(&*first, &*again));
  gen.DeleteLineSafety({0, 0}, {2, 0});  // an edit
  auto edited = gen.GetLevelData();
  ASSERT_TRUE(edited);
  EXPECT_FALSE(IsSameLevel(&*first, &*edited));
  EXPECT_EQ(first->hints.front().values, (std::vector<int>{0, 0, 2, 2}));
  EXPECT_FALSE(IsSameLevel(nullptr, &*first));
}

TEST_F(GeneratorTest, SecondaryPressHidesAndShowsANumber) {
  gen.SetCellSize(5);
  gen.AddItem({2, 2});
  gen.AddOrRemoveItem({2, 2});
  EXPECT_FALSE(gen.HasItem(2, 2));
  EXPECT_EQ(gen.GetItemValue({2, 2}), 1);  // the value stays
  gen.AddOrRemoveItem({2, 2});
  EXPECT_TRUE(gen.HasItem(2, 2));
  gen.AddOrRemoveItem({1, 1});  // no value: ignored
  EXPECT_FALSE(gen.HasItem(1, 1));
}

// Seeded property test of the level maker over the sizes and counts the section uses.
TEST(LevelMaker, MadeLevelsAreValidConnectedAndPassTheWinTest) {
  std::mt19937 random(12345);
  int made = 0;
  for (int size = 5; size <= 10; ++size) {
    // Rounding up counts the even coordinates: size 5 has 9 places and asks for 4, 4 and 9
    // numbers, size 10 has 25 and asks for 4, 12 and 25.
    const int places = ((size + 1) / 2) * ((size + 1) / 2);
    for (int numbers : {4, places / 2, std::min(places, 25)}) {
      for (int k = 0; k < 3; ++k) {
        auto level = MakeLevelWithRetries(size, numbers, random);
        ASSERT_TRUE(level) << size << "x" << size << " " << numbers;
        ++made;
        EXPECT_EQ(level->size, size);
        EXPECT_EQ(static_cast<int>(level->hints.size()), numbers);
        EXPECT_EQ(ValidateLevel(*level), "");
        EXPECT_TRUE(SolutionSatisfies(*level));
      }
    }
  }
  EXPECT_EQ(made, 54);
}

TEST(LevelMaker, SolutionCheckCatchesBrokenRecords) {
  NumberLinkLevel ok;
  ok.size = 5;
  NumberValue a, b;
  a.index = 2;
  // Indices 2 and 12 lie two lines apart on a board five wide. Slots 0 and 2 of the values are
  // opposite directions, so the one bridge in a's slot 2 needs the same count in b's slot 0.
  a.values = {0, 0, 1, 0};
  b.index = 12;
  b.values = {1, 0, 0, 0};
  ok.hints = {a, b};
  EXPECT_TRUE(SolutionSatisfies(ok));
  NumberLinkLevel lopsided = ok;  // the far end does not mirror the bridge
  lopsided.hints[1].values = {2, 0, 0, 0};
  EXPECT_FALSE(SolutionSatisfies(lopsided));
  NumberLinkLevel outside = ok;
  outside.hints[1].index = 25;
  EXPECT_FALSE(SolutionSatisfies(outside));
}

}  // namespace
