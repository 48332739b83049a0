// NumberLinkGameController: the scene controller of "NumberLinkGame". It loads the level of
// the level flow 0.1 s after start (the guide record on the two guide levels), answers the
// in-game frame's hint, reset and skip-guide requests, shows the rule messages on the
// message line and, 0.5 s after the board is solved, completes the level.
//
// Opened directly (the scene loaded without the level flow having started a number-link
// level), it starts the level flow itself: the game type becomes NUMBERLINK, the module's
// level manager is handed to the flow, and LevelManager::playGame runs for
// LevelManager::currentSection (the first number-link section when that is not one) and
// currentLevel, which also opens the in-game frame. A level number past the section's list
// clears the board with a log.
#pragma once

#include <memory>
#include <string>

#include "data/levels/BaseGameController.h"
#include "engine/time/Timers.h"
#include "engine/ui/Text.h"
#include "puzzles/lines/numberlink/NumberLinkGame.h"
#include "puzzles/lines/numberlink/NumberLinkGuide.h"

namespace NumberLink {

class NumberLinkGameController : public BaseGameController {
 public:
  static constexpr double kStartDelay = 0.1;
  static constexpr double kCompleteDelay = 0.5;

  engine::Ref<NumberLinkGame> numberLinkGame;
  std::string handPrefab = "View/Fill/GuideHand";
  engine::Ref<engine::GameObject> handParent;
  engine::Ref<engine::ui::Text> textMessage;
  bool isGuideLevel = false;
  engine::Ref<engine::GameObject> handObj;
  engine::Ref<GuideHand> guideHand;
  std::unique_ptr<ILevelGuideHelper> levelGuideHelper;

  static void Describe(engine::TypeBuilder<NumberLinkGameController>& t);
  static NumberLinkGameController* Current();

  void InitLevelGuide();
  void ShowLevelGuide(float delay);
  void OnGameMessage(GameMessage gameMessage);
  void ShowGuidetext();
  void SetTextWithKey(const std::string& key);
  void OnGameSuccess();
  bool levelStarted() const { return levelStarted_; }
  // Makes sure the level flow plays a number-link level (what Start does).
  static void EnsureLevelFlow();

  // The in-game frame's requests (public for tests).
  void ResetLevel(OUIEvent& ev) override;
  void LevelHint(OUIEvent& ev) override;
  void SkipGuide(OUIEvent& ev) override;
  void Undo(OUIEvent& ev) override;
  void InitLevel() override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool levelStarted_ = false;
  engine::TimerHandle start_, complete_;
};

}  // namespace NumberLink
