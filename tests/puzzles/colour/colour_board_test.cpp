// Colour-ordering board model: tray entries per level type, tray shape and tile layout, trap
// decoys, chaos start colours, swaps with twins following, hints and the win test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuBoard.h"

using namespace Blendoku;

namespace {

// A row of five cells, red to blue; the ends shown.
const char* kRow =
    "0|5|0,0,0,-1,FF0000,1;1,1,0,-1,BF0040,0;2,2,0,-1,800080,0;3,3,0,-1,4000BF,0;4,4,0,-1,0000FF,1";
// Clone: a row 0-1-2 and a column 2-7-12... here twins 0 and 12 share FF0000.
const char* kClone =
    "1|5|0,0,0,12,FF0000,0;1,1,0,-1,808000,0;2,2,0,-1,00FF00,1;7,2,1,-1,008080,0;12,2,2,0,FF0000,0";

LevelData Make(const char* line, int type = -1) {
  LevelData d = LevelData::ParseData(line);
  if (type >= 0) d.gameType = type;
  return d;
}

std::multiset<std::string> ChipColours(const Board& b) {
  std::multiset<std::string> out;
  for (const Tile& t : b.tiles)
    if (t.type == ItemType::SELECT) out.insert(t.getFilledColor());
  return out;
}

int IdOfChip(const Board& b, const std::string& colour) {
  for (const Tile& t : b.tiles)
    if (t.type == ItemType::SELECT && t.getFilledColor() == colour) return t.id;
  return -1;
}

}  // namespace

TEST(BlendokuBoardSetup, TrayEntriesPerLevelType) {
  std::mt19937 rng(1);
  struct Case {
    int type;
    std::multiset<std::string> chips;
    int fixed;
  } cases[] = {
      {GameType::GAME_TYPE_DEFAULT, {"BF0040", "800080", "4000BF"}, 2},
      {GameType::GAME_TYPE_UNORDER, {"FF0000", "BF0040", "800080", "4000BF", "0000FF"}, 0},
      {GameType::GAME_TYPE_CHAOS, {"", "", ""}, 2},
      // Decoys: one step before the first cell (clamped to FF0000 as its own colour would
      // go past full red) and one after the last.
      {GameType::GAME_TYPE_TRAP, {"BF0040", "800080", "4000BF", "FF0000", "0000FF"}, 2},
  };
  for (const Case& c : cases) {
    const Board b = Board::Build(Make(kRow, c.type), {}, rng);
    EXPECT_EQ(ChipColours(b), c.chips) << "type " << c.type;
    int fixed = 0;
    for (int p = 0; p < b.answerCount; ++p) fixed += b.tiles[static_cast<size_t>(p)].isFixed();
    EXPECT_EQ(fixed, c.fixed) << "type " << c.type;
    // Tile ids are positions + 1; chips carry indices above every cell index.
    for (size_t p = 0; p < b.tiles.size(); ++p) {
      EXPECT_EQ(b.tiles[p].id, static_cast<int>(p) + 1);
      if (b.tiles[p].type == ItemType::SELECT) {
        EXPECT_EQ(b.tiles[p].data.index, b.tiles[p].id + 100);
      }
    }
  }
}

TEST(BlendokuBoardSetup, UnfixedCellsStartEmptyAndChaosDealsTheirColours) {
  std::mt19937 rng(7);
  const Board plain = Board::Build(Make(kRow), {}, rng);
  EXPECT_EQ(plain.tiles[0].getFilledColor(), "FF0000");
  EXPECT_EQ(plain.tiles[1].getFilledColor(), "");
  for (int seed = 0; seed < 20; ++seed) {
    std::mt19937 r(seed);
    const Board chaos = Board::Build(Make(kRow, GameType::GAME_TYPE_CHAOS), {}, r);
    std::multiset<std::string> dealt;
    for (int p = 1; p <= 3; ++p) dealt.insert(chaos.tiles[static_cast<size_t>(p)].getFilledColor());
    EXPECT_EQ(dealt, (std::multiset<std::string>{"BF0040", "800080", "4000BF"})) << seed;
    EXPECT_FALSE(chaos.chaosRanOut);
    EXPECT_FALSE(chaos.IsComplete()) << "a chaos board starts solved with seed " << seed;
  }
}

