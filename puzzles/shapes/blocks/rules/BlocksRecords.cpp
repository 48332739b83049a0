/*
 * Converts blocks records between flat array, rows and text, and checks stored levels. A level's
 * rows are a cache over its flat array, filled by the first getCellsStatus call, which
 * ValidateLevel also triggers. The flat array is public, so a direct change to it after that call
 * does not reach the rows; setCellsStatus updates both together.
 */
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"

#include <cmath>
#include <exception>
#include <map>
#include <utility>

#include "data/prefs/JsonHelper.h"

const BlocksGrid& BlocksLevelData::getCellsStatus() const {
  if (rowsBuilt_) return cellsStatus_;
  const size_t count = cellsStatusArray.size();
  // The cast truncates: 10 values give side 3, and the tenth value is left out of the rows.
  const int side = static_cast<int>(std::sqrt(static_cast<float>(count)));
  BlocksGrid rows;
  rows.reserve(static_cast<size_t>(side));
  for (int i = 0; i < side; ++i) {
    const auto from = cellsStatusArray.begin() + static_cast<std::ptrdiff_t>(i) * side;
    rows.emplace_back(from, from + side);
  }
  cellsStatus_ = std::move(rows);
  // A flag is kept because an empty grid is also a valid result, for an empty array.
  rowsBuilt_ = true;
  return cellsStatus_;
}

void BlocksLevelData::setCellsStatus(BlocksGrid rows) {
  cellsStatus_ = std::move(rows);
  rowsBuilt_ = true;
  cellsStatusArray.clear();
  for (const auto& row : cellsStatus_)
    cellsStatusArray.insert(cellsStatusArray.end(), row.begin(), row.end());
}

bool BlocksPieceData::covers(int r, int c) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(cellsStatus.size())) return false;
  const auto& row = cellsStatus[static_cast<size_t>(r)];
  // The id test stops a record whose id is 0 or -1 from matching free or filler cells.
  return c < static_cast<int>(row.size()) && row[static_cast<size_t>(c)] == pieceIndex && pieceIndex >= 1;
}

namespace blocks {

std::shared_ptr<BlocksChapterData> ParseChapter(const std::string& text, std::string* error) {
  try {
    return JsonHelper::Parse<BlocksChapterData>(text);
  } catch (const std::exception& e) {
    // The error text is written only on failure; after a successful read it keeps its earlier
    // content.
    if (error) *error = e.what();
    return nullptr;
  }
}

std::string ChapterText(const BlocksChapterData& chapter) { return JsonHelper::SerializeObject(chapter); }

std::string ValidateLevel(const BlocksLevelData& level) {
  const size_t count = level.cellsStatusArray.size();
  // Checked before the rows are built, so an oversized array is never expanded; the limit is 20 x
  // 20 = 400 values.
  if (count > kMaxSide * kMaxSide)
    return "the value count " + std::to_string(count) + " is more than a side of " + std::to_string(kMaxSide) + " holds";
  const BlocksGrid& rows = level.getCellsStatus();
  const size_t side = rows.size();
  // Has to precede the square test, which an empty array would pass as 0 x 0 = 0.
  if (side == 0) return "no cells";
  if (side * side != count) return "the value count " + std::to_string(count) + " is not a square";
  // Ids are the keys, so they are checked in ascending order and gaps between them are accepted.
  std::map<int32_t, std::vector<std::pair<int, int>>> cells;
  for (size_t r = 0; r < side; ++r)
    for (size_t c = 0; c < side; ++c) {
      const int32_t v = rows[r][c];
      if (v == BlocksStatus::STATUS_NOT_TAKED)
        return "a free cell at " + std::to_string(r) + "," + std::to_string(c);
      if (v < BlocksStatus::STATUS_NO_CELL) return "the value " + std::to_string(v) + " is not a cell status";
      if (BlocksStatus::IsPiece(v)) cells[v].emplace_back(static_cast<int>(r), static_cast<int>(c));
    }
  if (cells.empty()) return "no piece";
  for (const auto& [id, list] : cells) {
    // Flood the piece from its first cell; every cell of the id must be reached.
    std::vector<std::vector<bool>> seen(side, std::vector<bool>(side, false));
    std::vector<std::pair<int, int>> stack{list.front()};
    seen[static_cast<size_t>(list.front().first)][static_cast<size_t>(list.front().second)] = true;
    size_t reached = 0;
    while (!stack.empty()) {
      auto [r, c] = stack.back();
      stack.pop_back();
      ++reached;
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& s : steps) {
        const int nr = r + s[0], nc = c + s[1];
        if (nr < 0 || nc < 0 || nr >= static_cast<int>(side) || nc >= static_cast<int>(side)) continue;
        if (seen[static_cast<size_t>(nr)][static_cast<size_t>(nc)] ||
            rows[static_cast<size_t>(nr)][static_cast<size_t>(nc)] != id)
          continue;
        // Marked when pushed, not when popped, so a cell reachable from two neighbours is counted
        // once.
        seen[static_cast<size_t>(nr)][static_cast<size_t>(nc)] = true;
        stack.emplace_back(nr, nc);
      }
    }
    // Two cells touching only at a corner give reached 1 against a list of 2, so the piece is
    // refused.
    if (reached != list.size()) return "piece " + std::to_string(id) + " is not one region";
  }
  return {};
}

}  // namespace blocks
