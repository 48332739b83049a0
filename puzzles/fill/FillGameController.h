// FillGameController: the scene component of "FillGame" that runs one fill level.
//
// Contract:
// - When created it becomes Instance, adds its handlers of UI_Game_Hint, UI_Game_Reset and
//   UI_Skip_NewbieGuide to the event bus, enters guide mode when FillLevelManager::gameInfo is
//   in Guide mode, takes the level (FillLevelManager::getLevel) and builds the board over two
//   frames: first the cell views (one per cell, from cellTemplate, under the grid, named
//   "row,column"; portal pairs coloured from HoleColors in turn), the grid's column count and
//   cell size and the background (100 units wider and taller than the cells without
//   spacing); one frame later the crossing marks (a "line cross" from every crossing to each
//   of its neighbours), the first path line at the start cell, initFinished, and the intro
//   dialog check (FillUserGuideView::showGuide with whether the board has crossings and
//   portals). In guide mode the guide starts once the board is built. Destruction clears
//   Instance and removes the handlers.
// - Touch (OnPointerDown / OnPointerMove / OnPointerUp; force = a hint replay): a press marks
//   a touch and acts as a move onto its cell. A move onto a cell reachable from the path end
//   extends the path by the rules (through portals in one step), plays "audio_fill_link",
//   adds the new cells to the path lines (a new line begins at a portal's partner) and tests
//   completion. A move onto a filled cell of the path (or a crossing passed once) cuts the
//   path back to it cell by cell; a move onto a portal, an empty cell or the path end changes
//   nothing. Unforced touches are ignored during a hint replay, without a press in progress
//   and with more than one finger down; every touch is ignored once the board is complete.
// - Completion: the guide hand stops, isCompleted is set, UI_Disable_GameViewButtons is sent,
//   and 0.2 s later (game time) complete() hands it to the level flow: DailyManager's
//   LevelComplete in Daily mode, else LevelManager::levelComplete (completionHandler replaces
//   both when set).
// - UI_Game_Reset (ignored once complete) re-enables the hint button
//   (UI_Set_GameHitButtonInteractable, bool_param1 true), stops a hint replay and empties the
//   path. reloadData() puts the level of the current gameInfo on the board (leaving guide
//   mode, stopping a replay, without starting the guide).
// - Hints and guide: UI_Game_Hint (ignored while complete or replaying) replays the level's
//   stored answer, or the solver's path when it has none, cell by cell every 0.1 s of real
//   time from an emptied board, and sends UI_Disable_GameViewButtons. The coins paid for it
//   come in the event's int_param1. A hint that has no path (no stored answer and the
//   solver gives up within kPlaySolveSteps) or whose replay does not fill the board gives
//   those coins back, empties the board and sends UI_Enable_GameViewButtons. The guide lets the hand
//   demonstrate the solver's path (searched within kPlaySolveSteps; without a path there is
//   no hand) from the current guide position and accepts only the next
//   guide cell (the current one changes nothing); every touch hides the hand, and 0.3 s after
//   a release the demonstration starts again. UI_Skip_NewbieGuide leaves guide mode.
// - Look: cells are square with a gap of cellGapRatio of a cell, sized so the background is
//   boardWidth wide; path lines take the world colour (the world's blockColor) and
//   lineWidthRatio of a cell; filled cells take GetColorByGray of it; crossing marks take
//   crossMarkColor and crossMarkRatio of a cell.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/flow/GameInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"
#include "engine/ui/Layout.h"
#include "framework/events/UIEvent.h"
#include "puzzles/fill/FillLineConnector.h"
#include "puzzles/fill/FillVertexUI.h"
#include "puzzles/fill/rules/FillGraph.h"

class GuideHand;

class FillGameController : public engine::Component {
 public:
  static inline engine::Ref<FillGameController> Instance;
  // When set, complete() calls it instead of the level flow (tools and tests).
  static inline std::function<void(const GameInfo&)> completionHandler;

