/*
 * Runs one board of the fill puzzle, turning touches, hint replays and guide steps into changes of
 * a path through the level's graph. The graph in levelInfo holds the truth: a move changes its
 * head and next links first, then the cell views and the path lines follow, and currentVertexUI
 * names the view at the path's end. A board is built by a routine that spans a frame, and
 * initFinished tells the guide when it may start. Whatever empties the graph, be it a reset, a
 * reload or the solver, must be followed by bringing views and lines back in step.
 */
#include "puzzles/fill/FillGameController.h"

#include <algorithm>

#include "data/save/GameData.h"
#include "data/save/PlayerData.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "data/flow/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/util/ColorUtil.h"
#include "puzzles/fill/FillLevelManager.h"
#include "puzzles/fill/FillUserGuideView.h"
#include "rewards/daily/DailyManager.h"
#include "shell/guide/GuideHand.h"

namespace {

// Goes through the rect's centre because a UI object's position is its pivot, which need not lie
// in the middle. The transformed point has only x and y, so z comes from the position.
engine::Vec3 WorldCentre(const engine::GameObject* g) {
  const engine::Transform& t = g->transform();
  const engine::Vec2 c = t.TransformPoint(t.isRect() ? t.rect().center() : engine::Vec2{0, 0});
  return {c.x, c.y, t.position().z};
}

}  // namespace

// ---- Lifecycle ----

void FillGameController::Awake() {
  Instance = this;
  // The bound handlers are kept as members so that OnDestroy can remove the very ones added here.
  hintHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &FillGameController::onHint);
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &FillGameController::onReset);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &FillGameController::onSkipGuide);
  OUIEventHelper::AddHintListener(hintHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);

  const GameInfo& info = FillLevelManager::gameInfo;
  // Must be settled before the build starts, as touches and the guide routine both depend on it.
  isGuide = info.mode == GameInfo::MODE::Guide;
  levelInfo = FillLevelManager::getLevel(info.section, info.levelId);
  startBuild();
  if (isGuide) engine::StartRoutine(this, tryShowGuide());
}

