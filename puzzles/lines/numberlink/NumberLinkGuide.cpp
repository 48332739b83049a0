/*
 * Plays the hand animations of the scripted guide levels according to the board's current state.
 * ShowLevelGuide can be called repeatedly: it compares the values of a few fixed cells with the
 * stage already shown, and starts an animation only when that stage is new. The base helpers turn
 * a cell index into a point, a value or a world position, with neutral results when there is no
 * game.
 */
#include "puzzles/lines/numberlink/NumberLinkGuide.h"

#include "framework/LogUtil.h"

namespace NumberLink {

namespace {
constexpr const char* kUnexpected = "Unexcepted guide level for number link";
}

Point BaseLevelGuideHelper::Cell(int index) {
  return numberLinkGame ? numberLinkGame->game.IndexToPoint(index) : Point{};
}
// Without a game this gives 0, which LevelGuideHelper1 takes as a finished number, so it stops the
// hand.
int BaseLevelGuideHelper::Value(int index) {
  return numberLinkGame ? numberLinkGame->game.GetPointItemValue(Cell(index)) : 0;
}
engine::Vec3 BaseLevelGuideHelper::Centre(int index) {
  return numberLinkGame ? numberLinkGame->PointWorldPosition(Cell(index)) : engine::Vec3{};
}
void BaseLevelGuideHelper::StopHand() {
  if (guideHand) guideHand->StopGuideAnim();
}

void LevelGuideHelper1::ShowLevelGuide(float delay) {
  if (Value(1) == 0) {
    StopHand();
    isAnimRunning = false;
    return;
  }
  if (isAnimRunning || !guideHand) return;
  guideHand->StartMoveAnimCoroutine({Centre(1), Centre(7)}, 0.5f, delay);
  isAnimRunning = true;
}

void LevelGuideHelper2::InitLevelGuide() {
  AddGuideLine();
  if (!numberLinkGame) return;
  for (int cell : {2, 12, 17, 22}) numberLinkGame->game.AddLockPoint(Cell(cell));
}

void LevelGuideHelper2::AddGuideLine() {
  if (!numberLinkGame) return;
  PlayBoard& g = numberLinkGame->game;
  g.AddLineSafety(Cell(2), Cell(12), false);
  // Each call adds one bridge, so the repeated call makes the pair double.
  g.AddLineSafety(Cell(2), Cell(12), false);
  g.AddLineSafety(Cell(22), Cell(12), false);
}

void LevelGuideHelper2::ShowLevelGuide(float delay) {
  if (!numberLinkGame) return;
  if (Value(2) != 0) {
    if (guideType == 1 || !guideHand) return;
    guideType = 1;
    guideHand->StartTapAnimCoroutine(Centre(7), 1.5f, delay);
    return;
  }
  if (Value(22) == 0) {
    StopHand();
    return;
  }
  if (guideType == 2) return;
  guideType = 2;
  StopHand();
  PlayBoard& g = numberLinkGame->game;
  // Cells 12 and 22 were locked for the tap stage; the drag between them needs both released
  // first.
  g.ClearLockPoints();
  g.AddLockPoint(Cell(2));
  g.AddLockPoint(Cell(7));
  if (guideHand) guideHand->StartMoveAnimCoroutine({Centre(12), Centre(22)}, 0.5f, delay);
}

void EmptyLevelGuideHelper::InitLevelGuide() { LogUtil::LogError(kUnexpected); }
void EmptyLevelGuideHelper::AddGuideLine() { LogUtil::LogError(kUnexpected); }
void EmptyLevelGuideHelper::ShowLevelGuide(float) { LogUtil::LogError(kUnexpected); }

}  // namespace NumberLink
