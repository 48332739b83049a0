/*
 * Makes, checks and stores sudoku grids. The authoring tool draws a full grid with the generator,
 * then passes it to the digger, which empties cells one by one and asks the exact solver after
 * each whether the puzzle still has one solution. Solution and puzzle are then merged into one
 * level line, which the parser turns back into a grid of values. Generator and digger borrow the
 * tool's random source by reference, so it must outlive them and each run continues its sequence.
 */
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sudoku {

// Straight-line distance in cells: (0,0) to (3,4) gives 5.
float Position::distance(const Position& a, const Position& b) {
  const float dr = static_cast<float>(a.row - b.row), dc = static_cast<float>(a.column - b.column);
  return std::sqrt(dr * dr + dc * dc);
}

// ---- Full-grid generator ----

bool SudokuGenCore::checkRule(const Position& pos, int number) const {
  // Boxes are not tested here: gen places each digit once per box, so only rows and columns can
  // clash.
  for (int i = 0; i < 9; ++i)
    if (board[pos.row][i] == number || board[i][pos.column] == number) return false;
  return true;
}

// Collects every empty cell of box `flag` that can take the number, less those in usedCache, and
// picks one at random. None means a dead end that gen must backtrack from.
std::optional<Status> SudokuGenCore::genStatus(int flag, int number, const std::vector<Position>* usedCache) {
  tempValid.clear();
  for (int i = 0; i < 9; ++i) {
    const Position cell(BoxRow(flag, i), BoxColumn(flag, i));
    if (usedCache && !usedCache->empty()) {
      bool used = false;
      for (const Position& u : *usedCache) used = used || u == cell;
      if (used) continue;
    }
    if (board[cell.row][cell.column] == 0 && checkRule(cell, number)) tempValid.emplace_back(number, cell);
  }
  if (tempValid.empty()) return std::nullopt;
  std::uniform_int_distribution<size_t> pick(0, tempValid.size() - 1);
  return tempValid[pick(rng_)];
}

const Grid& SudokuGenCore::gen() {
  for (;;) {  // one attempt per pass
    board = Grid{};
    result.clear();
    int digit = 1, wraps = 0;
    auto place = [this](Status s) {
      board[s.pos.row][s.pos.column] = s.number;
      result.push_back(std::move(s));
    };
    // Needs no test: on a clean board digit 1 fits any cell of box 0.
    place(*genStatus(0, 1));
    bool restart = false;
    while (!restart) {
      // The last placement tells where to go on: after digit 4 in box 8 comes digit 5 in box 0.
      int box = BoxOf(result.back().pos.row, result.back().pos.column) + 1;
      if (box > 8) {
        if (digit == 9) return board;
        ++digit;
        box = 0;
      }
      if (auto s = genStatus(box, digit)) {
        place(std::move(*s));
        continue;
      }
      for (;;) {  // backtrack
        // Even the first placement has run out of cells, so the attempt starts over with a clean
        // board.
        if (result.empty()) {
          restart = true;
          break;
        }
        Status popped = std::move(result.back());
        result.pop_back();
        board[popped.pos.row][popped.pos.column] = 0;
        // Steps back in time with the pop, so digit and box name the placement just removed. From
        // box 0 that is box 8 of the digit before.
        if (--box < 0) {
          box = 8;
          --digit;
          ++wraps;
        }
        // wraps is never lowered within an attempt, which bounds how long a bad start is pursued.
        if (wraps > 3 || digit < 1) {
          restart = true;
          break;
        }
        if (auto s = genStatus(box, digit, &popped.usedCache)) {
          // Passes on the cells already tried; without them a later backtrack to this box could
          // pick the same cells again and again.
          for (const Position& p : popped.usedCache) s->usedCache.push_back(p);
          place(std::move(*s));
          break;
        }
      }
    }
  }
}

// ---- Exact solver ----

namespace {

// Digits in use per row, column and box: bit d is set when digit d is present, and bit 0 stays
// unused.
struct Masks {
  uint16_t row[9]{}, col[9]{}, box[9]{};
};

// Depth-first count of completions, added to `found`. The grid and masks are back in their entry
// state on return, so callers can go on with the next digit.
int Search(Grid& g, Masks& m, int limit, int found, Grid* solution) {
  // The empty cell with the fewest candidates.
  int bestR = -1, bestC = -1, bestCount = 10;
  uint16_t bestFree = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      if (g[r][c]) continue;
      // 0x3FE keeps bits 1 to 9. With 1 and 2 in the row, 3 in the column and 4 in the box, 5 to 9
      // remain: 0x3E0.
      const uint16_t free = static_cast<uint16_t>(~(m.row[r] | m.col[c] | m.box[BoxOf(r, c)]) & 0x3FE);
      const int n = std::popcount(free);
      if (n < bestCount) {
        bestCount = n, bestR = r, bestC = c, bestFree = free;
        // An empty cell without candidates makes this branch hopeless, so the scan stops at once.
        if (n == 0) return found;
      }
    }
  // No empty cell is left, so the grid is one completion; only the first is copied out.
  if (bestR < 0) {
    if (found == 0 && solution) *solution = g;
    return found + 1;
  }
  const int b = BoxOf(bestR, bestC);
  for (int d = 1; d <= 9 && found < limit; ++d) {
    const uint16_t bit = static_cast<uint16_t>(1u << d);
    if (!(bestFree & bit)) continue;
    g[bestR][bestC] = d;
    m.row[bestR] |= bit, m.col[bestC] |= bit, m.box[b] |= bit;
    found = Search(g, m, limit, found, solution);
    // The bit was clear before the trial, so clearing it restores the masks exactly.
    m.row[bestR] &= static_cast<uint16_t>(~bit), m.col[bestC] &= static_cast<uint16_t>(~bit),
        m.box[b] &= static_cast<uint16_t>(~bit);
    g[bestR][bestC] = 0;
  }
  return found;
}

// Fails on a repeated digit or a value outside 0-9, such as the 15 of a level line. The masks are
// then only partly filled and must not be used.
bool FillMasks(const Grid& g, Masks& m) {
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const int d = g[r][c];
      if (d == 0) continue;
      if (d < 1 || d > 9) return false;
      const uint16_t bit = static_cast<uint16_t>(1u << d);
      const int b = BoxOf(r, c);
      if ((m.row[r] | m.col[c] | m.box[b]) & bit) return false;
      m.row[r] |= bit, m.col[c] |= bit, m.box[b] |= bit;
    }
  return true;
}

}  // namespace

