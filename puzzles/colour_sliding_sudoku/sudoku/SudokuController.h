// SudokuController: the scene component of "Sudoku" that runs one sudoku level; SudokuTipView:
// the two-page rules dialog that ends the guide.
//
// Contract:
// - Awake: becomes Instance, listens to UI_Game_Hint (onHint), UI_Game_Reset (onReset) and
//   UI_Skip_NewbieGuide (onSkipGuide); wires the nine number buttons (numberInputs[k] enters
//   digit k+1; clearButton, when set, enters 0). Start: makes sure the level flow reaches this
//   module (a SudokuLevelManager cached for SUDOKU; opened directly, gameType becomes SUDOKU
//   and the level starts through LevelManager::playGame so the in-game frame is there), builds
//   the board and, on a guide level, starts the guide.
// - Cells: 81 copies of cellPrefab under group (named "r<row>c<col>"), each an image, a
//   button and a text as first child. Values follow the level line (1-9 given, 11-19 to fill,
//   21-29 filled with the answer).
// - A tap selects a cell and tints its row, column and box; a second tap on the selected cell
//   within 0.5 s clears its entry (not for hinted cells). Digits go to the selected cell;
//   entering the shown digit again or 0 clears it. Equal digits in one row, column or box are
//   coloured txtWrong. A completed row, column or box ripples. The last answer disables the
//   frame's buttons, plays the win and calls LevelManager::levelComplete (completionHandler
//   instead, when set) about 0.8 s later.
// - Hint: reveals one random cell still to fill (nothing when none is left); it can no
//   longer be changed by the player.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/BaseContext.h"
#include "framework/ui/BaseView.h"
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"
#include "framework/util/PlayRandom.h"

class GuideHand;

class SudokuController : public engine::Component {
 public:
  using Position = sudoku::Position;
  static inline engine::Ref<SudokuController> Instance;
  // When set, the win calls it instead of LevelManager::levelComplete (tests).
  static inline std::function<void()> completionHandler;
  static constexpr float doubleClickTime = 0.5f;

  // Scene settings.
  engine::Ref<engine::ui::GridLayoutGroup> group;
  std::string cellPrefab, Hand;
  std::vector<engine::Ref<engine::GameObject>> numberInputs;
  engine::Ref<engine::GameObject> clearButton;
  engine::Color cellNormal{1, 1, 1, 1}, cellSelect{0.55f, 0.78f, 1, 1}, cellRegion{0.87f, 0.93f, 1, 1},
      cellHint{0.8f, 0.95f, 0.8f, 1};
  engine::Color txtNormal{0.2f, 0.2f, 0.2f, 1}, txtWrong{0.9f, 0.25f, 0.25f, 1}, txtInput{0.2f, 0.45f, 0.85f, 1};
  engine::Color animColor1{1, 0.85f, 0.4f, 1}, animColor2{1, 0.95f, 0.7f, 1};

  // State.
  bool isGuide = false;
  sudoku::Grid levelInfo{};
  bool hasLevel = false;
  std::unordered_map<Position, engine::Ref<engine::GameObject>, sudoku::PositionHash> cellCache;
  std::unordered_map<Position, engine::Ref<engine::ui::Text>, sudoku::PositionHash> textCache;
  std::unordered_map<Position, engine::Ref<engine::ui::Image>, sudoku::PositionHash> imageCache;
  std::optional<Position> selectedPos;
  std::vector<engine::Ref<engine::ui::Image>> coloredImages;
  std::vector<Position> hintCache;
  bool completed = false;
  float lastSelectTime = -100;
  engine::Ref<GuideHand> guideHand;
  Position guideCellPos;
  int guideStep = 0;
  int guideAnswer = 0;
  std::mt19937 rng{PlayRandom::NextSeed()};

  void onNumberClick(const std::string& numberStr) { onNumberClick1(numberStr, false); }
  void onCellSelected(Position pos);
  void reloadData();
  // Runs the guide on the current board (Start does it on a guide level).
  void startGuide();
  void onHint(OUIEvent& ev);
  void onReset(OUIEvent& ev);
  void onSkipGuide(OUIEvent& ev);

  void initUI();
  void onNumberClick1(const std::string& numberStr, bool fromHint);
  int getCellText(Position pos) const;
  void ColorText();
  // Night mode's board and keypad colours, taken once before the first board is built.
  void applyNightColors();
  bool nightApplied_ = false;
  bool isComplete() const;
  bool isHinted(Position pos) const;
  // The text colour a cell shows now (tests read it).
  engine::Color textColor(Position pos) const;
  engine::Color cellColor(Position pos) const;

  static void Describe(engine::TypeBuilder<SudokuController>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void setCellColor(Position pos, engine::Color color);
  engine::Color restingColor(Position pos) const;
  void checkAndShowAnim(Position pos);
  engine::Routine showRowAnim(Position pos);
  engine::Routine showColumnAnim(Position pos);
  engine::Routine showRegionAnim(Position pos);
  engine::Routine AnimCellColor(Position pos);
  void startFlash(Position pos);
  engine::Routine showWin();
  engine::Routine ShowLevelGuide();
  void showRealGuide();

  OUIEventManager::OnUIEventHandler hintHandler_, resetHandler_, skipHandler_;
  engine::RoutineHandle winRoutine_, guideRoutine_;
};

class SudokuTipContext : public Orvo::BaseContext {
 public:
  SudokuTipContext();
};

class SudokuTipView : public Orvo::BaseView {
 public:
  engine::Ref<engine::GameObject> tip1, tip2, okBtn, continueBtn;
  void OnEnter(Orvo::ContextPtr context) override;
  void onContinue();
  void OnClose();
  static void Describe(engine::TypeBuilder<SudokuTipView>& t) {
    t.Field("tip1", &SudokuTipView::tip1)
        .Field("tip2", &SudokuTipView::tip2)
        .Field("okBtn", &SudokuTipView::okBtn)
        .Field("continueBtn", &SudokuTipView::continueBtn);
  }

 protected:
  void Awake() override;
};
