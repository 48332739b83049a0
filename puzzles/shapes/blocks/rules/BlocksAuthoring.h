// BlocksAuthoring: the working state of the blocks authoring screen, apart from the screen -
// the level list with its selection, and the level editor's grid.
//
// Contract (list):
// - levels is the working list; selectedIndex the selected positions in selection order
//   (by position: moving levels does not change it). Numbers come from text entries with a
//   whole-number parse; an entry that does not parse stops the operation before anything
//   changes (the outline entry alone falls back to -1, a random outline per level).
// - generateNewData appends the generator's 50 levels for the piece count; selectFront(n)
//   selects positions 0..n-1 (all when fewer); loadData replaces the list with a chapter
//   file's levels and selects them all ("本地没有该章节数据" when there is none);
//   showOnlySelected keeps the selected levels in list order and selects them all; save
//   needs exactly 50 or 100 selected ("请选择50或者100个关卡"), writes the selected levels in
//   list order as the chapter of that number and reports "保存成功" or "保存失败"; exchange
//   swaps two 1-based positions; insert moves the level at a to stand just before the one at
//   b (b may be one past the end).
// - Refused with a message, changing nothing: positions outside 1..count ("位置超出范围"),
//   a piece count above the 18 tool colours ("最多18种颜色"), a generator request it
//   cannot meet (its reason).
// Contract (editor):
// - refresh(level) edits a level's rows (CELL_COUNT becomes its side); init(rows, colours)
//   paints with value 1, offers values 1..colours and -1; change(index) paints cell
//   (index / CELL_COUNT, index % CELL_COUNT); save() gives the working copy to the level;
//   setCellCount(side, colours) starts a side x side grid of -1 (a side of 0 or less, "边长必须
//   大于0", and more than 18 values, "最多18种颜色", are refused); clear() sets every cell to -1.
// Main thread only; includes nothing of the engine.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"

class BlocksAuthoring {
 public:
  static constexpr const char* kNoChapter = "本地没有该章节数据";
  static constexpr const char* kChoose50Or100 = "请选择50或者100个关卡";
  static constexpr const char* kSaved = "保存成功";
  static constexpr const char* kSaveFailed = "保存失败";
  static constexpr const char* kOutOfRange = "位置超出范围";
  static constexpr const char* kTooManyColours = "最多18种颜色";
  static constexpr const char* kBadSide = "边长必须大于0";
  static constexpr int kMaxSide = BlocksLevelGenerator::kOutlineSide;
  static constexpr const char* kSideTooLong = "边长不能大于9";
  static constexpr int kToolColours = 18;

  using ChapterLoader = std::function<std::shared_ptr<BlocksChapterData>(int)>;
  using ChapterSaver = std::function<bool(const BlocksChapterData&)>;

  explicit BlocksAuthoring(BlocksLevelGenerator* generator = nullptr, ChapterLoader load = nullptr,
                           ChapterSaver save = nullptr);

  std::vector<BlocksLevelData> levels;
  std::vector<int> selectedIndex;
  // The last message for the author (empty when the last operation had none).
  std::string message;

  static std::optional<int> ParseWhole(const std::string& text);

  void clear();
  bool generateNewData(const std::string& pieceCount, const std::string& shapeIndex);
  void selectFront(int n);
  bool loadData(const std::string& chapterCount);
  void showOnlySelected();
  bool save(const std::string& chapterCount);
  bool exchange(const std::string& oriIndex, const std::string& newIndex);
  bool insert(const std::string& oriIndex, const std::string& newIndex);
  void onChecked(int idx, bool selected);
  bool isSelected(int idx) const;

  // ---- Editor ----
  int currenModifyCellStatus = 1;
  BlocksGrid oriCellsStatus;
  BlocksGrid copyedCellsStatus;
  int itemIndex = -1;
  int maxCellStatus = 0;

  bool refresh(int index);
  static int getMaxCellStatus(const BlocksGrid& cellStatus);
  void init(const BlocksGrid& cellStatus, int colorCount);
  void changeCellStatusToCurrentModify(int index);
  bool saveModify();
  bool setCellCount(const std::string& side, const std::string& colorCount);
  void clearModify();

 private:
  BlocksLevelGenerator* generator_;
  ChapterLoader load_;
  ChapterSaver save_;
};
