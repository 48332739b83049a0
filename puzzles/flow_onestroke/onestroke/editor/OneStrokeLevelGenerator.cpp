/*
 * Puts the one-stroke level editor on screen: node views, line views and buttons around a core
 * that holds the edited level. A node press or an editing button calls a core operation, shows the
 * message it returns as a toast, and refresh then repaints the views from the core's looks, node
 * types and pairs. Node views are built by init, while line views are created when their pair
 * first appears and are kept by pair key until init or clear destroys them. A saved level can be
 * started in the play scene, and a few further buttons just run fly animations.
 */
#include "puzzles/flow_onestroke/onestroke/editor/OneStrokeLevelGenerator.h"

#include <cmath>

#include "data/flow/LevelManager.h"
#include "engine/scene/Template.h"
#include "engine/time/Timers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/scene/OrvoSceneManager.h"
#include "shell/game/FlyPanelController.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelManager.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeViews.h"

namespace {

constexpr engine::Color kNormal{1, 1, 1, 1}, kUnselected{0.78f, 0.79f, 0.8f, 1}, kStart{0.99f, 0.66f, 0.27f, 1},
    kHole{0.31f, 0.68f, 1, 1}, kTrigger{0.78f, 0.49f, 1, 1}, kGreen{0.243137f, 0.81176f, 0.8784314f, 1},
    kLine{0.023f, 0.278f, 0.78f, 1};

}  // namespace

// ---- Node view ----

void OnstrokeGeneratorNodeController::initNode(int n) {
  nodeIndex = n;
  if (index) index->text = std::to_string(n);
  // Without an area instance the node keeps the place and scale it got from its template.
  if (OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get()) {
    gameObject()->transform().SetLocalPosition(area->getNodePosition(n));
    const float s = area->getNodeScale();
    gameObject()->transform().SetLocalScale({s, s, s});
  }
  gameObject()->SetName("node" + std::to_string(n));
  SetPicture(unselected, kUnselected);
}

void OnstrokeGeneratorNodeController::SetPicture(const std::string& sprite, engine::Color color) {
  if (!statusImage) return;
  statusImage->SetSpriteName(sprite);
  statusImage->color = color;
}

void OnstrokeGeneratorNodeController::setAsStartNode() {
  SetPicture(start, kStart);
  isStartNode = true;
}

// The start flag is tested before the type, so a wormhole or trigger that is the start node shows
// the start picture.
void OnstrokeGeneratorNodeController::setAsSelectedNode() {
  if (isStartNode) SetPicture(start, kStart);
  else if (nodeType == NODE_TYPE_WORMHOLE) SetPicture(wormHole, kHole);
  else if (nodeType == NODE_TYPE_TRIGGER) SetPicture(trigger, kTrigger);
  else SetPicture(normal, kNormal);
}

// Wormholes and triggers keep their own picture while unselected, so they stay recognisable before
// a stroke reaches them.
void OnstrokeGeneratorNodeController::setAsUnselectedNode() {
  isStartNode = false;
  if (nodeType == NODE_TYPE_WORMHOLE) SetPicture(wormHole, kHole);
  else if (nodeType == NODE_TYPE_TRIGGER) SetPicture(trigger, kTrigger);
  else SetPicture(unselected, kUnselected);
}

void OnstrokeGeneratorNodeController::setNodeType(int type) {
  nodeType = type;
  setAsUnselectedNode();
}

// Pulses the ring between scale 1 and 1.2, 0.7 s each way, until stopNodeAnim. Since refresh calls
// this again after each edit, a running tween is left alone; restarting it would make the ring
// jump back to 1.
void OnstrokeGeneratorNodeController::playNodeAnim() {
  if (!animImage) return;
  engine::GameObject* ring = animImage->gameObject();
  ring->SetActive(true);
  if (tween && tween->IsActive()) return;  // already pulsing
  ring->transform().SetLocalScale({1, 1, 1});
  tween = engine::Tween::Scale(ring, engine::Vec3{1.2f, 1.2f, 1.2f}, 0.7f)->SetLoops(-1, engine::LoopType::Yoyo);
}

