// The number-link authoring scenes: "NumberLinkLevelGenerator" (place numbers on a lattice,
// link every neighbouring pair with a double bridge, thin the bridges out by tapping and add
// single ones by dragging, save the checked level) and "NumberLinkLevelPreview" (play the
// saved levels with the real board, step through, reorder, delete). Levels are appended to
// <persistent data dir>/NumberLink_levels/NumberLink_section_.json as {"list":[...]}, the
// section-file form, rewritten whole (atomically) on every change; a failed write is shown.
//
// On the desktop the designer's secondary press is the generator's number switch: while it
// is on (btnItemMode), a press on a cell hides or shows its number instead of drawing.
#pragma once

#include <optional>
#include <string>

#include "data/levels/BaseLevelDataHelper.h"
#include "data/preview/BaseLevelPreviewController.h"
#include "engine/time/Timers.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/lines/numberlink/NumberLinkBaseGameLevel.h"
#include "puzzles/lines/numberlink/NumberLinkGame.h"
#include "puzzles/lines/numberlink/rules/NumberLinkGenerator.h"

namespace NumberLink {

class NumberLinkLevelHelper : public BaseLevelDataHelper<NumberLinkLevel> {
 public:
  static constexpr const char* kFileName = "NumberLink_levels/NumberLink_section_.json";
  std::string GetLevelDataName() override { return kFileName; }
};

class LevelGenerator : public BaseGameLevel {
 public:
  static constexpr double kLinkDelay = 0.1;
  GeneratorBoard gen;
  bool itemMode = false;

  Board& board() override { return gen; }
  static void Describe(engine::TypeBuilder<LevelGenerator>& t) { DescribeBoard(t); }

  // Places the numbers and links them 0.1 s later; false when the count was refused.
  bool GeneratePoint();
  bool SetPointCount(int count) {
    gen.pointCount = count;
    return GeneratePoint();
  }
  void LinkNumbers() { gen.LinkNumbers(); }
  std::optional<NumberLinkLevel> GetLevelData() { return gen.GetLevelData(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::TimerHandle link_;
};

class GeneratorController : public engine::Component {
 public:
  static constexpr const char* kSceneName = "NumberLinkLevelGenerator";
  static constexpr double kToastSeconds = 2.0;

  engine::Ref<LevelGenerator> levelGenerator;
  engine::Ref<engine::ui::Dropdown> cellDropdown;
  engine::Ref<engine::ui::Dropdown> pointDropdown;
  engine::Ref<engine::ui::Text> toastText;
  engine::Ref<NumberLinkLevelHelper> levelDataHelper;
  std::optional<NumberLinkLevel> levelData;  // the level saved last
  engine::Ref<engine::ui::Button> btnGenerate, btnLink, btnSave, btnPreview, btnItemMode;
  engine::Ref<engine::ui::Text> itemModeLabel;

  static void Describe(engine::TypeBuilder<GeneratorController>& t);

  void GeneratePoint();
  void LinkNumber();
  void SaveLevel();
  void PreviewLevel();
  void ShowToast(const std::string& text);
  void HideToast();
  void OnCellSizeChaned(int value);
  void OnStartPointChaned(int value);
  void ToggleItemMode();
  const std::string& lastToast() const { return lastToast_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void InitDropdown();
  std::string lastToast_;
  engine::TimerHandle toastTimer_;
};

class NumberLinkPreviewController : public engine::Component {
 public:
  static constexpr const char* kSceneName = "NumberLinkLevelPreview";
  engine::Ref<Orvo::BaseLevelPreviewController> baseLevelPreview;
  engine::Ref<NumberLinkGame> linkGame;
  engine::Ref<NumberLinkLevelHelper> levelDataHelper;

  static void Describe(engine::TypeBuilder<NumberLinkPreviewController>& t);

  void ChangeLevelData(int index);
  void ShowLevelHint();
  void Back();
  void OnGameSuccess();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// Registers the tools' component types (idempotent).
void RegisterNumberLinkToolComponents();

}  // namespace NumberLink
