// The sliding-block model and its solver: level line, cost and estimate, moves, free range,
// equality and hash, the priority queue and the search on small boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/sliding/rules/PriorityQueue.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/SlidingBoard.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/UmSolverCore.h"

using sliding::Block;
using sliding::Board;
using sliding::Orientation;
using sliding::UmSolverCore;

// A level line gives the board length, then one group per block: orientation (0 horizontal, 1
// vertical), first row, first column and length. Here the target lies on (2,0) and (2,1), and the
// second block fills column 3 on rows 1 to 3. Grid cells hold block numbers counted from 1, with 0
// for empty, while `blocks` is indexed from 0.
TEST(SlidingBoard, ExampleLineCostAndEstimate) {
  Board b = Board::fromString("6,0|2|0|2,1|1|3|3");
  ASSERT_EQ(b.blocks.size(), 2u);
  EXPECT_EQ(b.length, 6);
  EXPECT_TRUE(b.blocks[0].horizontal());
  EXPECT_FALSE(b.blocks[1].horizontal());
  EXPECT_EQ(b.cell(2, 0), 1);
  EXPECT_EQ(b.cell(2, 1), 1);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(b.cell(r, 3), 2);
  // One block crosses the target's row, hence cost 1. It can rise only one row, which still covers
  // row 2, so clearing the way takes two cells down, to rows 3 to 5: an estimate of 2.
  EXPECT_EQ(b.cost, 1);
  EXPECT_EQ(b.nextClearStepCount, 2);
  EXPECT_EQ(b.nextClearStepCount + b.getParentCount(), 2);
  EXPECT_FALSE(b.isGoal());
  EXPECT_EQ(b.toString(), "6,0|2|0|2,1|1|3|3");
  // With no blocks the line is the length alone, without a trailing comma.
  EXPECT_EQ(Board::build(6, {}).toString(), "6");
}

TEST(SlidingBoard, ReaderRefusesMalformedLines) {
  // Besides missing and non-numeric fields, the list has blocks that leave the grid: 0|5|5|2 would
  // need column 6, 1|5|0|3 would need rows 6 and 7, and 0|2|0|7 is longer than a row.
  const char* bad[] = {"", "x", "6,0|2|0", "6,0|2|a|2", "6,0|5|5|2", "6,1|5|0|3", "0", "6,0|-1|0|2", "6,0|2|0|7"};
  for (const char* line : bad) EXPECT_THROW(Board::fromString(line), std::invalid_argument) << line;
}

TEST(SlidingBoard, GoalWhenTheRowIsClear) {
  // The target need not stand at the edge: here it is still at column 0, and the empty cells to
  // its right are enough.
  EXPECT_TRUE(Board::fromString("6,0|2|0|2").isGoal());
  EXPECT_TRUE(Board::fromString("6,0|2|4|2,1|0|3|2").isGoal());
  EXPECT_TRUE(Board::fromString("6,0|2|0|2,1|3|3|2").isGoal());
  // A block on (2,5) and (3,5) spoils the goal even though it touches only the row's last column.
  EXPECT_FALSE(Board::fromString("6,0|2|0|2,1|2|5|2").isGoal());
}

TEST(SlidingBoard, LegalAndIllegalMoves) {
  Board b = Board::fromString("6,0|2|0|2,1|1|3|3,0|0|0|2");
  Block& target = b.blocks[0];
  // Offsets are {rows, columns}, so a horizontal block may change only the second number.
  EXPECT_FALSE(b.canMove(target, {1, 0}));      // across its axis
  EXPECT_TRUE(b.canMove(target, {0, 0}));       // a zero move
  EXPECT_TRUE(b.canMove(target, {0, 1}));
  EXPECT_FALSE(b.canMove(target, {0, 2}));      // block 2 in column 3
  EXPECT_FALSE(b.canMove(target, {0, -1}));     // the edge
  EXPECT_EQ(target.first(), (engine::Vec2{2, 0}));  // unchanged by the tests
  Block& tall = b.blocks[1];
  // The block covers rows 1 to 3: two down ends on row 5, three would need row 6, and one up
  // reaches row 0.
  EXPECT_TRUE(b.canMove(tall, {2, 0}));
  EXPECT_FALSE(b.canMove(tall, {3, 0}));
  EXPECT_TRUE(b.canMove(tall, {-1, 0}));
  EXPECT_FALSE(b.canMove(tall, {-2, 0}));
  EXPECT_FALSE(b.canMove(tall, {0, 1}));
  // Block 3 on row 0: the third cell to its right is taken by nothing, the fourth is block 2? no:
  // block 2 starts on row 1, so row 0 is free up to the edge.
  Block& top = b.blocks[2];
  EXPECT_TRUE(b.canMove(top, {0, 4}));
  EXPECT_FALSE(b.canMove(top, {0, 5}));
  // A third cell occupied to the right stops a move of three.
  Board c = Board::fromString("6,0|2|0|2,1|1|4|2");
  EXPECT_FALSE(c.canMove(c.blocks[0], {0, 3}));
  EXPECT_EQ(c.blocks[0].first(), (engine::Vec2{2, 0}));
  EXPECT_TRUE(c.canMove(c.blocks[0], {0, 2}));

  // A move rewrites the grid as well as the block: rows 1 and 2 of column 3 are emptied and rows 4
  // and 5 filled, which clears the target's row.
  b.move(tall, {2, 0});
  EXPECT_EQ(b.cell(1, 3), 0);
  EXPECT_EQ(b.cell(5, 3), 2);
  EXPECT_TRUE(b.isGoal());
  // A refused direction leaves the block where it was.
  EXPECT_FALSE(tall.move({0, 1}));
}