  // Scene settings.
  engine::Ref<engine::ui::GridLayoutGroup> UIGroup;
  engine::Ref<engine::GameObject> groupBg;
  std::string cellTemplate;
  std::string lineTemplate;
  engine::Ref<engine::GameObject> CircleCurrent;
  engine::Ref<engine::GameObject> LineParent;
  std::vector<engine::Color> HoleColors;
  std::string Hand;
  engine::Ref<engine::GameObject> handParent;  // where the guide hand is made (a root when empty)
  float boardWidth = 984;
  float cellGapRatio = 0.06f;
  float lineWidthRatio = 0.4f;
  float crossMarkRatio = 0.08f;
  engine::Color crossMarkColor{0.604f, 0.627f, 0.651f, 1};  // 9AA0A6
  engine::Color defaultWorldColor{0.945f, 0.396f, 0.627f, 1};  // the game colour, for a world without one

  // State.
  std::unordered_map<FillVertex*, engine::Ref<FillVertexUI>, FillVertexHash, FillVertexEqual> vertexToUI;
  std::unordered_map<FillVertex*, engine::Ref<FillLineConnector>, FillVertexHash, FillVertexEqual> vertexToLine;
  std::vector<engine::Ref<FillLineConnector>> lineCache;
  std::vector<engine::Ref<FillLineConnector>> lineCrossCache;
  FillGraph levelInfo;
  engine::Ref<FillVertexUI> currentVertexUI;
  engine::Ref<FillVertexUI> startVertexUI;
  bool touchValid = false;
  bool isHint = false;
  engine::RoutineHandle showHintRoutine;
  bool isGuide = false;
  std::vector<FillVertex*> guideResult;
  int guideCurrentIndex = 0;
  bool isCompleted = false;
  engine::Ref<GuideHand> guideHand;
  bool initFinished = false;
  engine::Color worldColor{0.945f, 0.396f, 0.627f, 1};
  engine::Color cellFillColor = engine::Color::White();

  // Touch.
  void OnPointerDown(FillVertexUI* view, bool force);
  void OnPointerMove(FillVertexUI* view, bool force);
  void OnPointerUp(FillVertexUI* view, bool force);

  // Level.
  void reloadData();
  void reset();
  void complete();
  bool checkComplete();
  void showUserGuideDialog();
  static engine::Color GetColorByGray(engine::Color c);

  // Lines.
  FillLineConnector* getLineByVertex(FillVertexUI* view);
  void addVertexToLine(FillVertexUI* view, FillLineConnector* line);
  void deleteTailVertexFromLine(FillVertexUI* view, FillLineConnector* line);
  FillLineConnector* instantiateLine(const std::string& name);

  // Hints and guide.
  void onHint(OUIEvent& e);
  void onReset(OUIEvent& e);
  void onSkipGuide(OUIEvent& e);
  engine::Routine showHint(std::vector<FillVertex*> path);
  engine::Routine tryShowGuide();
  void showGuide();

  FillVertexUI* viewOf(const FillVertex* v) const;
  // Number of fingers on the screen (the desktop has one pointer).
  static int TouchCount();

  static void Describe(engine::TypeBuilder<FillGameController>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine buildBoard();
  void startBuild();
  void destroyLines(std::vector<engine::Ref<FillLineConnector>>& lines);
  void destroyBoard();
  void beginPathLine();
  void moveMarkerToEnd();
  void cancelPendingGuide();
  void finishLevel();

  OUIEventManager::OnUIEventHandler hintHandler_;
  OUIEventManager::OnUIEventHandler resetHandler_;
  OUIEventManager::OnUIEventHandler skipHandler_;
  engine::RoutineHandle buildRoutine_;
  engine::TimerHandle showGuideTimer_;
  engine::TimerHandle completeTimer_;
  bool guideSolved_ = false;
  float cellSize_ = 100;
  int hintPaidCoins_ = 0;
  // Ends a hint that could not fill the board: coins back, board emptied, buttons back.
  void failHint(const char* why);
  // The solver's path within the step budget of play (empty when it gives up).
  std::vector<FillVertex*> solveForPlay(const char* what);

 public:
  // Forward steps the solver may take when play asks it on the main thread.
  static constexpr uint64_t kPlaySolveSteps = 400000;
};
