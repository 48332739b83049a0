// The blocks authoring screen (scene "BlocksLevelSelector"): the level list with previews and
// the level editor, over BlocksAuthoring.
//
// Contract:
// - BlocksLevelSelector (instance while live) binds its buttons by child name (btnGenerate,
//   btnClear, btnFront50, btnFront100, btnLoad, btnOnly, btnSave, btnExchange, btnInsert,
//   btnPrev, btnNext) and runs the operations of BlocksAuthoring with the numbers of its
//   entry fields; chapter files go through BlocksLevelManager. Every change refills the list
//   from index 0 and shows the number of selected levels; a message shows in the toast line
//   and is emptied 2 s later.
// - BlocksScrollList stands in for the looping scroll list: a fixed set of cells showing the
//   levels from `first` on (a page at a time through btnPrev / btnNext); each cell gets
//   ScrollCellIndex(idx) when the list is refilled.
// - BlocksLevelSelectorItem shows position idx + 1, its selection toggle and a preview (cell
//   size 270 / n); its edit button opens the editor. Colours (getColor): -1 black, ids 1..18
//   the tool colours, anything else white.
// - BlocksLevelModify shows the working grid (cell size 810 / n) and one colour toggle per
//   value 1..count and "边缘" for -1 (value 1 on); a click paints the chosen value; its buttons
//   (btnSave, btnSetCount, btnClear, btnBack) save into the list, start a new grid from the
//   side and count fields, clear to -1 and go back to the list.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Timers.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/shapes/blocks/rules/BlocksAuthoring.h"
#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"

class BlocksLevelSelectorItem;
class BlocksLevelModify;

class BlocksScrollList : public engine::Component {
 public:
  int totalCount = 0;
  int first = 0;
  std::vector<engine::Ref<BlocksLevelSelectorItem>> cells;

  void RefillCells(int from = 0);
  void Page(int direction);

 protected:
  void Awake() override;
};

class BlocksLevelSelector : public engine::Component {
 public:
  static inline engine::Ref<BlocksLevelSelector> instance;

  engine::Ref<BlocksScrollList> ScrollList;
  engine::Ref<engine::GameObject> panelSelector;
  engine::Ref<engine::GameObject> panelModify;
  engine::Ref<engine::ui::InputField> chapterCount;
  engine::Ref<engine::ui::InputField> pieceCount;
  engine::Ref<engine::ui::InputField> shapeIndex;
  engine::Ref<engine::ui::InputField> oriIndexText;
  engine::Ref<engine::ui::InputField> newIndexText;
  engine::Ref<engine::ui::Text> selectedCount;
  engine::Ref<engine::ui::Text> toast;
  engine::Ref<BlocksLevelModify> modify;

  BlocksLevelGenerator levelGenerator;
  BlocksAuthoring authoring;

  BlocksLevelSelector();

  void clear();
  void generateNewData();
  void selectFront50();
  void selectFront100();
  void loadData();
  void showOnlySelected();
  void save();
  void exchange();
  void insert();
  void showModifyPanel(int itemIndex);
  void showListPanel();
  void showToast(const std::string& msg);
  void refreshSelectedCount();
  void init() {}

  static void Describe(engine::TypeBuilder<BlocksLevelSelector>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void afterChange(bool listChanged);
  void bind(const char* name, void (BlocksLevelSelector::*op)());
  engine::TimerHandle toastTimer_;
};

class BlocksLevelSelectorItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> index;
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::ui::GridLayoutGroup> grid;
  engine::Ref<engine::ui::Button> btnModify;
  engine::Ref<engine::GameObject> content;
  std::string imagePrefb;
  std::vector<engine::Ref<engine::ui::Image>> cellImages;
  int idx = -1;

  void ScrollCellIndex(int idx);
  void onChecked(bool selected);
  void modifyItem();
  static engine::Color getColor(int cellStatus);
  static engine::Color parseColorStr(const std::string& hexColor);

  static void Describe(engine::TypeBuilder<BlocksLevelSelectorItem>& t);

 protected:
  void Awake() override;
};

class BlocksLevelModifyCellStatusItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> image;
  int index = 0;
  void setStatus(int index, int cellStatus);
  void onClicked();
  static void Describe(engine::TypeBuilder<BlocksLevelModifyCellStatusItem>& t);

 protected:
  void Awake() override;
};

class BlocksLevelModifyColorItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> image;
  engine::Ref<engine::ui::Text> cellStatusText;
  engine::Ref<engine::ui::Toggle> toggle;
  int cellStatus = 1;
  void setInfo(int cellStatus, engine::ui::ToggleGroup* group);
  void onChecked(bool selected);
  static void Describe(engine::TypeBuilder<BlocksLevelModifyColorItem>& t);

 protected:
  void Awake() override;
};

class BlocksLevelModify : public engine::Component {
 public:
  static inline engine::Ref<BlocksLevelModify> instance;

  engine::Ref<engine::ui::GridLayoutGroup> grid;
  std::string cellPrefab;
  engine::Ref<engine::GameObject> pieceColors;
  std::string colorPrefab;
  engine::Ref<engine::ui::InputField> cellCountView;
  engine::Ref<engine::ui::InputField> colorCountView;

  void refresh(int itemIndex);
  void rebuild();
  void save();
  void setCellCount();
  void clear();
  void back();
  void clearColorItems() {}

  static void Describe(engine::TypeBuilder<BlocksLevelModify>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

void RegisterBlocksAuthoringComponents();