void FillGameController::OnDestroy() {
  // Clears Instance only while it still points here, so a controller that has since taken its
  // place stays registered.
  if (Instance.get() == this) Instance.reset();
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(hintHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
  // Views keep pointers into the graph, which goes with this component.
  for (auto& [v, view] : vertexToUI)
    if (view) view->vertex = nullptr;
}

int FillGameController::TouchCount() { return engine::Input::pointerHeld() ? 1 : 0; }

// Gives null for a null vertex, for one without a view and for a view that is gone, so callers
// test only the result. The const_cast serves the map's key type; the vertex is not changed.
FillVertexUI* FillGameController::viewOf(const FillVertex* v) const {
  if (!v) return nullptr;
  auto it = vertexToUI.find(const_cast<FillVertex*>(v));
  return it == vertexToUI.end() ? nullptr : it->second.get();
}

// Brightens by dividing each channel by 0.8588 and forces alpha to 1. A channel of 0.396 becomes
// about 0.461, while 0.945 becomes about 1.10: nothing is clamped here.
engine::Color FillGameController::GetColorByGray(engine::Color c) {
  return {c.r / 0.8588f, c.g / 0.8588f, c.b / 0.8588f, 1};
}

// ---- Board build ----

void FillGameController::startBuild() {
  // A build still waiting for its second frame holds raw pointers to cells of the board it began
  // with, so it must be stopped before another starts.
  engine::StopRoutine(buildRoutine_);
  buildRoutine_ = engine::StartRoutine(this, buildBoard());
}

engine::Routine FillGameController::buildBoard() {
  // Holds back tryShowGuide, which polls this flag, until lines and positions exist.
  initFinished = false;
  const int n = levelInfo.length;
  // With the default width of 984 and n = 5 a cell is (984 - 100) / 5 = 176.8 units and the
  // default gap about 10.6. The lower bound of 1 keeps the size positive on very large boards, and
  // an empty level falls back to 100.
  cellSize_ = n > 0 ? std::max(1.f, (boardWidth - 100) / static_cast<float>(n)) : 100.f;
  const float gap = cellSize_ * cellGapRatio;
  if (engine::ui::GridLayoutGroup* grid = UIGroup.get()) {
    grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
    grid->constraintCount = std::max(1, n);
    grid->cellSize = {cellSize_, cellSize_};
    grid->spacing = {gap, gap};
    grid->childAlignment = engine::TextAnchor::MiddleCenter;
    const float side = static_cast<float>(n) * cellSize_ + static_cast<float>(std::max(0, n - 1)) * gap;
    grid->transform().SetSizeDelta({side, side});
  }
  if (engine::GameObject* bgObject = groupBg.get()) {
    // Leaves the gaps out: for n = 5 this is 884 + 100 = 984, while the grid with its four gaps
    // takes about 926 and so still fits inside.
    const float side = static_cast<float>(n) * cellSize_ + 100;
    bgObject->transform().SetSizeDelta({side, side});
  }

  // Set first so that a missing world or a colour that fails to parse leaves the default in force.
  worldColor = defaultWorldColor;
  if (const GameConfigWorld* world = FillLevelManager::getWorld(FillLevelManager::gameInfo.section)) {
    try {
      worldColor = ColorUtil::HexToColor(world->blockcolor());
    } catch (const std::exception& e) {
      LogUtil::LogError(std::string("FillGameController: the world colour does not read: ") + e.what());
    }
  }
  // Needs the final worldColor, and must come before the cell loop, which copies the result into
  // each view.
  cellFillColor = GetColorByGray(worldColor);

  std::vector<std::pair<FillVertex*, FillVertex*>> holePairs;
  std::vector<FillVertex*> crosses;
  std::vector<engine::GameObject*> made;
  engine::GameObject* gridObject = UIGroup ? UIGroup->gameObject() : nullptr;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      FillVertex* v = levelInfo.allVertex(r, c);
      if (!v) continue;
      engine::InstantiateOptions options;
      // Cells are made inactive and switched on together after the loop, so none becomes active
      // before its vertex and colours are set.
      options.active = false;
      options.name = v->ToString();
      engine::GameObject* go = engine::Template::Instantiate(cellTemplate, gridObject, options);
      FillVertexUI* view = go ? go->GetComponent<FillVertexUI>() : nullptr;
      if (!view) {
        engine::Log::Error("FillGameController: the cell template \"" + cellTemplate + "\" gives no FillVertexUI");
        if (go) engine::GameObject::Destroy(go);
        continue;
      }
      go->transform().SetLocalScale(engine::Vec3::One());
      view->controller = this;
      view->vertex = v;
      view->fillColor = cellFillColor;
      if (v == levelInfo.start) {
        startVertexUI = view;
        currentVertexUI = view;
      }
      if (v->kind() == FillVertexKind::Hole) {
        bool collected = false;
        // Each portal names its partner, so a pair would turn up twice. The first one met stores
        // both, and the second is then found in the list and skipped.
        for (auto& [a, b] : holePairs) collected = collected || a == v || b == v;
        if (!collected) holePairs.emplace_back(v, static_cast<FillVertexHole*>(v)->targetHole);
      } else if (v->kind() == FillVertexKind::Cross) {
        crosses.push_back(v);
      }
      vertexToUI[v] = view;
      made.push_back(go);
    }
  }
  // Colours are dealt out in turn and wrap round: three pairs with two colours get indices 0, 1,
  // 0, so the third pair looks like the first. With no colours set, the views keep their own.
  size_t colourIndex = 0;
  for (auto& [a, b] : holePairs) {
    if (HoleColors.empty()) break;
    const engine::Color colour = HoleColors[colourIndex];
    if (FillVertexUI* va = viewOf(a)) va->holeColor = colour;
    if (FillVertexUI* vb = viewOf(b)) vb->holeColor = colour;
    colourIndex = colourIndex + 1 >= HoleColors.size() ? 0 : colourIndex + 1;
  }
  for (engine::GameObject* go : made) go->SetActive(true);

  co_await engine::NextFrame{};

  // The views must be in place before marks, lines and the guide read their positions, also
  // when the board was built outside a frame (a scene loaded at once).
  if (engine::GameObject* laidOut = UIGroup ? UIGroup->gameObject() : nullptr) {
    if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(laidOut)) engine::ui::UpdateRootCanvas(canvas);
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(laidOut);
  }
  moveMarkerToEnd();
  if (CircleCurrent) CircleCurrent->SetActive(false);
  for (FillVertex* cross : crosses) {
    FillVertexUI* from = viewOf(cross);
    if (!from) continue;
    for (FillVertex* e : cross->Edges) {
      FillVertexUI* to = viewOf(e);
      FillLineConnector* line = to ? instantiateLine("line cross") : nullptr;
      if (!line) continue;
      // Replaces the path line's colour and width that instantiateLine has just given.
      if (auto* renderer = line->line()) {
        renderer->color = crossMarkColor;
        renderer->lineWidth = crossMarkRatio * cellSize_;
      }
      line->Add(from->gameObject());
      line->Add(to->gameObject());
      // Kept apart from lineCache so that reset() can drop the drawn path and leave the crossing
      // marks standing.
      lineCrossCache.emplace_back(line);
    }
  }
  // Comes before initFinished, so the start cell already has its line when the guide begins.
  beginPathLine();
  initFinished = true;
  showUserGuideDialog();
}

