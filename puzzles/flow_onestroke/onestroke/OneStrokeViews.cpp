/*
 * Draws the one-stroke board and turns pointer input into moves. A node entered by a pressed
 * pointer asks OneStrokeLevelLoader whether the move is allowed and has it made there; the views
 * hold no move rules themselves. Node and line positions come from the shared OneStrokeAreaUtils
 * instance, so its layout must be fitted before views are placed. The finger line runs from the
 * loader's current node to the pointer and is driven from two places, the entered node's Update
 * and the touch manager's Update.
 */
#include "puzzles/flow_onestroke/onestroke/OneStrokeViews.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiSystem.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelLoader.h"

namespace {

engine::Vec3 V3(OneStrokePoint p) { return {p.x, p.y, 0}; }

}  // namespace

// ---- OneStrokeAreaUtils ----

const OneStrokeLayout& OneStrokeAreaUtils::panelLayout() {
  // The panel's size and position are read once, on first use, and kept. The panel must therefore
  // have its final size before anything asks for a position.
  if (!panelLayout_) {
    engine::GameObject* panel = gameAreaPanel ? gameAreaPanel.get() : gameObject();
    const engine::Transform& t = panel->transform();
    const engine::Vec2 size = t.size();
    const engine::Vec3 pos = t.localPosition();
    panelLayout_.emplace(size.x, size.y, pos.x, pos.y);
  }
  return *panelLayout_;
}

// Until fitTo is called, the unfitted panel layout serves as the layout.
const OneStrokeLayout& OneStrokeAreaUtils::layout() {
  if (!layout_) layout_ = panelLayout();
  return *layout_;
}

// Fitting starts from the panel layout and not from the current one, so fitting board after board
// does not add up.
void OneStrokeAreaUtils::fitTo(const std::vector<int>& nodes) { layout_ = panelLayout().fittedTo(nodes); }

engine::Vec3 OneStrokeAreaUtils::getNodePosition(int nodeIndex) { return V3(layout().getNodePosition(nodeIndex)); }

// ---- OneStrokeNodeController ----

void OneStrokeNodeController::Describe(engine::TypeBuilder<OneStrokeNodeController>& t) {
  t.Field("image", &OneStrokeNodeController::image)
      .Field("animImage", &OneStrokeNodeController::animImage)
      .Field("normal", &OneStrokeNodeController::normal)
      .Field("wormHole", &OneStrokeNodeController::wormHole)
      .Field("trigger", &OneStrokeNodeController::trigger)
      .Field("normalStart", &OneStrokeNodeController::normalStart)
      .Field("triggerStart", &OneStrokeNodeController::triggerStart)
      .Field("normalColor", &OneStrokeNodeController::normalColor)
      .Field("startColor", &OneStrokeNodeController::startColor)
      .Field("holeColor", &OneStrokeNodeController::holeColor)
      .Field("triggerColor", &OneStrokeNodeController::triggerColor);
}

const std::vector<eAudioId>& OneStrokeNodeController::audios() {
  static const std::vector<eAudioId> list{eAudioId::audio_logic_link1, eAudioId::audio_logic_link2,
                                          eAudioId::audio_logic_link3, eAudioId::audio_logic_link4,
                                          eAudioId::audio_logic_link5, eAudioId::audio_logic_link6,
                                          eAudioId::audio_logic_link7, eAudioId::audio_logic_link8};
  return list;
}

// Accepted moves step through the eight link sounds in order; after index 7, (7 + 1) % 8 starts
// again at 0. The index must stay within 0 to 7, as the lookup does not check it.
void OneStrokeNodeController::playAudio() {
  AudioManager::PlayOneShot(audios()[static_cast<size_t>(CURRENT_AUDIO_INDEX)]);
  CURRENT_AUDIO_INDEX = (CURRENT_AUDIO_INDEX + 1) % static_cast<int>(audios().size());
}

void OneStrokeNodeController::showPicture(const std::string& sprite, engine::Color color) {
  if (!image) return;
  image->SetSpriteName(sprite);
  image->color = color;
}