void OnstrokeGeneratorNodeController::stopNodeAnim() {
  if (!tween) return;
  tween->Kill(false);
  tween.reset();
  if (animImage) {
    animImage->gameObject()->transform().SetLocalScale({1, 1, 1});
    animImage->gameObject()->SetActive(false);
  }
}

// Sets nodeType directly because setNodeType would also repaint the node as unselected and clear
// its start flag.
void OnstrokeGeneratorNodeController::show(OneStrokeEditorCore::NodeLook look, int type, bool pulse) {
  nodeType = type;
  if (look == OneStrokeEditorCore::Start) {
    setAsStartNode();
  } else if (look == OneStrokeEditorCore::Selected) {
    // Views are reused between refreshes, so a former start node still carries the flag, and
    // setAsSelectedNode would paint it as the start again.
    isStartNode = false;
    setAsSelectedNode();
  } else {
    setAsUnselectedNode();
  }
  if (pulse) {
    playNodeAnim();
  } else {
    stopNodeAnim();
    // stopNodeAnim returns early when there is no tween, so a ring that was active from the
    // template is hidden here.
    if (animImage) animImage->gameObject()->SetActive(false);
  }
}

void OnstrokeGeneratorNodeController::OnPointerDown(engine::ui::PointerEventData&) {
  LogUtil::Log("down");
  // The view changes nothing itself: the generator passes the node to the core, and the new look
  // comes back through refresh and show.
  if (OneStrokeLevelGenerator* g = OneStrokeLevelGenerator::instance.get()) g->gotoIndex(nodeIndex);
}

// ---- Pair view ----

void OneStrokeGeneratorLines::show(const OneStrokeEditorCore::Pair& pair) {
  OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get();
  if (!area) return;
  // Strokes are rebuilt when the count or an end node differs from what was last drawn; the gray
  // line and the arrow below are updated on each call.
  if (pair.lineCount != lineCount || pair.nodeIndex1 != drawnFor1_ || pair.nodeIndex2 != drawnFor2_) {
    // Counts down with an unsigned index: the test reads i before the decrement, so three segments
    // are visited as 2, 1, 0 and an empty list is skipped.
    for (size_t i = segments_.size(); i-- > 0;)
      if (segments_[i]) engine::GameObject::Destroy(segments_[i].get());
    segments_.clear();
    lineCount = pair.lineCount;
    drawnFor1_ = pair.nodeIndex1;
    drawnFor2_ = pair.nodeIndex2;
    const auto pts = area->layout().getLinePointsForTwoNodes(pair.nodeIndex1, pair.nodeIndex2, pair.lineCount);
    const std::string key = onestroke::LineKey(pair.nodeIndex1, pair.nodeIndex2);
    // Two consecutive points make one stroke: four points give segments 0-1 and 2-3. The i + 1
    // test also copes with an empty list, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
      engine::GameObject* go = linePrefab.empty() ? nullptr : engine::Template::Instantiate(linePrefab, gameObject());
      auto* lr = go ? go->GetComponent<engine::ui::UILineRenderer>() : nullptr;
      if (!lr) continue;
      go->SetName(key);
      lr->points = {{pts[i].x, pts[i].y}, {pts[i + 1].x, pts[i + 1].y}};
      lr->color = kLine;
      lr->lineWidth = 8;
      segments_.emplace_back(go);
    }
    gameObject()->SetName(key);
  }
  const engine::Vec3 p = area->getNodePosition(pair.nodeIndex1), q = area->getNodePosition(pair.nodeIndex2);
  if (grayLineRenderer) {
    // The gray line shows the direction of a pair that has no stroke yet; once lineCount is above
    // 0 the strokes take its place.
    grayLineRenderer->gameObject()->SetActive(pair.arrow && pair.lineCount == 0);
    grayLineRenderer->points = {{p.x, p.y}, {q.x, q.y}};
  }
  if (arrow) {
    arrow->gameObject()->SetActive(pair.arrow);
    engine::Transform& t = arrow->gameObject()->transform();
    t.SetLocalPosition({(p.x + q.x) / 2, (p.y + q.y) / 2, 0});
    // atan2 gives radians, turned into degrees here. From (0, 0) to (0, 100) the angle is 90, or
    // 270 when arrowTurns reverses the arrow.
    t.SetLocalRotationZ(std::atan2(q.y - p.y, q.x - p.x) * 180.f / 3.14159265f + (pair.arrowTurns ? 180.f : 0.f));
    arrow->color = kGreen;
  }
}

