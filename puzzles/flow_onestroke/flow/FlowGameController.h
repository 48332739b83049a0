// FlowGameController: the scene component of "FlowGamePlay" that runs one flow level.
//
// Contract:
// - Awake: becomes Instance and listens to UI_Game_Hint, UI_Game_Reset and
//   UI_Skip_NewbieGuide (removed again on destruction).
// - Start: makes sure the level flow reaches this module (a FlowLevelManager cached for FLOW;
//   when the scene was opened directly, LevelManager::gameType is set to FLOW and the level
//   is started through LevelManager::playGame so the in-game frame is there), then the guide
//   flag (LevelManager::isGuideLevel), the current level (FlowLevelManager::getLevel of
//   LevelManager::currentSection/currentLevel) and the board; a guide level starts the guide.
// - Board (initGraph): one VertexUI per cell from VertexUIPrefab under UIGroup (named by the
//   cell), n columns, square cells filling the group's width; pairs take TargetColors in
//   the order their first endpoint comes. A level with more pairs than TargetColors is not
//   built (logged), nor is a missing level.
// - Lines are the graph's head/next chains; each has one polyline (LinePrefab, under the
//   board's parent, "line_" + begin name). Press / enter / release follow the play rules:
//   a press on an endpoint wipes and restarts its pair, on a line cell cuts after it; moves
//   extend, step back, fill jumps with the route search, cut other lines (given back when
//   the line retreats before the release); a release next to the partner closes the line.
// - Completion: the release that takes the last free cell calls LevelManager::levelComplete
//   once per board (completionHandler instead, when set). All pairs joined with free cells:
//   those cells shine for 3 s and, once per board, FlowUnfillTipView::Show 0.5 s later.
// - Hints replay the first stored answer path not drawn (either direction) through the
//   three virtual touch slots and lock its cells; reset frees the board and replays the hints
//   given. reloadData puts the current level on the board (no guide).
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"
#include "engine/ui/Layout.h"
#include "framework/audio/eAudioId.h"
#include "framework/events/UIEvent.h"
#include "puzzles/fill/FillLineConnector.h"
#include "puzzles/flow_onestroke/flow/VertexUI.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"

class GuideHand;

class FlowGameController : public engine::Component {
 public:
  using Vertex = flow::Graph::Vertex;
  using VertexUI = flow::VertexUI;

  static inline engine::Ref<FlowGameController> Instance;
  // When set, a solved board calls it instead of LevelManager::levelComplete (tests, tools).
  static inline std::function<void()> completionHandler;

  // Scene settings.
  engine::Ref<engine::ui::GridLayoutGroup> UIGroup;
  std::string VertexUIPrefab;
  std::string LinePrefab;
  std::string hintPrefab;
  engine::Ref<engine::GameObject> TouchTip;
  std::string Hand;
  std::vector<engine::Color> TargetColors;

  // State.
  flow::Graph* LevelInfo = nullptr;
  std::map<std::string, engine::Color> targetColorCache;
  bool downValid = false;
  engine::Vec3 temp;
  std::map<std::string, engine::Ref<FillLineConnector>> lines;
  std::map<Vertex*, std::vector<std::vector<Vertex*>>> lineConflictVertexs;
  std::map<std::string, engine::Ref<VertexUI>> vertexToUI;
  std::vector<std::optional<flow::Graph::Path>> hintPathCache;
  engine::Ref<VertexUI> lastTouchVertex;
  bool currentOperFinish = false;
  std::vector<engine::Ref<VertexUI>> unfillVertexUI;
  std::vector<engine::Ref<engine::GameObject>> hints;
  bool isGuide = false;
  std::vector<Vertex*> GuidePath;
  bool validGuideTouch = false;
  bool isHintClick = false;
  bool unfillTipShowed = false;
  engine::Ref<GuideHand> guideHand;
  std::vector<eAudioId> successSound;
  bool completed = false;  // levelComplete was called for this board

  // Touch slots (virtual: the editor view replaces them).
  virtual void onVertexEnter(VertexUI* vertexUI, bool isHint = false);
  virtual void onVertexUp(VertexUI* downVertexUI);
  virtual void onVertexDown(VertexUI* vertexUI, bool isHint = false);

  void onHint(OUIEvent& ev);
  void onHint();
  void onReset(OUIEvent& ev);
  void onSkipGuide(OUIEvent& ev);
  void reloadData();
  std::optional<flow::Graph::Path> getHintPath();

  VertexUI* viewOf(const Vertex* v) const;
  FillLineConnector* lineOf(const Vertex* begin) const;
  // Cells of the line through v, from its begin.
  std::vector<Vertex*> lineCells(const Vertex* v) const;

  static void Describe(engine::TypeBuilder<FlowGameController>& t) { DescribeFields(t); }
  // The scene settings, for this class and the views derived from it.
  template <class C>
  static void DescribeFields(engine::TypeBuilder<C>& t) {
    t.template Field<engine::Ref<engine::ui::GridLayoutGroup>>("UIGroup", &FlowGameController::UIGroup);
    t.template Field<std::string>("VertexUIPrefab", &FlowGameController::VertexUIPrefab);
    t.template Field<std::string>("LinePrefab", &FlowGameController::LinePrefab);
    t.template Field<std::string>("hintPrefab", &FlowGameController::hintPrefab);
    t.template Field<engine::Ref<engine::GameObject>>("TouchTip", &FlowGameController::TouchTip);
    t.template Field<std::string>("Hand", &FlowGameController::Hand);
    t.template Field<std::vector<engine::Color>>("TargetColors", &FlowGameController::TargetColors);
  }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void initGraph();
  void loadCurrentLevel();
  void destroyBoard();
  void destroyLinesAndHints();
  // No press in progress and the board not yet completed.
  void resetPress();

  // Line operations.
  void addVertexToPath(VertexUI* pathEnd, VertexUI* vertexUI);
  void addVertexToLine(VertexUI* vertexUI);
  FillLineConnector* getLineByVertex(Vertex* v);
  std::vector<Vertex*> clearPathUntilVertex(Vertex* normalVertex);
  void clearTargetPath(Vertex* target);
  void setPathCoverVisibility(Vertex* vertexInPath, bool visible);
  void addPathVertexToConflict(Vertex* vertex);
  void resetConflict(const std::vector<Vertex*>& removedInPath);
  void clearConflict();

  void checkComplete();
  bool isAllColorFilled() const;
  int getFilledColorPairCount() const;
  void playSuccessSound();
  void stopUnfillShine();
  void doPathHint(const std::optional<flow::Graph::Path>& hintPath);
  void instantiateHint(engine::Vec3 pos);
  engine::Routine startGuide();
  void showRealGuide();
  int screenCost(Vertex* a, Vertex* b) const;

  engine::GameObject* boardParent() const;

  OUIEventManager::OnUIEventHandler hintHandler_, resetHandler_, skipHandler_;
  engine::TimerHandle stopShineTimer_, tipTimer_;
};
