// DotLineGame: the playing board. Loads a level record, decides when the target figure is
// drawn, replays the stored solution as hints with the hint arrow, runs the first-level guide
// and plays the success animation.
//
// Contract:
// - SetLevelData(level) / ResetGame(): the board is cleared; a record whose codes do not fit
//   the board is logged and leaves the board empty and off; otherwise the mode is set, the
//   starting lines drawn (both layers, mirror lines derived) and input is on.
// - Win test: the unit steps of all lines (both layers, duplicates once) equal those of the
//   figure. It runs after every drop that split a line (not while hint steps remain) and
//   when a hint sequence runs out; undo, reset and layer switches do not run it.
// - Success: input off, in Puzzle mode every line and dot in the current colour,
//   gameSuccessEvent, 0.3 s later the win sound and the dots' 1 s success animation, then
//   gameSuccessAnimEndEvent.
// - Hints: ShowGameHint resets a level the player has changed, then shows the solution steps
//   first to last; while a hint is shown only its line can be picked and only its dot takes
//   the drop. Undo is off while hints run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Timers.h"
#include "puzzles/lines/dotline/DotLineBaseLevel.h"
#include "puzzles/lines/common/SimpleEvent.h"
#include "puzzles/lines/dotline/DotLineHintArrow.h"

namespace DotLine {

using LineCommon::SimpleEvent;

class DotLineGame : public DotLineBaseLevel {
 public:
  engine::Ref<DotLineHintArrow> dotLineHintArrow;
  SimpleEvent gameSuccessEvent;
  SimpleEvent gameSuccessAnimEndEvent;
  engine::Ref<engine::GameObject> guideText;
  std::shared_ptr<DotLineLevel> levelData;
  std::vector<DotLineStep> dotLineHints;  // back = next step to show
  std::vector<PointPair> graphLines;
  int graphCount = 0;
  bool isGameOn = false;
  bool isUsingHint = false;
  bool isLevelGuide = false;
  std::optional<DotLineStep> dotLineHint;
  std::vector<std::string> guideTextlist;
  std::vector<SpriteLine*> spriteLines;
  std::string SwitchLineText;

  static void Describe(engine::TypeBuilder<DotLineGame>& t);

  void SetLevelData(std::shared_ptr<DotLineLevel> level);
  void ResetGame();
  void ClearGameData();
  void ResetHintData();
  bool CheckDotLineSuccess();
  void OnGameSuccess();
  void FillSameColor();
  void ShowGameSuccessAnim();
  void GameSuccessAnimEnd();
  void ShowGameHint();
  void ShowHintAnim();
  void ShowHintAnim(const DotLineStep& step);
  void StopHintAnim();
  bool IsDoubleClickHint() const { return dotLineHint && dotLineHint->IsDoubleClick(); }
  void SetGuideTextList(std::vector<std::string> list) { guideTextlist = std::move(list); }
  void ShowLevelGuide();
  void StopLevelGuide();
  void ShowGuideText();
  void HideGuideText();
  std::string GuideCaptionKey() const { return guideCaption_; }
  bool GuideCaptionShown() const;
  SpriteLine* AddSpriteLine(const DotLineItem& dotLineItem);
  void ClearSpriteLines(std::vector<SpriteLine*>& lineList);
  // The normalised pairs of every line on the board (both layers).
  std::vector<PointPair> lines() const { return lineSet.AllPairs(); }

  // Hooks.
  void OnUndoCompleted() override;
  void OnLineAddedByTouch() override;
  bool CanUndo() override { return isGameOn && !isUsingHint; }
  void OnDoubleClickEvent() override;
  bool CanSwitchLine() override;
  void OnLineTouchStart() override;
  void OnLineBounceEnd() override;

 protected:
  bool TouchEnabled() override { return isGameOn; }
  void OnDestroy() override;

 private:
  std::string guideCaption_;
  engine::TimerHandle successTimer_, animEndTimer_;
};

}  // namespace DotLine
