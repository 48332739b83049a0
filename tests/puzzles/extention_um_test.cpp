/*
 * Pins down the number, grid, list and direction helpers of the colour sliding sudoku by calling
 * them directly, with no scene or app. Rounding is checked first because the integer reads of a
 * vector's two axes show the same half-to-even results. The comparisons are then tried on unequal
 * sizes, on ragged rows and on lists holding null. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "puzzles/colour_sliding_sudoku/ExtentionUm.h"

namespace {

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.5001 is no tie and
// gives 3. Values beyond the 32-bit range stop at its limits, and a NaN gives 0.
TEST(ExtentionUmTest, RoundsHalvesToTheEvenInteger) {
  struct Case {
    double value;
    int32_t expected;
  };
  const Case cases[] = {{0.5, 0},  {1.5, 2},     {2.5, 2},     {3.5, 4},        {-0.5, 0},  {-1.5, -2},
                        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3},  {7.0, 7},   {0.0, 0},
                        {-0.0, 0},  {1e10, std::numeric_limits<int32_t>::max()}, {-1e10, std::numeric_limits<int32_t>::min()}};
  for (const Case& c : cases) EXPECT_EQ(ExtentionUm::roundHalfEven(c.value), c.expected) << c.value;
  EXPECT_EQ(ExtentionUm::roundHalfEven(std::nan("")), 0);
}

TEST(ExtentionUmTest, GetIntReadsOnlyItsOwnAxis) {
  // The two axes hold different values, so reading the wrong one would give 7 here instead of 2.
  EXPECT_EQ(ExtentionUm::getIntX({2.5f, 7.0f}), 2);
  EXPECT_EQ(ExtentionUm::getIntY({2.5f, 7.0f}), 7);
  EXPECT_EQ(ExtentionUm::getIntX({3.5f, 0}), 4);
  EXPECT_EQ(ExtentionUm::getIntX({-0.5f, 0}), 0);
  EXPECT_EQ(ExtentionUm::getIntY({9.0f, 4.5f}), 4);
  EXPECT_EQ(ExtentionUm::getIntY({0, -1.5f}), -2);
}

TEST(ExtentionUmTest, DeepEqualComparesExtentsThenEveryElement) {
  using Grid = std::vector<std::vector<int32_t>>;
  auto grid = [](size_t rows, size_t cols) { return Grid(rows, std::vector<int32_t>(cols, 0)); };
  EXPECT_FALSE(ExtentionUm::deepEqual(grid(6, 6), grid(6, 7)));
  EXPECT_FALSE(ExtentionUm::deepEqual(grid(5, 6), grid(6, 6)));
  EXPECT_TRUE(ExtentionUm::deepEqual(grid(0, 0), grid(0, 0)));
  EXPECT_TRUE(ExtentionUm::deepEqual(grid(6, 6), grid(6, 6)));
  // One differing cell is moved through all nine positions, so a comparison that skipped a row or
  // column would be caught.
  for (size_t r = 0; r < 3; ++r) {
    for (size_t c = 0; c < 3; ++c) {
      Grid a = grid(3, 3), b = grid(3, 3);
      b[r][c] = 1;  // an empty (zero) cell against a filled one
      EXPECT_FALSE(ExtentionUm::deepEqual(a, b)) << r << "," << c;
      a[r][c] = 1;
      EXPECT_TRUE(ExtentionUm::deepEqual(a, b));
    }
  }
  // Ragged rows never compare equal to rows of another length.
  Grid ragged = {{1, 2}, {3}};
  Grid square = {{1, 2}, {3, 0}};
  EXPECT_FALSE(ExtentionUm::deepEqual(ragged, square));
  EXPECT_TRUE(ExtentionUm::deepEqual(ragged, ragged));
}

TEST(ExtentionUmTest, IsIntersectWithLooksForTheFirstCommonElementAndIgnoresNull) {
  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
  auto alsoB = std::make_shared<int>(2);  // equal by value, another object
  using List = std::vector<std::shared_ptr<int>>;
  EXPECT_FALSE(ExtentionUm::isIntersectWith(List{}, List{a, b}));
  EXPECT_FALSE(ExtentionUm::isIntersectWith(List{a}, List{}));
  // The common element is a different object holding the same 2, so elements are compared by the
  // values they point to.
  EXPECT_TRUE(ExtentionUm::isIntersectWith(List{a, b}, List{c, alsoB}));
  EXPECT_FALSE(ExtentionUm::isIntersectWith(List{a, b}, List{c}));
  EXPECT_FALSE(ExtentionUm::isIntersectWith(List{nullptr, a}, List{nullptr}));
  // A shared null standing first decides the answer, even with a later common element.
  EXPECT_FALSE(ExtentionUm::isIntersectWith(List{nullptr, a}, List{a, nullptr}));
  // The order of the first list decides: here the shared element comes before the null, so it is
  // found first.
  EXPECT_TRUE(ExtentionUm::isIntersectWith(List{a, nullptr}, List{nullptr, a}));
  int x = 5, y = 5;
  EXPECT_TRUE(ExtentionUm::isIntersectWith(std::vector<int*>{&x}, std::vector<int*>{&y}));
}

TEST(Vector2ImpTest, StepsFollowTheScreenGrid) {
  // The first component counts rows and the second columns, so Down turns (2,3) into (3,3) and
  // Right turns it into (2,4).
  engine::Vec2 p{2, 3};
  EXPECT_EQ(p + Vector2Imp::Down, (engine::Vec2{3, 3}));
  EXPECT_EQ(p + Vector2Imp::Right, (engine::Vec2{2, 4}));
  EXPECT_EQ(p + Vector2Imp::Up, (engine::Vec2{1, 3}));
  EXPECT_EQ(p + Vector2Imp::Left, (engine::Vec2{2, 2}));
}

}  // namespace
