// BlocksLevelGenerator: makes blocks levels and derives a level's pieces and board outline.
//
// Contract:
// - Generation: generate(count, shape) makes 50 levels; each starts from one of eleven board
//   outlines on the 9 x 9 grid (shape 1..10, any other number the full square, -1 a random
//   outline per level, drawn as Range(0, 11)) covered by piece 1, and cuts it in passes: a
//   pass dissolves the biggest piece (lowest id on ties), grows it back from a random free
//   cell on the free area's edge over k cells (k = Range(max(2, 0.3 n), 0.7 n) of the n
//   freed cells; 2 when that range is empty), turns the rest into new connected pieces and
//   merges those into one. Passes repeat while fewer than max(2, count) pieces exist. Every
//   random draw goes through the Source, in that order, so a seeded Source repeats a run.
//   The finished level holds ids 1..max(2, count), each one 4-connected region, no free cell
//   and -1 exactly outside the outline. Generation always works on the outline's own 9 x 9
//   grid, whatever the layout's CELL_COUNT is.
// - Generation never stalls: passes are a loop, not nested calls; a request whose outline
//   has at most 2 x (count - 1) cells is refused before any pass (some piece of three or
//   more cells is what makes a pass progress), and a pass that adds no piece stops the level
//   with an error. A failed level ends the request: generate answers the levels made so far
//   and error() says why (empty after a full request).
// - Piece extraction (generatePieceData) cuts a level into one piece per id, in ascending
//   id order, each trimmed to its bounding box with its solution position. Outline tracing
//   (getSelectColliderPos1) answers the border between board cells and everything else as
//   polylines of grid corners scaled by cellWidth (outer border first, then holes; each
//   closed polyline ends with its first point again). Both read the grid's own side and
//   never index past a row; they keep no state and do not change the grid.
// Includes nothing of the engine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "puzzles/shapes/blocks/rules/BlocksRecords.h"
#include "puzzles/shapes/common/ShapeRandom.h"

struct BlocksPoint3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const BlocksPoint3&) const = default;
};

class BlocksLevelGenerator : public BlocksStatus {
 public:
  static constexpr int kLevelsPerRequest = 50;
  static constexpr int kOutlineSide = 9;
  static constexpr int kOutlineCount = 11;

  explicit BlocksLevelGenerator(ShapeRandom::Source random = ShapeRandom::Shared());

  // Working state of one generation.
  BlocksGrid cellsStatus;
  int32_t currentTakedIndex = STATUS_TAKED_START;
  int32_t spliteCount = 4;
  int32_t oriShap = -1;
  // Diagnostic lines of the passes go here when set.
  std::function<void(const std::string&)> log;

  std::vector<BlocksLevelData> generate(int32_t spliteCount, int32_t shapeIndex);
  // One level; false (and error()) when the request cannot be met on the drawn outline.
  bool generate(BlocksLevelData& out);
  const std::string& error() const { return error_; }

  const BlocksGrid& initCells();
  // One split pass; false when it added no piece.
  bool splitePiece();
  int32_t getBiggestPieceIndex() const;
  void replaceCellNumber(int32_t oriCellNumber, int32_t newCellsNumber);
  int getCanSelectedCellsCount() const;
  int getPieceCellsCount(int32_t pieceIndex) const;
  std::array<int, 2> selectOneCellOnEdge(const BlocksGrid& grid);
  static std::array<int, 2> getOneEmptyCell(const BlocksGrid& grid);
  std::vector<int> getCanMoveDirection(int rowIndex, int columnIndex) const;
  int selectCell(int rowIndex, int columnIndex, int toSelectCount, int32_t fillNumber);
  void fillCells();
  void mergeCellsIfPiecesExceed(int32_t oriPieceIndex, int32_t newPieceEndIndex);
  std::vector<int32_t> getNearbyNumbers(int32_t pieceIndex) const;
  void decreaseOneForCells(int32_t startIndex);
  std::string logCurrentCellsStatus() const { return logCellStatus(cellsStatus); }

  // The outline grid (-1 outside, 1 on the board) of an outline number.
  static BlocksGrid OutlineGrid(int shape);
  static int OutlineCellCount(int shape);

  static std::vector<BlocksPieceData> generatePieceData(const BlocksLevelData& levelData);
  static std::vector<BlocksPieceData> generatePieceData(const BlocksGrid& rows);
  static BlocksGrid getInitCells(int side);
  static std::vector<std::vector<BlocksPoint3>> getSelectColliderPos1(const BlocksGrid& cellStatus,
                                                                      float cellWidth = 100);
  static std::string logCellStatus(const BlocksGrid& grid);
  // The simpler edge walk over edge cells, not used by play: every board cell on the grid's
  // border or next to (eight ways) a position outside the board is an edge cell; from the
  // first in row order the walk steps to a neighbouring unvisited edge cell (right, up, left,
  // down first), adding two corners of each cell it enters.
  static std::vector<BlocksPoint3> getSelectColliderPos(
      const BlocksGrid& cellStatus, float cellWidth = 100,
      const std::function<void(const std::string&)>& log = nullptr);
  static bool isCellOnEdge(const BlocksGrid& cellsStatus, int rowIndex, int columnIndex);
  static void findEdgeCollider(int rowIndex, int columnIndex, BlocksGrid& cellStatusCopy,
                               std::vector<BlocksPoint3>& edgeColliderPositions, float cellWidth = 100);

 private:
  int side() const { return static_cast<int>(cellsStatus.size()); }
  int32_t at(int r, int c) const { return cellsStatus[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
  void Log(const std::string& line) const {
    if (log) log(line);
  }
  ShapeRandom::Source random_;
  std::string error_;
};
