// UmGameController: the scene component of "UnblockMeGame" that runs one sliding-block level;
// UmBlockUI: the drag target on each block picture; UmArrowTip: the hint's moving arrow.
//
// Contract:
// - Awake: becomes Instance, listens to UI_Game_Hint (onTip), UI_Game_Reset (onReset) and
//   UI_Skip_NewbieGuide (onSkipGuide). Start: makes sure the level flow reaches this module
//   (a UmLevelManager cached for ESCAPE; opened directly, gameType becomes ESCAPE and the
//   level starts through LevelManager::playGame so the in-game frame is there), builds the
//   board over two frames and, on a guide level, starts the solver for the hand.
// - Board: N by N cells from cellAnchorPrefab under group (named j + i*N, the first child
//   is the anchor); block pictures under canvas at the anchor of their first cell, scaled
//   cell size / target template height; the exit picture at the end of the target's row.
// - Drag: a block follows the pointer along its axis within its free range; the release
//   snaps it to whole cells (held >= 0.5 s: rounded half to even; a flick: the whole part,
//   plus one when the first decimal is above 1). A release that moves no cell changes
//   nothing. Dragging the target right while its way is clear starts the exit, which ends
//   in LevelManager::levelComplete (completionHandler instead, when set) after 2/3 s; on
//   the way the target's image fills away into the exit and its rounded picture, under the
//   child "clip", is cut off with it.
// - Hint (once per board, until a reset): the solver's next move as a ghost and an arrow;
//   only the hinted block moves. A move that reaches the hinted board moves the hint on;
//   any other move of that block keeps the ghost where it is and redraws the arrow to it. Guide: the hand shows each move; wrong moves are undone.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "framework/events/UIEvent.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/SlidingBoard.h"

class GuideHand;
class UmGameController;

class UmBlockUI : public engine::Component,
                  public engine::ui::IBeginDragHandler,
                  public engine::ui::IDragHandler,
                  public engine::ui::IEndDragHandler {
 public:
  engine::Ref<UmGameController> umGameController;
  int blockId = 0;  // the block of the controller's level it shows
  bool isTarget = false;

  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;
  std::pair<engine::Vec3, engine::Vec3> getArrowLocalPath(engine::Vec3 target) const;
  int cellCount() const;

  static void Describe(engine::TypeBuilder<UmBlockUI>& t) {}

 private:
  engine::Vec3 worldOf(const engine::ui::PointerEventData& e) const;
};

class UmArrowTip : public engine::Component {
 public:
  engine::Vec3 localEnd, localStart;
  float time = 0;
  bool doScale = false;
  engine::Ref<engine::ui::Image> img;
  engine::Color color;

  void showAnim(engine::GameObject* parent, engine::Vec3 localStart, engine::Vec3 localEnd);
  void dismiss();

  static void Describe(engine::TypeBuilder<UmArrowTip>& t) { t.Field("img", &UmArrowTip::img); }

 protected:
  void Update() override;

 private:
  engine::Ref<engine::GameObject> parent_;
};

class UmGameController : public engine::Component {
 public:
  static inline engine::Ref<UmGameController> Instance;
  static constexpr float LOADING_DELAY = 0.3f;
  // When set, the exit calls it instead of LevelManager::levelComplete (tests, tools).
  static inline std::function<void()> completionHandler;

  // Scene settings.
  engine::Ref<engine::ui::GridLayoutGroup> group;
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> hole;
  std::string cellAnchorPrefab, target, h2, h3, v2, v3, tip_h2, tip_h3, tip_v2, tip_v3, Hand, arrowPrefab;

  // State.
  std::optional<sliding::Board> level;
  int tipIndex = -1;
  std::vector<std::vector<engine::Ref<engine::GameObject>>> anchors;
  std::vector<engine::Ref<engine::GameObject>> resetBlock;
  std::vector<engine::Ref<engine::GameObject>> resetAnchor;
  float cellLengthInWorld = 1;
  engine::Vec3 scale{1, 1, 1};
  engine::Vec3 dragBeginPointer, dragBlockInitPos;
  bool acceptDrag = true;
  std::vector<std::shared_ptr<const sliding::Board>> tipResult;
  bool inTipStatus = false;
  std::optional<sliding::Block> currentTipBlock;
  engine::Ref<engine::GameObject> nextStepTipBlockUI;
  std::shared_ptr<const sliding::Board> nextStep;
  engine::Ref<UmArrowTip> arrow;
  bool isGuide = false;
  engine::Ref<GuideHand> guideHand;
  bool isHint = false;
  float timeDown = 0;
  bool boardReady = false;  // the pictures of the current board are placed

  void onDragBegin(UmBlockUI* blockUI, engine::Vec3 position);
  void onDrag(UmBlockUI* blockUI, engine::Vec3 position);
  void onDragEnd(UmBlockUI* blockUI, engine::Vec3 position);

  void onTip(OUIEvent& ev);
  void onReset(OUIEvent& ev);
  void onSkipGuide(OUIEvent& ev);

  // Snap of a release: cells moved (signed not needed) and seconds held -> whole cells.
  static int snapSteps(float cells, float held);
  engine::Vec3 anchorPos(int row, int column) const;
  engine::GameObject* pictureOf(int blockId) const;

  static void Describe(engine::TypeBuilder<UmGameController>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine initBoard();
  void onTipCaculate(bool guide);
  void showLoading();
  void showTip();
  void createTipUIItem(const sliding::Block& block);
  engine::Routine showGuide();
  engine::Routine moveTargetToHole(engine::Ref<UmBlockUI> blockUI);
  void win();
  void clearCache1();
  void clearCache2();
  std::string templateFor(const sliding::Block& b, bool ghost) const;
  engine::GameObject* makePicture(const std::string& tpl, const std::string& name, const sliding::Block& b);
  bool mayDrag(const UmBlockUI* blockUI) const;
  bool dragGoesOn(const UmBlockUI* blockUI) const;
  int findInTip() const;
  const sliding::Block* movedBlock(const sliding::Board& next) const;

  OUIEventManager::OnUIEventHandler tipHandler_, resetHandler_, skipHandler_;
  engine::RoutineHandle buildRoutine_, guideRoutine_, exitRoutine_, solveRoutine_;
  engine::TimerHandle loadingTimer_;
  bool dragging_ = false;
  bool won_ = false;
};
