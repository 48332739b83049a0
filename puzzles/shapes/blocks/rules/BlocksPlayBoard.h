// BlocksPlayBoard: the play board's cell table of a blocks level and the placement rules.
//
// Contract:
// - Built from a level's rows: every piece cell becomes free (0), every other value is kept.
//   A cell holding a piece id is a cell of that piece at the place where it was last
//   accepted.
// - canPlace(piece, row, column): the box stays on the board and every cell the piece
//   covers lands on a free cell or one it holds already (a no-cell position or another
//   piece's cell refuses). place() marks it there after freeing its old cells; clear(id)
//   frees every cell holding id. shadowShows(piece, row, column, r, c): whether box cell
//   (r, c) would show the drop shadow there. isFull(): no free cell is left. occupants()
//   lists, once each in first-met order, the other pieces under a piece placed at (row,
//   column).
// Includes nothing of the engine.
#pragma once

#include <vector>

#include "puzzles/shapes/blocks/rules/BlocksRecords.h"

class BlocksPlayBoard {
 public:
  BlocksPlayBoard() = default;
  explicit BlocksPlayBoard(const BlocksGrid& levelRows);

  const BlocksGrid& cells() const { return cells_; }
  int side() const { return static_cast<int>(cells_.size()); }
  int32_t at(int row, int column) const;
  bool inside(int row, int column) const {
    return row >= 0 && column >= 0 && row < side() && column < side();
  }

  bool canPlace(const BlocksPieceData& piece, int row, int column) const;
  void place(const BlocksPieceData& piece, int row, int column);
  void clear(int32_t pieceIndex);
  bool shadowShows(const BlocksPieceData& piece, int row, int column, int r, int c) const;
  bool isFull() const;
  std::vector<int32_t> occupants(const BlocksPieceData& piece, int row, int column) const;

 private:
  BlocksGrid cells_;
};
