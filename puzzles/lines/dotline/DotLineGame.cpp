/*
 * Runs one dot-line puzzle from loading to win. ResetGame decodes the stored record into the
 * figure's unit steps and the hint list, and then fills the line set. After that, the hooks called
 * by the base board drive the play: a drop or a layer switch either moves the hint sequence on or
 * leads to the win check. isGameOn gates touch, undo, switching, hints and the win check, while
 * isUsingHint and dotLineHint narrow what the player may do during a hint.
 */
#include "puzzles/lines/dotline/DotLineGame.h"

#include <set>

#include "engine/core/Log.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"

namespace DotLine {

void DotLineGame::Describe(engine::TypeBuilder<DotLineGame>& t) {
  t.Inherit<DotLineBaseLevel>()
      .Field("dotLineHintArrow", &DotLineGame::dotLineHintArrow)
      .Field("guideText", &DotLineGame::guideText);
}

// Both delayed callbacks capture this, so a pending one must not outlive the component.
void DotLineGame::OnDestroy() {
  successTimer_.Cancel();
  animEndTimer_.Cancel();
}

void DotLineGame::SetLevelData(std::shared_ptr<DotLineLevel> level) {
  levelData = std::move(level);
  ResetGame();
}

// Empties the board but keeps levelData, which lets ResetGame load the same record again. The
// board stays off until ResetGame has accepted a record.
void DotLineGame::ClearGameData() {
  ClearDotLine();
  dotLineHints.clear();
  graphLines.clear();
  StopHintAnim();
  graphCount = 0;
  isLevelGuide = false;
  isGameOn = false;
}

void DotLineGame::ResetGame() {
  ClearGameData();
  if (!levelData) return;
  // The codec needs the board's cell size before it decodes the figure and the hints below.
  lineSet.codec.cellSize = cellSize;
  if (const std::string why = ValidateLevel(*levelData, cellSize); !why.empty()) {
    LogUtil::LogError("DotLineGame: the level record cannot be played: " + why);
    // Outside the module's bounds: said aloud, as the other modules refuse a record.
    engine::Log::Error("DotLineGame: level record refused: " + why);
    return;
  }
  SetGameMode(GameUtils::ParseGameMode(levelData->m));
  isGameOn = true;
  const std::vector<PointPair> graphs = lineSet.codec.DecompressDotLinePoints(levelData->graphs);
  // graphCount counts the figure's lines as stored, while graphLines holds them cut into unit
  // steps for the win test. A straight line across two cells counts once here but gives two steps.
  graphCount = static_cast<int>(graphs.size());
  graphLines = GameUtils::SplitLinePoint(graphs);
  ResetHintData();
  SetGameDotLines(levelData->lines, levelData->extras);
}

// Steps keep the record's order and are taken from the back, so of three stored hints number 2 is
// shown first and number 0 last.
void DotLineGame::ResetHintData() {
  dotLineHints.clear();
  if (!levelData) return;
  for (const DotLineHint& h : levelData->hints) dotLineHints.push_back(lineSet.codec.HintToStep(h));
}

bool DotLineGame::CheckDotLineSuccess() {
  // An empty figure never counts as drawn, and a finished board cannot win a second time.
  if (!isGameOn || graphLines.empty()) return false;
  if (!lineSet.CoversExactly(graphLines)) return false;
  OnGameSuccess();
  return true;
}

void DotLineGame::OnGameSuccess() {
  // Cleared first, so that touch, undo and layer switching are already refused when the listeners
  // run.
  isGameOn = false;
  FillSameColor();
  gameSuccessEvent.Raise();
  // The end event follows 1.3 s after the win: 0.3 s here plus the 1 s timer of
  // ShowGameSuccessAnim.
  successTimer_ = engine::Invoke(this, 0.3, [this] {
    AudioManager::PlayOneShot(eAudioId::weave_win);
    ShowGameSuccessAnim();
  });
}

void DotLineGame::FillSameColor() {
  if (lineSet.gameMode != GameMode::Puzzle) return;
  const ColorPair pair = lineSet.currentColorPair;
  // Writes straight into the line records, so each drawing is recoloured by hand. All lines become
  // active, which ends the split into layers until the level is loaded again.
  for (LineRec& l : lineSet.lines) {
    l.colorPair = pair;
    l.isLineActive = true;
    if (DotLineItem* item = Item(l.id)) item->SetupLineColor(pair, true);
  }
  for (const auto& [p, ids] : lineSet.pointLineDict) RefreshDotItem(p, true, pair.mainColor);
}

void DotLineGame::ShowGameSuccessAnim() {
  // The set makes a shared dot animate once: two lines meeting at a corner give three dots, not
  // four.
  std::set<Point> dots;
  for (const LineRec& l : lineSet.lines) {
    dots.insert(l.startPoint);
    dots.insert(l.endPoint);
  }
  for (Point p : dots)
    if (DotItem* d = GetDotItem(p)) d->ShowSuccessAnim(1.f);
  animEndTimer_ = engine::Invoke(this, 1.0, [this] { GameSuccessAnimEnd(); });
}

void DotLineGame::GameSuccessAnimEnd() {
  gameSuccessAnimEndEvent.Raise();
  ClearSpriteLines(spriteLines);
}

void DotLineGame::ShowGameHint() {
  if (!isGameOn || isUsingHint) return;
  // A changed level is reset first (which also ends a running guide).
  if (HasUserStep()) ResetGame();
  // Must follow the reset, which clears this flag, and precede ShowHintAnim, which shows no step
  // without it.
  isUsingHint = true;
  ShowHintAnim();
}

// Moves the sequence on by one step. A step leaves the list when it is shown, not when it is
// carried out, so the list is already empty while the last one waits for the player.
void DotLineGame::ShowHintAnim() {
  if (isGameOn && isUsingHint) {
    if (!dotLineHints.empty()) {
      const DotLineStep step = dotLineHints.back();
      dotLineHints.pop_back();
      ShowHintAnim(step);
      return;
    }
    LogUtil::Log("No hint step");
    StopHintAnim();
    // Reached after a final layer switch or when the record has no hints. A final drop gets its
    // check in OnLineAddedByTouch.
    CheckDotLineSuccess();
    return;
  }
  if (dotLineHintArrow) dotLineHintArrow->StopAnimAndHide();
  HideGuideText();
}

void DotLineGame::ShowHintAnim(const DotLineStep& step) {
  // Stored before anything is shown, because ShowGuideText and CanSwitchLine ask it whether a
  // double tap is due.
  dotLineHint = step;
  lineSet.LockAllPoints();
  if (step.IsDoubleClick()) {
    if (dotLineHintArrow) dotLineHintArrow->ShowDoubleClickAnim();
    ShowGuideText();
    return;
  }
  // Everything was locked above, so only the line's two ends and the target dot open again. A step
  // that is not a double click must carry both pointPair and point.
  lineSet.RemoveLockedPoint(step.pointPair->start);
  lineSet.RemoveLockedPoint(step.pointPair->end);
  lineSet.RemoveLockedPoint(*step.point);
  const engine::Vec3 a = PointToPosition(step.pointPair->start), b = PointToPosition(step.pointPair->end);
  // The arrow starts at the middle because a press near a line's end does not pick it. Ends at x 0
  // and 2 give x 1.
  const engine::Vec3 middle{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
  if (dotLineHintArrow) {
    dotLineHintArrow->SetPositions(middle, PointToPosition(*step.point));
    dotLineHintArrow->StartAnimAndShow();
    if (isLevelGuide) dotLineHintArrow->ShowGuideCircle(middle, ToColor(CurrentColor()));
  }
  ShowGuideText();
}

void DotLineGame::StopHintAnim() {
  isUsingHint = false;
  dotLineHint.reset();
  if (dotLineHintArrow) dotLineHintArrow->StopAnimAndHide();
  HideGuideText();
}

void DotLineGame::ShowLevelGuide() {
  isLevelGuide = true;
  ShowGameHint();
}

// Releases the points locked by the current step and refills the list, so a later hint starts from
// the first step again.
void DotLineGame::StopLevelGuide() {
  isLevelGuide = false;
  guideTextlist.clear();
  StopHintAnim();
  lineSet.ClearLockedPoints();
  ResetHintData();
}

void DotLineGame::ShowGuideText() {
  if (!isLevelGuide || guideTextlist.empty()) {
    HideGuideText();
    return;
  }
  std::string key;
  // Puzzle mode repeats the front caption for each drag and swaps in SwitchLineText for a layer
  // switch. The other modes use up one caption per step, so with two captions the third step shows
  // none.
  if (lineSet.gameMode == GameMode::Puzzle) {
    key = IsDoubleClickHint() ? SwitchLineText : guideTextlist.front();
  } else {
    key = guideTextlist.front();
    guideTextlist.erase(guideTextlist.begin());
  }
  // Kept even without a text object, since GuideCaptionShown then answers from the key alone.
  guideCaption_ = key;
  if (!guideText) return;
  auto* text = guideText->GetOrAddComponent<MultiText>();
  text->SetFixedText(key, MultiUtils::GetString(key));
  guideText->SetActive(true);
}

void DotLineGame::HideGuideText() {
  guideCaption_.clear();
  if (guideText) guideText->SetActive(false);
}

bool DotLineGame::GuideCaptionShown() const { return guideText ? guideText->activeSelf() : !guideCaption_.empty(); }

SpriteLine* DotLineGame::AddSpriteLine(const DotLineItem& dotLineItem) {
  SpriteLine* s = SpriteLine::Make(gameObject());
  s->SetupSimpleLine(dotLineItem.startPosition, dotLineItem.endPosition, lineWidth);
  s->SetLineSortingOrder(dotLineItem.LineSortingOrder());
  s->SetLineColor(dotLineItem.LineColor());
  spriteLines.push_back(s);
  return s;
}

// Destroys the sprites' objects, so pointers returned earlier by AddSpriteLine must not be used
// afterwards.
void DotLineGame::ClearSpriteLines(std::vector<SpriteLine*>& lineList) {
  for (SpriteLine* s : lineList) engine::GameObject::Destroy(s->gameObject());
  lineList.clear();
}

void DotLineGame::OnUndoCompleted() {
  if (dotLineHintArrow) dotLineHintArrow->StopAnimAndHide();
  HideGuideText();
}

// While steps remain, a drop only brings up the next one. After the last step the hint ends first,
// and then the figure is checked.
void DotLineGame::OnLineAddedByTouch() {
  if (isUsingHint && !dotLineHints.empty()) {
    ShowHintAnim();
    return;
  }
  if (isUsingHint) StopHintAnim();
  CheckDotLineSuccess();
}

void DotLineGame::OnDoubleClickEvent() {
  if (lineSet.gameMode == GameMode::Puzzle && isUsingHint && IsDoubleClickHint()) ShowHintAnim();
}

// During a hint the layers may be switched only when the step asks for it, otherwise the step's
// line could end up on the inactive layer.
bool DotLineGame::CanSwitchLine() {
  if (!isGameOn || lineSet.gameMode != GameMode::Puzzle) return false;
  return !isUsingHint || IsDoubleClickHint();
}

void DotLineGame::OnLineTouchStart() {
  if (isLevelGuide && dotLineHintArrow) dotLineHintArrow->HideGuideCircle();
}

// The drop failed and the step is still open, so the circle hidden at touch start comes back.
void DotLineGame::OnLineBounceEnd() {
  if (isLevelGuide && dotLineHintArrow && dotLineHint && !dotLineHint->IsDoubleClick())
    dotLineHintArrow->ShowGuideCircleAnim();
}

}  // namespace DotLine
