// The fill level editor of the scene "FillGen": FillGenController with one GenCell per cell.
//
// Contract:
// - onSetOk() reads the board side from inputTxt (an integer from 1 to the record's largest
//   side; anything else is logged and makes no grid), hides the size panel, starts a record
//   of that side with start -1 and lays out one cell per board cell (cell side = the grid's
//   width less its horizontal padding and spacing, divided by the side).
// - Each tap on a cell moves it to the next type (plain 0, blocked 1, crossing 2, portal 3,
//   start 4, then plain again): onTypeChange removes the cell from every list of the record
//   and from the portal order, tints it white, then files it under its new type; a new start
//   cell turns the previous one back to the plain image (its tap count is kept). Portals pair
//   in the order they were set and are tinted pair by pair with `colors` in turn.
// - sovle() checks the record: "没有起点" without a start, "虫洞没配对" with an odd portal
//   count, "无解" when the solver finds no path; otherwise it draws the path cell by cell
//   every 0.1 s (a new line begins at the partner of each entered portal) and then allows
//   saving the checked graph with its path as the answer.
// - save() appends the checked record's text and a line feed to "data.txt" in the work folder
//   (FillAuthoring::WorkDir with the scene's workDir: the current directory unless one is
//   set) and says "保存成功"; before a check it says
//   "求解后才能保存"; a write that fails says "保存失败" (and is logged).
// - reset() loads "FillGen" again; close() hides the message panel; test() solves the fixed
//   5x5 board (start 20, blocked 0, 5, 10, 15, 3, 4, 17, 22, 24) and logs the path and the time.
// Buttons: the scene's buttons (btnOk, btnCheck, btnSave, btnReset, btnClose, btnTest) are
// bound when the controller is created; each GenCell binds the button on its own object.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/fill/rules/FillGraph.h"
#include "puzzles/fill/rules/FillGraphBuilder.h"

class FillGenController;

class GenCell : public engine::Component {
 public:
  std::vector<std::string> types;  // sprite names, one per cell type
  engine::Ref<FillGenController> controller;
  int index = 0;
  int clickCount = 0;
  engine::Ref<engine::ui::Image> img;

  void onClick();
  void updateColor(engine::Color color);
  void setNormal();
  // The type shown now (the sprite's index in `types`).
  int shownType() const { return shownType_; }

  static void Describe(engine::TypeBuilder<GenCell>& t) {
    t.Field("types", &GenCell::types).Field("img", &GenCell::img);
  }

 protected:
  void Awake() override;

 private:
  void Show(int type);
  int shownType_ = 0;
};

class FillGenController : public engine::Component {
 public:
  static constexpr const char* kSceneName = "FillGen";
  static constexpr const char* kDataFile = "data.txt";

  engine::Ref<engine::ui::GridLayoutGroup> UIGroup;
  std::string cellTemplate;
  std::string lineTemplate;
  int graphLength = 0;
  std::vector<engine::Color> colors;
  engine::Ref<engine::GameObject> resultObj;
  engine::Ref<engine::ui::Text> txt;
  engine::Ref<engine::GameObject> setObj;
  engine::Ref<engine::ui::Text> inputTxt;
  engine::Ref<engine::GameObject> lineParent;
  FillGraphBuilder builder;
  std::vector<engine::Ref<GenCell>> holeCells;
  FillGraph graph;
  engine::Ref<GenCell> start;
  std::vector<engine::Ref<GenCell>> allCells;
  bool canSave = false;
  std::vector<engine::Ref<engine::GameObject>> lineCache;

  // The work folder of the scene (see FillAuthoring) and the buttons bound at creation.
  std::string workDir;
  engine::Ref<engine::ui::Button> btnOk, btnCheck, btnSave, btnReset, btnClose, btnTest;
  float lineWidth = 24;
  engine::Color lineColor{0.427f, 0.839f, 0.357f, 1};  // 6DD65B

  void onSetOk();
  void sovle();
  void save();
  void reset();
  void close();
  void test();
  void initUI();
  void onTypeChange(GenCell* cell, int type);
  void setHoleColor();
  engine::Routine showResult(std::vector<FillVertex*> path);
  engine::GameObject* instantiateLine();

  // The file save() appends to.
  std::string DataFilePath() const;
  // The message panel's text ("" when hidden).
  std::string Message() const;
  bool showingResult() const { return resultRoutine_.running(); }

  static void Describe(engine::TypeBuilder<FillGenController>& t);

 protected:
  void Awake() override;

 private:
  void ShowMessage(const std::string& message);
  engine::RoutineHandle resultRoutine_;
};
