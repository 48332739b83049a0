/*
 * Keeps a sliding-block board as a block list plus a grid of block IDs, where 0 is an empty cell,
 * and scores the board for a search. Positions hold the row in x and the column in y. The list is
 * the source: after a change to it, valueBoard() redraws the grid and recomputes cost and
 * nextClearStepCount, which CompareTo reads. Move checks read the grid, so it must be current
 * before they run. The first block in the list is the target, and the cells to its right are the
 * path to clear.
 */
#include "puzzles/colour_sliding_sudoku/sliding/rules/SlidingBoard.h"
#include "puzzles/common/LevelText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sliding {

namespace {

using level_text::ParseInt;
using level_text::Split;

int RX(engine::Vec2 p) { return ExtentionUm::getIntX(p); }
int RY(engine::Vec2 p) { return ExtentionUm::getIntY(p); }

}  // namespace

int RoundedLength(engine::Vec2 move) { return ExtentionUm::roundHalfEven(move.Length()); }

engine::Vec2 Normalized(engine::Vec2 move) {
  const float len = move.Length();
  // The negated test catches a NaN length as well as zero, so the division below never sees
  // either.
  if (!(len > 0)) return {0, 0};
  return move / len;
}

// ---- Block ----

Block::Block(Orientation o, engine::Vec2 position, int length, int id) : orientation(o), ID(id) {
  const engine::Vec2 step = o == Orientation::Horizontal ? Vector2Imp::Right : Vector2Imp::Down;
  allPosition.push_back(position);
  for (int i = 1; i < length; ++i) allPosition.push_back(allPosition.back() + step);
}

// Compares the ID and the first cell on whole numbers; length and orientation are not looked at.
bool Block::Equals(const Block& other) const {
  if (ID != other.ID) return false;
  if (allPosition.empty() || other.allPosition.empty()) return allPosition.empty() && other.allPosition.empty();
  return RX(first()) == RX(other.first()) && RY(first()) == RY(other.first());
}

// A horizontal block must keep its row and a vertical one its column. A zero move is valid for
// both.
bool Block::isMoveDirectionValid(engine::Vec2 m) const {
  return horizontal() ? RX(m) == 0 : RY(m) == 0;
}

bool Block::move(engine::Vec2 m) {
  if (!isMoveDirectionValid(m)) return false;
  for (engine::Vec2& p : allPosition) p += m;
  return true;
}

// ---- Board ----

Board::Board(int n) : length(n), value(static_cast<size_t>(std::max(0, n)), std::vector<int32_t>(static_cast<size_t>(std::max(0, n)), 0)) {}

Board Board::build(int n, std::vector<Block> list) {
  Board b(n);
  b.blocks = std::move(list);
  b.valueBoard();
  return b;
}

// Reads the side, then one orientation|row|column|count field per block. "6,0|2|0|2,1|0|3|3" gives
// a 6 by 6 board with block 1 on (2,0),(2,1) and block 2 on (0,3),(1,3),(2,3). Bad values throw,
// so the caller must catch.
Board Board::fromString(const std::string& boardStr) {
  const std::vector<std::string> pieces = Split(boardStr, ',');
  const int n = ParseInt(pieces[0], "the board side");
  if (n <= 0 || n > 64) throw std::invalid_argument("the board side " + pieces[0] + " is out of range");
  Board b(n);
  for (size_t k = 1; k < pieces.size(); ++k) {
    const std::vector<std::string> f = Split(pieces[k], '|');
    if (f.size() < 4) throw std::invalid_argument("the block field \"" + pieces[k] + "\" does not hold four values");
    const Orientation o = f[0] == "0" ? Orientation::Horizontal : Orientation::Vertical;
    const int row = ParseInt(f[1], "the row");
    const int col = ParseInt(f[2], "the column");
    const int count = ParseInt(f[3], "the cell count");
    if (count > n) throw std::invalid_argument("the block field \"" + pieces[k] + "\" is longer than the board");
    // The ID is the field's position, counted from 1, which keeps 0 free for empty cells and makes
    // the first field the target.
    Block block(o, {static_cast<float>(row), static_cast<float>(col)}, count, static_cast<int>(k));
    for (engine::Vec2 p : block.allPosition)
      if (!b.posInBoard(p))
        throw std::invalid_argument("the block field \"" + pieces[k] + "\" has a cell outside the " + pieces[0] +
                                    " by " + pieces[0] + " board");
    b.blocks.push_back(std::move(block));
  }
  b.valueBoard();
  return b;
}

std::string Board::toString() const {
  std::string s = std::to_string(length) + ",";
  for (const Block& b : blocks) {
    s += b.horizontal() ? "0" : "1";
    s += "|" + std::to_string(RX(b.first())) + "|" + std::to_string(RY(b.first())) + "|" + std::to_string(b.length()) + ",";
  }
  // Drops the trailing comma, which is there even when the board has no blocks.
  s.pop_back();
  return s;
}

