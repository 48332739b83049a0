// Colour-ordering records: the level line's round trip and reading rules, section splitting
// and the colour texts.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

using namespace Blendoku;

TEST(BlendokuLevelLine, RoundTripKeepsTypeSideAndCells) {
  // A line is type|side|cells, with cells split by ';' and each cell holding index, x, y, twin
  // index, colour and shown flag. The index is x + y * side, so the last cell is 2 + 1 * 7 = 9,
  // and cells 0 and 2 name each other as twins.
  const std::string line = "1|7|0,0,0,2,FF0000,1;1,1,0,-1,FF8000,0;2,2,0,0,FFFF00,1;9,2,1,-1,80FF00,0";
  LevelData d = LevelData::ParseData(line);
  d.levelList[1].filledColor = "123456";  // play state is not part of the line
  EXPECT_EQ(LevelData::SerializeData(d), line);
  EXPECT_EQ(d.getType(), GameType::GAME_TYPE_CLONE);
  EXPECT_EQ(d.getItemSize(), 7);
  ASSERT_EQ(d.levelList.size(), 4u);
  EXPECT_EQ(d.levelList[3].index, 9);
  EXPECT_EQ(d.levelList[3].x, 2);
  EXPECT_EQ(d.levelList[3].y, 1);
  EXPECT_EQ(d.levelList[0].cloneIndex, 2);
}

TEST(BlendokuLevelLine, ChaosExampleReads) {
  const LevelData d = LevelData::ParseData("3|6|7,1,1,-1,A0B0C0,1");
  EXPECT_EQ(d.gameType, GameType::GAME_TYPE_CHAOS);
  EXPECT_EQ(d.itemSize, 6);
  ASSERT_EQ(d.levelList.size(), 1u);
  const Level& l = d.levelList[0];
  EXPECT_EQ(l.index, 7);
  EXPECT_EQ(l.x, 1);
  EXPECT_EQ(l.y, 1);
  EXPECT_EQ(l.cloneIndex, -1);
  EXPECT_EQ(l.color, "A0B0C0");
  EXPECT_TRUE(l.defaultShow);
}

TEST(BlendokuLevelLine, OnlyOneReadsAsShown) {
  // "11" rules out a test of the first character alone, and "" shows that an empty last field
  // still parses as hidden rather than throwing.
  for (const char* shown : {"0", "true", "", "11"})
    EXPECT_FALSE(Level::ParseData(std::string("0,0,0,-1,FFFFFF,") + shown).defaultShow) << shown;
  EXPECT_TRUE(Level::ParseData("0,0,0,-1,FFFFFF,1").defaultShow);
}

TEST(BlendokuLevelLine, MalformedLinesThrow) {
  // In order: no cells part, an empty cells part, a type that is no number, a cell with five
  // fields, and an x that is no number.
  for (const char* bad : {"0|5", "0|5|", "x|5|0,0,0,-1,FF0000,1", "0|5|0,0,0,-1,FF0000", "0|5|0,a,0,-1,FF0000,1"})
    EXPECT_THROW(LevelData::ParseData(bad), std::invalid_argument) << bad;
  const Level fresh;
  EXPECT_EQ(fresh.cloneIndex, -1);
  EXPECT_TRUE(fresh.color.empty());
  EXPECT_FALSE(fresh.filledColor);
}

TEST(BlendokuSection, CrLfLfAndBlankLinesSplitAlike) {
  // Neither a stray carriage return nor an empty entry may survive the split.
  EXPECT_EQ(SplitLines("A\r\n\r\nB\r\n"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(SplitLines("A\n\nB"), SplitLines("A\r\n\r\nB\r\n"));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(BlendokuColorUtil, HexRoundingClampAndRandom) {
  // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex; truncating would give 7F.
  EXPECT_EQ(ColorUtil::ColorToHex({1, 0.5f, 0, 1}), "FF8000");
  EXPECT_EQ(ColorUtil::ColorToHex({0, 0, 1, 0.2f}), "0000FF");  // alpha ignored
  // Digits read in either case, and whatever follows the sixth is ignored.
  const auto a = ColorUtil::HexToColor("ff8000"), b = ColorUtil::HexToColor("FF8000xyz");
  ASSERT_TRUE(a && b);
  EXPECT_FLOAT_EQ(a->g, b->g);
  EXPECT_FLOAT_EQ(a->a, 1);
  EXPECT_FALSE(ColorUtil::HexToColor("FF80"));
  EXPECT_FALSE(ColorUtil::HexToColor("GG8000"));
  const Rgba c = ColorUtil::CorrectColor({1.2f, 0, -0.1f, 0.5f});
  EXPECT_EQ(c.r, 1);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 0.5f);
  std::mt19937 rng(4);
  for (int i = 0; i < 200; ++i) {
    const Rgba r = ColorUtil::getRandomColor(rng);
    for (float v : {r.r, r.g, r.b}) {
      // The top channel value is 254, not 255; the small term only absorbs float error.
      EXPECT_LE(v, 254.f / 255 + 1e-6f);
      // Each channel must be a whole number of 255ths.
      EXPECT_NEAR(v * 255, std::round(v * 255), 1e-3);
    }
  }
}
