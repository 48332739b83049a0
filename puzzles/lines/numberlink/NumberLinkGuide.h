// The scripted guides of the number-link guide levels (cells named by their index in the
// guide record, x * size + y):
// - Level 0 (LevelGuideHelper1): the hand drags from cell 1 to cell 7 until the number at
//   cell 1 needs no more bridges.
// - Level 1 (LevelGuideHelper2): two bridges 2-12 and one 22-12 are placed and cells 2, 12,
//   17, 22 locked; the hand taps cell 7 (removing one of the double bridge) until cell 2 is
//   complete, then cells 2 and 7 are locked instead and the hand drags 12 to 22 until cell
//   22 is complete.
// - Any other level (EmptyLevelGuideHelper) logs "Unexcepted guide level for number link".
#pragma once

#include "engine/core/Object.h"
#include "puzzles/lines/numberlink/NumberLinkGame.h"
#include "shell/guide/GuideHand.h"

namespace NumberLink {

class ILevelGuideHelper {
 public:
  virtual ~ILevelGuideHelper() = default;
  virtual void InitLevelGuide() = 0;
  virtual void AddGuideLine() = 0;
  virtual void ShowLevelGuide(float delay) = 0;
};

class BaseLevelGuideHelper : public ILevelGuideHelper {
 public:
  BaseLevelGuideHelper(NumberLinkGame* game, GuideHand* hand) : numberLinkGame(game), guideHand(hand) {}
  engine::Ref<NumberLinkGame> numberLinkGame;
  engine::Ref<GuideHand> guideHand;

 protected:
  int Value(int index);
  engine::Vec3 Centre(int index);
  Point Cell(int index);
  void StopHand();
};

class LevelGuideHelper1 : public BaseLevelGuideHelper {
 public:
  using BaseLevelGuideHelper::BaseLevelGuideHelper;
  bool isAnimRunning = false;
  void InitLevelGuide() override {}
  void AddGuideLine() override {}
  void ShowLevelGuide(float delay) override;
};

class LevelGuideHelper2 : public BaseLevelGuideHelper {
 public:
  using BaseLevelGuideHelper::BaseLevelGuideHelper;
  int guideType = 0;  // 0 nothing shown, 1 tap shown, 2 drag shown
  void InitLevelGuide() override;
  void AddGuideLine() override;
  void ShowLevelGuide(float delay) override;
};

class EmptyLevelGuideHelper : public BaseLevelGuideHelper {
 public:
  using BaseLevelGuideHelper::BaseLevelGuideHelper;
  void InitLevelGuide() override;
  void AddGuideLine() override;
  void ShowLevelGuide(float delay) override;
};

}  // namespace NumberLink
