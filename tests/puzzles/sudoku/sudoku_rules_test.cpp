// Sudoku rules alone: the level line, the exact solver, the full-grid generator, the digger's
// uniqueness for every difficulty, and the authoring tool's saved line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "puzzles/colour_sliding_sudoku/sudoku/SudokuLevelManager.h"
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"

using namespace sudoku;

namespace {

// A known puzzle with one solution, and that solution.
const char* kPuzzle = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// The digits run row by row, and this is the text the solver must reproduce from kPuzzle.
const char* kSolution = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

// Dereferences the parse result without a check, so it may be used only with texts that parse.
Grid FromText(const std::string& t) { return *ParsePuzzleText(t, nullptr); }

}  // namespace

TEST(SudokuLevelLine, FirstPiecesDescribeCellToFillAndGiven) {
  std::string line = "15|3";
  // Adds 79 pieces to the first two, which makes the 81 that a line needs.
  for (int i = 2; i < 81; ++i) line += "|1";
  const Grid g = ParseLevelLine(line);
  EXPECT_EQ(g[0][0], 15);
  EXPECT_EQ(g[0][1], 3);
  // The last piece lands in the bottom right cell, which confirms that the order is row by row.
  EXPECT_EQ(g[8][8], 1);
}

TEST(SudokuLevelLine, RoundTripThroughSolutionAndPuzzle) {
  const Grid end = FromText(kSolution), start = FromText(kPuzzle);
  const std::string line = LevelLine(end, start);
  EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 80);
  const Grid g = ParseLevelLine(line);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      // The remainder gives the digit for both kinds of cell: 15 and 5 both give 5.
      EXPECT_EQ(g[r][c] % 10, end[r][c]);
      EXPECT_EQ(g[r][c] > 10, start[r][c] == 0);
    }
}

TEST(SudokuLevelLine, MalformedLinesThrowAndExtraPiecesAreIgnored) {
  std::string line80 = "1";
  for (int i = 1; i < 80; ++i) line80 += "|1";
  // With 80 pieces the line is one short. The next two cases do have 81 pieces, but the last is
  // not a number in one and empty in the other.
  EXPECT_THROW(ParseLevelLine(line80), std::invalid_argument);
  EXPECT_THROW(ParseLevelLine(line80 + "|x"), std::invalid_argument);
  EXPECT_THROW(ParseLevelLine(line80 + "|"), std::invalid_argument);
  EXPECT_NO_THROW(ParseLevelLine(line80 + "|2|7|9"));
  // The 81st piece is the 2, so it fills the last cell and the 7 after it is dropped.
  EXPECT_EQ(ParseLevelLine(line80 + "|2|7")[8][8], 2);
}

TEST(SudokuLevelLine, SectionSkipsBlankLinesAndWindowsLineEnds) {
  const std::string line = LevelLine(FromText(kSolution), FromText(kPuzzle));
  const auto levels = SudokuLevelManager::parseSection("\r\n" + line + "\r\n\r\n" + line + "\n\n");
  EXPECT_EQ(levels.size(), 2u);
  // A line that has text but is no level makes the whole section fail. It is not skipped as blank
  // lines are.
  EXPECT_THROW(SudokuLevelManager::parseSection(line + "\n1|2|3\n"), std::invalid_argument);
}

TEST(SudokuPosition, EqualityHashAndDistance) {
  EXPECT_EQ(Position(3, 4), Position(3, 4));
  EXPECT_NE(Position(3, 4), Position(4, 3));
  // The hash is that of the row and column digits joined as text, row first, so (3,4) and (4,3)
  // hash different strings.
  EXPECT_EQ(Position(3, 4).hash(), std::hash<std::string>{}("34"));
  EXPECT_FLOAT_EQ(Position::distance(Position(0, 0), Position(3, 4)), 5.f);
  std::unordered_set<Position, PositionHash> set{Position(1, 2), Position(1, 2), Position(2, 1)};
  // The repeated position is stored once, which needs equality and hash to agree.
  EXPECT_EQ(set.size(), 2u);
}

TEST(SudokuSolver, CountsNoneOneAndMultiple) {
  Grid solution{};
  // The third argument receives the completion, so the test can check which solution was found as
  // well as how many.
  EXPECT_EQ(CountSolutions(FromText(kPuzzle), 2, &solution), 1);
  EXPECT_EQ(DigitsText(solution), kSolution);
  EXPECT_EQ(CountSolutions(Grid{}, 2), 2);  // the empty grid: stops at the second
  Grid conflict = FromText(kPuzzle);
  // The row already has a given 5 in its first cell, so the givens contradict each other and the
  // count is 0.
  conflict[0][2] = 5;  // a second 5 in the top row
  EXPECT_EQ(CountSolutions(conflict, 2), 0);
  // Givens that agree but leave no completion: (0,8) needs the 9 that column 8 already has.
  Grid dead{};
  // Row 0 gets 1 to 8 in its first eight cells, which leaves only 9 for the last one.
  for (int c = 0; c < 8; ++c) dead[0][c] = c + 1;
  dead[4][8] = 9;
  // Consistency compares only the givens with each other, so this grid passes it and still has no
  // solution.
  EXPECT_TRUE(GivensConsistent(dead));
  EXPECT_EQ(CountSolutions(dead, 2), 0);
}

TEST(SudokuSolver, ValidNumberIncludesTheCellItself) {
  const Grid g = FromText(kSolution);
  // The 5 already in the cell counts as a clash with itself, so a cell must be emptied before its
  // candidates are asked for.
  EXPECT_FALSE(SudokuGenEmpty::isValidNumber(0, 0, 5, g));
  Grid h = g;
  h[0][0] = 0;
  EXPECT_EQ(SudokuGenEmpty::getPossibleNumber(0, 0, h), std::vector<int>{5});
}

