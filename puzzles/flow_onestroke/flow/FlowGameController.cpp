/*
 * Turns presses, moves and releases on the cell views into changes of the graph's head/next
 * chains, and mirrors each chain in a polyline. A press picks the moving end, entering a cell
 * extends, shortens or reroutes its line, and a release settles joins, completion and the guide;
 * lastTouchVertex carries the moving end between these calls. Hints and the replay after a reset
 * go through the same three calls, so they obey the same graph rules. Views and lines are found by
 * cell name, while the graph itself belongs to FlowLevelManager.
 */
#include "puzzles/flow_onestroke/flow/FlowGameController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/flow/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "puzzles/fill/FillGameController.h"
#include "puzzles/flow_onestroke/flow/FlowLevelManager.h"
#include "puzzles/flow_onestroke/flow/FlowUnfillTipView.h"
#include "shell/guide/GuideHand.h"

using flow::Graph;

// ---- Lifecycle ----

void FlowGameController::Awake() {
  // FlowLevelManager::playGame reaches the live board through Instance when it reloads a level in
  // place.
  Instance = this;
  // The twelve sounds climb to connect7 and come down to connect2, so wrapping from entry 11 to
  // entry 0 (connect1) continues the scale without a jump.
  successSound = {eAudioId::connect1, eAudioId::connect2, eAudioId::connect3, eAudioId::connect4,
                  eAudioId::connect5, eAudioId::connect6, eAudioId::connect7, eAudioId::connect6,
                  eAudioId::connect5, eAudioId::connect4, eAudioId::connect3, eAudioId::connect2};
  // The cast picks the overload that takes an event, since onHint also exists without arguments.
  // The handlers are kept in members because OnDestroy has to unregister the same ones.
  hintHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, static_cast<void (FlowGameController::*)(OUIEvent&)>(
                                                                   &FlowGameController::onHint));
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &FlowGameController::onReset);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &FlowGameController::onSkipGuide);
  OUIEventHelper::AddHintListener(hintHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);
}