// Expects no entry for the start in vertexToLine; then getLineByVertex makes a fresh line and
// addVertexToLine records it. With a stale entry the start would be added to the old line a second
// time.
void FillGameController::beginPathLine() {
  if (FillVertexUI* start = startVertexUI.get()) addVertexToLine(start, getLineByVertex(start));
}

void FillGameController::moveMarkerToEnd() {
  if (!CircleCurrent || !currentVertexUI) return;
  CircleCurrent->transform().SetPosition(WorldCentre(currentVertexUI->gameObject()));
}

void FillGameController::showUserGuideDialog() {
  bool hasCross = false, hasHole = false;
  for (const auto& v : levelInfo.vertices()) {
    hasCross = hasCross || v->kind() == FillVertexKind::Cross;
    hasHole = hasHole || v->kind() == FillVertexKind::Hole;
  }
  FillUserGuideView::showGuide(hasCross, hasHole);
}

// ---- Lines ----

FillLineConnector* FillGameController::instantiateLine(const std::string& name) {
  engine::InstantiateOptions options;
  options.name = name;
  engine::GameObject* go = engine::Template::Instantiate(lineTemplate, LineParent.get(), options);
  FillLineConnector* line = go ? go->GetComponent<FillLineConnector>() : nullptr;
  // A template without the right component is destroyed again, so no stray object stays in the
  // scene. Callers must cope with null.
  if (!line) {
    engine::Log::Error("FillGameController: the line template \"" + lineTemplate + "\" gives no FillLineConnector");
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  if (auto* renderer = line->line()) {
    renderer->color = worldColor;
    renderer->lineWidth = lineWidthRatio * cellSize_;
  }
  return line;
}

// Finds the line a cell is drawn on, and makes a new one when there is none, so calling it can
// change the board. That is how the start and a portal's exit get their own lines.
FillLineConnector* FillGameController::getLineByVertex(FillVertexUI* view) {
  if (!view || !view->vertex) return nullptr;
  FillVertexUI* cur = view;
  // A crossing belongs to the line of the cell before it; the walk is bounded by the board.
  for (size_t guard = 0; guard <= 2 * vertexToUI.size() && cur->vertex->kind() == FillVertexKind::Cross &&
                         cur->vertex->head();
       ++guard) {
    FillVertexUI* before = viewOf(cur->vertex->head());
    if (!before) break;
    cur = before;
  }
  auto it = vertexToLine.find(cur->vertex);
  // An entry whose line object is gone counts as no entry.
  if (it != vertexToLine.end() && it->second) return it->second.get();
  FillLineConnector* line = instantiateLine("line draw");
  if (line) lineCache.emplace_back(line);
  return line;
}

void FillGameController::addVertexToLine(FillVertexUI* view, FillLineConnector* line) {
  if (!view || !line) return;
  line->Add(view->gameObject());
  // A crossing can lie on two stretches of the path, which one map entry could not tell apart. It
  // is left out, and getLineByVertex finds its line through the cell before it.
  if (view->vertex && view->vertex->kind() != FillVertexKind::Cross) vertexToLine[view->vertex] = line;
}

// The view must be the last one on the line, because RemoveLast takes off the tail without looking
// at which view was passed.
void FillGameController::deleteTailVertexFromLine(FillVertexUI* view, FillLineConnector* line) {
  if (!view || !line) return;
  line->RemoveLast();
  if (view->vertex && view->vertex->kind() != FillVertexKind::Cross) vertexToLine.erase(view->vertex);
  // Happens when the cut passes the first cell of a line, such as a portal's exit. The reference
  // leaves lineCache before the object is destroyed.
  if (line->count() == 0) {
    lineCache.erase(std::remove_if(lineCache.begin(), lineCache.end(),
                                   [line](const engine::Ref<FillLineConnector>& l) { return l.get() == line; }),
                    lineCache.end());
    engine::GameObject::Destroy(line->gameObject());
  }
}

void FillGameController::destroyLines(std::vector<engine::Ref<FillLineConnector>>& lines) {
  for (auto& line : lines)
    if (FillLineConnector* l = line.get()) {
      // Hidden first, so the line disappears at once whenever the engine carries out the
      // destruction.
      l->gameObject()->SetActive(false);
      engine::GameObject::Destroy(l->gameObject());
    }
  lines.clear();
}

// Must run while the old graph still exists: vertexToUI is keyed by its vertices and the views
// point at them. Clearing those pointers makes a late touch on an old cell return early in
// OnPointerMove.
void FillGameController::destroyBoard() {
  destroyLines(lineCache);
  destroyLines(lineCrossCache);
  vertexToLine.clear();
  for (auto& [v, view] : vertexToUI)
    if (FillVertexUI* cell = view.get()) {
      cell->vertex = nullptr;
      cell->gameObject()->SetActive(false);
      engine::GameObject::Destroy(cell->gameObject());
    }
  vertexToUI.clear();
  currentVertexUI.reset();
  startVertexUI.reset();
}

// ---- Touch ----

void FillGameController::OnPointerDown(FillVertexUI* view, bool force) {
  if (isCompleted) return;
  if (!force && (isHint || TouchCount() > 1)) return;
  // Set before the move, which is passed on unforced and would otherwise be refused. During a hint
  // replay that move returns early because isHint is set, so a forced press only marks the touch.
  touchValid = true;
  OnPointerMove(view, false);
}

void FillGameController::OnPointerMove(FillVertexUI* view, bool force) {
  if (isCompleted || !view || !view->vertex) return;
  if (!force && (isHint || TouchCount() > 1 || !touchValid)) return;
  FillVertex* touched = view->vertex;

  if (isGuide) {
    if (guideHand) guideHand->StopGuideAnim();
    if (!guideResult.empty()) {
      const int last = static_cast<int>(guideResult.size()) - 1;
      // With guideCurrentIndex 2, touching entry 3 moves the index to 3, touching entry 2 passes
      // without changing it, and another cell is refused. On the last entry only that cell passes.
      // Without a guide path there is no such limit.
      const int at = std::clamp(guideCurrentIndex, 0, last);
      if (at < last && touched == guideResult[static_cast<size_t>(at) + 1]) {
        guideCurrentIndex = at + 1;
      } else if (touched != guideResult[static_cast<size_t>(at)]) {
        return;
      }
    }
  }

  FillVertexUI* endView = currentVertexUI.get();
  if (!endView || !endView->vertex) return;
  FillVertex* end = endView->vertex;

  if (touched->isReachableFrom(end)) {
    AudioManager::PlayOneShot(eAudioId::audio_fill_link);
    end->connect(touched);
    // One connect can link several cells, as when a portal brings in its partner, so the new links
    // are followed from the old end until there is no next. The bound of twice the cell count
    // leaves room for crossings passed twice and stops the walk should the links ever form a loop.
    for (size_t guard = 0; guard <= 2 * vertexToUI.size(); ++guard) {
      FillVertex* next = currentVertexUI->vertex->next();
      if (!next) break;
      FillVertexUI* nextView = viewOf(next);
      if (!nextView) break;
      currentVertexUI = nextView;
      nextView->updateStatus();
      FillVertex* head = next->head();
      // True for the portal where the path comes out. For a path A, P1, P2 with P1 and P2 paired,
      // P1 joins A's line, but P2's head is its own partner, so P2 starts a new line and nothing
      // is drawn between the two portals.
      const bool throughPair = next->kind() == FillVertexKind::Hole &&
                               head == static_cast<FillVertexHole*>(next)->targetHole && head != nullptr;
      if (throughPair) {
        addVertexToLine(nextView, getLineByVertex(nextView));
      } else {
        addVertexToLine(nextView, getLineByVertex(viewOf(head)));
      }
    }
    moveMarkerToEnd();
    checkComplete();
    return;
  }

  // Cut back to the touched cell.
  if (touched->kind() == FillVertexKind::Hole) return;
  // A crossing passed once may still wait for its second pass and not count as filled, yet the
  // path can be cut back to it.
  const bool connectedCross =
      touched->kind() == FillVertexKind::Cross && static_cast<FillVertexCross*>(touched)->isConnected();
  if (!touched->filled() && !connectedCross) return;
  // Takes cells off the end until the touched one is the end: on A, B, C, D a touch on B removes
  // D, then C. If the touched cell already is the end, the first check stops the loop and nothing
  // changes.
  for (size_t guard = 0; guard <= 2 * vertexToUI.size(); ++guard) {
    FillVertexUI* tail = currentVertexUI.get();
    if (!tail || tail->vertex == touched) break;
    FillVertex* v = tail->vertex;
    FillVertex* head = v->head();
    if (!head) break;  // the start: the touched cell is not on the path
    // Must come before the head link is cleared, since the line of a crossing is found by walking
    // back along that link.
    deleteTailVertexFromLine(tail, getLineByVertex(tail));
    v->setHead(nullptr);
    head->setNext(nullptr);
    // Both sides of the link are cleared by now, so the view redraws itself from the new state.
    tail->updateStatus();
    FillVertexUI* headView = viewOf(head);
    if (!headView) break;
    currentVertexUI = headView;
  }
  moveMarkerToEnd();
}

void FillGameController::OnPointerUp(FillVertexUI*, bool force) {
  if (isCompleted) return;
  if (!force && (isHint || TouchCount() > 1)) return;
  if (isGuide) {
    // Each release starts the wait afresh, so quick taps do not pile up several demonstrations.
    cancelPendingGuide();
    showGuideTimer_ = engine::Invoke(this, 0.3, [this] { showGuide(); });
  }
  touchValid = false;
}

// ---- Completion, reset, reload ----

bool FillGameController::checkComplete() {
  // A level without cells does not count as complete, whatever the graph answers.
  if (!levelInfo.isComplete() || levelInfo.vertices().empty()) return false;
  if (isGuide && guideHand) guideHand->StopGuideAnim();
  // Set at once rather than after the delay, so touches, resets and hints are refused during the
  // 0.2 s before complete() runs.
  isCompleted = true;
  OUIEventHelper::DisableGameViewButtons();
  completeTimer_ = engine::Invoke(this, 0.2, [this] { complete(); });
  return true;
}

void FillGameController::complete() {
  // A copy, so the values handed on stay the same even if the level flow changes gameInfo
  // meanwhile.
  const GameInfo info = FillLevelManager::gameInfo;
  if (completionHandler) {
    completionHandler(info);
    return;
  }
  if (info.mode == GameInfo::MODE::Daily) {
    DailyManager::GetSingleton()->LevelComplete(info.section, info.levelId);
  } else {
    LevelManager::levelComplete();
  }
}

void FillGameController::reset() {
  // The graph goes first because the views read their state from it. The line map must be empty
  // before beginPathLine, or the start would be looked up on a line just destroyed. Cell views and
  // crossing marks stay.
  levelInfo.reset();
  destroyLines(lineCache);
  vertexToLine.clear();
  for (auto& [v, view] : vertexToUI)
    if (view) view->updateStatus();
  currentVertexUI = startVertexUI;
  moveMarkerToEnd();
  beginPathLine();
}

void FillGameController::onReset(OUIEvent&) {
  if (isCompleted) return;
  stUIEventParams p;
  p.bool_param1 = true;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Set_GameHitButtonInteractable, p);
  if (isHint) {
    // A replay left running would go on forcing moves onto the emptied board.
    engine::StopRoutine(showHintRoutine);
    isHint = false;
  }
  reset();
}

