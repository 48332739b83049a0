// The records of the blocks puzzle: a chapter (one catalogue section), a level (the solved
// grid) and a piece cut out of a level.
//
// Contract:
// - Grids are lists of rows, row 0 at the bottom, column 0 at the left; values are the cell
//   status constants (BlocksStatus): -1 outside the board, 0 a free play-board cell, 1 and
//   up the id of the piece covering the cell.
// - Text form of a chapter (JsonHelper): {"chapterIndex":N,"levels":[{"cellsStatusArray":
//   [...]}, ...]}; nothing else is written. A level stores only its flat array (row 0
//   first); its rows are derived on first demand (side = the integer part of the square
//   root of the value count, computed in single precision; values beyond side x side are
//   ignored) and then kept and returned on every later request. setCellsStatus stores the
//   rows and rebuilds the flat array from them.
// - BlocksPieceData is a plain record: its bounding box's rows (the id where the piece
//   covers a cell, -1 elsewhere), sizes, id and solution position (the level-grid row and
//   column of the box's lower-left cell).
// - ParseChapter / ChapterText convert the text form; ParseChapter answers null for a text
//   that does not read. ValidateLevel names what keeps a stored level from being playable
//   (empty when it is playable).
// Main thread only (the derived rows are filled lazily); includes nothing of the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using BlocksGrid = std::vector<std::vector<int32_t>>;

struct BlocksStatus {
  static constexpr int32_t STATUS_NO_CELL = -1;
  static constexpr int32_t STATUS_NOT_TAKED = 0;
  static constexpr int32_t STATUS_TAKED_START = 1;
  static constexpr int32_t statusEdge = -1000;
  static constexpr int32_t statusSelected = -1001;

  static constexpr int DIRECTION_LEFT = 1;
  static constexpr int DIRECTION_BOTTOM = 2;
  static constexpr int DIRECTION_RIGHT = 3;
  static constexpr int DIRECTION_TOP = 4;

  static bool IsPiece(int32_t v) { return v >= STATUS_TAKED_START; }
};

class BlocksLevelData {
 public:
  std::vector<int32_t> cellsStatusArray;

  // The rows, built from the flat array on first demand and kept.
  const BlocksGrid& getCellsStatus() const;
  void setCellsStatus(BlocksGrid rows);
  // Rows built and held (for tests of the lazy derivation).
  bool hasRows() const { return rowsBuilt_; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("cellsStatusArray", cellsStatusArray);
  }
  // A read replaces the flat array: the rows are derived again on the next request.
  void OnDeserialized() {
    rowsBuilt_ = false;
    cellsStatus_.clear();
  }

 private:
  mutable BlocksGrid cellsStatus_;
  mutable bool rowsBuilt_ = false;
};

class BlocksChapterData {
 public:
  int32_t chapterIndex = 0;
  std::vector<BlocksLevelData> levels;

  const std::vector<BlocksLevelData>& getLevels() const { return levels; }
  std::vector<BlocksLevelData>& getLevels() { return levels; }
  void setLevels(std::vector<BlocksLevelData> l) { levels = std::move(l); }
  int32_t getChapterIndex() const { return chapterIndex; }
  void setChapterIndex(int32_t i) { chapterIndex = i; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("chapterIndex", chapterIndex);
    v.Field("levels", levels);
  }
};

class BlocksPieceData {
 public:
  BlocksGrid cellsStatus;
  int32_t rowCount = 0;
  int32_t columnCount = 0;
  int32_t pieceIndex = 0;
  int32_t correctRow = 0;
  int32_t correctColumn = 0;

  const BlocksGrid& getCellsStatus() const { return cellsStatus; }
  void setCellsStatus(BlocksGrid rows) { cellsStatus = std::move(rows); }
  int32_t getRowCount() const { return rowCount; }
  void setRowCount(int32_t n) { rowCount = n; }
  int32_t getColumnCount() const { return columnCount; }
  void setColumnCount(int32_t n) { columnCount = n; }
  int32_t getPieceIndex() const { return pieceIndex; }
  void setPieceIndex(int32_t id) { pieceIndex = id; }
  int32_t getCorrectRow() const { return correctRow; }
  int32_t getCorrectColumn() const { return correctColumn; }
  void setCorrectRowColumn(int32_t row, int32_t column) {
    correctRow = row;
    correctColumn = column;
  }
  // The box cell (r, c) holds this piece (false outside the box).
  bool covers(int r, int c) const;
};

namespace blocks {

// The chapter read from its text form; null when the text does not read.
std::shared_ptr<BlocksChapterData> ParseChapter(const std::string& text, std::string* error = nullptr);
std::string ChapterText(const BlocksChapterData& chapter);
// The widest board a stored level may have (cells per side).
inline constexpr size_t kMaxSide = 20;

// Why a stored level cannot be played: not square, empty, wider than kMaxSide, a free cell
// (0), a value below -1, or a piece id whose cells are not one 4-connected region. Empty when
// it is playable.
std::string ValidateLevel(const BlocksLevelData& level);

}  // namespace blocks
