/*
 * Builds the one-stroke board for the current level and keeps its picture in step with the play
 * state. OneStrokePlay decides the moves; the loader calls it, then redraws the changed lines and
 * shifts the pulse between node views. Awake must register the handlers and the level manager
 * before Start calls init, and hint and refresh call init again to rebuild from scratch. A move
 * goes through gotoNode to checkSuccess, which ends the level once per build. The guide manager
 * follows the same moves and points the hand at the next node of the solution.
 */
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelLoader.h"

#include "data/common/SectionReport.h"
#include "data/flow/LevelManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelManager.h"
#include "puzzles/flow_onestroke/onestroke/OnestrokeUserGuideView.h"
#include "shell/guide/GuideHand.h"

// ---- OneStrokeGuideManager ----

void OneStrokeGuideManager::Describe(engine::TypeBuilder<OneStrokeGuideManager>& t) {
  t.Field("fingerIns", &OneStrokeGuideManager::fingerIns).Field("guideHand", &OneStrokeGuideManager::guideHand);
}

// Steps and views are copied, but nodeMap is kept as a pointer, so it must outlive its use here.
// isSkipNewbie is left as it is: a guide that was skipped stays skipped after a rebuild.
void OneStrokeGuideManager::init(const std::vector<int32_t>& steps,
                                 const std::map<int, engine::Ref<OneStrokeNodeController>>& views,
                                 const OneStrokeNodeMap* nodeMap) {
  successSteps = steps;
  nodeControllers = views;
  nodes = nodeMap;
  // Each board counts its own touches, so the guide never reads another board's solution.
  currentStepIndex = 0;
}

bool OneStrokeGuideManager::isInGuideLevel() const { return LevelManager::isGuideLevel() && !isSkipNewbie; }

// Gives the node the finger has to touch to make a step. For a worm hole this is its
// wormHoleIndex: if step 12 is a worm hole with index 30, the result is 30. Other or unknown nodes
// give the step itself.
int32_t OneStrokeGuideManager::entryOf(int32_t step) const {
  const OneStrokeNode* n = nodes ? nodes->find(step) : nullptr;
  return n && n->isWormHole() ? n->wormHoleIndex : step;
}

void OneStrokeGuideManager::pulse(int32_t node, bool on) {
  auto it = nodeControllers.find(node);
  if (it == nodeControllers.end() || !it->second) return;
  if (on)
    it->second->playNodeAnim();
  else
    it->second->stopNodeAnim();
}

// Converts a node's place on the board to world space by moving fingerIns there and reading its
// position back. The finger stays at that node, so the last call decides where it rests. Without a
// board area or finger, the result is a default vector.
engine::Vec3 OneStrokeGuideManager::worldOf(int32_t node) {
  OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get();
  engine::GameObject* f = fingerIns.get();
  if (!area || !f) return {};
  f->transform().SetLocalPosition(area->getNodePosition(node));
  return f->transform().position();
}

void OneStrokeGuideManager::playAnim() {
  const int i = currentStepIndex;
  if (!isInGuideLevel() || i >= static_cast<int>(successSteps.size())) return;
  const auto& S = successSteps;
  // Nothing has been touched yet, so there is no node to slide from and the hand taps the first
  // one instead.
  if (i == 0) {
    pulse(S[0], true);
    if (guideHand) guideHand->StartTapAnimCoroutine(worldOf(S[0]), 1, 1);
    return;
  }
  const int32_t prev = S[static_cast<size_t>(i - 1)];
  pulse(prev, false);
  // The pulse may have been on the worm hole's other node, since targets are pulsed by their
  // entry, so both are stopped.
  if (entryOf(prev) != prev) pulse(entryOf(prev), false);
  const int32_t target = entryOf(S[static_cast<size_t>(i)]);
  pulse(target, true);
  if (!guideHand) return;
  guideHand->StopGuideAnim();
  const engine::Vec3 a = worldOf(prev), b = worldOf(target);
  // Called only to move the finger: reading b left it at the target, and this puts it back at the
  // node where the slide begins.
  worldOf(prev);
  guideHand->StartMoveOnlyAnimCoroutine({a, b}, 0.5f, 0.2f);
}