// ---- Editor ----

void OneStrokeLevelGenerator::Describe(engine::TypeBuilder<OneStrokeLevelGenerator>& t) {
  t.Field("nodePrefab", &OneStrokeLevelGenerator::nodePrefab)
      .Field("nodeLinesPrefab", &OneStrokeLevelGenerator::nodeLinesPrefab)
      .Field("nodesPanel", &OneStrokeLevelGenerator::nodesPanel)
      .Field("nodeLinesPanel", &OneStrokeLevelGenerator::nodeLinesPanel)
      .Field("triggerButton", &OneStrokeLevelGenerator::triggerButton)
      .Field("wormHoleButton", &OneStrokeLevelGenerator::wormHoleButton)
      .Field("directionButton", &OneStrokeLevelGenerator::directionButton)
      .Field("undoButton", &OneStrokeLevelGenerator::undoButton)
      .Field("level", &OneStrokeLevelGenerator::level)
      .Field("toast", &OneStrokeLevelGenerator::toast)
      .Field("input1", &OneStrokeLevelGenerator::input1)
      .Field("input2", &OneStrokeLevelGenerator::input2)
      .Field("folder", &OneStrokeLevelGenerator::folder)
      .Field("oneSpriteAnim", &OneStrokeLevelGenerator::oneSpriteAnim);
}

void OneStrokeLevelGenerator::Awake() { instance = this; }

void OneStrokeLevelGenerator::OnDestroy() {
  // Another generator may have registered itself meanwhile; its entry must survive the destruction
  // of this one.
  if (instance.get() == this) instance.reset();
}

void OneStrokeLevelGenerator::Start() {
  // authoringFolder returns a reference, so this replaces the stored folder; an empty field leaves
  // it as it was.
  if (!folder.empty()) OneStrokeLevelManager::authoringFolder() = folder;
  // The canvas is brought up to date before init, because init asks for node positions and the
  // board layout is fixed at its first request.
  if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(gameObject())) engine::ui::UpdateRootCanvas(canvas);
  engine::GameObject* root = gameObject()->parent();
  // Buttons are looked up from the parent object; a path that is absent or has no Button is
  // skipped, so a scene may leave some out.
  auto bind = [&](const char* path, std::function<void()> fn) {
    engine::GameObject* go = root ? root->Find(path) : nullptr;
    if (auto* b = go ? go->GetComponent<engine::ui::Button>() : nullptr) b->onClick.AddListener(std::move(fn));
  };
  bind("Buttons/btnLoad", [this] { load(); });
  bind("Buttons/btnClear", [this] { clear(); });
  bind("Buttons/btnSave", [this] { save(); });
  bind("Buttons/btnUndo", [this] { unDo(); });
  bind("Buttons/btnWormHole", [this] { setWormHole(); });
  bind("Buttons/btnTrigger", [this] { setTrigger(); });
  bind("Buttons/btnDirection", [this] { setDirection(); });
  bind("Buttons/btnPlay", [this] { playSaved(); });
  bind("Buttons/btnLevel1", [this] { playLevel1(); });
  bind("Buttons/btnLevel2", [this] { playLevel2(); });
  bind("Buttons/btnLevel3", [this] { playLevel3(); });
  bind("Buttons/btnOneImage", [this] { playOneImage(); });
  init();
  // The fields start with the level flow's section and level (set by --section / --level).
  if (input1 && input1->text().empty()) input1->SetText(std::to_string(LevelManager::currentSection));
  if (input2 && input2->text().empty()) input2->SetText(std::to_string(LevelManager::currentLevel));
}

