// The colour-ordering editor's graph model: the author's selected cells split into runs
// (straight rows or columns of at least three cells), the crossings of runs, the twin pairs
// of a clone level, whether a colour may be chosen for a cell, and the gradient fill in RGB
// that follows each choice through crossings into the crossing runs.
//
// EditorCell is one grid cell's state; the editor's cell component derives from it and
// redraws itself in the On... hooks. The model holds cells it does not own.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"
#include "framework/util/PlayRandom.h"

namespace Blendoku {

class EditorCell {
 public:
  virtual ~EditorCell() = default;

  int index = 0;
  int x = 0;  // column, 0 = left
  int y = 0;  // row, 0 = top
  bool isSelect = false;
  bool isCanSelectColor = false;
  bool isManualSelection = false;
  bool isColorFilled = false;
  bool isColorCanChanged = true;
  bool isDefalutShow = false;
  bool isCloneItem = false;
  int cloneIndex = -1;
  Rgba selectdColor{0, 0, 0, 0};

  void setPosition(int i, int cx, int cy) {
    index = i;
    x = cx;
    y = cy;
  }
  int getX() const { return x; }
  int getY() const { return y; }
  int getIndex() const { return index; }
  bool isSelected() const { return isSelect; }
  void setSelectColorAvailable(bool available) { isCanSelectColor = available; }
  void setColorCanChangeed(bool changed) { isColorCanChanged = changed; }
  bool isItemColorCanChanged() const { return isColorCanChanged; }
  bool isManualSelect() const { return isManualSelection; }
  void setManual(bool manual) { isManualSelection = manual; }
  bool isColorFill() const { return isColorFilled; }
  bool isClone() const { return isCloneItem; }
  int getCloneIndex() const { return cloneIndex; }
  bool getDefalutShow() const { return isDefalutShow; }
  const Rgba& getColor() const { return selectdColor; }
  std::string getColorStr() const { return ColorUtil::ColorToHex(selectdColor); }

  void setColor(const Rgba& c) {
    selectdColor = c;
    isColorFilled = true;
    OnColor();
  }
  void setClone(bool clone, int twin, const Rgba& markColor) {
    isCloneItem = clone;
    cloneIndex = twin;
    OnClone(markColor);
  }
  void setDefaultShow(bool show) {
    isDefalutShow = show;
    OnDefaultShow();
  }
  void setSelected(bool selected) {
    isSelect = selected;
    OnSelected();
  }

 protected:
  virtual void OnColor() {}
  virtual void OnClone(const Rgba&) {}
  virtual void OnDefaultShow() {}
  virtual void OnSelected() {}
};

struct Line {
  int lineIndex = 0;
  std::vector<EditorCell*> line;
};

class BlendokuItemManager {
 public:
  static constexpr int MIN_COUNT = 2;

  std::vector<EditorCell*> allItemList;
  std::vector<EditorCell*> selectedItemList;
  std::vector<EditorCell*> cloneItemList;
  std::vector<EditorCell*> tempList;
  std::vector<int> crossPointList;
  std::vector<Line> selectedLines;
  int cellCount = 5;
  int needCloneIndex = -1;
  Rgba randomColor{0, 0, 0, 0};
  // Draws the twin mark colours; seeded by the editor, or by a tool for repeatable output.
  std::mt19937 rng{PlayRandom::NextSeed()};

  void setCellCount(int count) { cellCount = count; }
  std::vector<EditorCell*>& GetAllItemList() { return allItemList; }
  std::vector<EditorCell*>& GetSelectItemList() { return selectedItemList; }
  int getCloneItemsCount() const { return static_cast<int>(cloneItemList.size()); }

  void Clear();
  int GeneratorSelectItems();
  bool checkSelectedValidate();
  int getContinuousItemNum(bool desc, int index, int stepSize, std::vector<EditorCell*>& lineItems,
                           int baseNum);
  std::vector<EditorCell*> generatorCrossPoint(const Line& line);
  bool isCrossPoint(int index) const;
  bool isVertex(int index) const;
  void FillCloneItem(int index);
  void ClearCloneTag();
  bool isAllItemFillColor() const;
  void SetDefalutShow();
  bool checkSelectedColorValidate(int index, std::vector<int>& lineArray, bool needRecursion);
  void Fill(int index);
  void FillItems(int index, std::vector<int>& lineArray, bool isClick);

  // The cell with this index in allItemList, or null.
  EditorCell* CellAt(int index) const;
};

// The level line of the editor's current graph (as the editor saves it): every selected
// cell in index order, twin indices only for the clone type.
LevelData MakeLevelData(const BlendokuItemManager& model, int gameType, int cellCount);

}  // namespace Blendoku