void FillGameController::cancelPendingGuide() { showGuideTimer_.Cancel(); }

void FillGameController::reloadData() {
  isGuide = false;
  isCompleted = false;
  if (isHint) engine::StopRoutine(showHintRoutine);
  isHint = false;
  touchValid = false;
  // A completion still pending from the old board would otherwise finish the level being loaded.
  completeTimer_.Cancel();
  cancelPendingGuide();
  if (guideHand) guideHand->StopGuideAnim();
  // The guide path belongs to the board being replaced; the guide never starts again.
  guideResult.clear();
  // The old views are released before levelInfo is overwritten, as they point into it. startBuild
  // then stops a build that was still under way.
  destroyBoard();
  const GameInfo& info = FillLevelManager::gameInfo;
  levelInfo = FillLevelManager::getLevel(info.section, info.levelId);
  startBuild();
}

// ---- Hints and guide ----

std::vector<FillVertex*> FillGameController::solveForPlay(const char* what) {
  FillSolveStats stats;
  // The search works on the live graph and leaves it without links, so a caller with a drawn path
  // has to reset the views afterwards. An empty result can mean no path or a spent step budget;
  // only the latter is logged here.
  std::vector<FillVertex*> path = levelInfo.sovle(kPlaySolveSteps, &stats);
  if (stats.aborted)
    LogUtil::LogError(std::string("FillGameController.") + what + ": the solver gave up after " +
                      std::to_string(stats.steps) + " steps");
  return path;
}

