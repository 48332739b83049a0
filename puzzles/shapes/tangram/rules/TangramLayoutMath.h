// TangramLayoutMath: the tangram board's arithmetic, free of scene objects - cells per side,
// snapping to a cell centre, the position test, solution positions, the select area's slot
// grid, the select-area order and a piece's centre point.
//
// Contract:
// - Board: lower-left corner (sx, sy), side W, N cells per side; cell = W / N; cell (c, r)
//   has index c + r * N.
// - adjustPosition(p): the centre of cell (trunc((p.x - sx) / cell), trunc((p.y - sy) /
//   cell)) - the truncated-remainder rule, so a point left of (below) the corner goes to the
//   column right of (row above) the one holding it - keeping z. Positions are made from the
//   cell index exactly as getCorrectPosition makes them, so a snapped piece's position
//   equals its solution position bit for bit.
// - checkPositionCorrect(p, i): false off the board (z ignored); else i == c + r * N of the
//   cell holding p.
// - SelectGrid(n, ...): up to SELECT_AREA_ONE_ROW_COUNT (6) pieces in one row, else two rows
//   of ceil(n / 2); slot centres in select-area order, the shorter second row centred.
// - PieceOrder(level, n): the select-area order (odd levels: swap i and |n - 1 - 2i| mod n,
//   even levels: swap i and n - 1 - i for even i; i < n / 2).
// Includes nothing of the engine.
#pragma once

#include <vector>

#include "puzzles/shapes/tangram/rules/TangramRecords.h"

struct TangramLayoutMath {
  static constexpr int OLD_CELL_COUNT = 10;
  static inline int CELL_COUNT = 10;
  static constexpr int SELECT_AREA_ONE_ROW_COUNT = 6;

  struct Board {
    float sx = 0, sy = 0, W = 0;
    int N = 10;
    float cell() const { return N > 0 ? W / static_cast<float>(N) : 0; }
  };

  static TangramVec3 CellCentre(const Board& b, int c, int r);
  static TangramVec3 adjustPosition(const Board& b, const TangramVec3& p);
  static bool checkPositionCorrect(const Board& b, const TangramVec3& p, int cellIndex);
  static TangramVec3 getCorrectPosition(const Board& b, const TangramPieceData& piece);

  struct SelectArea {
    float width = 0, height = 0;  // Ws, Hs
    float centerY = 0;            // C.y
    float itemMargin = 0, lineMargin = 0;
  };
  struct SelectGridResult {
    int perRow = 0, rows = 0;
    float w = 0, h = 0, scale = 0;
    std::vector<TangramVec3> slots;  // centres in select-area order
  };
  static SelectGridResult SelectGrid(int n, int maxCells, const SelectArea& a);

  // The corner box of a piece's outline, the minima starting from N and the maxima from 0
  // (so a maximum is never below 0), as every step that measures a piece reads it.
  struct Box {
    float minX, minY, maxX, maxY;
  };
  static Box Bounds(const std::vector<TangramVec3>& vertexs, int N);

  static std::vector<int> PieceOrder(int level, int n);
  static TangramVec3 getCenterPointForPiece(const TangramPieceData& piece, int N);
};
