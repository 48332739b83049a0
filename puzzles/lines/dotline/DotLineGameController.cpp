/*
 * Connects the level flow and the game buttons to the board and the target figure. Start
 * subscribes to the board's events and makes sure a dot-line level is selected; a short delay
 * later the figure is placed and InitLevel loads the record into both. Button events then reset,
 * hint, undo or skip the guide, and the board's two success events first disable the buttons and
 * then complete the level.
 */
#include "puzzles/lines/dotline/DotLineGameController.h"

#include "data/flow/LevelManager.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/lines/dotline/DotLineLevelManager.h"

namespace DotLine {

void DotLineGameController::Describe(engine::TypeBuilder<DotLineGameController>& t) {
  t.Field("dotLineGraph", &DotLineGameController::dotLineGraph)
      .Field("dotLineGame", &DotLineGameController::dotLineGame)
      .Field("gameSapce", &DotLineGameController::gameSapce);
}

// Adds half of each height and the gap to the board's centre: a board at y 0 with height 6, a
// figure of height 4 and a gap of 1 put the figure at y 6. Its x is kept.
void PlaceFigureAbove(DotLineTopGraph& figure, DotLineGame& game, float gap) {
  const engine::Vec3 here = figure.transform().position();
  const float boardY = game.transform().position().y;
  const float y = boardY + game.GetSquareSize().y / 2 + figure.GetSquareSize().y / 2 + gap;
  figure.SetSquarePosition(engine::Vec3{here.x, y, 0});
}

// Leaves a level that is already selected alone; otherwise it selects one, so the scene can also
// start by itself. The record is asked for only after the game type and its manager have been
// found to match.
void DotLineGameController::EnsureLevelFlow() {
  const bool flowed = LevelManager::gameType == GameType::DOTLINE && LevelManager::HasCachedManager(GameType::DOTLINE) &&
                      DotLineLevelManager::GetLevelData();
  if (flowed) return;
  LevelManager::gameType = GameType::DOTLINE;
  if (!LevelManager::HasCachedManager(GameType::DOTLINE))
    LevelManager::UseModuleManager(GameType::DOTLINE, std::make_shared<DotLineLevelManager>());
  int section = LevelManager::currentSection;
  // A section missing from the catalogue is replaced by the first one, while the level number is
  // kept.
  if (DotLineLevelManager::IndexOfSection(section) < 0) {
    const auto sections = DotLineLevelManager::Sections();
    if (sections.empty()) {
      LogUtil::LogError("DotLineGameController: the catalogue has no dot-line section");
      return;
    }
    section = sections.front().first;
  }
  LevelManager::playGame(GameType::DOTLINE, section, LevelManager::currentLevel);
}

void DotLineGameController::Start() {
  if (dotLineGame) {
    dotLineGame->gameSuccessEvent.Add(this, [this] { OnGameSuccess(); });
    dotLineGame->gameSuccessAnimEndEvent.Add(this, [this] { OnGameSuccessAnimEnd(); });
  }
  EnsureLevelFlow();
  // Placement reads the sizes of both squares, so it waits until the boards have been laid out.
  locate_ = engine::Invoke(this, 0.1, [this] { ChangeGameLocation(); });
}

// The handlers capture this and were added under it as key, so they are removed before the
// controller goes.
void DotLineGameController::OnDestroy() {
  locate_.Cancel();
  if (dotLineGame) {
    dotLineGame->gameSuccessEvent.Remove(this);
    dotLineGame->gameSuccessAnimEndEvent.Remove(this);
  }
  BaseGameController::OnDestroy();
}

void DotLineGameController::ChangeGameLocation() {
  if (dotLineGraph && dotLineGame) PlaceFigureAbove(*dotLineGraph, *dotLineGame, gameSapce);
  // Must be set before the call, since InitLevel returns at once without it.
  located_ = true;
  InitLevel();
}

void DotLineGameController::InitLevel() {
  // Before the figure is placed (and the boards laid out) ChangeGameLocation starts the level.
  if (!located_ || !dotLineGame) return;
  // The colour is picked before the board is filled, in the same order as in ResetLevel.
  dotLineGame->RandomLineColor();
  std::shared_ptr<DotLineLevel> level = DotLineLevelManager::GetLevelData();
  if (!level) {
    LogUtil::LogError("DotLineGameController: no level record for section " + std::to_string(LevelManager::currentSection) +
                      " level " + std::to_string(LevelManager::currentLevel) + "; the board stays empty");
    if (dotLineGraph) dotLineGraph->SetGraphPoints(nullptr);
    // A null record still clears the board and turns it off, so nothing of the previous level
    // remains.
    dotLineGame->SetLevelData(nullptr);
    return;
  }
  if (dotLineGraph) dotLineGraph->SetGraphPoints(&level->graphs);
  dotLineGame->SetLevelData(level);
  // A board that is still off has refused the record, so the figure set just above is taken away
  // again.
  if (!dotLineGame->isGameOn) {
    if (dotLineGraph) dotLineGraph->SetGraphPoints(nullptr);
    return;
  }
  // On a guide level the undo button is not requested here but in SkipGuide.
  if (LevelManager::isGuideLevel()) ShowLevelGuide();
  else OUIEventHelper::ShowGameUndoButton(0.1f);
}

void DotLineGameController::ShowLevelGuide() {
  OUIEventHelper::SetGameHintButtonEnable(false);
  std::vector<std::string> captions{"str_Dragthelinea"};
  // An unknown mode compares unequal to both values and gets the three default captions. Puzzle
  // mode keeps a single drag caption, because the board repeats it.
  const std::optional<GameMode> mode = DotLineLevelManager::GetLevelMode();
  if (mode == GameMode::Mirror) {
    captions.push_back("str_Canonlycontr1");
  } else if (mode == GameMode::Puzzle) {
    dotLineGame->SwitchLineText = "str_Switchthelin";
  } else {
    captions.push_back("str_Transformthe");
    captions.push_back("str_Linescannoti");
  }
  dotLineGame->SetGuideTextList(std::move(captions));
  // Captions and flag must be in place first, as ShowGameHint shows the first caption at once. It
  // would reset a changed board and lose the flag, but InitLevel has only just loaded this one.
  dotLineGame->isLevelGuide = true;
  dotLineGame->ShowGameHint();
}

// Resetting also ends a running hint or guide, which is why the hint button is enabled again.
void DotLineGameController::ResetLevel(OUIEvent&) {
  if (!dotLineGame) return;
  dotLineGame->RandomLineColor();
  dotLineGame->ResetGame();
  OUIEventHelper::SetGameHintButtonEnable(true);
}

// The button stays off after the request; ResetLevel and SkipGuide turn it on again.
void DotLineGameController::LevelHint(OUIEvent&) {
  if (!dotLineGame) return;
  OUIEventHelper::SetGameHintButtonEnable(false);
  dotLineGame->ShowGameHint();
}

void DotLineGameController::SkipGuide(OUIEvent&) {
  OUIEventHelper::SetGameHintButtonEnable(true);
  OUIEventHelper::ShowGameUndoButton(0.1f);
  if (dotLineGame) dotLineGame->StopLevelGuide();
}

void DotLineGameController::Undo(OUIEvent&) {
  if (dotLineGame) dotLineGame->Undo();
}

// The buttons go off before the success animation, and the level is completed only when that has
// ended.
void DotLineGameController::OnGameSuccess() {
  DotLineLevelManager::SetForceGuideLevelDone();
  OUIEventHelper::DisableGameViewButtons();
}

void DotLineGameController::OnGameSuccessAnimEnd() { LevelManager::levelComplete(); }

}  // namespace DotLine