TEST(SudokuGenerator, SolutionsAreCompleteAndSeedsRepeat) {
  // Two engines with one seed feed two generators, so each pair of grids must be equal for all 20
  // rounds.
  std::mt19937 a(7), b(7);
  for (int k = 0; k < 20; ++k) {
    SudokuGenCore ga(a), gb(b);
    const Grid x = ga.gen();
    EXPECT_TRUE(IsCompleteSolution(x)) << DigitsText(x);
    EXPECT_EQ(x, gb.gen());
  }
}

TEST(SudokuGenerator, EveryDifficultyDigsUniquePuzzles) {
  std::mt19937 rng(11);
  for (const Difficulty& d : kDifficulties) {
    for (int k = 0; k < 6; ++k) {
      SudokuGenCore core(rng);
      const Grid end = core.gen();
      SudokuGenEmpty digger(end, rng);
      // The digger works from the full grid and returns nothing when it cannot reach the wanted
      // count.
      const auto start = digger.empty(d.empty);
      ASSERT_TRUE(start) << d.name;
      int empty = 0;
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
          if ((*start)[r][c] == 0)
            ++empty;
          else
            EXPECT_EQ((*start)[r][c], end[r][c]);
        }
      EXPECT_EQ(empty, d.empty) << d.name;
      Grid solution{};
      EXPECT_EQ(CountSolutions(*start, 2, &solution), 1) << d.name;
      // The single completion must be the grid the dig began with, not just some valid grid.
      EXPECT_EQ(solution, end);
    }
  }
}

TEST(SudokuGenerator, UnreachableCountIsReportedNotLoopedOn) {
  std::vector<std::string> logged;
  // The hook is static and captures a local vector by reference, so it has to be cleared before
  // this test returns.
  SudokuGenEmpty::logError = [&logged](const std::string& text) { logged.push_back(text); };
  std::mt19937 rng(3);
  SudokuGenCore core(rng);
  SudokuGenEmpty digger(core.gen(), rng);
  EXPECT_FALSE(digger.empty(78));  // no sudoku with 3 givens has one solution
  // The digger counts its failed attempts itself, and the log must agree with that number.
  EXPECT_EQ(digger.retries, SudokuGenEmpty::kMaxAttempts);
  EXPECT_EQ(logged, std::vector<std::string>(SudokuGenEmpty::kMaxAttempts, "retry +1")) << "one line per failed attempt";
  // A hard dig that gets there after some failed attempts logs exactly those.
  int retried = 0;
  // Emptying 58 cells leaves 23 givens, which some seeds reach only after retries. Logged lines
  // must equal retries for failed digs too, but only digs that succeeded add to retried.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    logged.clear();
    std::mt19937 r(seed);
    SudokuGenCore c(r);
    SudokuGenEmpty d(c.gen(), r);
    const bool dug = d.empty(58).has_value();
    EXPECT_EQ(static_cast<int>(logged.size()), d.retries) << seed;
    if (dug) retried += d.retries;
  }
  EXPECT_GT(retried, 0) << "some dig succeeded after a retry";
  // Cleared before the assertion below, which could leave the test early with the hook still
  // pointing at the dead vector.
  SudokuGenEmpty::logError = nullptr;
  // Reuses the digger that failed at 78: a count of zero must still return the untouched original
  // grid.
  const auto same = digger.empty(0);
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, digger.org);
}

TEST(SudokuGenTool, StartNeedsSolutionAndNumberSaveAppendsLines) {
  const auto path = std::filesystem::temp_directory_path() / ("sudoku-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  // Removes any leftover from an earlier run, since save appends and old lines would upset the
  // count below.
  std::filesystem::remove(path);
  SudokuGenTool tool(5);
  EXPECT_FALSE(tool.genStart("30"));  // no solution yet
  tool.genEnd();
  EXPECT_FALSE(tool.save(path.string()));  // no puzzle yet
  EXPECT_FALSE(tool.genStart("abc"));
  // A text that is no number must leave the tool without a puzzle, not with an empty one.
  EXPECT_FALSE(tool.start);
  ASSERT_TRUE(tool.genStart("0"));
  EXPECT_EQ(*tool.start, *tool.end);
  // Digs again from the full solution and replaces the puzzle made with 0, so the saved lines have
  // 40 cells to fill.
  ASSERT_TRUE(tool.genStart("40"));
  ASSERT_TRUE(tool.save(path.string()));
  ASSERT_TRUE(tool.save(path.string()));
  tool.genEnd();
  EXPECT_FALSE(tool.save(path.string()));  // a new solution needs a new dig
  std::ifstream in(path);
  std::string l1, l2, l3;
  ASSERT_TRUE(std::getline(in, l1));
  ASSERT_TRUE(std::getline(in, l2));
  // Two saves gave two lines, and the refused third save must have added nothing.
  EXPECT_FALSE(std::getline(in, l3));
  EXPECT_EQ(l1, l2);
  const Grid g = ParseLevelLine(l1);
  Grid full{};
  int toFill = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const int v = g[r][c];
      EXPECT_TRUE((v >= 1 && v <= 9) || (v >= 11 && v <= 19)) << v;
      // Taking the last digit rebuilds the solution from the line: 17 gives 7 and a given 7 stays
      // 7.
      full[r][c] = v % 10;
      toFill += v > 10;
    }
  EXPECT_EQ(toFill, 40);
  EXPECT_TRUE(IsCompleteSolution(full));
  std::filesystem::remove(path);
}
