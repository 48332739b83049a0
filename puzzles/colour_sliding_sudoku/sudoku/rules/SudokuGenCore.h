// Sudoku rules shared by play, tools and tests: grid positions, the full-grid generator, the
// digger with its uniqueness test, an exact solver and the level line.
//
// Grids are 9 by 9 arrays of ints indexed [row][column]; 0 is empty, 1-9 a digit. Boxes are
// numbered 0-8 row by row; cell i of box b is at row 3*(b/3) + i/3, column 3*(b%3) + i%3.
//
// Level line: 81 decimal integers joined by "|", row-major; 1-9 a given digit, 11-19 a cell to
// fill whose answer is value - 10. During play a correctly filled cell holds answer + 20.
//
// Random choices take a caller-given std::mt19937, so a seed repeats a run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sudoku {

using Grid = std::array<std::array<int, 9>, 9>;

// Box number of a cell and the cell i (0-8, row by row) of box b.
inline int BoxOf(int row, int column) { return (row / 3) * 3 + column / 3; }
inline int BoxRow(int box, int i) { return (box / 3) * 3 + i / 3; }
inline int BoxColumn(int box, int i) { return (box % 3) * 3 + i % 3; }

struct Position {
  int row = 0;
  int column = 0;
  Position() = default;
  Position(int line, int col) : row(line), column(col) {}
  bool operator==(const Position& o) const { return row == o.row && column == o.column; }
  bool operator!=(const Position& o) const { return !(*this == o); }
  bool operator<(const Position& o) const { return row != o.row ? row < o.row : column < o.column; }
  // Hash of the text of row's digits followed by column's ("3" "4" -> "34").
  size_t hash() const { return std::hash<std::string>{}(std::to_string(row) + std::to_string(column)); }
  static float distance(const Position& a, const Position& b);
};

struct PositionHash {
  size_t operator()(const Position& p) const { return p.hash(); }
};

// One placement of the full-grid generator.
struct Status {
  int number = 0;
  Position pos;
  std::vector<Position> usedCache;  // cells of this box already tried for this digit
  Status(int n, Position p) : number(n), pos(p), usedCache{p} {}
};

// Draws a complete solution: digit 1 in boxes 0-8, then digit 2, ..., with backtracking;
// an attempt that wraps back a fourth time restarts.
class SudokuGenCore {
 public:
  explicit SudokuGenCore(std::mt19937& rng) : rng_(rng) {}
  Grid board{};
  std::vector<Status> result;
  std::vector<Status> tempValid;

  const Grid& gen();
  std::optional<Status> genStatus(int flag, int number, const std::vector<Position>* usedCache = nullptr);
  bool checkRule(const Position& pos, int number) const;

 private:
  std::mt19937& rng_;
};

// Exact search: the number of completions of a grid, counting no further than `limit`.
// A grid whose givens already conflict has none. `solution` (when given) receives the first.
int CountSolutions(const Grid& grid, int limit, Grid* solution = nullptr);
// True when the givens (non-zero cells) break no row, column or box rule.
bool GivensConsistent(const Grid& grid);
// True when the grid is full and every row, column and box holds 1-9 once.
bool IsCompleteSolution(const Grid& grid);

// Empties cells of a full solution while the puzzle keeps exactly one solution.
class SudokuGenEmpty {
 public:
  // Restarts of a dig from the full solution before it gives up.
  static constexpr int kMaxAttempts = 40;

  // Where the error "retry +1" of every failed attempt goes (LogUtil in the app; silent by
  // default, so the tools' output stays their own).
  static inline std::function<void(const std::string&)> logError;

  SudokuGenEmpty(const Grid& org, std::mt19937& rng) : org(org), rng_(rng) {}
  Grid board{};
  Grid org;
  int retries = 0;  // attempts that ended ambiguous in the last empty()

  // The dug puzzle, or none when no attempt within kMaxAttempts reached emptyCount cells
  // (a count of 0 or less gives the solution unchanged).
  std::optional<Grid> empty(int emptyCount);
  bool isSingleResult() const { return CountSolutions(board, 2) <= 1; }
  static std::vector<int> getPossibleNumber(int row, int column, const Grid& boardTemp);
  static bool isValidNumber(int row, int column, int number, const Grid& boardTemp);

 private:
  std::mt19937& rng_;
};

// Level line text of a solution and a puzzle dug from it.
std::string LevelLine(const Grid& end, const Grid& start);
// Parses a level line into its 81 values (pieces beyond the 81st are ignored); throws
// std::invalid_argument for fewer pieces or a piece that is not a decimal integer.
Grid ParseLevelLine(const std::string& line);
// Why a parsed level line is not one a board can show ("" when it is): a value other than a
// given digit (1-9) or a cell to fill (11-19).
std::string LevelLineProblem(const Grid& g);
// Puzzle text of 81 characters: '1'-'9' given, '.' or '0' empty. Empty result and a reason
// in `error` when malformed.
std::optional<Grid> ParsePuzzleText(const std::string& text, std::string* error);
std::string PuzzleText(const Grid& g, char empty = '.');
std::string DigitsText(const Grid& g);

// Difficulties the generator offers, as the number of empty cells.
struct Difficulty {
  const char* name;
  int empty;
};
inline constexpr std::array<Difficulty, 4> kDifficulties{{{"easy", 36}, {"medium", 44}, {"hard", 50}, {"expert", 56}}};

// The authoring tool's state: a solution, a puzzle dug from it, and the level line it saves.
class SudokuGenTool {
 public:
  explicit SudokuGenTool(uint32_t seed) : rng_(seed) {}
  std::optional<Grid> end, start;
  void genEnd();
  // False (nothing changes) without a solution, when the text is not a whole number, or when
  // the dig could not reach the count.
  bool genStart(const std::string& emptyCountText);
  // Appends the level line and a line feed to path; false without a puzzle or on a write error.
  bool save(const std::string& path) const;

 private:
  std::mt19937 rng_;
};

}  // namespace sudoku
