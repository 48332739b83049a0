/*
 * Turns distances and piece counts into board cells, a display order and select-area positions. No
 * function keeps state between calls: each result depends on the arguments and on class-wide
 * constants. In LayoutSlots y grows upward and its row counts must already stand in slot order,
 * such as the one PieceOrder produces.
 */
#include "puzzles/shapes/blocks/rules/BlocksAreaMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

int BlocksAreaMath::SnapCells(float d, float w) {
  if (d == 0 || !(w > 0)) return 0;
  // With w = 100, d = 250 gives k = 2 and remainder 50, which reaches w / 2, so k becomes 3; d =
  // -250 gives -3.
  int k = static_cast<int>(d / w);
  const float remainder = std::abs(d) - w * static_cast<float>(std::abs(k));
  if (remainder >= w / 2) k += d > 0 ? 1 : -1;
  return k;
}

BlocksVec2 BlocksAreaMath::CellIndexAt(float dx, float dy, float w) {
  return {static_cast<float>(SnapCells(dy, w)), static_cast<float>(SnapCells(dx, w))};
}

std::vector<int> BlocksAreaMath::PieceOrder(int levelIndex, int n) {
  std::vector<int> order(static_cast<size_t>(std::max(0, n)));
  std::iota(order.begin(), order.end(), 0);
  const bool even = levelIndex % 2 == 0;
  for (int i = 0; i < n / 2; ++i) {
    if (even) {
      // Six pieces on an even level end as 5 1 3 2 4 0; on an odd level the swaps 0-5, 1-3 and 2-1
      // give 5 2 3 1 4 0.
      if (i % 2 == 0) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(n - 1 - i)]);
    } else {
      const int j = std::abs(n - 1 - 2 * i) % n;
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
  }
  return order;
}

std::vector<BlocksAreaMath::Slot> BlocksAreaMath::LayoutSlots(const SelectArea& a,
                                                              const std::vector<int>& rowsOfPiece, int maxDim,
                                                              float w, float s) {
  const int n = static_cast<int>(rowsOfPiece.size());
  std::vector<Slot> out;
  if (n == 0 || maxDim <= 0) return out;
  const bool twoRows = n > ONEROW_MAX_COUNT;
  const int perRow = twoRows ? (n + 1) / 2 : n;
  const int rows = twoRows ? 2 : 1;
  const float usable = a.height - (twoRows ? a.lineMargin : 0);
  const float rowHeight = usable / static_cast<float>(rows);
  const float slotWidth =
      (a.width - a.itemMargin * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
  const float k = std::min(rowHeight, slotWidth) / static_cast<float>(maxDim) / (CELL_ORI_WIDTH_PIXEL * s);
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int r = i / perRow;
    const int c = i - r * perRow;
    float cursor = a.startX + slotWidth / 2;
    if (r == 1 && n % 2 == 1) cursor += (slotWidth + a.itemMargin) / 2;
    const float x = cursor + static_cast<float>(c) * (slotWidth + a.itemMargin);
    const float pieceHeight = static_cast<float>(rowsOfPiece[static_cast<size_t>(i)]) * w * k;
    // Row 0 is the upper row. With two rows the second starts exactly at startY, because two row
    // heights plus lineMargin add up to the area's height.
    float y = (a.startY + a.height - rowHeight) - static_cast<float>(r) * rowHeight;
    if (r == 1) y -= a.lineMargin;
    y += (rowHeight - pieceHeight) / 2;
    Slot slot;
    slot.position = {x, y};
    slot.scale = k;
    slot.dragSize = {slotWidth / k, rowHeight / k};
    // Points from the piece's bottom middle to the slot's lower-left corner.
    slot.dragOffset = {-slotWidth / 2 / k, -(rowHeight - pieceHeight) / 2 / k};
    out.push_back(slot);
  }
  return out;
}