TEST(BlendokuBoardSetup, CloneTwinsShareOneChipButEqualColoursWithoutTwinDoNot) {
  std::mt19937 rng(3);
  const Board b = Board::Build(Make(kClone), {}, rng);
  EXPECT_EQ(ChipColours(b), (std::multiset<std::string>{"FF0000", "808000", "008080"}));
  // The same colours without twin marks: two chips.
  const Board untwinned = Board::Build(
      Make("0|5|0,0,0,-1,FF0000,0;1,1,0,-1,808000,0;2,2,0,-1,00FF00,1;7,2,1,-1,008080,0;12,2,2,-1,FF0000,0"),
      {}, rng);
  EXPECT_EQ(untwinned.chipCount(), 4);
}

TEST(BlendokuBoardSetup, TrayShapeAndLayout) {
  const std::map<int, std::pair<int, int>> shapes = {
      {5, {1, 5}}, {6, {2, 3}}, {14, {2, 7}}, {15, {3, 5}}, {1, {1, 1}}};
  for (const auto& [m, rc] : shapes) {
    EXPECT_EQ(TrayShapeFor(m).rows, rc.first) << m;
    EXPECT_EQ(TrayShapeFor(m).columns, rc.second) << m;
  }
  const BoardLayout l = ComputeLayout(600, 600, 1000, 240, 5, 8);
  EXPECT_EQ(l.cell, 100);  // min(120, 100, 500)
  EXPECT_EQ(l.tray.rows, 2);
  EXPECT_EQ(l.tray.columns, 4);
  EXPECT_FLOAT_EQ(l.AnswerX(0), 50 + 50);            // offX 50 + half
  EXPECT_FLOAT_EQ(l.AnswerY(0), 600 - 50 - 50);      // top row centre
  EXPECT_FLOAT_EQ(l.ChipX(0), 50 + 300);             // half + (1000 - 400) / 2
  EXPECT_FLOAT_EQ(l.ChipY(4), 120 - 50 - 20 - 100);  // second row
  // A trap level with four unfixed cells and two decoys: two rows of three.
  std::mt19937 rng(5);
  const Board trap = Board::Build(Make("4|6|0,0,0,-1,FF0000,1;1,1,0,-1,CC0033,0;2,2,0,-1,990066,0;3,3,0,-1,"
                                       "660099,0;4,4,0,-1,3300CC,0;5,5,0,-1,0000FF,1"),
                                  {}, rng);
  EXPECT_EQ(trap.chipCount(), 6);
  EXPECT_EQ(TrayShapeFor(trap.chipCount()).rows, 2);
}

TEST(BlendokuBoardSetup, TrapDecoysStepBeyondTheEnds) {
  const LevelData d = Make("4|5|0,0,0,-1,FF0000,1;1,1,0,-1,FF8000,0;2,2,0,-1,FFFF00,1");
  const auto [first, second] = TrapDecoys(d.levelList);
  EXPECT_EQ(first, "FF0000");   // FF0000 - (FF8000 - FF0000), green clamped at 00
  EXPECT_EQ(second, "FFFF00");  // FFFF00 + (FFFF00 - FF8000) clamps at FF
  const LevelData lone = Make("4|5|0,0,0,-1,204060,1;6,1,1,-1,406080,0");
  EXPECT_EQ(TrapDecoys(lone.levelList), (std::pair<std::string, std::string>{"", ""}));
}

TEST(BlendokuPlay, SwapMovesColoursAndFixedTilesNeverChange) {
  std::mt19937 rng(2);
  Board b = Board::Build(Make(kRow), {}, rng);
  const int chip = IdOfChip(b, "800080");
  b.Swap(chip, 3);  // chip into the middle cell
  EXPECT_EQ(b.tiles[2].getFilledColor(), "800080");
  EXPECT_EQ(b.ById(chip)->getFilledColor(), "");
  // Painting a fixed tile leaves its colour (play never swaps with one: it shakes instead).
  Board::Paint(b.tiles[4], "123456");
  EXPECT_EQ(b.tiles[4].getFilledColor(), "0000FF");
}

TEST(BlendokuPlay, TwinsFollowIntoAndOutOfCells) {
  std::mt19937 rng(4);
  Board b = Board::Build(Make(kClone), {}, rng);
  const int red = IdOfChip(b, "FF0000");
  const std::vector<int> painted = b.Swap(red, 1);  // into twin 0
  EXPECT_EQ(b.tiles[0].getFilledColor(), "FF0000");
  EXPECT_EQ(b.tiles[4].getFilledColor(), "FF0000");  // twin 12 follows
  EXPECT_EQ(painted.size(), 3u);
  // Out of one twin into the empty chip: both twins empty, the chip holds it once.
  b.Swap(5, red);
  EXPECT_EQ(b.tiles[0].getFilledColor(), "");
  EXPECT_EQ(b.tiles[4].getFilledColor(), "");
  EXPECT_EQ(ChipColours(b).count("FF0000"), 1u);
}