TEST(SlidingBoard, FreeRangeOfADrag) {
  Board b = Board::fromString("6,0|2|1|2,1|1|4|3,1|3|0|2");
  // The range is {free cells left or up, free cells right or down}. The target on columns 1 and 2
  // has column 0 on one side and only column 3 on the other, as the second block holds (2,4).
  EXPECT_EQ(b.getBlockMoveRange(b.blocks[0]), (engine::Vec2{1, 1}));
  EXPECT_EQ(b.getBlockMoveRange(b.blocks[1]), (engine::Vec2{1, 2}));
  EXPECT_EQ(b.getBlockMoveRange(b.blocks[2]), (engine::Vec2{3, 1}));
}

TEST(SlidingBoard, EqualityAndHashFollowTheGrid) {
  Board a = Board::fromString("6,0|2|0|2,1|1|3|3");
  Board b = Board::fromString("6,0|2|0|2,1|1|3|3");
  // Cost and parent take no part in equality or hash, so one position reached by two routes counts
  // as the same board.
  b.cost = 7;
  b.setParent(std::make_shared<Board>(a.clone()));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  Board c = a.clone();
  c.move(c.blocks[1], {1, 0});
  EXPECT_FALSE(a == c);
  EXPECT_NE(a.GetHashCode(), c.GetHashCode());
  // Same cells, other IDs: not equal (the grid holds the IDs).
  EXPECT_FALSE(Board::fromString("6,0|2|0|2,1|0|5|2,1|3|5|2") == Board::fromString("6,0|2|0|2,1|3|5|2,1|0|5|2"));
}

TEST(SlidingBoard, AddAndRemoveBlocks) {
  Board b = Board::fromString("6,0|2|0|2");
  EXPECT_FALSE(b.addBlock(Block(Orientation::Vertical, {1, 1}, 2, 2), -1));  // on the target
  EXPECT_FALSE(b.addBlock(Block(Orientation::Vertical, {5, 1}, 2, 2), -1));  // off the board
  EXPECT_TRUE(b.addBlock(Block(Orientation::Vertical, {1, 3}, 3, 2), -1));
  EXPECT_EQ(b.cost, 1);
  b.removeBlock(Block(Orientation::Vertical, {0, 3}, 3, 2));  // other first cell: kept
  // The count of 2 also shows that neither refused block was added.
  EXPECT_EQ(b.blocks.size(), 2u);
  b.removeBlock(Block(Orientation::Vertical, {1, 3}, 3, 2));
  EXPECT_EQ(b.blocks.size(), 1u);
  EXPECT_TRUE(b.isGoal());
}

TEST(SlidingBoard, CompareToOrdersBySumThenCost) {
  Board a = Board::fromString("6,0|2|0|2,1|1|3|3");  // f 2, cost 1
  Board b = Board::fromString("6,0|2|0|2,1|1|3|3,1|1|4|2");
  // The better board compares as greater, which suits a queue whose top is its greatest item. The
  // extra block across row 2 makes b the worse one.
  EXPECT_GT(a.CompareTo(b), 0);
  EXPECT_LT(b.CompareTo(a), 0);
  EXPECT_EQ(a.CompareTo(a.clone()), 0);
}