void FillGameController::failHint(const char* why) {
  LogUtil::LogError(std::string("FillGameController.onHint: ") + why);
  // Cleared before the buttons come back, or the next hint would be refused as already running.
  isHint = false;
  reset();
  if (hintPaidCoins_ > 0) GameData::GetPlayerData()->AddCoin(hintPaidCoins_, enCoinChangeType::hint, true, 0);
  // Zeroed so the same payment cannot be returned twice. A hint that cost nothing skips AddCoin
  // altogether.
  hintPaidCoins_ = 0;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Enable_GameViewButtons);
}

void FillGameController::onHint(OUIEvent& e) {
  if (isCompleted || isHint) return;
  // A negative amount counts as zero, so a failed hint never takes coins away.
  hintPaidCoins_ = std::max(0, e.m_eventParams.int_param1);
  // A stored answer spares the search and leaves the drawn path alone until the replay's own
  // reset.
  std::vector<FillVertex*> path = !levelInfo.answer.empty() ? levelInfo.answer : solveForPlay("onHint");
  if (path.empty()) {
    // The solver leaves the graph without links: failHint brings the views back in step.
    failHint("the level has neither a stored answer nor a solution within the step budget");
    return;
  }
  // Set before the routine starts, so the player's touches are shut out from the replay's first
  // step.
  isHint = true;
  showHintRoutine = engine::StartRoutine(this, showHint(std::move(path)));
  OUIEventHelper::DisableGameViewButtons();
}

