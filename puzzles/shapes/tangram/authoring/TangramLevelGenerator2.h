// The tangram hand-drawn level editor (scene "TangramLevelEditor"): TangramLevelGenerator2
// is the panel, over the drawing rules of TangramDrawing.
//
// Contract:
// - The panel binds its buttons by child name: btnSave, btnBack, btnClear, btnUndo,
//   btnSetCount and btnObstacle (obstacle mode on and off; its label shows the mode). The
//   cell-count field is cellCountView, the title `level`, the message line `toast` (each
//   message is emptied 3 s after it is shown).
// - Opening (before the first frame, and reset()): the tangram cell count goes back to
//   OLD_CELL_COUNT, the drawing starts empty on that grid, the title reads
//   "当前修改序号: " + (modifyIndex + 1), "=====modify start" is logged.
// - The drawing is shown in the world on the scene's camera: nodes (row, column) on a square
//   of side `gridSide` centred at `gridCentre`, grid lines, the drawn segments, closed pieces
//   filled, obstacle pieces outlined in pure blue. A pointer release that is not over a UI
//   element picks the node within a third of a cell of it (obstacle mode: marks the piece
//   under it). A release of the secondary button takes back the newest click (not in
//   obstacle mode), wherever the pointer is.
// - The grid lines are drawn 0.2 s after each reset ("=====initData start").
// - Log lines: "===========逆时针，" and the winding when a piece closes, the undo's
//   "================OnPointerDown" (error), "清掉下一个节点的开始信息" and "去掉图形数据" with
//   the new counts, and the obstacle click's error lines (pointer, world point, grid corners)
//   with "============" for each marked piece and "???????????" for each recoloured segment.
// - back(): onBack when set (the level selector's modifyBack), else a fresh drawing.
// - save(): the drawing's level is handed to onSaved when set (the level selector), else
//   written into the authoring chapter file "ChapterData_<chapterIndex>.json" at position
//   modifyIndex (appended past the end); "保存成功" or "保存失败" is shown.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "puzzles/shapes/tangram/rules/TangramAuthoring.h"

class TangramLevelGenerator2 : public engine::Component {
 public:
  static inline engine::Ref<TangramLevelGenerator2> instance;

  // Scene.
  engine::Ref<engine::ui::Text> level;
  engine::Ref<engine::ui::Text> toast;
  engine::Ref<engine::ui::InputField> cellCountView;
  engine::Ref<engine::GameObject> drawing;  // world object the drawing is made under
  engine::Ref<engine::Camera> camera;
  engine::Vec2 gridCentre{0, 1.5f};
  float gridSide = 9.f;

  int modifyIndex = 0;
  int chapterIndex = 0;
  std::function<void(const tangram::LevelData&)> onSaved;
  std::function<void()> onBack;  // back to the level selector, when there is one
  TangramDrawing model;

  void init();
  void save();
  void back();
  void clear();
  void undo();
  void setCellCount();
  void toggleObstacle();
  bool isZhangAiMode() const { return model.obstacleMode; }
  void showToast(const std::string& msg);
  void cancelToast();
  // A pointer release at a world point (the mouse watcher's step).
  void releaseAt(engine::Vec3 world);
  engine::Vec3 nodePosition(int row, int column) const;
  bool gridShown() const { return gridShown_; }
  void redraw();

  static void Describe(engine::TypeBuilder<TangramLevelGenerator2>& t);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void bind(const char* name, void (TangramLevelGenerator2::*op)());
  void initData();
  void scheduleGrid();
  void obstacleAt(engine::Vec2 screen, engine::Vec3 world, float fx, float fy);
  engine::Ref<engine::GameObject> drawn_;
  bool gridShown_ = false;  // the grid lines, drawn 0.2 s after a reset
  int resets_ = 0;          // a late grid belongs to the reset that scheduled it
};
