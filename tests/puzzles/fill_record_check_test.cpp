// The record check that guards play, the tools and the shipped levels.
#include <gtest/gtest.h>

#include "puzzles/fill/rules/FillRecordCheck.h"

namespace {

// The lists go by position as blocked, crossing, portal and answer cells, so a case that only
// needs a later list passes {} for the ones before it.
FillGraphBuilder Rec(int length, int start, std::vector<int32_t> unfill = {}, std::vector<int32_t> cross = {},
                     std::vector<int32_t> hole = {}, std::vector<int32_t> answer = {}) {
  FillGraphBuilder b;
  b.length = length;
  b.start = start;
  b.unfill = std::move(unfill);
  b.cross = std::move(cross);
  b.hole = std::move(hole);
  b.answer = std::move(answer);
  return b;
}

TEST(FillRecordCheck, RefusesRecordsThatCannotBePlayed) {
  // Fault texts are compared whole, so a change of wording in the check has to be made here too.
  // The numbers sit on the edges of the ranges: 0 and 65 for the length, -1 and 9 for a 3x3 board
  // whose last cell is 8.
  struct Case {
    FillGraphBuilder record;
    std::string fault;  // empty: accepted
  } cases[] = {
      {Rec(2, 0, {}, {}, {}, {0, 1, 3, 2}), ""},
      {Rec(3, 0, {4}), ""},
      {Rec(0, 0), "length 0 is outside 1..64"},
      {Rec(65, 0), "length 65 is outside 1..64"},
      {Rec(3, 9), "start 9 is off the board"},
      {Rec(3, -1), "start -1 is off the board"},
      {Rec(3, 0, {9}), "blocked cell 9 is off the board"},
      {Rec(3, 0, {}, {-1}), "crossing cell -1 is off the board"},
      {Rec(3, 0, {4}, {4}), "cell 4 is listed twice"},
      {Rec(3, 4, {}, {4}), "start is not a plain cell"},
      {Rec(3, 2, {}, {}, {2, 6}), "start is not a plain cell"},
      {Rec(3, 0, {}, {}, {2, 6, 8}), "odd portal count 3"},
      {Rec(3, 0, {}, {}, {2, 2}), "cell 2 is listed twice"},
      {Rec(2, 0, {}, {}, {}, {0, 1, 3}), "stored answer: cell 2 visited 0 times"},
      {Rec(2, 0, {}, {}, {}, {1, 0, 2, 3}), "stored answer: path does not begin at the start"},
      {Rec(2, 0, {}, {}, {}, {0, 3, 2, 1}), "stored answer: step 0 to 3 between cells that are not neighbours"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateFillRecord(c.record), c.fault) << c.record.ToText();
}

TEST(FillRecordCheck, PathsThroughCrossingsAndPortalChains) {
  // 3x3 with a crossing in the middle: every neighbour is joined to it exactly once.
  const FillGraphBuilder cross = Rec(3, 0, {}, {4});
  // The crossing is passed once, from 5 to 3, so its neighbours 1 and 7 are never joined to it.
  // That 7 is blocked does not excuse it.
  EXPECT_EQ(CheckFillPath(Rec(3, 0, {6, 7, 8}, {4}), {0, 1, 2, 5, 4, 3}),
            "crossing 4 not joined to each neighbour exactly once");
  // Cell 8 is missed as well, yet the expected text names cell 1: one fault is reported, not a
  // list.
  EXPECT_EQ(CheckFillPath(cross, {0, 1, 2, 5, 4, 3, 6, 7, 4, 1}), "cell 1 visited 2 times");
  EXPECT_EQ(CheckFillPath(cross, {0, 3, 4, 5, 2, 1, 4, 7, 6}), "cell 8 visited 0 times");
  // The path of the line above becomes valid once 8, the cell it missed, is blocked. It passes 4
  // twice, 3 to 5 and then 1 to 7.
  EXPECT_EQ(CheckFillPath(Rec(3, 0, {8}, {4}), {0, 3, 4, 5, 2, 1, 4, 7, 6}), "");
  // A portal pass is entry, partner, exit straight on.
  EXPECT_EQ(CheckFillPath(Rec(3, 0, {3, 4, 6}, {}, {1, 7}), {0, 1, 7, 8, 5, 2}), "");
  // 4x4 with two pairs in a chain: 0 -> 1 = 9 -> 10 = 14 -> 15 in one step.
  const FillGraphBuilder chain = Rec(4, 0, {}, {}, {1, 9, 10, 14});
  EXPECT_EQ(CheckFillPath(chain, {0, 1, 9, 10, 14, 15, 11, 7, 3, 2, 6, 5, 4, 8, 12, 13}), "");
  EXPECT_EQ(CheckFillPath(chain, {0, 1, 9}), "path ends inside a portal pair");
  EXPECT_EQ(CheckFillPath(chain, {0, 1, 10}), "portal 1 not followed by its partner");
  // 13 touches 9 but lies below it. The path entered portal 1 moving right, so the exit has to be
  // 10.
  EXPECT_EQ(CheckFillPath(chain, {0, 1, 9, 13}), "portal exit not straight beyond partner 9");
  // 10 is the right exit but is a portal itself, so 14 must come next and not 11, the cell
  // straight on.
  EXPECT_EQ(CheckFillPath(chain, {0, 1, 9, 10, 11}), "portal 10 not followed by its partner");
  // The record's own fault is reported ahead of the path's, which also stops inside a pair.
  EXPECT_EQ(CheckFillPath(Rec(4, 0, {}, {}, {1, 9, 10}), {0, 1, 9}), "odd portal count 3");
  EXPECT_EQ(CheckFillPath(chain, {0, 16}), "cell 16 of the path is off the board");
}

}  // namespace