engine::Routine FillGameController::showHint(std::vector<FillVertex*> path) {
  // The replay starts from the bare start cell, whatever the player has drawn. The path must not
  // be empty, as front() is read next; onHint sees to that.
  reset();
  if (FillVertexUI* first = viewOf(path.front())) OnPointerDown(first, true);
  for (size_t i = 1; i < path.size(); ++i) {
    if (FillVertexUI* view = viewOf(path[i])) OnPointerMove(view, true);
    // Real time, so a changed game speed does not affect the pace. A path of 25 cells has 24
    // waits, about 2.4 s.
    co_await engine::WaitRealSeconds(0.1);
  }
  if (FillVertexUI* first = viewOf(path.front())) OnPointerUp(first, true);
  // The last move runs checkComplete directly, so isCompleted already tells whether the board was
  // filled, without waiting for the completion delay.
  if (!isCompleted) failHint("the hint's replay did not fill the board");
  hintPaidCoins_ = 0;
}

engine::Routine FillGameController::tryShowGuide() {
  while (!initFinished) co_await engine::NextFrame{};
  showGuide();
}

void FillGameController::showGuide() {
  // The search and the making of the hand happen once; later calls, such as the one after each
  // release, reuse both, even if the search found nothing.
  if (!guideSolved_) {
    guideSolved_ = true;
    // Noted before the search, which empties the graph but leaves the views and lines showing the
    // old path.
    const bool drawn = currentVertexUI.get() != startVertexUI.get();
    guideResult = solveForPlay("showGuide");
    // The search leaves the graph reset; a path drawn meanwhile is removed from the views too.
    if (drawn) reset();
    if (!Hand.empty()) {
      engine::InstantiateOptions options;
      options.localPosition = engine::Vec3{0, 0, 0};
      engine::GameObject* go = engine::Template::Instantiate(Hand, handParent.get(), options);
      if (go) {
        go->transform().SetLocalEulerAngles({0, 0, 0});
        guideHand = go->GetComponent<GuideHand>();
        if (guideHand) guideHand->HideHand();
      }
      if (!guideHand) engine::Log::Error("FillGameController: the hand template \"" + Hand + "\" gives no GuideHand");
    }
  }
  if (!isGuide || guideResult.empty() || !guideHand) return;
  std::vector<engine::Vec3> points;
  // Starts at the guide's present position, so cells already done are not shown again. With 10
  // cells and index 4, six points remain and the second argument below is 6 * 0.2 = 1.2.
  for (size_t i = static_cast<size_t>(std::max(0, guideCurrentIndex)); i < guideResult.size(); ++i)
    if (FillVertexUI* view = viewOf(guideResult[i])) points.push_back(WorldCentre(view->gameObject()));
  if (points.empty()) return;
  guideHand->StartMoveAnimCoroutine(points, static_cast<float>(points.size()) * 0.2f, 0.5f);
}