void FlowGameController::OnDestroy() {
  // Another controller may have taken Instance in its own Awake by now; clearing it
  // unconditionally would cut that one off.
  if (Instance.get() == this) Instance.reset();
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(hintHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
  // A view that outlives this component must not keep its cell: the touch slots return early on a
  // null vertex.
  for (auto& [name, view] : vertexToUI)
    if (view) view->vertex = nullptr;
}

void FlowGameController::Start() {
  if (!LevelManager::HasCachedManager(GameType::FLOW))
    LevelManager::UseModuleManager(GameType::FLOW, std::make_shared<FlowLevelManager>());
  if (LevelManager::gameType != GameType::FLOW) {
    // Opened directly (not through the level flow): start the level through the flow so the
    // in-game frame is shown; its manager rebuilds this board in place.
    LevelManager::gameType = GameType::FLOW;
    LevelManager::playGame(GameType::FLOW, LevelManager::currentSection, LevelManager::currentLevel);
  }
  // Read after the playGame call above, because a reload in place goes through reloadData, which
  // clears isGuide.
  isGuide = LevelManager::isGuideLevel();
  // LevelInfo is already set if reloadData ran during this Start; loading again would build the
  // same board twice.
  if (!LevelInfo) loadCurrentLevel();
  if (isGuide) engine::StartRoutine(this, startGuide());
}

void FlowGameController::Update() {
  // The tip follows the pointer only during an accepted single-finger press. When the pointer
  // leaves the board's rectangle, the tip stays at its last place inside.
  if (!TouchTip || !engine::Input::pointerHeld() || !downValid || FillGameController::TouchCount() > 1) return;
  engine::GameObject* board = UIGroup ? UIGroup->gameObject() : nullptr;
  if (!board) return;
  engine::Vec2 local;
  const engine::Vec2 screen = engine::Input::pointerPosition();
  if (!engine::ui::RectangleContainsScreenPoint(board, screen)) return;
  if (!engine::ui::ScreenPointToLocalPointInRectangle(board, screen, &local)) return;
  const engine::Vec2 world = board->transform().TransformPoint(local);
  temp = {world.x, world.y, 0};
  TouchTip->transform().SetPosition(temp);
}

void FlowGameController::loadCurrentLevel() {
  // LevelInfo points into FlowLevelManager::levelData and is not owned here: do not delete it, and
  // do not use it once that section's entry is gone.
  LevelInfo = FlowLevelManager::getLevel(LevelManager::currentSection, LevelManager::currentLevel);
  initGraph();
}

void FlowGameController::reloadData() {
  unfillTipShowed = false;
  isGuide = false;
  // The cached paths hold cells of the level shown until now, so keeping them would make a later
  // reset replay them on the wrong board.
  hintPathCache.clear();
  if (guideHand) guideHand->StopGuideAnim();
  loadCurrentLevel();
}

// ---- Board ----

engine::GameObject* FlowGameController::boardParent() const {
  // Lines and hint marks are placed beside the grid rather than in it, so the grid does not lay
  // them out as cells. A board without a parent serves as its own.
  engine::GameObject* board = UIGroup ? UIGroup->gameObject() : nullptr;
  if (!board) return nullptr;
  engine::GameObject* parent = board->parent();
  return parent ? parent : board;
}

void FlowGameController::destroyBoard() {
  for (auto& [name, view] : vertexToUI)
    if (VertexUI* v = view.get()) {
      // Unhook the view from cell and controller before destroying it, so that a late touch finds
      // nothing to act on.
      v->vertex = nullptr;
      v->controller.reset();
      v->gameObject()->SetActive(false);
      engine::GameObject::Destroy(v->gameObject());
    }
  destroyLinesAndHints();
  vertexToUI.clear();
  targetColorCache.clear();
  unfillVertexUI.clear();
  resetPress();
}

void FlowGameController::destroyLinesAndHints() {
  for (auto& [name, line] : lines)
    if (FillLineConnector* l = line.get()) {
      l->gameObject()->SetActive(false);
      engine::GameObject::Destroy(l->gameObject());
    }
  for (auto& h : hints)
    if (engine::GameObject* g = h.get()) {
      g->SetActive(false);
      engine::GameObject::Destroy(g);
    }
  // Cut pieces are tied to the lines being destroyed; a leftover piece could otherwise be given
  // back on the fresh board.
  lineConflictVertexs.clear();
  lines.clear();
  hints.clear();
}

// This also clears completed, so call it only when the board is emptied; during play it would let
// one solved board report completion twice.
void FlowGameController::resetPress() {
  lastTouchVertex.reset();
  currentOperFinish = false;
  downValid = false;
  completed = false;
}

void FlowGameController::initGraph() {
  destroyBoard();
  if (TouchTip) TouchTip->SetActive(false);
  if (!LevelInfo) {
    LogUtil::LogError("FlowGameController.initGraph: there is no level to show");
    return;
  }
  // Two endpoint names make one pair, so 10 names need 5 colours. The check keeps the TargetColors
  // index in the loop below within range.
  const size_t pairs = LevelInfo->pairNames().size() / 2;
  if (pairs > TargetColors.size()) {
    LogUtil::LogError("FlowGameController.initGraph: the level has " + std::to_string(pairs) + " pairs but only " +
                      std::to_string(TargetColors.size()) + " colours");
    // With LevelInfo null the touch slots, hints and checkComplete all return early on the empty
    // board.
    LevelInfo = nullptr;
    return;
  }
  engine::ui::GridLayoutGroup* grid = UIGroup.get();
  if (!grid) return;
  const int n = LevelInfo->side();
  const float width = grid->transform().rect().width;
  // The cells share what is left after padding and gaps: width 620, padding 10 + 10, spacing 5 and
  // n = 5 give (620 - 20 - 20) / 5 = 116. The two max calls keep n = 0 from adding a negative gap
  // or dividing by zero.
  const float side = (width - static_cast<float>(grid->padding.left + grid->padding.right) -
                      grid->spacing.x * static_cast<float>(std::max(0, n - 1))) /
                     static_cast<float>(std::max(1, n));
  grid->cellSize = {side, side};
  grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = std::max(1, n);

  size_t colour = 0;
  for (auto& up : LevelInfo->vertexList) {
    Vertex* v = up.get();
    engine::InstantiateOptions options;
    options.name = v->name;
    // Created inactive and switched on at the end of the loop, when controller, cell and colour
    // are in place.
    options.active = false;
    engine::GameObject* go = engine::Template::Instantiate(VertexUIPrefab, grid->gameObject(), options);
    VertexUI* view = go ? go->GetComponent<VertexUI>() : nullptr;
    if (!view) {
      engine::Log::Error("FlowGameController: the cell template \"" + VertexUIPrefab + "\" gives no VertexUI");
      if (go) engine::GameObject::Destroy(go);
      continue;
    }
    go->transform().SetLocalScale(engine::Vec3::One());
    view->controller = this;
    view->vertex = v;
    vertexToUI[v->name] = view;
    if (v->target) {
      engine::Color c;
      // The first endpoint met takes the next colour and stores it under both names, so its
      // partner finds it here and the colour index moves once per pair.
      auto it = targetColorCache.find(v->name);
      if (it != targetColorCache.end()) {
        c = it->second;
      } else {
        c = TargetColors[colour++];
        targetColorCache[v->target->name] = c;
        targetColorCache[v->name] = c;
      }
      view->setColor(c);
    }
    go->SetActive(true);
  }
  // Lines, hints and the guide read the views' positions: lay the board out now.
  if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(grid->gameObject())) engine::ui::UpdateRootCanvas(canvas);
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(grid->gameObject());
}