// Resets the core and rebuilds the node views from nothing. Old objects are destroyed before their
// map is cleared, as the map holds the references needed to reach them.
void OneStrokeLevelGenerator::init() {
  core.init();
  for (auto& [k, v] : nodeLines)
    if (v) engine::GameObject::Destroy(v->gameObject());
  nodeLines.clear();
  for (auto& [k, v] : nodeControllers)
    if (v) engine::GameObject::Destroy(v->gameObject());
  nodeControllers.clear();
  // kMaxNode is itself a valid index, hence the inclusive bound.
  for (int n = 0; n <= onestroke::kMaxNode; ++n) {
    engine::GameObject* go = engine::Template::Instantiate(nodePrefab, nodesPanel ? nodesPanel.get() : gameObject());
    auto* c = go ? go->GetComponent<OnstrokeGeneratorNodeController>() : nullptr;
    if (!c) continue;
    c->initNode(n);
    nodeControllers[n] = c;
  }
  refresh();
}

// Repaints from the core and can be called at any time after init. It adds and updates line views
// but removes none; init and clear do that.
void OneStrokeLevelGenerator::refresh() {
  if (level) level->text = core.title;
  for (auto& [n, v] : nodeControllers) {
    if (!v) continue;
    auto it = core.looks.find(n);
    // A node without an entry in looks counts as unselected.
    v->show(it == core.looks.end() ? OneStrokeEditorCore::Unselected : it->second, core.nodeType(n), core.pulsing == n);
  }
  for (const auto& [key, pair] : core.pairs) {
    auto it = nodeLines.find(key);
    if (it == nodeLines.end() || !it->second) {
      engine::GameObject* go =
          engine::Template::Instantiate(nodeLinesPrefab, nodeLinesPanel ? nodeLinesPanel.get() : gameObject());
      auto* v = go ? go->GetComponent<OneStrokeGeneratorLines>() : nullptr;
      if (!v) continue;
      // The key may already be present with a dead reference; insert_or_assign replaces it, where
      // a plain insert would keep the dead one.
      it = nodeLines.insert_or_assign(key, engine::Ref<OneStrokeGeneratorLines>(v)).first;
    }
    it->second->show(pair);
  }
  for (auto* b : {triggerButton.get(), wormHoleButton.get(), directionButton.get()})
    if (b) b->SetActive(core.markingButtons);
  if (undoButton) undoButton->SetActive(core.undoButton);
}

void OneStrokeLevelGenerator::showToast(const std::string& msg) {
  if (msg.empty()) return;
  if (toast) toast->text = msg;
  // The timer captures this reference rather than the generator and tests it when it fires, as the
  // text may be gone after three seconds.
  engine::Ref<engine::ui::Text> line = toast;
  engine::Timers::After(3, [line] {
    if (line) line->text.clear();
  }, engine::TimeKind::Game, gameObject());
}

void OneStrokeLevelGenerator::clearInputText() {
  if (input1) input1->SetText("");
  if (input2) input2->SetText("");
}

// Reads whole numbers from the input fields; a null b leaves the second field unread. Outputs may
// be written even on failure, so use them only after true.
bool OneStrokeLevelGenerator::numbers(int& a, int* b) {
  auto parse = [](engine::ui::InputField* f, int& out) {
    if (!f) return false;
    const std::string& t = f->text();
    size_t used = 0;
    // stoi throws on empty text and on overflow, and both end in false. It stops quietly at other
    // trailing text: "12a" gives 12 with used 2 against size 3, which the comparison below
    // rejects.
    try {
      out = std::stoi(t, &used);
    } catch (const std::exception&) {
      return false;
    }
    return used == t.size();
  };
  return parse(input1.get(), a) && (!b || parse(input2.get(), *b));
}

void OneStrokeLevelGenerator::load() {
  int chapter = 0, lvl = 0;
  if (!numbers(chapter, &lvl)) {
    core.init();
    refresh();
    return;
  }
  // init also resets the core, so it has to run before core.load; the other way round it would
  // wipe the level just loaded.
  init();
  // The core gets the chapter reader as a function, so file access stays in OneStrokeLevelManager.
  showToast(core.load(chapter, lvl, [](int c) { return OneStrokeLevelManager::LoadChapterDataFromGenerator(c); }));
  clearInputText();
  refresh();
}