void FillGameController::onSkipGuide(OUIEvent&) {
  isGuide = false;
  // Without this, a wait begun by the last release would still call showGuide. guideResult may
  // stay filled, since it limits touches only while isGuide is set.
  cancelPendingGuide();
  if (guideHand) guideHand->StopGuideAnim();
}

// Gives the engine the scene settings by name. A new setting has to be added here as well as in
// the class; the running state is left out on purpose of being set by the code itself.
void FillGameController::Describe(engine::TypeBuilder<FillGameController>& t) {
  t.Field("UIGroup", &FillGameController::UIGroup)
      .Field("groupBg", &FillGameController::groupBg)
      .Field("cellTemplate", &FillGameController::cellTemplate)
      .Field("lineTemplate", &FillGameController::lineTemplate)
      .Field("CircleCurrent", &FillGameController::CircleCurrent)
      .Field("LineParent", &FillGameController::LineParent)
      .Field("HoleColors", &FillGameController::HoleColors)
      .Field("Hand", &FillGameController::Hand)
      .Field("handParent", &FillGameController::handParent)
      .Field("boardWidth", &FillGameController::boardWidth)
      .Field("cellGapRatio", &FillGameController::cellGapRatio)
      .Field("lineWidthRatio", &FillGameController::lineWidthRatio)
      .Field("crossMarkRatio", &FillGameController::crossMarkRatio)
      .Field("crossMarkColor", &FillGameController::crossMarkColor)
      .Field("defaultWorldColor", &FillGameController::defaultWorldColor);
}
