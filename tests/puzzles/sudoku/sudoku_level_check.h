// Shared check of a saved sudoku level line, for the in-process and the end-to-end tests: 81
// values joined by 80 "|", each 1-9 (given) or 11-19 (to fill), whose answers form a complete
// solution that is the one and only completion of the givens (the module's exact solver).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"

namespace sudoku_test {

inline void ExpectPlayableLevel(const std::string& line, int emptyCells) {
  EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 80) << line;
  const sudoku::Grid values = sudoku::ParseLevelLine(line);
  sudoku::Grid answer{}, puzzle{};
  int open = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const int v = values[r][c];
      ASSERT_TRUE((v >= 1 && v <= 9) || (v >= 11 && v <= 19)) << v;
      answer[r][c] = v > 10 ? v - 10 : v;
      puzzle[r][c] = v > 10 ? 0 : v;
      open += v > 10;
    }
  EXPECT_EQ(open, emptyCells);
  EXPECT_TRUE(sudoku::IsCompleteSolution(answer));
  sudoku::Grid solved{};
  EXPECT_EQ(sudoku::CountSolutions(puzzle, 2, &solved), 1);
  EXPECT_EQ(solved, answer);
}

}  // namespace sudoku_test