TEST(BlendokuPlay, HintsFixCellsAndDecoysFindNone) {
  std::mt19937 rng(6);
  std::vector<std::string> tips;
  Board b = Board::Build(Make(kRow, GameType::GAME_TYPE_TRAP), {}, rng);
  // A chip: its colour goes to its cell, which is fixed.
  const int chip = IdOfChip(b, "4000BF");
  Board::HintResult r = b.Hint(chip, tips);
  EXPECT_TRUE(r.applied);
  EXPECT_EQ(b.tiles[3].getFilledColor(), "4000BF");
  EXPECT_TRUE(b.tiles[3].isFixed());
  EXPECT_EQ(tips, std::vector<std::string>{"3"});
  // A decoy chip (0000FF beyond the last cell; the cell of that colour is right already).
  const int decoy = IdOfChip(b, "0000FF");
  r = b.Hint(decoy, tips);
  EXPECT_FALSE(r.applied);
  EXPECT_TRUE(r.shake);
  // An empty chip: nothing at all.
  r = b.Hint(chip, tips);
  EXPECT_FALSE(r.applied);
  EXPECT_FALSE(r.shake);
  // An answer tile pulls its colour from wherever it is shown.
  const int mid = IdOfChip(b, "800080");
  b.Swap(mid, 2);  // wrong cell
  r = b.Hint(3, tips);
  EXPECT_TRUE(r.applied);
  EXPECT_EQ(b.tiles[2].getFilledColor(), "800080");
  EXPECT_EQ(b.tiles[1].getFilledColor(), "");
  EXPECT_EQ(tips, (std::vector<std::string>{"3", "2"}));
  // A correct answer tile matches itself and is fixed in place.
  b.Swap(IdOfChip(b, "BF0040"), 2);
  r = b.Hint(2, tips);
  EXPECT_TRUE(r.applied);
  EXPECT_TRUE(b.tiles[1].isFixed());
  EXPECT_TRUE(b.IsComplete());
}

TEST(BlendokuPlay, HintedCellsStayFixedOnRebuildAndChaosKeepsEveryColour) {
  std::vector<std::string> tips = {"1", "3"};
  for (int seed = 0; seed < 30; ++seed) {
    std::mt19937 rng(seed);
    const Board b = Board::Build(Make(kRow, GameType::GAME_TYPE_CHAOS), tips, rng);
    EXPECT_TRUE(b.tiles[1].isFixed());
    EXPECT_EQ(b.tiles[1].getFilledColor(), "BF0040");
    EXPECT_EQ(b.tiles[3].getFilledColor(), "4000BF");
    // The one cell left draws the one colour left: the board stays solvable.
    EXPECT_EQ(b.tiles[2].getFilledColor(), "800080") << seed;
    EXPECT_FALSE(b.chaosRanOut);
  }
  std::mt19937 rng(1);
  const Board d = Board::Build(Make(kRow), tips, rng);
  EXPECT_EQ(ChipColours(d), std::multiset<std::string>{"800080"});
}

TEST(BlendokuPlay, WinNeedsEveryAnswerTileRightWhateverTheChipsHold) {
  std::mt19937 rng(8);
  Board b = Board::Build(Make(kRow, GameType::GAME_TYPE_TRAP), {}, rng);
  EXPECT_FALSE(b.IsComplete());
  for (const char* c : {"BF0040", "800080", "4000BF"}) {
    const int cell = c == std::string("BF0040") ? 2 : c == std::string("800080") ? 3 : 4;
    b.Swap(IdOfChip(b, c), cell);
  }
  EXPECT_TRUE(b.IsComplete());  // the decoys are still in the tray
  b.Swap(2, 3);
  EXPECT_FALSE(b.IsComplete());
}

TEST(BlendokuPlay, ShufflesRepeatWithTheSameSeed) {
  std::mt19937 a(42), b(42);
  EXPECT_EQ(GetRandomUnrepeatArray(0, 9, 10, a), GetRandomUnrepeatArray(0, 9, 10, b));
  std::mt19937 c(1);
  std::vector<int> v = GetRandomUnrepeatArray(3, 7, 5, c);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_TRUE(GetRandomUnrepeatArray(0, -1, 0, c).empty());
}
