/*
 * Tracks which piece holds each cell while a level is played. The solved grid is emptied on
 * construction, and later moves write piece ids into the same table that the queries read. Testing
 * a position and writing it are separate steps: place does not ask canPlace, so the caller must do
 * so first.
 */
#include "puzzles/shapes/blocks/rules/BlocksPlayBoard.h"

#include <algorithm>

BlocksPlayBoard::BlocksPlayBoard(const BlocksGrid& rows) : cells_(rows) {
  for (auto& row : cells_)
    for (int32_t& v : row)
      if (BlocksStatus::IsPiece(v)) v = BlocksStatus::STATUS_NOT_TAKED;
}

int32_t BlocksPlayBoard::at(int row, int column) const {
  // A row shorter than the side reads as no cell instead of being indexed past its end.
  if (!inside(row, column) || column >= static_cast<int>(cells_[static_cast<size_t>(row)].size()))
    return BlocksStatus::STATUS_NO_CELL;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool BlocksPlayBoard::canPlace(const BlocksPieceData& piece, int row, int column) const {
  const int n = side();
  // With side 9 and a box 3 wide, column 6 passes (6 + 3 - 1 = 8) and column 7 is refused.
  if (row < 0 || column < 0 || row + piece.rowCount - 1 >= n || column + piece.columnCount - 1 >= n)
    return false;
  for (int r = 0; r < piece.rowCount; ++r)
    for (int c = 0; c < piece.columnCount; ++c) {
      if (!piece.covers(r, c)) continue;
      const int32_t v = at(row + r, column + c);
      // Accepting the piece's own id lets it shift onto cells it still occupies.
      if (v != BlocksStatus::STATUS_NOT_TAKED && v != piece.pieceIndex) return false;
    }
  return true;
}

void BlocksPlayBoard::place(const BlocksPieceData& piece, int row, int column) {
  // Must run before the writes: done afterwards it would also erase the new position.
  clear(piece.pieceIndex);
  for (int r = 0; r < piece.rowCount; ++r)
    for (int c = 0; c < piece.columnCount; ++c)
      if (piece.covers(r, c) && inside(row + r, column + c))
        cells_[static_cast<size_t>(row + r)][static_cast<size_t>(column + c)] = piece.pieceIndex;
}

void BlocksPlayBoard::clear(int32_t pieceIndex) {
  for (auto& row : cells_)
    for (int32_t& v : row)
      if (v == pieceIndex) v = BlocksStatus::STATUS_NOT_TAKED;
}

bool BlocksPlayBoard::shadowShows(const BlocksPieceData& piece, int row, int column, int r, int c) const {
  // Judged cell by cell, so a box partly off the board can still show shadow on the cells that
  // fit.
  if (!piece.covers(r, c) || !inside(row + r, column + c)) return false;
  const int32_t v = at(row + r, column + c);
  return v == BlocksStatus::STATUS_NOT_TAKED || v == piece.pieceIndex;
}

bool BlocksPlayBoard::isFull() const {
  for (const auto& row : cells_)
    for (int32_t v : row)
      if (v == BlocksStatus::STATUS_NOT_TAKED) return false;
  return true;
}

std::vector<int32_t> BlocksPlayBoard::occupants(const BlocksPieceData& piece, int row, int column) const {
  std::vector<int32_t> out;
  for (int r = 0; r < piece.rowCount; ++r)
    for (int c = 0; c < piece.columnCount; ++c) {
      if (!piece.covers(r, c)) continue;
      const int32_t v = at(row + r, column + c);
      // Off-board positions read as -1 and so drop out here without a bounds check of their own.
      if (BlocksStatus::IsPiece(v) && v != piece.pieceIndex &&
          std::find(out.begin(), out.end(), v) == out.end())
        out.push_back(v);
    }
  return out;
}