// Unlike init, this keeps the node views and just repaints them.
void OneStrokeLevelGenerator::clear() {
  showToast(core.clear());
  // Views of the pairs drawn before go with the cleared level.
  for (auto& [k, v] : nodeLines)
    if (v) engine::GameObject::Destroy(v->gameObject());
  nodeLines.clear();
  refresh();
}

void OneStrokeLevelGenerator::save() {
  showToast(core.save([](const OneStrokeChapterData& c) { return OneStrokeLevelManager::saveChapterDataToGenerator(c); }));
  refresh();
}

void OneStrokeLevelGenerator::unDo() {
  showToast(core.unDo());
  refresh();
}

// Shared path of the marks that need two nodes. The fields are emptied and the views refreshed
// even when the input was no pair of numbers; mark is then not called.
void OneStrokeLevelGenerator::withTwoNumbers(const std::function<std::string(int, int)>& mark) {
  int a = 0, b = 0;
  if (numbers(a, &b)) showToast(mark(a, b));
  clearInputText();
  refresh();
}

void OneStrokeLevelGenerator::setWormHole() {
  withTwoNumbers([this](int a, int b) { return core.setWormHole(a, b); });
}

void OneStrokeLevelGenerator::setTrigger() {
  int a = 0;
  // A trigger is a single node, so the second field is ignored and may hold anything.
  if (numbers(a, nullptr)) showToast(core.setTrigger(a));
  clearInputText();
  refresh();
}

void OneStrokeLevelGenerator::setDirection() {
  withTwoNumbers([this](int a, int b) { return core.setDirection(a, b); });
}

void OneStrokeLevelGenerator::gotoIndex(int nodeIndex) {
  showToast(core.gotoIndex(nodeIndex));
  refresh();
}

// Plays the level as stored, not as it stands in the editor: the chapter is read again, so unsaved
// edits do not appear. The toasts ask the user to load a level first, or to save it first.
void OneStrokeLevelGenerator::playSaved() {
  const OneStrokeLevelData* loaded = core.chapterData ? core.level() : nullptr;
  if (!loaded) {
    showToast("请先加载关卡");
    return;
  }
  const int chapter = core.chapterData->chapterIndex, level = loaded->levelIndex;
  const auto saved = OneStrokeLevelManager::LoadChapterDataFromGenerator(chapter);
  // The order of the tests matters: each one guards the dereference in the next. A level needs at
  // least two steps, since one step is just a start node without a stroke.
  if (!saved || !saved->findLevel(level) || saved->findLevel(level)->steps.size() < 2) {
    showToast("请先保存关卡");
    return;
  }
  // The file source, section and level are shared static state, set before the scene load starts
  // so that the play scene finds them.
  OneStrokeLevelManager::PlayAuthoringFilesInPlayScene();
  LevelManager::currentSection = chapter;
  LevelManager::currentLevel = level;
  OrvoSceneManager::LoadSceneAsync(OneStrokeLevelManager::kSceneName, true, nullptr);
}

namespace {

void FlyCoins(int number) {
  FlyPanelController::showFlyAnim(
      number, [](CoinType, float) { LogUtil::Log("============first reach"); }, engine::Vec3{0, 0, 0},
      engine::Vec3{0, 0, 0}, engine::Vec3{5, 8, 0});
}

}  // namespace

// Despite their names these three load no level: they run the same coin animation with 50, 200 and
// 1500, leaving the core untouched.
void OneStrokeLevelGenerator::playLevel1() { FlyCoins(50); }
void OneStrokeLevelGenerator::playLevel2() { FlyCoins(200); }
void OneStrokeLevelGenerator::playLevel3() { FlyCoins(1500); }

// Both callbacks just log, so the order and timing of the first and last arrival can be read from
// the log.
void OneStrokeLevelGenerator::playOneImage() {
  FlyPanelController::showOneSpriteJumpAndFadeOutAnim(
      oneSpriteAnim, engine::Vec3{0, 0, 0}, engine::Vec3{0, 0, 0}, [] { LogUtil::Log("============first reach"); },
      [] { LogUtil::Log("============last reach"); });
}