FlowGameController::VertexUI* FlowGameController::viewOf(const Vertex* v) const {
  if (!v) return nullptr;
  auto it = vertexToUI.find(v->name);
  return it == vertexToUI.end() ? nullptr : it->second.get();
}

FillLineConnector* FlowGameController::lineOf(const Vertex* begin) const {
  if (!begin) return nullptr;
  auto it = lines.find(begin->name);
  return it == lines.end() ? nullptr : it->second.get();
}

// The size test bounds the walk if a chain ever loops: on a 25-cell board it stops after 26 cells.
// The other chain walks here use the same bound.
std::vector<FlowGameController::Vertex*> FlowGameController::lineCells(const Vertex* v) const {
  std::vector<Vertex*> out;
  Vertex* b = v ? v->getPathBegin() : nullptr;
  for (Vertex* c = b; c && out.size() <= LevelInfo->size(); c = c->next()) out.push_back(c);
  return out;
}

// Price of a step for the route search: horizontal plus vertical distance, with coordinates cut to
// whole units. From (100.7, 40) to (220.2, 40) it is 120. A cell without a view gets a high price
// instead of failing the search.
int FlowGameController::screenCost(Vertex* a, Vertex* b) const {
  VertexUI* va = viewOf(a);
  VertexUI* vb = viewOf(b);
  if (!va || !vb) return 10000;
  const engine::Vec3 pa = va->gameObject()->transform().position();
  const engine::Vec3 pb = vb->gameObject()->transform().position();
  return std::abs(static_cast<int>(pa.x) - static_cast<int>(pb.x)) + std::abs(static_cast<int>(pa.y) - static_cast<int>(pb.y));
}

// ---- Lines ----