// Places and names the view for its node; without an area instance the position and scale are left
// alone. The area must be fitted to the board first, or the node is placed by the wrong layout.
void OneStrokeNodeController::setNode(const OneStrokeNode& n) {
  node = n;
  if (OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get()) {
    gameObject()->transform().SetLocalPosition(area->getNodePosition(n.nodeIndex));
    const float s = area->getNodeScale();
    gameObject()->transform().SetLocalScale({s, s, s});
  }
  gameObject()->SetName("node" + std::to_string(n.nodeIndex));
  // The trigger picture wins over the wormhole picture when a node is both. A plain node keeps the
  // picture it already has.
  if (n.triggerToChangeDirection)
    showPicture(trigger, triggerColor);
  else if (n.isWormHole())
    showPicture(wormHole, holeColor);
  if (animImage) animImage->gameObject()->SetActive(false);
}

// Any running pulse is stopped first, so two tweens never work on the ring's scale together. The
// scale is set back to 1 before the new one starts, so the ring swings between 1 and 2 without
// end, 0.7 s each way.
void OneStrokeNodeController::playNodeAnim() {
  if (tween_) tween_->Kill(false);
  if (!animImage) return;
  engine::GameObject* ring = animImage->gameObject();
  ring->SetActive(true);
  ring->transform().SetLocalScale({1, 1, 1});
  tween_ = engine::Tween::Scale(ring, 2.f, 0.7f)->SetLoops(-1, engine::LoopType::Yoyo)->SetTarget(ring);
  everPulsed_ = true;
}

// A node that has not pulsed returns at once, its ring having been hidden by setNode. Otherwise
// the scale is reset by hand, since the tween may be stopped anywhere between 1 and 2.
void OneStrokeNodeController::stopNodeAnim() {
  if (!everPulsed_) return;
  if (tween_) tween_->Kill(false);
  tween_.reset();
  if (animImage) {
    animImage->gameObject()->transform().SetLocalScale({1, 1, 1});
    animImage->gameObject()->SetActive(false);
  }
}

// A wormhole keeps its picture even as the start. For other nodes, false restores the ordinary
// picture and colour, so the same call both sets and removes the mark.
void OneStrokeNodeController::setAsStartNode(bool startNode) {
  if (node.isWormHole()) return;
  if (node.triggerToChangeDirection)
    showPicture(startNode ? triggerStart : trigger, startNode ? startColor : triggerColor);
  else
    showPicture(startNode ? normalStart : normal, startNode ? startColor : normalColor);
}

void OneStrokeNodeController::OnPointerEnter(engine::ui::PointerEventData&) {
  // A finger that touches a node or slides onto it enters it; a mouse that only hovers does not.
  if (!engine::Input::pointerHeld() && !engine::Input::pointerDown()) return;
  // Set before the move is checked, because Update lets the finger line follow the pointer over
  // this node even when the node cannot be reached.
  enter = true;
  OneStrokeLevelLoader* loader = OneStrokeLevelLoader::instance.get();
  // gotoNode is called only after this check, and a refused move makes no sound.
  if (!loader || !loader->canGoToIndex(node.nodeIndex)) return;
  loader->gotoNode(node.nodeIndex);
  playAudio();
  // The move has changed the current node, so the line still drawn from the previous one is
  // removed; the next update draws it from the new node.
  if (loader->getCurrentFingerNodeController())
    if (OneStrokeFingerLineController* f = OneStrokeFingerLineController::instance.get()) f->clearLineRenderPos();
}

void OneStrokeNodeController::OnPointerExit(engine::ui::PointerEventData&) { enter = false; }

// The press is recorded in the touch manager, not here, so that the finger line goes on following
// once the pointer has slid off this node.
void OneStrokeNodeController::OnPointerDown(engine::ui::PointerEventData&) {
  if (OneStrokeTouchManager* t = OneStrokeTouchManager::instance.get()) t->down = true;
}

void OneStrokeNodeController::OnPointerUp(engine::ui::PointerEventData&) {
  if (OneStrokeTouchManager* t = OneStrokeTouchManager::instance.get()) t->down = false;
}

void OneStrokeNodeController::Update() {
  if (!enter) return;
  if (OneStrokeFingerLineController* f = OneStrokeFingerLineController::instance.get())
    f->followPointer(engine::Input::pointerPosition());
}

// ---- OneStrokeNodeLines ----