// Works once, because setting isSkipNewbie makes isInGuideLevel false from then on. The pulse goes
// back from the suggested node to the one last entered: at index 3 the entry of step 3 stops and
// step 2 starts.
void OneStrokeGuideManager::skipGuide() {
  if (!isInGuideLevel()) return;
  if (guideHand) guideHand->StopGuideAnim();
  isSkipNewbie = true;
  const int i = currentStepIndex;
  if (i < static_cast<int>(successSteps.size())) pulse(entryOf(successSteps[static_cast<size_t>(i)]), false);
  if (i > 0 && i - 1 < static_cast<int>(successSteps.size())) pulse(successSteps[static_cast<size_t>(i - 1)], true);
}

// ---- OneStrokeLevelLoader ----

void OneStrokeLevelLoader::Describe(engine::TypeBuilder<OneStrokeLevelLoader>& t) {
  t.Field("nodePrefab", &OneStrokeLevelLoader::nodePrefab)
      .Field("nodeLinesPrefab", &OneStrokeLevelLoader::nodeLinesPrefab)
      .Field("nodesPanel", &OneStrokeLevelLoader::nodesPanel)
      .Field("nodeLinesPanel", &OneStrokeLevelLoader::nodeLinesPanel);
}

// The bound handlers are kept in members because OnDestroy has to pass the same ones to remove
// them.
void OneStrokeLevelLoader::Awake() {
  hintHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &OneStrokeLevelLoader::hint);
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &OneStrokeLevelLoader::refresh);
  undoHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &OneStrokeLevelLoader::undo);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &OneStrokeLevelLoader::skipNewbie);
  OUIEventHelper::AddHintListener(hintHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddUndoListener(undoHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);
  LevelManager::gameType = GameType::ONESTROKE;
  manager_ = std::make_shared<OneStrokeLevelManager>();
  LevelManager::UseModuleManager(GameType::ONESTROKE, manager_);
}

void OneStrokeLevelLoader::Start() {
  instance = this;
  if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(gameObject())) engine::ui::UpdateRootCanvas(canvas);
  // The frame first, so the intro dialog offered by the build opens above it.
  LevelManager::PushFrameWhenAlone();
  init();
}

