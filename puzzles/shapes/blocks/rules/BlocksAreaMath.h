// BlocksAreaMath: the board and select-area arithmetic of the blocks layout, apart from the
// scene (BlocksAreaUtils adds the panels and the caches).
//
// Contract:
// - CELL_COUNT (cells per board side, 9 until a level or a tool sets it),
//   CELL_ORI_WIDTH_PIXEL (100: a cell template's drawn width) and ONEROW_MAX_COUNT (6 pieces
//   per select-area row before a second row is used) are class-wide.
// - SnapCells(d, w): d rounded to whole cells of width w: the quotient truncated toward zero,
//   moved one further from zero when the remainder's magnitude is at least w / 2 (so an
//   exact half cell rounds away from the board corner on either side).
// - CellIndexAt(dx, dy, w): (row, column) = (SnapCells(dy), SnapCells(dx)).
// - PieceOrder(levelIndex, n): the select-area order of n pieces given in id order (indices
//   into that list): for i < n / 2, an even level swaps i and n-1-i when i is even; an odd
//   level swaps i and |n-1-2i| mod n.
// - LayoutSlots: the select-area slots of n pieces (one row up to ONEROW_MAX_COUNT, else two
//   rows of ceil(n/2), the shorter second row centred), the piece scale that fits the largest
//   piece dimension into a square slot, and per slot the piece's position (middle of its
//   bottom edge), its drag rectangle's size and offset (in the piece's own units).
// Includes nothing of the engine.
#pragma once

#include <cstdint>
#include <vector>

struct BlocksVec2 {
  float x = 0, y = 0;
  bool operator==(const BlocksVec2&) const = default;
};

class BlocksAreaMath {
 public:
  static inline int32_t CELL_COUNT = 9;
  static constexpr float CELL_ORI_WIDTH_PIXEL = 100;
  static constexpr int32_t ONEROW_MAX_COUNT = 6;

  static int SnapCells(float d, float w);
  // (row, column) of a point at (dx, dy) from the board's lower-left corner.
  static BlocksVec2 CellIndexAt(float dx, float dy, float w);
  static std::vector<int> PieceOrder(int levelIndex, int n);

  struct SelectArea {
    float width = 0, height = 0;   // W, H
    float startX = 0, startY = 0;  // lower-left corner
    float itemMargin = 0;          // m
    float lineMargin = 0;          // g
  };
  struct Slot {
    BlocksVec2 position;  // middle of the piece's bottom edge
    float scale = 1;
    BlocksVec2 dragSize;    // in the piece's units (divided by the scale)
    BlocksVec2 dragOffset;  // in the piece's units
  };
  // rowsOfPiece[i] is the row count of the piece in slot i; maxDim the largest row or column
  // count of all pieces; cellWidth and cellScale those of the board.
  static std::vector<Slot> LayoutSlots(const SelectArea& area, const std::vector<int>& rowsOfPiece,
                                       int maxDim, float cellWidth, float cellScale);
};