void OneStrokeNodeLines::Describe(engine::TypeBuilder<OneStrokeNodeLines>& t) {
  t.Field("linePrefab", &OneStrokeNodeLines::linePrefab)
      .Field("arrow", &OneStrokeNodeLines::arrow)
      .Field("lineWidth", &OneStrokeNodeLines::lineWidth);
}

// noPath takes precedence over isPurple; show picks the arrow's colour in the same order.
engine::Color OneStrokeNodeLines::strokeColor() const {
  if (state.noPath) return greenColor;
  return state.isPurple ? purpleColor : whiteColor;
}

// Replaces all strokes with those for the given count, reading the end nodes and colours from
// state, which must be up to date before the call.
void OneStrokeNodeLines::createLines(int count) {
  for (size_t i = lines.size(); i-- > 0;)
    if (engine::ui::UILineRenderer* l = lines[i].get()) {
      l->gameObject()->SetActive(false);
      engine::GameObject::Destroy(l->gameObject());
    }
  lines.clear();
  // The stroke points are layout positions, so this object and each stroke sit at the origin with
  // scale 1; any other offset or scale would shift the strokes away from the nodes.
  gameObject()->transform().SetLocalPosition({0, 0, 0});
  gameObject()->transform().SetLocalScale({1, 1, 1});
  OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get();
  // Leaving before drawnCount_ is updated keeps it different from the wanted count, so the next
  // show tries again.
  if (!area) return;
  const std::vector<OneStrokePoint> pts = area->layout().getLinePointsForTwoNodes(state.nodeIndex1, state.nodeIndex2, count);
  const float full = lineWidth * area->layout().getLineScale();
  // Parallel strokes get thinner as their number grows. With a full width of 12, one stroke is 12
  // wide, two are 8 each, three are 4 each and four are 3 each.
  const float w = count == 1 ? full : count == 2 ? full * 2 / 3 : count == 3 ? full / 3 : full / static_cast<float>(count);
  const std::string key = getNodeLinesString(state.nodeIndex1, state.nodeIndex2);
  // Points come in pairs, the two ends of one stroke: four points give two strokes, from 0 to 1
  // and from 2 to 3.
  for (size_t i = 0; i + 1 < pts.size(); i += 2) {
    // With no prefab name, or when the prefab yields no object, a bare object with a line renderer
    // stands in, so strokes can be drawn without a prefab.
    engine::GameObject* go = linePrefab.empty() ? nullptr : engine::Template::Instantiate(linePrefab, gameObject());
    if (!go) {
      go = engine::GameObject::Create(key, gameObject(), true);
      go->AddComponent<engine::ui::UILineRenderer>();
    }
    go->SetName(key);
    go->transform().SetLocalPosition({0, 0, 0});
    go->transform().SetLocalScale({1, 1, 1});
    auto* lr = go->GetComponent<engine::ui::UILineRenderer>();
    if (!lr) continue;
    lr->points = {{pts[i].x, pts[i].y}, {pts[i + 1].x, pts[i + 1].y}};
    lr->lineWidth = w;
    lr->color = strokeColor();
    lines.emplace_back(lr);
  }
  gameObject()->SetName(key);
  drawnCount_ = count;
}

void OneStrokeNodeLines::show(const OneStrokeLine& line) {
  const bool turned = line.nodeIndex1 != state.nodeIndex1 || line.nodeIndex2 != state.nodeIndex2;
  // Stored first, because createLines, strokeColor and setArrow all read state. Strokes are
  // rebuilt when the drawn count changes; a change of colour alone reuses them.
  state = line;
  if (drawnCount_ != line.drawn || (turned && drawnCount_ < 0))
    createLines(line.drawn);
  for (auto& l : lines)
    if (l) l->color = strokeColor();
  if (arrow) {
    // Only a one-way line shows the arrow. It is placed anew on each call, so it follows a swap of
    // the two ends even when the strokes are kept.
    arrow->gameObject()->SetActive(!line.twoWay);
    if (!line.twoWay) {
      setArrow();
      setArrowColor(line.noPath ? greenColor : line.isPurple ? purpleColor : whiteColor);
    }
  }
}

