// The tangram authoring tools' rules, free of scene objects: the hand-drawing editor's
// drawing (TangramDrawing) and the level selector's list (TangramLevelList).
//
// TangramDrawing contract:
// - A grid of cellCount x cellCount cells; a node (row, column) is the point (column, row).
//   selectPoints holds every accepted click in order (a closed piece ends with a repeat of
//   its first point); pieceIndex holds where each piece begins (starts as [0], the last entry
//   is the open piece's start); pieceDatas the closed pieces.
// - click(row, column): ignored in obstacle mode, on the open piece's first point before it
//   has three, on its last point, and when the segment from the last point crosses a drawn
//   segment (gaps between pieces left out) or the point lies strictly inside a closed piece.
//   Clicking the first point again closes the piece: its corners turned counter-clockwise
//   and triangulated. An outline that cannot be triangulated (it runs back over itself) is
//   refused with a message and the closing click is taken back.
// - undo(): takes back the newest click; undoing a closing click reopens that piece.
// - obstacleClick(p): marks every closed piece with p strictly inside one of its triangles.
// - setCellCount(text): a whole number of at least 1 resets the drawing on that grid; any
//   other text is refused with a message and changes nothing.
// - save(): the vertex step on every closed piece (CELL_COUNT is the drawing's cell count
//   meanwhile); a level with the unmarked pieces and, in reverse drawing order, the marked
//   ones; none (with "保存失败") when a piece fails.
//
// TangramLevelList contract (1-based positions in exchange and insert; positions outside
// 1..count are refused so no level is lost): selection belongs to positions.
// Includes nothing of the engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramRecords.h"

class TangramDrawing {
 public:
  enum class Click { Ignored, Added, Closed, Refused };
  static constexpr const char* kSaveOk = "保存成功";
  static constexpr const char* kSaveFailed = "保存失败";
  static constexpr const char* kNotTriangulable = "图形无效：边线交叉，无法闭合";
  static constexpr const char* kBadCellCount = "格子数必须是大于0的整数";

  explicit TangramDrawing(int cellCount = 10) { reset(cellCount); }

  void reset(int cellCount);
  int cellCount() const { return cellCount_; }
  bool obstacleMode = false;

  Click click(int row, int column);
  bool undo();
  int obstacleClick(const TangramVec3& p);
  bool setCellCount(const std::string& text);
  std::optional<tangram::LevelData> save();

  bool checkCollision(const TangramVec3& p) const;
  bool isInTrangle(const TangramVec3& p) const;
  int getPieceStartIndex(int selectPointsIndex) const;
  bool isPieceEndIndex(int selectPointsIndex) const;
  static bool PointsAreCounterClockwise(const std::vector<TangramVec3>& points);

  const std::vector<TangramVec3>& selectPoints() const { return selectPoints_; }
  const std::vector<int>& pieceIndex() const { return pieceIndex_; }
  const std::vector<TangramPieceData>& pieceDatas() const { return pieceDatas_; }
  const std::string& message() const { return message_; }

 private:
  int openStart() const { return pieceIndex_.empty() ? 0 : pieceIndex_.back(); }
  int cellCount_ = 10;
  std::vector<TangramVec3> selectPoints_;
  std::vector<int> pieceIndex_{0};
  std::vector<TangramPieceData> pieceDatas_;
  std::string message_;
};

class TangramLevelList {
 public:
  static constexpr const char* kChooseFiftyOrHundred = "请选择50或者100个关卡";
  static constexpr const char* kBadPosition = "序号超出范围";

  std::vector<tangram::LevelData> levels;
  std::vector<int> selectedIndex;

  void clear();
  void append(const std::vector<tangram::LevelData>& more);
  void load(const TangramChapterData& chapter);
  void selectFront(int n);
  void setSelected(int position, bool selected);
  bool isSelected(int position) const;
  void showOnlySelected();
  // The chapter to write, or none (with `error`) unless exactly 50 or 100 are selected and
  // every selected level is sound (tangram::ValidateLevel with BoardCover::Partial: open cells
  // are allowed, overlaps are not; and every piece counter-clockwise);
  // the error names the first level refused ("第<position>关不能保存: <reason>").
  std::optional<TangramChapterData> chapterToSave(int chapterIndex, std::string* error) const;
  bool exchange(int a, int b, std::string* error);
  bool insert(int a, int b, std::string* error);
};
