// The tangram level selector (scene "TangramLevelSelector"): the list tool of the authoring
// scene, over TangramLevelList, with the hand-drawn editor's panel beside it.
//
// Contract:
// - Buttons by child name: btnGenerate (a generator request of 200 levels of `pieceCount`
//   pieces, appended unselected), btnClear, btnFront50, btnFront100, btnLoad (chapter
//   `chapterCount` from the authoring folder, every level selected; "本地没有该章节数据" when
//   missing), btnConvert (the generator's lattice conversion over that chapter file, written
//   back; the failed positions logged), btnOnly, btnSave (exactly 50 or 100 selected, else
//   "请选择50或者100个关卡"; "保存成功" / "保存失败"), btnExchange and btnInsert (1-based
//   positions from oriIndexText and newIndexText; positions outside the list are refused),
//   btnPrev / btnNext (a page of kPerPage cells). A number field that does not hold a whole
//   number stops the operation (Save says so: kNeedChapter); Save refuses a chapter with an
//   unsound level and names it. Messages are emptied 2 s after they are shown.
// - Each cell shows position + 1, its selection (btnPick, "已选" / "未选") and a black outline
//   preview of the level's movable pieces in the world (300 canvas units across); its
//   btnModify opens the editor on that position (modifyItem); the editor's save puts its level
//   there (modifyComplete), its back button returns without change (modifyBack); a cell
//   count typed in the editor stays in force until the editor is shown again.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "puzzles/shapes/tangram/rules/TangramAuthoring.h"

// One cell of the list: the level it shows and the arithmetic of its outline preview.
// getCenterPos: the middle of a piece's centre cell on the level's grid; getScale: the
// preview's side over the cell count (a cell count of 0 reads as OLD_CELL_COUNT, 10).
class TangramLevelSelectorItem : public engine::Component {
 public:
  tangram::LevelData levelData;
  int idx = 0;
  int cellCount = 10;
  float previewSide = 300;  // the preview's side in the units it is drawn in

  // Takes the level shown at position idx.
  void bindLevel(int position, const tangram::LevelData& level, float side);
  TangramVec3 getCenterPos(const TangramPieceData& pieceData) const;
  float getScale() const;
};

class TangramLevelSelector : public engine::Component {
 public:
  static inline engine::Ref<TangramLevelSelector> instance;
  static constexpr int kPerPage = 6;
  static constexpr const char* kNeedChapter = "请输入章节编号";

  engine::Ref<engine::GameObject> selectPanel;
  engine::Ref<engine::GameObject> modifyPanel;
  engine::Ref<engine::GameObject> previews;  // world object the previews are drawn under
  engine::Ref<engine::GameObject> editorDrawing;
  engine::Ref<engine::ui::InputField> chapterCount, pieceCount, oriIndexText, newIndexText;
  engine::Ref<engine::ui::Text> selectedCount, toast;

  TangramLevelList list;
  int first = 0;
  int modifyIndex = 0;

  void clear();
  void generateNewData();
  void selectFront50();
  void selectFront100();
  void loadData();
  void convertLevelData();
  void showOnlySelected();
  void save();
  void exchange();
  void insert();
  void prevPage();
  void nextPage();
  void modifyItem(int index);
  void modifyComplete(const tangram::LevelData& levelData);
  void modifyBack();
  void refresh();
  void showToast(const std::string& msg);

  static void Describe(engine::TypeBuilder<TangramLevelSelector>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void bind(engine::GameObject* root, const char* name, std::function<void()> fn);
  bool number(const engine::Ref<engine::ui::InputField>& field, int& out);
  // The generator's chapter named by the chapter field; null (said by a toast) when the field
  // holds no number or the chapter file is missing.
  std::shared_ptr<TangramChapterData> chapterFromGenerator();
  // Reads the two positions and runs a list move with them (exchange or insert).
  void move(bool (TangramLevelList::*op)(int, int, std::string*));
  void drawPreview(int cell, const tangram::LevelData& level);
  engine::Ref<engine::GameObject> drawn_;
};