bool GivensConsistent(const Grid& grid) {
  Masks m;
  return FillMasks(grid, m);
}

int CountSolutions(const Grid& grid, int limit, Grid* solution) {
  Masks m;
  if (limit <= 0 || !FillMasks(grid, m)) return 0;
  // Search writes into its grid, so it gets a copy. `solution` stays untouched when there is no
  // completion.
  Grid g = grid;
  return Search(g, m, limit, 0, solution);
}

bool IsCompleteSolution(const Grid& grid) {
  for (const auto& row : grid)
    for (int v : row)
      if (v < 1 || v > 9) return false;
  // Nine digits from 1 to 9 without a repeat must be all nine, so the conflict test is enough.
  return GivensConsistent(grid);
}

// ---- Digger ----

bool SudokuGenEmpty::isValidNumber(int row, int column, int number, const Grid& boardTemp) {
  // The cell itself is compared as well, so a cell already holding the number gives false; empty
  // it first to test its own digit.
  for (int i = 0; i < 9; ++i) {
    if (boardTemp[row][i] == number || boardTemp[i][column] == number) return false;
    const int b = BoxOf(row, column);
    if (boardTemp[BoxRow(b, i)][BoxColumn(b, i)] == number) return false;
  }
  return true;
}

std::vector<int> SudokuGenEmpty::getPossibleNumber(int row, int column, const Grid& boardTemp) {
  std::vector<int> out;
  for (int n = 1; n <= 9; ++n)
    if (isValidNumber(row, column, n, boardTemp)) out.push_back(n);
  return out;
}

// Each attempt starts again from the full solution and tries its cells in random order, each at
// most once, so it needs at most 81 solver runs.
std::optional<Grid> SudokuGenEmpty::empty(int emptyCount) {
  retries = 0;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    board = org;
    std::vector<Position> cells;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (board[r][c] != 0) cells.emplace_back(r, c);
    // A cell whose emptying makes the puzzle ambiguous is put back and never tried again in
    // this attempt (emptying more cells only adds solutions); the attempt fails when no cell
    // is left to try.
    int dug = 0;
    while (dug < emptyCount && !cells.empty()) {
      std::uniform_int_distribution<size_t> pick(0, cells.size() - 1);
      const size_t i = pick(rng_);
      const Position p = cells[i];
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
      const int digit = board[p.row][p.column];
      board[p.row][p.column] = 0;
      // The original digits always refill a dug solution, so at most one completion here means
      // exactly one.
      if (isSingleResult())
        ++dug;
      else
        board[p.row][p.column] = digit;
    }
    if (dug >= emptyCount) return board;
    ++retries;
    // The guard matters because calling an empty std::function throws.
    if (logError) logError("retry +1");
  }
  return std::nullopt;
}

