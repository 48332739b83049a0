/*
 * Ties the level flow, the board and the in-game buttons together for one scene. Start subscribes
 * to the board's signals and, after a short delay, starts the flow or calls InitLevel itself;
 * InitLevel picks the guide or the catalogue record and hands it to the board. While showGuide is
 * set, Update advances the guide on pointer release, with guideType holding the step being
 * demonstrated. The board's signals come back as button changes and, after the ball's run, as the
 * completed level.
 */
#include "puzzles/lines/unroll/UnrollBallGameController.h"

#include "data/flow/LevelManager.h"
#include "engine/input/Input.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/lines/unroll/UnrollBallLevelManager.h"
#include "shell/guide/GuideHand.h"

namespace UnrollBall {

void UnrollBallGameController::Describe(engine::TypeBuilder<UnrollBallGameController>& t) {
  t.Field("game", &UnrollBallGameController::game);
}

// Null when there is no current controller and also when the current one belongs to another game,
// because the cast then fails.
UnrollBallGameController* UnrollBallGameController::Live() {
  return dynamic_cast<UnrollBallGameController*>(BaseGameController::instance.get());
}

bool UnrollBallGameController::EnsureLevelFlow() {
  // All three conditions are required, so a matching game type without a cached manager, or
  // without a current record, still starts the flow.
  const bool flowed = LevelManager::gameType == GameType::UNROLLBALL &&
                      LevelManager::HasCachedManager(GameType::UNROLLBALL) &&
                      UnrollBallLevelManager::GetLevelData();
  if (flowed) return false;
  LevelManager::gameType = GameType::UNROLLBALL;
  if (!LevelManager::HasCachedManager(GameType::UNROLLBALL))
    LevelManager::UseModuleManager(GameType::UNROLLBALL, std::make_shared<UnrollBallLevelManager>());
  int section = LevelManager::currentSection;
  const auto sections = UnrollBallLevelManager::Sections();
  bool known = false;
  for (const auto& [id, count] : sections) known = known || id == section;
  if (!known) {
    // Here false is returned although no level is running, so Start goes on to InitLevel.
    if (sections.empty()) {
      LogUtil::LogError("UnrollBallGameController: the catalogue has no unroll-ball section");
      return false;
    }
    section = sections.front().first;
  }
  LevelManager::playGame(GameType::UNROLLBALL, section, LevelManager::currentLevel);
  return true;
}

void UnrollBallGameController::Start() {
  if (game) {
    game->successAnimEndAction.Add(this, [this] { OnGameSuccessAnimEnd(); });
    game->successAction.Add(this, [this] { OnGameSuccess(); });
    game->hintRemoveAction.Add(this, [this] { OnGameHintRemoved(); });
  }
  // The first level waits a moment: while the scene loads, the previous scene's camera may
  // still be the main one, and the board's layout is taken from the main camera.
  start_ = engine::Invoke(this, 0.1, [this] {
    // Set before EnsureLevelFlow, because InitLevel drops every call while this is false, a load
    // coming from the flow included.
    started_ = true;
    // Started here, the flow has already loaded the level through RefreshLevelData.
    if (EnsureLevelFlow()) return;
    InitLevel();
  });
}

void UnrollBallGameController::OnDestroy() {
  if (game) {
    game->successAnimEndAction.Remove(this);
    game->successAction.Remove(this);
    game->hintRemoveAction.Remove(this);
  }
  // Cancelled so that a controller destroyed within the first 0.1 s does not load a level
  // afterwards.
  start_.Cancel();
  StopHand();
  BaseGameController::OnDestroy();
}

void UnrollBallGameController::InitLevel() {
  if (!game || !started_) return;
  if (LevelManager::isGuideLevel()) {
    game->levelData = UnrollBallLevelManager::GetGuideLevel();
    game->ClearHintItems();
    if (!game->ResetLevel()) {
      showGuide = false;
      return;
    }
    showGuide = true;
    // Must be 0 before ShowLevelGuide, which returns early when guideType already names the open
    // step; a reloaded guide would otherwise get neither its hand nor its two free cells.
    guideType = 0;
    InitLevelGuide();
    ShowLevelGuide(0.5f);
    return;
  }
  showGuide = false;
  guideType = 0;
  StopHand();
  game->levelData = UnrollBallLevelManager::GetLevelData();
  if (!game->levelData)
    LogUtil::LogError("UnrollBallGameController: no level record for section " +
                      std::to_string(LevelManager::currentSection) + " level " +
                      std::to_string(LevelManager::currentLevel) + "; the board stays empty");
  game->ClearHintItems();
  game->ResetLevel();
}

void UnrollBallGameController::InitLevelGuide() {
  game->LockAllPoints();
  // The hand is created once, fully transparent, and reused by later guide loads, while the locks
  // above are renewed on each call.
  if (!handObj) {
    handObj = engine::GameObject::Create("hand", gameObject());
    auto* r = handObj->AddComponent<engine::SpriteRenderer>();
    r->spriteName = GuideHand::kFingerNormalSprite;
    r->color = engine::Color{1, 1, 1, 0};
    r->sortingOrder = 60;
    if (game) handObj->SetLayer(game->gameObject()->layer());
    guideHand = handObj->AddComponent<GuideHand>();
  }
}

// Judged from the board and not from a record of moves, so a step opens again when the tile leaves
// its target cell.
bool UnrollBallGameController::IsGuide1Completed() const {
  return game && game->HasItem(game->IndexToPoint(kGuideStep1To));
}

bool UnrollBallGameController::IsGuide2Completed() const {
  return game && game->HasItem(game->IndexToPoint(kGuideStep2To));
}

// Locks everything before freeing the two cells, so the cells freed for the former step do not
// stay open. Cells 10 and 14 differ by 4, which makes them neighbours only on a board 4 cells a
// side; there the slides run from (2,1) to (2,0) and from (2,2) to (3,2).
void UnrollBallGameController::Demonstrate(int fromIndex, int toIndex, float delay) {
  const Point from = game->IndexToPoint(fromIndex), to = game->IndexToPoint(toIndex);
  game->LockAllPoints();
  game->RemoveInvisibleLockPoint(from);
  game->RemoveInvisibleLockPoint(to);
  if (guideHand)
    guideHand->StartMoveAnimCoroutine({game->PointPosition(from), game->PointPosition(to)}, 0.5f, delay);
}

void UnrollBallGameController::StopHand() {
  if (guideHand) guideHand->StopGuideAnim();
}

void UnrollBallGameController::ShowLevelGuide(float delay) {
  if (!game) return;
  if (!IsGuide1Completed()) {
    // A release that did not finish the step ends here, leaving the running hand animation
    // undisturbed.
    if (guideType == 1) return;
    StopHand();
    guideType = 1;
    Demonstrate(kGuideStep1From, kGuideStep1To, delay);
  } else if (!IsGuide2Completed()) {
    if (guideType == 2) return;
    StopHand();
    guideType = 2;
    Demonstrate(kGuideStep2From, kGuideStep2To, delay);
  } else {
    // Both steps made: the guide is over and lifts its locks.
    StopHand();
    guideType = 0;
    showGuide = false;
    game->ClearLockPoints();
  }
}

void UnrollBallGameController::Update() {
  if (showGuide && engine::Input::pointerUp() && !engine::Input::pointerDown()) ShowLevelGuide(1);
}

void UnrollBallGameController::ResetLevel(OUIEvent&) {
  if (!game) return;
  // Loading clears every lock, the guide's included.
  game->ResetLevel();
}

void UnrollBallGameController::LevelHint(OUIEvent&) {
  // Disabled before the hint is shown, so a removal raised during ShowLevelHint would still leave
  // the button enabled. OnGameHintRemoved is what turns it on again.
  OUIEventHelper::SetGameHintButtonEnable(false);
  if (game) game->ShowLevelHint();
}

void UnrollBallGameController::SkipGuide(OUIEvent&) {
  showGuide = false;
  guideType = 0;
  StopHand();
  if (game) game->ClearLockPoints();
}

void UnrollBallGameController::Undo(OUIEvent&) {}

void UnrollBallGameController::OnGameSuccess() { OUIEventHelper::DisableGameViewButtons(); }

void UnrollBallGameController::OnGameSuccessAnimEnd() { LevelManager::levelComplete(); }

void UnrollBallGameController::OnGameHintRemoved() { OUIEventHelper::SetGameHintButtonEnable(true); }

}  // namespace UnrollBall