bool Board::save(const std::string& file) const {
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (!out) return false;
  out << toString() << "\n";
  // Flushing before the state is read lets a failed write show in the result.
  out.flush();
  return static_cast<bool>(out);
}

std::string Board::print() const {
  // The parent prints first, so both the log and the returned text run from the start board to
  // this one.
  const std::string chain = parent ? parent->print() : std::string();
  std::string s;
  for (const auto& row : value) {
    for (int v : row) s += (v < 10 ? "  0" : "  ") + std::to_string(v);
    s += "\n";
  }
  s += std::to_string(nextClearStepCount) + "\n";
  if (printLog) printLog(s);
  return chain + s;
}

// The copy keeps the same parent and depth, so it takes this board's place in a search chain and
// does not become its child. stepCache is left out because valueBoard() clears it before each use.
Board Board::clone() const {
  Board b;
  b.length = length;
  b.parent = parent;
  b.depth_ = depth_;
  b.blocks = blocks;
  b.value = value;
  b.cost = cost;
  b.nextClearStepCount = nextClearStepCount;
  return b;
}

bool Board::posInBoard(engine::Vec2 pos) const {
  return inRange(RX(pos), 0, length - 1) && inRange(RY(pos), 0, length - 1);
}

// Refuses a block that leaves the board or overlaps another, changing nothing. An index outside
// the list appends; index 0 makes the new block the target.
bool Board::addBlock(const Block& block, int index) {
  for (engine::Vec2 p : block.allPosition)
    if (!posInBoard(p) || cell(RX(p), RY(p)) != 0) return false;
  if (index < 0 || static_cast<size_t>(index) > blocks.size())
    blocks.push_back(block);
  else
    blocks.insert(blocks.begin() + index, block);
  valueBoard();
  return true;
}

void Board::removeBlock(const Block& block) {
  for (auto it = blocks.begin(); it != blocks.end(); ++it)
    if (it->Equals(block)) {
      blocks.erase(it);
      valueBoard();
      return;
    }
}

// Does not look for obstacles, so call canMove first. The block must be one of this board's own,
// or the redrawn grid will not show the move.
void Board::move(Block& block, engine::Vec2 m) {
  block.move(m);
  valueBoard();
}

// Steps the block itself one cell at a time, so an obstacle partway is found and not just one at
// the destination, then steps it back. A move that rounds to zero cells is allowed.
bool Board::canMove(Block& block, engine::Vec2 m) const {
  if (!block.isMoveDirectionValid(m)) return false;
  const int s = RoundedLength(m);
  if (s <= 0) return true;
  const engine::Vec2 u = Normalized(m);
  int made = 0;
  bool ok = true;
  for (; made < s && ok;) {
    block.move(u);
    ++made;
    for (engine::Vec2 p : block.allPosition) {
      if (!posInBoard(p)) {
        ok = false;
        break;
      }
      const int v = cell(RX(p), RY(p));
      // The grid still shows the block at its old place, so its own ID counts as free.
      if (v != 0 && v != block.ID) {
        ok = false;
        break;
      }
    }
  }
  for (int i = 0; i < made; ++i) block.move(-u);
  // Float steps may drift: put the cells back on whole numbers.
  for (engine::Vec2& p : block.allPosition) p = {static_cast<float>(RX(p)), static_cast<float>(RY(p))};
  return ok;
}

// Returns the free cells before the block in x and after it in y. In the fromString example, block
// 1 gets (0,1): the wall is behind it and block 2 stands two columns ahead.
engine::Vec2 Board::getBlockMoveRange(const Block& block) const {
  const engine::Vec2 step = block.horizontal() ? Vector2Imp::Right : Vector2Imp::Down;
  int back = 0, forward = 0;
  for (engine::Vec2 p = block.first() - step; posInBoard(p) && cell(RX(p), RY(p)) == 0; p = p - step) ++back;
  for (engine::Vec2 p = block.last() + step; posInBoard(p) && cell(RX(p), RY(p)) == 0; p = p + step) ++forward;
  return {static_cast<float>(back), static_cast<float>(forward)};
}

const Block* Board::getBlockByPosition(engine::Vec2 pos) const {
  if (!posInBoard(pos)) return nullptr;
  const int id = cell(RX(pos), RY(pos));
  if (id == 0) return nullptr;
  for (const Block& b : blocks)
    if (b.ID == id) return &b;
  return nullptr;
}

Block* Board::blockById(int id) {
  for (Block& b : blocks)
    if (b.ID == id) return &b;
  return nullptr;
}

const Block* Board::blockById(int id) const {
  for (const Block& b : blocks)
    if (b.ID == id) return &b;
  return nullptr;
}

engine::Vec2 Board::getTargetRight() const { return blocks.front().last(); }