void OneStrokeLevelLoader::OnDestroy() {
  // Another loader may have set itself as the instance in the meantime, and its entry must not be
  // cleared.
  if (instance.get() == this) instance.reset();
  undoTimer_.Cancel();
  // At shutdown the event manager can be gone before this object, so the listeners are removed
  // only while it exists.
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(hintHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveUndoListener(undoHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
}

void OneStrokeLevelLoader::sendUndoInteractable(bool on) {
  stUIEventParams p;
  p.bool_param1 = on;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Set_UndoButtonInteractable, p);
}

void OneStrokeLevelLoader::clearBuild() {
  for (auto& [k, v] : nodeControllers)
    if (v) {
      // Switched off first, so the old view stops showing whenever the destroy itself takes
      // effect.
      v->gameObject()->SetActive(false);
      engine::GameObject::Destroy(v->gameObject());
    }
  nodeControllers.clear();
  for (auto& [k, v] : nodeLines)
    if (v) {
      v->gameObject()->SetActive(false);
      engine::GameObject::Destroy(v->gameObject());
    }
  nodeLines.clear();
}

OneStrokeNodeController* OneStrokeLevelLoader::view(int node) const {
  auto it = nodeControllers.find(node);
  return it == nodeControllers.end() ? nullptr : it->second.get();
}

OneStrokeNodeLines* OneStrokeLevelLoader::lineView(const std::string& key) const {
  auto it = nodeLines.find(key);
  return it == nodeLines.end() ? nullptr : it->second.get();
}

void OneStrokeLevelLoader::pulse(int node, bool on) {
  if (OneStrokeNodeController* v = view(node)) on ? v->playNodeAnim() : v->stopNodeAnim();
}

// Does nothing if either the view or the line is missing, so callers can pass any key.
void OneStrokeLevelLoader::redrawLine(const std::string& key) {
  OneStrokeNodeLines* v = lineView(key);
  const OneStrokeLine* l = play.line(key);
  if (v && l) v->show(*l);
}

// Rebuilds the whole board and drops all progress. The old views go first, and the two flags are
// cleared before loading, so a level that fails to load leaves a board that refuses moves and
// hints.
void OneStrokeLevelLoader::init() {
  OneStrokeNodeController::resetAudioIndex();
  if (OneStrokeFingerLineController* f = OneStrokeFingerLineController::instance.get()) f->init();
  clearBuild();
  reported_ = false;
  hasLevel_ = false;
  const SaveSectionInfo* section = LevelManager::getCurrentSection();
  const int sectionId = section ? section->Id : LevelManager::currentSection;
  // The level found below points into this chapter, so chapter_ has to stay in place while level
  // is used.
  chapter_ = OneStrokeLevelManager::LoadChapterData(sectionId);
  const OneStrokeLevelData* level = chapter_ ? chapter_->findLevel(LevelManager::currentLevel) : nullptr;
  if (chapter_ && chapter_->levels.empty()) {
    ReportUnreadableSection("OneStrokeLevelLoader", GameType::ONESTROKE, sectionId, "it holds no level");
  } else if (chapter_ && !level) {
    ReportRefusedLevel("OneStrokeLevelLoader", GameType::ONESTROKE, sectionId, LevelManager::currentLevel,
                       "the section has no such level");
  } else if (level) {
    // A record outside the board's 9 by 9 nodes (or otherwise malformed) is refused whole.
    if (const std::string fault = onestroke::ValidateLevel(*level); !fault.empty()) {
      // Dropping the pointer sends a refused level down the same path as a missing one.
      ReportRefusedLevel("OneStrokeLevelLoader", GameType::ONESTROKE, sectionId, LevelManager::currentLevel, fault);
      level = nullptr;
    }
  }
  if (!level) {
    LogUtil::LogError("OneStrokeLevelLoader.init: no level " + std::to_string(LevelManager::currentLevel) +
                      " in section " + std::to_string(sectionId));
    // An empty play replaces the previous level's, so no old steps or lines remain behind the
    // cleared views.
    play = OneStrokePlay{};
    if (OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get()) area->fitTo({});
    sendUndoInteractable(false);
    return;
  }
  hasLevel_ = true;
  play.load(*level);
  // The figure, not the whole grid, fills the board.
  if (OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get()) {
    std::vector<int> used;
    for (const auto& [index, node] : play.nodes()) used.push_back(index);
    area->fitTo(used);
  }
  for (const auto& [index, node] : play.nodes()) {
    engine::GameObject* go = engine::Template::Instantiate(nodePrefab, nodesPanel ? nodesPanel.get() : gameObject());
    auto* c = go ? go->GetComponent<OneStrokeNodeController>() : nullptr;
    // A node whose prefab gives no controller simply has no view. It stays part of the play, and
    // pulse skips it.
    if (!c) continue;
    c->setNode(node);
    nodeControllers[index] = c;
  }
  for (const auto& [key, line] : play.lines()) {
    engine::GameObject* go =
        engine::Template::Instantiate(nodeLinesPrefab, nodeLinesPanel ? nodeLinesPanel.get() : gameObject());
    auto* v = go ? go->GetComponent<OneStrokeNodeLines>() : nullptr;
    if (!v) continue;
    v->show(line);
    nodeLines[key] = v;
  }
  OnestrokeUserGuideView::showGuide(play.moreThanOneLine, play.hasWormHole, play.hasDirectionLine, play.hasTrigger);
  // Comes after the views are built because the guide copies the map and pulses its first node at
  // once. It also needs this call after each load to take up the new steps.
  if (OneStrokeGuideManager* g = OneStrokeGuideManager::instance.get()) {
    g->init(play.successSteps(), nodeControllers, &play.nodes());
    g->playAnim();
  }
  // Cancelling first keeps quick rebuilds from stacking timers. On guide levels no timer is
  // started; skipNewbie shows the undo button there instead.
  undoTimer_.Cancel();
  if (!LevelManager::isGuideLevel())
    undoTimer_ = engine::Timers::After(0.01, [] { OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Enable_GameViewUndoButton); },
                                       engine::TimeKind::Game, gameObject());
  sendUndoInteractable(false);
}

// Without a loaded level no node can be entered. While the guide runs, play is told so and can
// judge the move accordingly.
bool OneStrokeLevelLoader::canGoToIndex(int nodeIndex) const {
  const OneStrokeGuideManager* g = OneStrokeGuideManager::instance.get();
  return hasLevel_ && play.canGoToIndex(nodeIndex, g && g->isInGuideLevel());
}

OneStrokeNodeController* OneStrokeLevelLoader::getCurrentFingerNodeController() const {
  return play.steps().empty() ? nullptr : view(play.steps().back());
}

