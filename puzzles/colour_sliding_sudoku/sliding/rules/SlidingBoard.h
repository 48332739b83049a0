// sliding::Block and sliding::Board: the sliding-block puzzle's model - straight blocks on an
// N by N board, the level line, moves and their legality, the free range of a drag, board
// equality and hash, and the cost and estimate that order the solver.
//
// Contract:
// - Positions are (row, column) float vectors holding whole numbers, always read through
//   ExtentionUm::getIntX/getIntY. Block k of a level line (from 1) has ID k; block 1 (index
//   0) is the target, horizontal, leaving the board right of its row.
// - Level line: "N,o|r|c|n,o|r|c|n,..." (o: "0" horizontal, other text vertical). fromString
//   throws std::invalid_argument for a line it cannot take: a field that is not a whole
//   number, a block field without four values, N outside 1..64, a block cell outside the
//   board. toString writes the same form back ("N" alone without blocks).
// - value holds the ID of the block on each cell (0 empty), rebuilt by valueBoard after each
//   change, with cost (occupied cells right of the target) and nextClearStepCount (estimate).
// - canMove tests a slide cell by cell against the grid; move applies it without checking
//   collisions; a move of zero length, or one that is not a whole number of cells along the
//   block's axis after normalising, moves nothing and is legal (zero vectors normalise to
//   zero, never to NaN).
// - operator== / hash compare and hash the grid only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "puzzles/colour_sliding_sudoku/ExtentionUm.h"

namespace sliding {

enum class Orientation : int { Vertical = 0, Horizontal = 1 };

class Block {
 public:
  Orientation orientation = Orientation::Horizontal;
  int ID = 0;
  std::vector<engine::Vec2> allPosition;

  Block() = default;
  Block(Orientation orientation, engine::Vec2 position, int length, int ID);

  Block clone() const { return *this; }
  bool Equals(const Block& other) const;
  bool isMoveDirectionValid(engine::Vec2 move) const;
  bool move(engine::Vec2 move);
  int length() const { return static_cast<int>(allPosition.size()); }
  engine::Vec2 first() const { return allPosition.front(); }
  engine::Vec2 last() const { return allPosition.back(); }
  bool horizontal() const { return orientation == Orientation::Horizontal; }
};

// Length of a move vector rounded to whole cells, and its unit direction (zero for a zero move).
int RoundedLength(engine::Vec2 move);
engine::Vec2 Normalized(engine::Vec2 move);

class Board {
 public:
  int length = 0;
  std::vector<Block> blocks;
  // The board this one was reached from (set through setParent, which keeps the depth).
  std::shared_ptr<const Board> parent;
  std::vector<std::vector<int32_t>> value;
  int cost = 0;
  int nextClearStepCount = 0;
  std::vector<engine::Vec2> stepCache;

  Board() = default;
  explicit Board(int length);
  static Board build(int length, std::vector<Block> blocks);
  static Board fromString(const std::string& boardStr);
  std::string toString() const;
  bool save(const std::string& file = "Assets/Resources/umlevel.txt") const;
  // Debug trace: the parent chain first (root first), then this board; each board's text (its
  // rows as "  0<v>" / "  <v>" cells, a line feed after each row, then nextClearStepCount and
  // a line feed) goes to printLog (the module points it at LogUtil::Log). Returns the whole
  // trace.
  std::string print() const;
  static inline std::function<void(const std::string&)> printLog;

  Board clone() const;
  bool addBlock(const Block& block, int index);
  void removeBlock(const Block& block);
  void move(Block& block, engine::Vec2 move);
  bool canMove(Block& block, engine::Vec2 move) const;
  engine::Vec2 getBlockMoveRange(const Block& block) const;
  bool posInBoard(engine::Vec2 pos) const;
  const Block* getBlockByPosition(engine::Vec2 pos) const;
  Block* blockById(int id);
  const Block* blockById(int id) const;
  engine::Vec2 getTargetRight() const;
  std::vector<engine::Vec2> getAllBlockPosOnPath() const;
  int getCurrentCost() const { return static_cast<int>(getAllBlockPosOnPath().size()); }
  int getStepCountToMakeCellClear(engine::Vec2 pos);
  int getBlockMoveStepCount(const Block& block, engine::Vec2 move);
  void valueBoard();
  static bool inRange(int a, int start, int end) { return start <= a && a <= end; }
  bool isGoal() const { return cost == 0; }
  int getParentCount() const;
  int CompareTo(const Board& other) const;
  bool operator==(const Board& other) const { return ExtentionUm::deepEqual(value, other.value); }
  size_t GetHashCode() const;
  int cell(int row, int column) const { return value[static_cast<size_t>(row)][static_cast<size_t>(column)]; }

 private:
  int depth_ = 0;  // getParentCount, kept when the parent is set through setParent
 public:
  void setParent(std::shared_ptr<const Board> p) {
    parent = std::move(p);
    depth_ = parent ? parent->depth_ + 1 : 0;
  }
};

struct BoardHash {
  size_t operator()(const Board& b) const { return b.GetHashCode(); }
};

}  // namespace sliding