std::vector<engine::Vec2> Board::getAllBlockPosOnPath() const {
  std::vector<engine::Vec2> out;
  if (blocks.empty()) return out;
  const engine::Vec2 right = getTargetRight();
  const int row = RX(right);
  if (!inRange(row, 0, length - 1)) return out;
  for (int c = RY(right) + 1; c < length; ++c)
    if (cell(row, c) != 0) out.push_back({static_cast<float>(row), static_cast<float>(c)});
  return out;
}

// In the fromString example the path holds one occupied cell, (2,3), so cost is 1. Block 2 cannot
// go up by 1 but can go down by 3, so nextClearStepCount is 3.
void Board::valueBoard() {
  for (auto& row : value) std::fill(row.begin(), row.end(), 0);
  for (const Block& b : blocks)
    for (engine::Vec2 p : b.allPosition)
      if (posInBoard(p)) value[static_cast<size_t>(RX(p))][static_cast<size_t>(RY(p))] = b.ID;
  if (blocks.empty()) return;
  const std::vector<engine::Vec2> path = getAllBlockPosOnPath();
  cost = static_cast<int>(path.size());
  nextClearStepCount = 0;
  for (engine::Vec2 p : path) {
    // Each path cell is estimated on its own; visits left from the previous cell would cut its
    // recursion short.
    stepCache.clear();
    nextClearStepCount += getStepCountToMakeCellClear(p);
  }
}

// Estimates the cells of movement needed to free pos, taking the cheaper direction of its block.
// It recurses with getBlockMoveStepCount, and -1 for a cell already visited stops blocks that wait
// on each other from looping forever.
int Board::getStepCountToMakeCellClear(engine::Vec2 pos) {
  for (engine::Vec2 c : stepCache)
    if (RX(c) == RX(pos) && RY(c) == RY(pos)) return -1;
  stepCache.push_back(pos);
  const Block* found = getBlockByPosition(pos);
  if (!found) return 0;
  const Block& block = *found;  // the block list is not changed while the estimate runs
  int i = 0;
  for (int k = 0; k < block.length(); ++k)
    if (RX(block.allPosition[static_cast<size_t>(k)]) == RX(pos) && RY(block.allPosition[static_cast<size_t>(k)]) == RY(pos))
      i = k;
  const int n = block.length();
  // The shortest moves that take the whole block off pos. With pos at index 2 of a 3-cell block,
  // that is 3 forward or 1 back.
  const float fwd = static_cast<float>(i + 1), bwd = static_cast<float>(i - n);
  const engine::Vec2 forward = block.horizontal() ? engine::Vec2{0, fwd} : engine::Vec2{fwd, 0};
  const engine::Vec2 backward = block.horizontal() ? engine::Vec2{0, bwd} : engine::Vec2{bwd, 0};
  const int f = getBlockMoveStepCount(block, forward);
  const int b = getBlockMoveStepCount(block, backward);
  if (f == -1) return b;
  if (b == -1) return f;
  return std::min(f, b);
}

// Returns -1 when the block would leave the board, otherwise its own distance plus the estimate
// for each occupied destination cell. Cells passed on the way are not checked, so this ranks
// boards and does not prove a move possible.
int Board::getBlockMoveStepCount(const Block& block, engine::Vec2 m) {
  std::vector<engine::Vec2> blockers;
  for (engine::Vec2 p : block.allPosition) {
    const engine::Vec2 d = p + m;
    if (!posInBoard(d)) return -1;
    const int v = cell(RX(d), RY(d));
    if (v != 0 && v != block.ID) blockers.push_back(d);
  }
  int sum = 0;
  for (engine::Vec2 d : blockers) {
    const int e = getStepCountToMakeCellClear(d);
    // A blocker that was already visited or fits in neither direction gives a flat 10 for the
    // whole move.
    if (e == -1) return 10;
    sum += e;
  }
  return sum + RoundedLength(m);
}

int Board::getParentCount() const { return depth_; }

// The smaller estimate plus depth compares as greater, which brings it to the top of a max-heap: 3
// + 2 beats 4 + 2. Ties go to the board with fewer occupied path cells.
int Board::CompareTo(const Board& other) const {
  const int f = nextClearStepCount + getParentCount();
  const int g = other.nextClearStepCount + other.getParentCount();
  if (f != g) return f < g ? 1 : -1;
  if (cost != other.cost) return cost < other.cost ? 1 : -1;
  return 0;
}

// Without separators, the cells 1,12 and 11,2 feed the same digits, so equal hashes do not prove
// equal boards.
size_t Board::GetHashCode() const {
  // FNV-1a over the decimal text of the grid, row by row, without separators.
  uint64_t h = 1469598103934665603ull;
  char buf[16];
  for (const auto& row : value)
    for (int v : row) {
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
      for (char* c = buf; c < p; ++c) {
        h ^= static_cast<unsigned char>(*c);
        h *= 1099511628211ull;
      }
    }
  return static_cast<size_t>(h);
}

}  // namespace sliding