TEST(SlidingQueue, HeapOrderGrowthAndErrors) {
  struct Item {
    int v;
    int CompareTo(const Item& o) const { return v < o.v ? -1 : v > o.v ? 1 : 0; }
  };
  sliding::PriorityQueue<Item> q;
  EXPECT_THROW(q.Top(), std::overflow_error);
  EXPECT_THROW(q.Pop(), std::overflow_error);
  // As 7 and 17 share no factor, this pushes each value from 0 to 16 once, out of order. The
  // seventeenth item takes the capacity past 16 to 32.
  for (int i = 0; i < 17; ++i) q.Push({(i * 7) % 17});
  EXPECT_EQ(q.capacity(), 32u);
  EXPECT_EQ(q.Count(), 17);
  // Starts above every pushed value, so the first comparison holds; from then on the tops must not
  // rise.
  int last = 1 << 20;
  while (!q.Empty()) {
    EXPECT_LE(q.Top().v, last);
    last = q.Top().v;
    q.Pop();
  }
  std::vector<Item> items{{5}, {1}, {4}, {2}, {3}};
  // The sort leaves items ascending, although the queue hands out the greatest first.
  sliding::Heap<Item>::HeapSort(items);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].v, static_cast<int>(i) + 1);
}

TEST(SlidingSolver, GoalStartIsAnsweredWithItself) {
  auto r = UmSolverCore::solve(Board::fromString("6,0|2|0|2"));
  ASSERT_TRUE(r);
  EXPECT_EQ(UmSolverCore::path(r).size(), 1u);
}

TEST(SlidingSolver, BlockedForeverEndsWithoutAnswer) {
  UmSolverCore core;
  // Both blocks are horizontal on row 2 and cannot pass each other, so the second never leaves the
  // target's way. Only six placements exist, and the search ends once they are used up.
  core.begin(Board::fromString("6,0|2|0|2,0|2|4|2"));
  EXPECT_EQ(core.run(0), UmSolverCore::Status::Exhausted);
  EXPECT_FALSE(core.result());
}

TEST(SlidingSolver, SolvesSmallBoardsWithLegalMoves) {
  const char* levels[] = {
      "6,0|2|0|2,1|1|3|3",
      "6,0|2|1|2,1|0|3|3,1|2|4|2,0|4|3|3,1|3|2|2",
      "6,0|2|0|2,1|0|2|3,0|3|3|3,1|1|5|3,0|0|3|2",
  };
  for (const char* line : levels) {
    const Board start = Board::fromString(line);
    auto goal = UmSolverCore::solve(start);
    ASSERT_TRUE(goal) << line;
    auto steps = UmSolverCore::path(goal);
    EXPECT_TRUE(steps.front()->operator==(start));
    EXPECT_TRUE(steps.back()->isGoal());
    // Each step moves one block along its axis by a legal slide.
    for (size_t i = 1; i < steps.size(); ++i) {
      // canMove takes a modifiable block, so the check runs on a clone and a copied block, leaving
      // the answer's boards alone.
      Board before = steps[i - 1]->clone();
      int changed = 0;
      for (size_t k = 0; k < before.blocks.size(); ++k) {
        const Block& a = before.blocks[k];
        // Blocks are paired by index, which relies on every board of the path keeping them in the
        // same order.
        const Block& b = steps[i]->blocks[k];
        if (a.Equals(b)) continue;
        ++changed;
        Block probe = a;
        EXPECT_TRUE(before.canMove(probe, b.first() - a.first())) << line << " step " << i;
      }
      EXPECT_EQ(changed, 1);
    }
  }
}

TEST(SlidingSolver, ChildrenFollowTheDirectionOrder) {
  UmSolverCore core;
  core.begin(Board::fromString("6,0|2|0|2,0|0|0|3,1|3|5|2"));
  // Four directions times five distances, 1 to 5, on a board of length 6. They are grouped by
  // distance: index 4 starts distance 2, and index 19 is the fourth direction at distance 5.
  ASSERT_EQ(core.directions.size(), 20u);
  EXPECT_EQ(core.directions[0], (engine::Vec2{0, 1}));
  EXPECT_EQ(core.directions[4], (engine::Vec2{0, 2}));
  EXPECT_EQ(core.directions[19], (engine::Vec2{5, 0}));
}

namespace {

TEST(SlidingBoardPrint, EachBoardOfTheChainIsLoggedRootFirst) {
  std::vector<std::string> logged;
  sliding::Board::printLog = [&logged](const std::string& text) { logged.push_back(text); };
  auto root = std::make_shared<sliding::Board>(sliding::Board::fromString("6,0|2|0|2"));
  sliding::Board child = root->clone();
  child.parent = root;
  const std::string trace = child.print();
  // The hook is static and captures a local vector by reference, so it is cleared before any
  // assertion can end the test early.
  sliding::Board::printLog = nullptr;
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0] + logged[1], trace);
  // Six rows and the step count, each ended by a line feed; cells written with two digits.
  EXPECT_EQ(std::count(logged[0].begin(), logged[0].end(), '\n'), 7);
  EXPECT_EQ(logged[0].substr(0, 4), "  0" + std::to_string(root->value[0][0]));
}

}  // namespace