// Makes one move and redraws only what it changed. Hint mode, hint position and last node are read
// beforehand, because play.gotoNode may change all three. A move that play refuses leaves the
// views, the guide and the undo button untouched.
void OneStrokeLevelLoader::gotoNode(int nodeIndex) {
  if (play.won()) return;
  const bool hintRun = play.hintMode();
  const size_t hintAt = static_cast<size_t>(std::max(play.hintStep(), 0));
  const int last = play.steps().empty() ? -1 : play.steps().back();
  const OneStrokePlay::MoveResult r = play.gotoNode(nodeIndex);
  if (!r.moved) return;
  if (r.started) {
    pulse(nodeIndex, true);
    if (OneStrokeNodeController* v = view(nodeIndex)) v->setAsStartNode(true);
  } else {
    // The first node has no line behind it; each later move has one to redraw. The pulse is placed
    // by steps().back(), the node play really stands on, instead of assuming that it is nodeIndex.
    // Lines listed as reversed are redrawn as well.
    redrawLine(r.lineKey);
    pulse(last, false);
    pulse(play.steps().back(), true);
    for (const auto& key : r.reversed) redrawLine(key);
  }
  if (hintRun) {
    // The hint moves on: the node to enter next pulses.
    pulse(play.steps().back(), false);
    // The node just reached may have been pulsing directly or through its worm hole entry, so both
    // are stopped. After a winning step no further node is pulsed.
    if (hintAt < play.successSteps().size()) {
      pulse(play.successSteps()[hintAt], false);
      pulse(play.entryFor(hintAt), false);
    }
    if (!checkSuccess()) pulse(play.entryFor(static_cast<size_t>(play.hintStep())), true);
  } else {
    checkSuccess();
  }
  // Runs after checkSuccess, which has already ended the guide on a win, so playAnim then returns
  // at once.
  if (OneStrokeGuideManager* g = OneStrokeGuideManager::instance.get()) {
    g->increaseIndex();
    g->playAnim();
  }
  // Undo takes no step of a hint's run: the button shows disabled while the hint plays.
  sendUndoInteractable(!play.hintMode());
}

// True only for the call that first notices the win. reported_ is set before the handler runs, so
// nothing called from there can complete the level twice; init clears it for the next build.
bool OneStrokeLevelLoader::checkSuccess() {
  if (!play.won() || reported_) return false;
  reported_ = true;
  LogUtil::Log("=========Success");
  if (OneStrokeFingerLineController* f = OneStrokeFingerLineController::instance.get()) f->complete();
  if (!play.steps().empty()) pulse(play.steps().back(), false);
  if (OneStrokeGuideManager* g = OneStrokeGuideManager::instance.get()) g->skipGuide();
  ++completions_;
  // A set handler takes the place of the normal level completion; the two never both run.
  if (completionHandler)
    completionHandler();
  else
    LevelManager::levelComplete();
  return true;
}

// Restarts the board before the hint begins, so the solution is followed from its first step and
// the player's own steps are lost. A second request during a hint is ignored, and the button stays
// off until refresh turns it on.
void OneStrokeLevelLoader::hint(OUIEvent&) {
  if (play.hintMode() || !hasLevel_) return;
  init();
  play.startHint();
  if (!play.successSteps().empty()) pulse(play.entryFor(0), true);
  OUIEventHelper::SetGameHintButtonEnable(false);
  sendUndoInteractable(false);
}

void OneStrokeLevelLoader::refresh(OUIEvent&) {
  init();
  OUIEventHelper::SetGameHintButtonEnable(true);
}

void OneStrokeLevelLoader::undo(OUIEvent&) {
  if (play.hintMode() || play.steps().empty() || play.won()) return;
  AudioManager::PlayOneShot(eAudioId::audio_logic_cancel);
  // Both values must be read before play.undo, which removes the step they describe.
  const int standing = play.steps().back();
  const bool onlyStart = play.steps().size() == 1;
  std::vector<std::string> changed;
  play.undo(&changed);
  for (const auto& key : changed) redrawLine(key);
  pulse(standing, false);
  // Taking back the only step leaves no node to stand on: the start mark goes and undo is
  // disabled. Otherwise the pulse moves to the step that is now last.
  if (onlyStart) {
    if (OneStrokeNodeController* v = view(standing)) v->setAsStartNode(false);
    sendUndoInteractable(false);
  } else {
    pulse(play.steps().back(), true);
  }
  if (OneStrokeFingerLineController* f = OneStrokeFingerLineController::instance.get()) f->clearLineRenderPos();
}

void OneStrokeLevelLoader::skipNewbie(OUIEvent&) {
  // Guide levels get no undo button from init, so leaving the guide has to bring it up.
  OUIEventHelper::ShowGameUndoButton(0.01f);
  if (OneStrokeGuideManager* g = OneStrokeGuideManager::instance.get()) g->skipGuide();
}

void OneStrokeLevelLoader::toHome() { engine::SceneManager::LoadScene("Home"); }
