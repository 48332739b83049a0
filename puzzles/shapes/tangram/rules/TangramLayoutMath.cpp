/*
 * Converts between board points and cell numbers, and lays out and orders the pieces of the select
 * area. The position functions share one numbering, column plus row times N, and CellCentre turns
 * it back into a point. Degenerate input, such as a board without cells or a level without pieces,
 * gets an early or neutral result instead of a division by zero.
 */
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

TangramVec3 TangramLayoutMath::CellCentre(const Board& b, int c, int r) {
  const float cell = b.cell();
  return {b.sx + cell * static_cast<float>(c) + cell / 2, b.sy + cell * static_cast<float>(r) + cell / 2, 0};
}

TangramVec3 TangramLayoutMath::adjustPosition(const Board& b, const TangramVec3& p) {
  const float cell = b.cell();
  if (cell <= 0) return p;
  // With sx = 0 and a cell of 1, x = -0.3 gives column 0. Nothing is clamped, so -1.2 gives column
  // -1 and a centre at -0.5, off the board.
  const int c = static_cast<int>(std::trunc((p.x - b.sx) / cell));
  const int r = static_cast<int>(std::trunc((p.y - b.sy) / cell));
  TangramVec3 out = CellCentre(b, c, r);
  out.z = p.z;
  return out;
}

bool TangramLayoutMath::checkPositionCorrect(const Board& b, const TangramVec3& p, int cellIndex) {
  // The bounds are tested before the casts below, so the differences are not negative and the
  // casts round down.
  if (p.x < b.sx || p.y < b.sy || p.x > b.sx + b.W || p.y > b.sy + b.W) return false;
  const float cell = b.cell();
  if (cell <= 0) return false;
  const int c = static_cast<int>((p.x - b.sx) / cell);
  const int r = static_cast<int>((p.y - b.sy) / cell);
  return cellIndex == c + r * b.N;
}

TangramVec3 TangramLayoutMath::getCorrectPosition(const Board& b, const TangramPieceData& piece) {
  if (b.N <= 0) return {b.sx, b.sy, 0};
  return CellCentre(b, piece.centerIndex % b.N, piece.centerIndex / b.N);
}

TangramLayoutMath::SelectGridResult TangramLayoutMath::SelectGrid(int n, int maxCells, const SelectArea& a) {
  SelectGridResult g;
  if (n <= 0) return g;
  const bool two = n > SELECT_AREA_ONE_ROW_COUNT;
  g.perRow = two ? (n + 1) / 2 : n;
  g.rows = two ? 2 : 1;
  const int k = g.perRow;
  g.w = (a.width - a.itemMargin * static_cast<float>(k - 1)) / static_cast<float>(k);
  g.h = two ? (a.height - a.lineMargin) / 2 : a.height;
  g.scale = maxCells > 0 ? std::min(g.w, g.h) / static_cast<float>(maxCells) : std::min(g.w, g.h);
  float x0 = g.w / 2 - a.width / 2;
  const float y0 = a.centerY + a.height / 2 - g.h / 2;
  for (int i = 0; i < n; ++i) {
    const int row = i / k, col = i - row * k;
    // For 7 pieces k is 4, and the three slots of the second row move right by half a slot and
    // half a margin. The col test applies the shift once, since x0 keeps it for the rest of the
    // row.
    if (row >= 1 && n % 2 == 1 && col == 0) x0 += (g.w + a.itemMargin) / 2;
    const float lineGap = row >= 1 ? a.lineMargin : 0;
    g.slots.push_back({x0 + static_cast<float>(col) * (g.w + a.itemMargin),
                       y0 - static_cast<float>(row) * g.h - lineGap, 0});
  }
  return g;
}

std::vector<int> TangramLayoutMath::PieceOrder(int level, int n) {
  std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 0);
  const int half = n / 2;
  // Using swaps alone keeps the result a permutation. For n = 5 an odd level gives 4 2 1 3 0 and
  // an even one 4 1 2 3 0.
  for (int i = 0; i < half; ++i) {
    if (level % 2 != 0) {
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(std::abs(n - 1 - 2 * i) % n)]);
    } else if (i % 2 == 0) {
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(n - 1 - i)]);
    }
  }
  return order;
}

TangramLayoutMath::Box TangramLayoutMath::Bounds(const std::vector<TangramVec3>& vertexs, int N) {
  Box b{static_cast<float>(N), static_cast<float>(N), 0, 0};
  for (const auto& v : vertexs) {
    b.minX = std::min(b.minX, v.x);
    b.minY = std::min(b.minY, v.y);
    b.maxX = std::max(b.maxX, v.x);
    b.maxY = std::max(b.maxY, v.y);
  }
  return b;
}

TangramVec3 TangramLayoutMath::getCenterPointForPiece(const TangramPieceData& piece, int N) {
  const Box b = Bounds(piece.vertexs, N);
  return {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, 0};
}
