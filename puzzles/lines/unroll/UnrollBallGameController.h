// UnrollBallGameController: the play scene's controller. It loads the level (the guide level
// on the game's first level), answers the in-game frame's hint, reset and skip-guide events,
// runs the two-step guide and completes the level after the ball's run.
//
// Opened directly (the scene loaded without the level flow having started an unroll-ball
// level), it starts the level flow itself: the game type becomes UNROLLBALL, the module's
// level manager is handed to the flow, and LevelManager::playGame runs for
// LevelManager::currentSection (the first section when that is not one) and currentLevel.
//
// Guide: every cell is locked but the two of the demonstrated slide (the tile of cell 9
// into cell 8, then the tile of cell 10 into cell 14); once both are made the hand stops
// and the guide's locks are lifted, so the board is never left locked.
#pragma once

#include "data/levels/BaseGameController.h"
#include "engine/scene/Registry.h"
#include "engine/time/Timers.h"
#include "puzzles/lines/unroll/UnrollBallGame.h"

class GuideHand;

namespace UnrollBall {

class UnrollBallGameController : public BaseGameController {
 public:
  static constexpr int kGuideStep1From = 9, kGuideStep1To = 8, kGuideStep2From = 10, kGuideStep2To = 14;

  engine::Ref<UnrollBallGame> game;
  bool showGuide = false;
  engine::GameObject* handObj = nullptr;
  GuideHand* guideHand = nullptr;
  int guideType = 0;

  static void Describe(engine::TypeBuilder<UnrollBallGameController>& t);
  static UnrollBallGameController* Live();

  void InitLevel() override;
  void InitLevelGuide();
  void ShowLevelGuide(float delay);
  bool IsGuide1Completed() const;
  bool IsGuide2Completed() const;
  void OnGameSuccess();
  void OnGameSuccessAnimEnd();
  void OnGameHintRemoved();
  // Makes sure the level flow plays an unroll-ball level; true when it started one now.
  static bool EnsureLevelFlow();

  void ResetLevel(OUIEvent& ev) override;
  void LevelHint(OUIEvent& ev) override;
  void SkipGuide(OUIEvent& ev) override;
  void Undo(OUIEvent& ev) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Demonstrate(int fromIndex, int toIndex, float delay);
  void StopHand();
  bool started_ = false;
  engine::TimerHandle start_;
};

}  // namespace UnrollBall