FillLineConnector* FlowGameController::getLineByVertex(Vertex* v) {
  // Lines are made on first use and filed under the begin cell's name. Clearing a path empties the
  // line's points but keeps the object, so a restart from the same endpoint finds it again.
  Vertex* begin = v ? v->getPathBegin() : nullptr;
  if (!begin) return nullptr;
  if (FillLineConnector* line = lineOf(begin)) return line;
  engine::InstantiateOptions options;
  options.name = "line_" + begin->name;
  engine::GameObject* go = engine::Template::Instantiate(LinePrefab, boardParent(), options);
  FillLineConnector* line = go ? go->GetComponent<FillLineConnector>() : nullptr;
  if (!line) {
    engine::Log::Error("FlowGameController: the line template \"" + LinePrefab + "\" gives no FillLineConnector");
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  go->transform().SetLocalScale(engine::Vec3::One());
  // Lines draw under the cells' dots but above their tiles: right after the board.
  if (UIGroup) go->SetSiblingIndex(UIGroup->gameObject()->GetSiblingIndex() + 1);
  if (engine::ui::UILineRenderer* r = line->line()) {
    if (VertexUI* bv = viewOf(begin)) r->color = bv->color;
    // Lines get thinner as the board grows: the template width holds at 35 cells and halves at
    // 140, since sqrt(35 / 140) = 0.5. It multiplies the current width, so it must run once per
    // line.
    r->lineWidth *= std::sqrt(35.f / static_cast<float>(std::max<size_t>(1, LevelInfo->size())));
  }
  lines[begin->name] = line;
  return line;
}

void FlowGameController::addVertexToLine(VertexUI* vertexUI) {
  if (!vertexUI) return;
  if (FillLineConnector* line = getLineByVertex(vertexUI->vertex))
    line->Add(vertexUI->anchorGo ? vertexUI->anchorGo.get() : vertexUI->gameObject());
}

void FlowGameController::addVertexToPath(VertexUI* pathEnd, VertexUI* vertexUI) {
  if (!vertexUI) return;
  // Link the cell before adding the point: addVertexToLine finds the polyline through the chain's
  // begin, and an unlinked cell would lead to a different one. Without a pathEnd only the point is
  // added, which is how a press on an endpoint starts a line.
  if (pathEnd) vertexUI->vertex->setHead(pathEnd->vertex);
  addVertexToLine(vertexUI);
}

// Frees the cells after the given one, which itself stays, and drops as many points from the
// polyline. Cutting a-b-c-d at b returns c, d in that order; resetConflict relies on it.
std::vector<FlowGameController::Vertex*> FlowGameController::clearPathUntilVertex(Vertex* normalVertex) {
  std::vector<Vertex*> freed;
  if (!normalVertex) return freed;
  Vertex* begin = normalVertex->getPathBegin();
  for (Vertex* v = normalVertex->popNext(); v && freed.size() <= LevelInfo->size(); v = v->popNext()) freed.push_back(v);
  if (FillLineConnector* line = lineOf(begin))
    for (size_t i = 0; i < freed.size() && line->count() > 0; ++i) line->RemoveLast();
  return freed;
}

void FlowGameController::clearTargetPath(Vertex* target) {
  if (!target || !target->target) return;
  // The polyline may be filed under either endpoint, depending on where the line was started, so
  // both are emptied. For the same reason the chain is unlinked from whichever endpoint has a next
  // cell.
  if (FillLineConnector* l = lineOf(target)) l->transforms.clear();
  if (FillLineConnector* l = lineOf(target->target)) l->transforms.clear();
  Vertex* from = target->next() ? target : (target->target->next() ? target->target : nullptr);
  for (Vertex* v = from; v;) {
    Vertex* n = v->popNext();
    v = n;
  }
}

// Walks the chain as it is now, so hide covers before cutting or clearing a line; afterwards its
// freed cells can no longer be reached from here. Cells also take the begin's colour.
void FlowGameController::setPathCoverVisibility(Vertex* vertexInPath, bool visible) {
  std::vector<Vertex*> cells = lineCells(vertexInPath);
  if (cells.empty()) return;
  VertexUI* beginView = viewOf(cells.front());
  for (Vertex* c : cells)
    if (VertexUI* view = viewOf(c)) {
      view->setCoverVisibility(visible);
      if (beginView) view->setColor(beginView->color, true);
    }
}

void FlowGameController::addPathVertexToConflict(Vertex* vertex) {
  Vertex* b = vertex->getPathBegin();
  std::vector<Vertex*> piece;
  for (Vertex* c = vertex; c && piece.size() <= LevelInfo->size(); c = c->next()) piece.push_back(c);
  auto& list = lineConflictVertexs[b];
  list.insert(list.begin(), std::move(piece));
  clearPathUntilVertex(vertex->head());
}

void FlowGameController::resetConflict(const std::vector<Vertex*>& removedInPath) {
  // Works from the far end of the retreat, so the latest crossing is undone first. If the moving
  // line took 4 and later 2 from 1-2-3-4-5, freeing 2 appends 2, 3 after 1, and freeing 4 then
  // appends 4, 5 after 3.
  for (auto it = removedInPath.rbegin(); it != removedInPath.rend(); ++it) {
    for (auto& [b, list] : lineConflictVertexs) {
      if (list.empty() || list.front().empty() || list.front().front() != *it) continue;
      for (Vertex* c : list.front()) {
        // Looked up for each cell because the previous setNext has moved the end.
        Vertex* end = b->getPathEnd();
        end->setNext(c);
        addVertexToLine(viewOf(c));
      }
      list.erase(list.begin());
    }
  }
}

// Makes the cuts of this press final: pieces not given back by now stay free and lose their
// covers.
void FlowGameController::clearConflict() {
  for (auto& [b, list] : lineConflictVertexs) {
    for (auto& piece : list)
      for (Vertex* c : piece)
        if (VertexUI* view = viewOf(c)) view->setCoverVisibility(false);
    list.clear();
  }
}

// ---- Touch ----

void FlowGameController::onVertexDown(VertexUI* vertexUI, bool isHint) {
  // Decides what the press holds. An endpoint wipes its pair and starts anew, a cell on a line
  // becomes that line's end, and a free ordinary cell (reachable, no target) is ignored because no
  // line could start there.
  if (!LevelInfo || !vertexUI || !vertexUI->vertex) return;
  if (!isHint && FillGameController::TouchCount() > 1) return;
  Vertex* v = vertexUI->vertex;
  if (isGuide) {
    // In the guide a press counts only on the first cell of GuidePath; validGuideTouch carries
    // that verdict to the enter and release calls.
    if (GuidePath.empty() || GuidePath.front() != v) {
      validGuideTouch = false;
      return;
    }
    validGuideTouch = true;
  }
  // Cells of a given hint are locked. doPathHint sets the flag after each step, so the replay is
  // not stopped by its own marks.
  if (vertexUI->isHint) return;
  if (v->reachable && !v->target) return;
  downValid = true;
  if (TouchTip) {
    TouchTip->SetActive(true);
    if (auto* img = TouchTip->GetComponent<engine::ui::Image>()) {
      const float a = img->color.a;
      img->color = {vertexUI->color.r, vertexUI->color.g, vertexUI->color.b, a};
    }
    TouchTip->transform().SetPosition(vertexUI->anchorPosition());
  }
  stopUnfillShine();
  // Covers go off on this line and on one starting at the partner, while the chains still list
  // their cells.
  setPathCoverVisibility(v, false);
  if (Vertex* b = v->getPathBegin(); b && b->target) setPathCoverVisibility(b->target, false);
  if (v->target) {
    // The cancel sound needs a drawn line to remove, and hint clicks stay silent.
    if ((v->next() || v->target->next()) && !isHintClick) AudioManager::PlayOneShot(eAudioId::audio_Cancel_connection);
    clearTargetPath(v);
    addVertexToPath(lastTouchVertex.get(), vertexUI);
  } else {
    clearPathUntilVertex(v);
  }
  lastTouchVertex = vertexUI;
}

void FlowGameController::onVertexEnter(VertexUI* vertexUI, bool isHint) {
  if (!LevelInfo || !vertexUI || !vertexUI->vertex) return;
  if (!isHint && (!downValid || FillGameController::TouchCount() > 1)) return;
  if (isGuide && !validGuideTouch) return;
  VertexUI* headView = lastTouchVertex.get();
  if (!headView || !headView->vertex) return;
  Vertex* head = headView->vertex;
  Vertex* begin = head->getPathBegin();
  if (!begin) return;
  Vertex* partner = begin->target;
  Vertex* v = vertexUI->vertex;

  // A line that has reached its partner accepts one move only: back to the cell before the
  // partner, which frees the partner and lets the line move again.
  if (currentOperFinish) {
    if (head->head() == v) {
      clearPathUntilVertex(v);
      currentOperFinish = false;
      lastTouchVertex = vertexUI;
    }
    return;
  }
  if (vertexUI->isHint) return;

  if (v->reachable) {
    // The endpoint of another pair can never be entered.
    if (v->target && v != partner) return;
    if (head->hasEdge(v)) {
      addVertexToPath(headView, vertexUI);
      lastTouchVertex = vertexUI;
      if (v == partner) currentOperFinish = true;
      return;
    }
    // A fast pointer can skip cells, so the gap is filled by a search. Without a route the line
    // stays as it is.
    auto route = LevelInfo->ASearch(head, v, [this](Vertex* a, Vertex* b) { return screenCost(a, b); });
    if (!route) return;
    // Entry 0 is the head, which is already on the line: a route 1, 2, 3, 4 adds 2, 3 and 4.
    // Moving lastTouchVertex at each step keeps the line connected if a missing view ends the loop
    // early.
    for (size_t i = 1; i < route->size(); ++i) {
      VertexUI* step = viewOf((*route)[i]);
      if (!step) break;
      addVertexToPath(lastTouchVertex.get(), step);
      lastTouchVertex = step;
    }
    if (lastTouchVertex && lastTouchVertex->vertex == partner) currentOperFinish = true;
    return;
  }

  Vertex* vb = v->getPathBegin();
  if (!vb) return;
  // Entering a cell of the line's own path means retreat: everything after it is freed, and lines
  // cut by the freed cells get their pieces back.
  if (vb == begin) {
    resetConflict(clearPathUntilVertex(v));
    lastTouchVertex = vertexUI;
    return;
  }
  // Another line can be cut only at an ordinary cell next to the head, and not during the guide.
  if (v->target || !head->hasEdge(v) || isGuide) return;
  // Cut first: the cell still has its old head here, which addPathVertexToConflict needs to
  // shorten the other line.
  addPathVertexToConflict(v);
  addVertexToPath(headView, vertexUI);
  lastTouchVertex = vertexUI;
}

void FlowGameController::onVertexUp(VertexUI* downVertexUI) {
  if (!LevelInfo) return;
  if (isGuide && !validGuideTouch) return;
  downValid = false;
  if (TouchTip) TouchTip->SetActive(false);
  if (VertexUI* headView = lastTouchVertex.get(); headView && headView->vertex) {
    Vertex* head = headView->vertex;
    if (Vertex* b = head->getPathBegin()) {
      Vertex* partner = b->target;
      FillLineConnector* line = lineOf(b);
      const size_t points = line ? line->count() : 0;
      // Releasing beside the partner joins the pair. The points test excludes a line holding only
      // its begin, so tapping one of two adjacent endpoints does not connect them.
      if (partner && partner->reachable && partner->hasEdge(head) && points != 1) {
        addVertexToPath(headView, viewOf(partner));
        head = partner;
        if (!isHintClick) playSuccessSound();
        checkComplete();
      } else if (head->target) {
        // Released on an endpoint. A next link at either end shows the pair was joined during the
        // move; a plain tap has none and stays silent.
        if ((head->next() || head->target->next()) && !isHintClick) playSuccessSound();
        checkComplete();
      }
      // Hide the covers of cut pieces before showing this line's, because the line may run over
      // some of the same cells.
      clearConflict();
      setPathCoverVisibility(head, true);
      // A tap on an endpoint leaves a single point; it is wiped so that no stub remains on the
      // board.
      if (line && line->count() == 1) {
        setPathCoverVisibility(head, false);
        clearTargetPath(b);
      }
    }
  }
  lastTouchVertex.reset();
  currentOperFinish = false;
  bool anyFree = false;
  for (auto& up : LevelInfo->vertexList) anyFree = anyFree || up->reachable;
  if (!anyFree) {
    if (guideHand) guideHand->StopGuideAnim();
    return;
  }
  if (isGuide && downVertexUI && downVertexUI->vertex) {
    // Compares the drawn chain with GuidePath cell by cell. If it ends early, c becomes null and
    // differs from the next guide cell, so the loop stops before following it. A match moves the
    // guide to the next undrawn path; otherwise the line is wiped and the same path is expected
    // again.
    bool same = true;
    Vertex* c = downVertexUI->vertex;
    for (Vertex* g : GuidePath) {
      if (c != g) {
        same = false;
        break;
      }
      c = c->next();
    }
    if (same) {
      if (guideHand) guideHand->StopGuideAnim();
      showRealGuide();
    } else {
      stopUnfillShine();
      setPathCoverVisibility(downVertexUI->vertex, false);
      Vertex* b = downVertexUI->vertex->getPathBegin();
      clearTargetPath(b ? b : downVertexUI->vertex);
    }
  }
}

// ---- Completion ----

bool FlowGameController::isAllColorFilled() const {
  // reachable is true while no line holds the cell, so a free endpoint means an open pair.
  for (auto& up : LevelInfo->vertexList)
    if (up->target && up->reachable) return false;
  return true;
}

int FlowGameController::getFilledColorPairCount() const {
  int taken = 0;
  for (auto& up : LevelInfo->vertexList) taken += up->target && !up->reachable;
  // Integer division drops an endpoint whose partner is still free: 5 taken endpoints count as 2
  // pairs.
  return taken / 2;
}

void FlowGameController::checkComplete() {
  if (!LevelInfo) return;
  if (LevelInfo->isComplete()) {
    if (completed) return;
    completed = true;
    if (guideHand) guideHand->StopGuideAnim();
    if (completionHandler)
      completionHandler();
    else
      LevelManager::levelComplete();
    return;
  }
  if (!isAllColorFilled()) return;
  // Only reloadData clears this flag, so a reset of the same board does not bring the tip back,
  // though the free cells shine again.
  if (!unfillTipShowed) {
    unfillTipShowed = true;
    tipTimer_ = engine::Invoke(this, 0.5, [] { FlowUnfillTipView::Show(); });
  }
  for (auto& up : LevelInfo->vertexList)
    if (up->reachable)
      if (VertexUI* view = viewOf(up.get())) {
        view->shine();
        unfillVertexUI.emplace_back(view);
      }
  // Drop the earlier timer, or it would end the new shine too soon: shining at 0 s and again at 2
  // s would stop at 3 s instead of 5 s.
  stopShineTimer_.Cancel();
  stopShineTimer_ = engine::Invoke(this, 3.0, [this] { stopUnfillShine(); });
}

void FlowGameController::stopUnfillShine() {
  for (auto& view : unfillVertexUI)
    if (view) view->stopShine();
}

void FlowGameController::playSuccessSound() {
  // Call this after the join is in the graph, so the new pair counts: the first pair plays entry
  // 0, and the thirteenth wraps from 12 to 0.
  const int f = getFilledColorPairCount();
  int index = f > 0 ? f - 1 : 0;
  if (index >= 12) index %= 12;
  AudioManager::PlayOneShot(successSound[static_cast<size_t>(index)]);
}

// ---- Hints ----

std::optional<Graph::Path> FlowGameController::getHintPath() {
  if (!LevelInfo) return std::nullopt;
  for (const Graph::Path& p : LevelInfo->answer) {
    // A path counts as drawn when every link matches in one direction, since the player may start
    // from either endpoint. A pair joined along a different route still counts as undrawn and can
    // be offered. The result is empty once each answer path is drawn.
    bool forward = true, backward = true;
    for (size_t i = 0; i + 1 < p.path.size(); ++i) {
      forward = forward && p.path[i]->next() == p.path[i + 1];
      backward = backward && p.path[i + 1]->next() == p.path[i];
    }
    if (!forward && !backward) return p;
  }
  return std::nullopt;
}

void FlowGameController::onHint(OUIEvent&) { onHint(); }

void FlowGameController::onHint() {
  // Mutes the cancel and join sounds while the hint is drawn.
  isHintClick = true;
  std::optional<Graph::Path> p = getHintPath();
  hintPathCache.push_back(p);
  doPathHint(p);
  isHintClick = false;
}

void FlowGameController::doPathHint(const std::optional<Graph::Path>& hintPath) {
  // An empty hint is cached by onHint like any other and is simply passed over here, also on
  // replay.
  if (!hintPath || hintPath->path.empty()) return;
  VertexUI* first = viewOf(hintPath->path.front());
  for (size_t i = 0; i < hintPath->path.size(); ++i) {
    Vertex* c = hintPath->path[i];
    VertexUI* view = viewOf(c);
    if (!view) continue;
    // Plays the path as one gesture: press on the first cell, enter the others, release after the
    // last. Passing isHint skips the finger count, which says nothing about a scripted move.
    if (i == 0)
      onVertexDown(view, true);
    else
      onVertexEnter(view, true);
    if (i + 1 == hintPath->path.size()) onVertexUp(first);
    view->isHint = true;
    if (c->target) instantiateHint(view->anchorPosition());
  }
}

void FlowGameController::instantiateHint(engine::Vec3 pos) {
  if (hintPrefab.empty()) return;
  engine::GameObject* go = engine::Template::Instantiate(hintPrefab, boardParent(), {});
  if (!go) return;
  // Marks shrink with the board: full size at 45 cells, half size at 180, since sqrt(45 / 180) =
  // 0.5.
  const float s = std::sqrt(45.f / static_cast<float>(std::max<size_t>(1, LevelInfo->size())));
  go->transform().SetPosition(pos);
  go->transform().SetLocalScale({s, s, 1});
  hints.emplace_back(go);
}

void FlowGameController::onReset(OUIEvent&) {
  isGuide = false;
  if (guideHand) guideHand->StopGuideAnim();
  if (!LevelInfo) return;
  // The graph is emptied in place, not replaced, so the cells held by the cached hints remain
  // valid for the replay below.
  LevelInfo->reset();
  for (auto& [name, view] : vertexToUI)
    if (view) view->reset();
  destroyLinesAndHints();
  unfillVertexUI.clear();
  resetPress();
  // Replays from a copy: a replayed path can complete the board, and if that leads to reloadData,
  // hintPathCache is cleared while this loop runs.
  const auto given = hintPathCache;
  for (const auto& p : given) doPathHint(p);
}

// ---- Guide ----

engine::Routine FlowGameController::startGuide() {
  co_await engine::NextFrame{};
  // The hand is made once and kept for later guide steps.
  if (!Hand.empty() && !guideHand) {
    engine::InstantiateOptions options;
    options.localPosition = engine::Vec3{0, 0, 0};
    if (engine::GameObject* go = engine::Template::Instantiate(Hand, boardParent(), options)) {
      go->transform().SetLocalEulerAngles({0, 0, 0});
      guideHand = go->GetComponent<GuideHand>();
    }
  }
  showRealGuide();
}

void FlowGameController::showRealGuide() {
  GuidePath.clear();
  std::optional<Graph::Path> p = getHintPath();
  // GuidePath is set even without a hand, because onVertexDown and onVertexUp check the player's
  // moves against it.
  if (p) GuidePath = p->path;
  if (!guideHand || GuidePath.empty()) return;
  std::vector<engine::Vec3> points;
  for (Vertex* c : GuidePath)
    if (VertexUI* view = viewOf(c)) points.push_back(view->anchorPosition());
  // The second argument grows with the path, 0.2 per cell, so five cells give 1.0.
  guideHand->StartMoveAnimCoroutine(points, 0.2f * static_cast<float>(GuidePath.size()), 0.5f);
}

void FlowGameController::onSkipGuide(OUIEvent&) {
  // With the flag down, presses are no longer tied to GuidePath; lines already drawn stay.
  isGuide = false;
  if (guideHand) guideHand->StopGuideAnim();
}
