// OneStrokeLevelLoader: the play controller of the scene "OneStrokeLevelLoader";
// OneStrokeGuideManager: the guide of the guide level (tutorial hand along the solution).
//
// Contract:
// - Awake: instance, handlers of UI_Game_Hint (hint), UI_Game_Reset (refresh), UI_Game_Undo
//   (undo) and UI_Skip_NewbieGuide (skipNewbie); the level flow is pointed at ONESTROKE with
//   this module's manager (UseModuleManager). Start: init(), and the in-game frame is pushed
//   when the scene was opened without the level flow. Destroy: handlers removed.
// - init(): rebuilds the board of LevelManager::currentSection / currentLevel: node views
//   from nodePrefab under nodesPanel, line views from nodeLinesPrefab under nodeLinesPanel,
//   in node-map order; offers the intro dialog; hands the solution to the guide. A level
//   that cannot be found builds nothing (logged).
// - The move rules are OneStrokePlay's; views are redrawn from its state after each change.
//   No move is accepted once the board is won; the win is reported once per build to
//   LevelManager::levelComplete (completionHandler instead, when set).
// - Events sent: UI_Set_UndoButtonInteractable false at init, true after a move, false after
//   undoing the start; UI_Enable_GameViewUndoButton 0.01 s after init (not on the guide
//   level) and after skipNewbie; hint sends hint and undo buttons false; refresh hint true.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Timers.h"
#include "framework/events/UIEvent.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeViews.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"

class GuideHand;
class OneStrokeLevelManager;

class OneStrokeGuideManager : public engine::Component {
 public:
  static inline engine::Ref<OneStrokeGuideManager> instance;
  std::vector<int32_t> successSteps;
  std::map<int, engine::Ref<OneStrokeNodeController>> nodeControllers;
  const OneStrokeNodeMap* nodes = nullptr;  // the board's working copy (wormhole partners)
  int currentStepIndex = 0;
  engine::Ref<engine::GameObject> fingerIns;
  engine::Ref<GuideHand> guideHand;
  bool isSkipNewbie = false;

  // Keeps the board's solution and views; the step index restarts with every board.
  void init(const std::vector<int32_t>& steps, const std::map<int, engine::Ref<OneStrokeNodeController>>& views,
            const OneStrokeNodeMap* nodeMap);
  bool isInGuideLevel() const;
  void increaseIndex() { ++currentStepIndex; }
  void playAnim();
  void skipGuide();

  static void Describe(engine::TypeBuilder<OneStrokeGuideManager>& t);

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }

 private:
  int32_t entryOf(int32_t step) const;
  void pulse(int32_t node, bool on);
  engine::Vec3 worldOf(int32_t node);
};

class OneStrokeLevelLoader : public engine::Component {
 public:
  static inline engine::Ref<OneStrokeLevelLoader> instance;
  static inline std::function<void()> completionHandler;

  std::string nodePrefab, nodeLinesPrefab;
  engine::Ref<engine::GameObject> nodesPanel, nodeLinesPanel;

  std::map<std::string, engine::Ref<OneStrokeNodeLines>> nodeLines;
  std::map<int, engine::Ref<OneStrokeNodeController>> nodeControllers;
  OneStrokePlay play;

  void init();
  bool canGoToIndex(int nodeIndex) const;
  void gotoNode(int nodeIndex);
  OneStrokeNodeController* getCurrentFingerNodeController() const;
  bool checkSuccess();
  void hint(OUIEvent& e);
  void refresh(OUIEvent& e);
  void undo(OUIEvent& e);
  void skipNewbie(OUIEvent& e);
  void toHome();

  bool hasLevel() const { return hasLevel_; }
  int completionCount() const { return completions_; }
  OneStrokeNodeController* view(int node) const;
  OneStrokeNodeLines* lineView(const std::string& key) const;

  static void Describe(engine::TypeBuilder<OneStrokeLevelLoader>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void clearBuild();
  void redrawLine(const std::string& key);
  void pulse(int node, bool on);
  static void sendUndoInteractable(bool on);

  OUIEventManager::OnUIEventHandler hintHandler_, resetHandler_, undoHandler_, skipHandler_;
  std::shared_ptr<OneStrokeLevelManager> manager_;
  std::shared_ptr<OneStrokeChapterData> chapter_;
  bool hasLevel_ = false;
  bool reported_ = false;
  int completions_ = 0;
  engine::TimerHandle undoTimer_;
};