// Puts the arrow halfway between the nodes, turned from nodeIndex1 towards nodeIndex2, so the
// order of the two indices carries the direction. From (0, 0) to (0, 100) it sits at (0, 50),
// turned by 90 degrees. The module's arrow sprite points right at angle 0, so no offset is added.
void OneStrokeNodeLines::setArrow() {
  OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get();
  if (!arrow || !area) return;
  arrow->gameObject()->SetActive(true);
  const engine::Vec3 p = area->getNodePosition(state.nodeIndex1), q = area->getNodePosition(state.nodeIndex2);
  engine::Transform& t = arrow->gameObject()->transform();
  t.SetLocalPosition({(p.x + q.x) / 2, (p.y + q.y) / 2, 0});
  t.SetLocalRotationZ(std::atan2(q.y - p.y, q.x - p.x) * 180.f / 3.14159265f);
  const float s = area->layout().getLineScale();  // the arrow grows with the lines
  t.SetLocalScale({s, s, 1});
}

void OneStrokeNodeLines::setArrowColor(engine::Color c) {
  if (arrow) arrow->color = c;
}

// ---- OneStrokeFingerLineController ----

void OneStrokeFingerLineController::clearLineRenderPos() {
  if (lineRender) lineRender->points.clear();
  if (fingerPoint) fingerPoint->SetActive(false);
}

void OneStrokeFingerLineController::setLineRender(engine::Vec2 from, engine::Vec2 to) {
  // Once completed is set, no new finger line appears, whichever caller asks.
  if (completed) return;
  if (lineRender) lineRender->points = {from, to};
  if (fingerPoint) {
    fingerPoint->SetActive(true);
    fingerPoint->transform().SetLocalPosition({to.x, to.y, 0});
  }
}

// Needs a current node to start from; without one nothing is drawn. When the screen point cannot
// be converted, the previous line stays as it was.
void OneStrokeFingerLineController::followPointer(engine::Vec2 screen) {
  OneStrokeLevelLoader* loader = OneStrokeLevelLoader::instance.get();
  OneStrokeNodeController* from = loader ? loader->getCurrentFingerNodeController() : nullptr;
  if (!from || completed) return;
  engine::Vec2 local;
  if (!engine::ui::ScreenPointToLocalPointInRectangle(gameObject(), screen, &local)) return;
  const engine::Transform& nt = from->gameObject()->transform();
  // The node's centre goes through world space into this object's own space, the space the pointer
  // was converted to. The node may have another parent and scale, so its local position could not
  // be used directly.
  const engine::Vec2 node = gameObject()->transform().InverseTransformPoint(nt.TransformPoint({0, 0}));
  setLineRender(node, local);
}

// ---- OneStrokeTouchManager ----

bool OneStrokeTouchManager::isInGameArea(engine::Vec2 p) {
  // The corners are taken once, at the first query, and kept, so the area must be in its final
  // place by then. The point has to be in the same world coordinates as the corners.
  if (!cornersTaken_) {
    engine::GameObject* area = gameAreaTransform ? gameAreaTransform.get() : gameObject();
    area->transform().GetWorldCorners(corners_);
    cornersTaken_ = true;
  }
  // Corners: lower left, upper left, upper right, lower right.
  if (p.y < corners_[0].y || p.y > corners_[1].y) return false;
  // The area is taken as an upright rectangle, and points exactly on an edge count as inside.
  if (p.x < corners_[1].x || p.x > corners_[2].x) return false;
  return true;
}

void OneStrokeTouchManager::Update() {
  OneStrokeFingerLineController* f = OneStrokeFingerLineController::instance.get();
  OneStrokeLevelLoader* loader = OneStrokeLevelLoader::instance.get();
  if (!f || !loader) return;
  const engine::Vec2 screen = engine::Input::pointerPosition();
  // While pressed with a current node, the line follows the pointer everywhere, even outside the
  // area, and the clearing below is skipped.
  if (down && loader->getCurrentFingerNodeController()) {
    f->followPointer(screen);
    return;
  }
  // With no press, the line is removed once the pointer is outside the area; inside it, this
  // method leaves the line alone. A failed conversion counts as outside, and the short-circuit
  // keeps the unset local point from being read.
  if (!down) {
    engine::GameObject* area = gameAreaTransform ? gameAreaTransform.get() : gameObject();
    engine::Vec2 local;
    if (!engine::ui::ScreenPointToLocalPointInRectangle(area, screen, &local) || !area->transform().rect().Contains(local))
      f->clearLineRenderPos();
  }
}
