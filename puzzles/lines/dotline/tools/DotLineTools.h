// The dot-line authoring scenes: "DotLineLevelGenerator" (draw the starting lines, play the
// solution, save the level) and "DotLineLevelPreview" (play the saved levels with the real
// game, step through, reorder, delete). Levels are appended to
// <persistent data dir>/DotLine_levels/DotLine_section_.json as {"list":[...]}, rewritten
// whole on every change.
//
// On the desktop the designer's right click is the generator's draw switch: while it is on
// (btnDraw), a press on a cell adds a line end there instead of starting a drag.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/levels/BaseLevelDataHelper.h"
#include "data/preview/BaseLevelPreviewController.h"
#include "engine/time/Timers.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/lines/dotline/DotLineBaseLevel.h"
#include "puzzles/lines/dotline/DotLineGame.h"

namespace DotLine {

class DotLineLevelDataHelper : public BaseLevelDataHelper<DotLineLevel> {
 public:
  static constexpr const char* kFileName = "DotLine_levels/DotLine_section_.json";
  std::string GetLevelDataName() override { return kFileName; }
};

class DotLineLevelGenerator : public DotLineBaseLevel {
 public:
  std::optional<Point> startPoint;
  MouseROption optionMode = MouseROption::AddLine;
  bool drawMode = false;

  void AddLine(Point touchPoint);
  bool QuickCheckLineCross() const;
  bool QuickCheckLineOverlay() const;
  bool IsDotLineWrong() const { return QuickCheckLineCross() || QuickCheckLineOverlay(); }
  std::vector<DotLineHint> GetUserStepAsHint() const;

 protected:
  void Update() override;
};

class DotLineGeneratorController : public engine::Component {
 public:
  static constexpr const char* kSceneName = "DotLineLevelGenerator";
  engine::Ref<DotLineLevelGenerator> levelGenerator;
  engine::Ref<engine::ui::Dropdown> dropdownDot;
  engine::Ref<engine::ui::Dropdown> dropdownMode;
  engine::Ref<engine::ui::Text> toast;
  engine::Ref<DotLineLevelDataHelper> levelDataHelper;
  engine::Ref<engine::ui::Button> btnClear, btnUndo, btnSaveDotLine, btnRestore, btnSaveLevel, btnPreview, btnDraw;
  engine::Ref<engine::ui::Text> drawLabel;
  std::optional<std::vector<int>> linePoints;
  std::optional<std::vector<int>> extraLinePoints;

  static void Describe(engine::TypeBuilder<DotLineGeneratorController>& t);

  void OnDotValueChanged(int value);
  void OnModeChanged(int value);
  void ClearLevel();
  void Undo();
  void SaveDotLine();
  void RestoreDotLine();
  void SaveLevel();
  void PreviewLevel();
  void ToggleDraw();
  void ShowToast(const std::string& text, bool autoHide = true);
  void HideToast();
  std::string ToastText() const { return toast ? toast->text : lastToast_; }

 protected:
  void Start() override;

 private:
  std::string lastToast_;
  engine::TimerHandle toastTimer_;
};

class DotLineLevelPreviewController : public engine::Component {
 public:
  static constexpr const char* kSceneName = "DotLineLevelPreview";
  engine::Ref<Orvo::BaseLevelPreviewController> baseLevelPreview;
  engine::Ref<DotLineGame> dotLineGame;
  engine::Ref<DotLineTopGraph> dotLineGraph;
  engine::Ref<DotLineLevelDataHelper> levelDataHelper;
  float gameSapce = 0.9f;
  bool hasLocation = false;

  static void Describe(engine::TypeBuilder<DotLineLevelPreviewController>& t);

  void ChangeLevelData(int index);
  void ChangeGameLocation();
  void Undo();
  void ShowLevelHint();
  void Back();
  void OnGameSuccess();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// Registers the tools' component types (idempotent).
void RegisterDotLineToolComponents();

}  // namespace DotLine