// ---- Texts ----

std::string LevelLine(const Grid& end, const Grid& start) {
  std::string out;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      if (!out.empty()) out += '|';
      // Solution digit 7 is written as 17 when the puzzle cell is empty and as 7 when it is given.
      out += std::to_string(end[r][c] + (start[r][c] == 0 ? 10 : 0));
    }
  return out;
}

Grid ParseLevelLine(const std::string& line) {
  Grid g{};
  size_t at = 0;
  for (int k = 0; k < 81; ++k) {
    // After the last piece `at` is one past the size, so "1|2" fails at the third piece. A closing
    // bar leaves `at` equal to the size and is refused as an empty piece.
    if (at > line.size()) throw std::invalid_argument("level line has fewer than 81 pieces");
    size_t bar = line.find('|', at);
    if (bar == std::string::npos) bar = line.size();
    const std::string_view piece(line.data() + at, bar - at);
    int v = 0;
    const char* b = piece.data();
    const char* e = b + piece.size();
    // std::from_chars accepts a minus sign but no plus, so a plus is stepped over.
    if (!piece.empty() && *b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, e, v);
    if (piece.empty() || ec != std::errc() || ptr != e)
      throw std::invalid_argument("level line piece " + std::to_string(k) + " is not a number: \"" +
                                  std::string(piece) + "\"");
    g[k / 9][k % 9] = v;
    at = bar + 1;
  }
  return g;
}

std::string LevelLineProblem(const Grid& g) {
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const int v = g[r][c];
      // ParseLevelLine takes any integer, so the range is enforced here: 0, 10 and 20 are refused,
      // as are the values above 20 used during play.
      if ((v < 1 || v > 9) && (v < 11 || v > 19))
        return "the value " + std::to_string(v) + " of cell " + std::to_string(r * 9 + c) +
               " is neither a given digit (1-9) nor a cell to fill (11-19)";
    }
  return {};
}

std::optional<Grid> ParsePuzzleText(const std::string& text, std::string* error) {
  // Trailing blanks and a CR are dropped so a line from a CR LF text still measures 81. A line
  // feed is not dropped and counts as a character.
  std::string t = text;
  while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
  auto fail = [&](const std::string& why) -> std::optional<Grid> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (t.size() != 81) return fail("expected 81 characters, got " + std::to_string(t.size()));
  Grid g{};
  for (int k = 0; k < 81; ++k) {
    const char ch = t[static_cast<size_t>(k)];
    if (ch >= '1' && ch <= '9')
      g[k / 9][k % 9] = ch - '0';
    else if (ch != '.' && ch != '0')
      return fail("bad character '" + std::string(1, ch) + "' at " + std::to_string(k + 1));
  }
  return g;
}

// Expects values 0-9; a level line value such as 17 would come out as a letter.
std::string PuzzleText(const Grid& g, char empty) {
  std::string out;
  for (const auto& row : g)
    for (int v : row) out += v ? static_cast<char>('0' + v) : empty;
  return out;
}

std::string DigitsText(const Grid& g) { return PuzzleText(g, '0'); }

// ---- Authoring tool ----

void SudokuGenTool::genEnd() {
  // The old puzzle belongs to the old solution; keeping it would let save pair two unrelated
  // grids.
  start.reset();
  SudokuGenCore core(rng_);
  end = core.gen();
}

bool SudokuGenTool::genStart(const std::string& emptyCountText) {
  if (!end) return false;
  int count = 0;
  const char* b = emptyCountText.data();
  const char* e = b + emptyCountText.size();
  auto [ptr, ec] = std::from_chars(b, e, count);
  if (emptyCountText.empty() || ec != std::errc() || ptr != e) return false;
  SudokuGenEmpty digger(*end, rng_);
  // Digging starts from the full solution each time, so a second call does not add to the first
  // puzzle's empty cells.
  std::optional<Grid> dug = count <= 0 ? std::optional<Grid>(*end) : digger.empty(count);
  if (!dug) return false;
  start = dug;
  return true;
}

bool SudokuGenTool::save(const std::string& path) const {
  if (!start || !end) return false;
  // Binary mode keeps the line feed a single byte on every platform.
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) return false;
  out << LevelLine(*end, *start) << '\n';
  // Flushed before the state is read, so an error in writing buffered text shows in the result.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace sudoku
