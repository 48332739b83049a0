// DotLineGameController: places the target figure above the board, starts each level and
// joins the in-game frame's buttons (reset, hint, skip guide, undo) and the level flow.
//
// Opened directly (the scene loaded without the level flow having started a dot-line level),
// it starts the level flow itself: the game type becomes DOTLINE, the module's level manager
// is handed to the flow, and LevelManager::playGame runs for LevelManager::currentSection (the
// first dot-line section when that is not one) and currentLevel, which also opens the
// in-game frame. A level number past the section's list clears the board with a log.
#pragma once

#include "data/levels/BaseGameController.h"
#include "engine/time/Timers.h"
#include "puzzles/lines/dotline/DotLineBaseGraph.h"
#include "puzzles/lines/dotline/DotLineGame.h"

namespace DotLine {

class DotLineGameController : public BaseGameController {
 public:
  engine::Ref<DotLineTopGraph> dotLineGraph;
  engine::Ref<DotLineGame> dotLineGame;
  float gameSapce = 0.6f;

  static void Describe(engine::TypeBuilder<DotLineGameController>& t);

  void ChangeGameLocation();
  void ShowLevelGuide();
  void OnGameSuccess();
  void OnGameSuccessAnimEnd();
  bool located() const { return located_; }
  // Makes sure the level flow plays a dot-line level (what Start does).
  static void EnsureLevelFlow();

 protected:
  void ResetLevel(OUIEvent& ev) override;
  void LevelHint(OUIEvent& ev) override;
  void SkipGuide(OUIEvent& ev) override;
  void Undo(OUIEvent& ev) override;
  void InitLevel() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool located_ = false;
  engine::TimerHandle locate_;
};

// The figure above a board at its own x, `gap` above the board's top.
void PlaceFigureAbove(DotLineTopGraph& figure, DotLineGame& game, float gap);

}  // namespace DotLine
