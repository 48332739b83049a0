/*
 * Builds, draws and moves one tangram piece, from its slot in the select area to the board and
 * back. Create makes the objects, setPieceData fills them, and setSelectAreaPosition must supply
 * the slot and solution positions before a piece is placed. A touch then runs start, drag and up
 * or cancel, with holding_ and fingerIndex tying the piece to one finger. A release snaps the
 * piece, asks the guide or the loader whether it may stay, and ends with the loader's win test.
 * The static live_ list holds the enabled pieces for picking.
 */
#include "puzzles/shapes/tangram/TangramPieceController.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shapes.h"
#include "framework/audio/AudioManager.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramGuideManager.h"
#include "puzzles/shapes/tangram/TangramLevelLoader.h"

namespace tangram {

namespace {

// Even-odd test: counts the edges crossed by a ray running from p towards greater x, and an odd
// count means inside. For the unit square and p (0.5, 0.5), the edge at x = 1 is crossed and the
// one at x = 0 is not, so p is inside.
bool InPolygon(engine::Vec2 p, const std::vector<engine::Vec2>& v) {
  bool in = false;
  const size_t n = v.size();
  if (n < 3) return false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    // The first condition holds only when the edge's ends lie on different sides of p.y, so
    // horizontal edges are skipped and the division below never has a zero divisor.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      in = !in;
  }
  return in;
}

TangramGuideManager* Guide() { return TangramGuideManager::instance.get(); }

}  // namespace

void PieceController::Describe(engine::TypeBuilder<PieceController>& t) {
  t.Field("obstacleColor", &PieceController::obstacleColor);
}

PieceController* PieceController::Create(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  if (parent) go->SetLayer(parent->layer());
  auto* mesh = go->AddComponent<engine::MeshRenderer2D>();
  mesh->outline = true;
  mesh->outlineWidth = 0.03f;
  // The shadow is a child of the piece, so it follows the piece's position and scale until a drag
  // places it separately.
  engine::GameObject* shadow = engine::GameObject::Create("outRectangle", go);
  shadow->SetLayer(go->layer());
  auto* shadowMesh = shadow->AddComponent<engine::MeshRenderer2D>();
  shadowMesh->sortingOrder = kOrderShadow;
  shadow->SetActive(false);
  auto* piece = go->AddComponent<PieceController>();
  piece->meshRenderer = mesh;
  piece->outRectangle = shadow;
  piece->outRectangleMeshRenderer = shadowMesh;
  return piece;
}

void PieceController::OnEnable() {
  live_.push_back(this);
  // The handlers capture this and are filed under it as owner, so OnDisable and OnDestroy can drop
  // all four with one RemoveAll before the pointer goes stale.
  TangramTouchInput::AddHandler(TangramTouchInput::Gesture::Start, this,
                                [this](const TangramGesture& g) { On_TouchStart(g); });
  TangramTouchInput::AddHandler(TangramTouchInput::Gesture::Drag, this,
                                [this](const TangramGesture& g) { On_Drag(g); });
  TangramTouchInput::AddHandler(TangramTouchInput::Gesture::Up, this,
                                [this](const TangramGesture& g) { On_TouchUp(g); });
  TangramTouchInput::AddHandler(TangramTouchInput::Gesture::Cancel, this,
                                [this](const TangramGesture& g) { On_Cancel(g); });
}

void PieceController::OnDisable() {
  live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
  TangramTouchInput::RemoveAll(this);
  letGo();
}

void PieceController::OnDestroy() {
  // Repeats the OnDisable cleanup; erasing a piece that has already left the list changes nothing.
  live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
  TangramTouchInput::RemoveAll(this);
  letGo();
}

void PieceController::letGo() {
  // The finger is released only by a piece that holds it; processOnTouchUp clears fingerIndex
  // itself because it can also run without a hold.
  if (holding_) fingerIndex = kNoFinger;
  holding_ = false;
}

// ---- Build ----

void PieceController::setPieceData(bool obstacle, int count, const TangramPieceData& data, int idx,
                                   TangramLevelLoader* manager, bool isEdge,
                                   const std::vector<engine::Vec2>& selectColliderPos, float detaX) {
  // The index, data and manager must be stored before applyLook at the end, which looks up colours
  // and textures through them.
  selectAreaDetaX = detaX;
  isObstacle = obstacle;
  pieceCount = count;
  index = idx;
  pieceData = data;
  gameManager = manager;
  if (meshRenderer) {
    meshRenderer->points.clear();
    for (const auto& v : pieceData.vertexs) meshRenderer->points.push_back({v.x, v.y});
  }
  colliderGameArea.clear();
  for (const auto& v : pieceData.vertexs) colliderGameArea.push_back({v.x, v.y});
  // A freshly built piece is not on the board, so its board outline stays off until setOutlines
  // turns it on.
  colliderGameAreaEnabled = false;
  // An edge piece gets no select-area outline and cannot be picked from a slot.
  if (isEdge) {
    colliderSelectAreaEnabled = false;
    colliderSelectArea.clear();
  } else {
    colliderSelectArea = selectColliderPos;
    colliderSelectAreaEnabled = true;
  }
  if (outRectangleMeshRenderer) {
    outRectangleMeshRenderer->points.clear();
    for (const auto& v : pieceData.outRectangleVertexs) outRectangleMeshRenderer->points.push_back({v.x, v.y});
  }
  float minY = 10, minX = 10, maxX = 0;
  for (const auto& r : pieceData.outRectangleVertexs) {
    minY = std::min(minY, r.y);
    minX = std::min(minX, r.x);
    maxX = std::max(maxX, r.x);
  }
  // The distances below are in world units at board scale, so the area must have its final scale
  // before pieces are built. Without an area the scale counts as 1.
  const float s = TangramAreaUtils::Instance ? TangramAreaUtils::Instance->getGameMainScale().x : 1.f;
  // A rectangle reaching down to local y = -1.5 at scale 0.8 gives a centerToBottom of 1.2.
  centerToBottom = std::abs(minY * s);
  centerToLeft = std::abs(minX * s);
  centerToRight = std::abs(maxX * s);
  hinted_ = false;
  applyLook();
}

namespace {

// Lays a texture over the piece, repeating once a local unit across (texture height / width
// along x, so the pattern keeps its proportions); an empty or missing name lays nothing.
void SetOverlay(engine::MeshRenderer2D& mesh, const std::string& name, engine::Color tint) {
  mesh.overlaySprite = name;
  mesh.overlayColor = tint;
  mesh.overlayOffset = {0, 0};
  // Reset first, so a name that is empty or finds no sprite does not keep the previous texture's
  // scale.
  mesh.overlayScale = {1, 1};
  if (name.empty()) return;
  if (std::shared_ptr<const engine::Sprite> sp = engine::Sprites::Get(name)) {
    // A sprite region 200 wide and 100 high gives an x scale of 0.5. The size test guards the
    // division.
    if (sp->region.width > 0 && sp->region.height > 0) mesh.overlayScale = {sp->region.height / sp->region.width, 1};
  }
}

}  // namespace

void PieceController::applyLook() {
  if (!meshRenderer) return;
  // Obstacles take their fixed colour without outline or overlay and ignore the level's colour
  // tables.
  if (isObstacle) {
    meshRenderer->color = obstacleColor;
    meshRenderer->outlineColor = obstacleColor;
    meshRenderer->outline = false;
    SetOverlay(*meshRenderer, {}, engine::Color::White());
    return;
  }
  const engine::Color c = gameManager ? gameManager->pieceColorOf(index) : engine::Color::White();
  meshRenderer->color = c;
  // Sets the outline again because the obstacle branch switches it off.
  meshRenderer->outline = true;
  if (hinted_) {
    SetOverlay(*meshRenderer, gameManager ? gameManager->hintTexture : std::string(), kHintTint);
    meshRenderer->outlineWidth = 0.04f;
    meshRenderer->outlineColor = engine::Color::White();
  } else {
    SetOverlay(*meshRenderer, gameManager ? gameManager->pieceTextureOf(index) : std::string(), kOverlayTint);
    meshRenderer->outlineWidth = 0.03f;
    // The outline is the fill at three quarters brightness: a red of 0.8 becomes 0.6. Alpha is
    // fixed at 1.
    meshRenderer->outlineColor = {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, 1};
  }
  if (outRectangleMeshRenderer && gameManager) outRectangleMeshRenderer->color = gameManager->shadowColorOf(index);
}

void PieceController::setSelectAreaPosition(engine::Vec3 pos, engine::Vec3 scale, engine::Vec3 correctPos) {
  selectAreaPos = pos;
  selectAreaScale = scale;
  correctAreaPos = correctPos;
}

// Exactly one of the two outlines is active after this call, so a piece is hit either by its board
// shape or by its slot shape.
void PieceController::setOutlines(bool board) {
  colliderGameAreaEnabled = board;
  colliderSelectAreaEnabled = !board;
}

void PieceController::setToSelectArea() {
  if (isObstacle) return;
  // Ends a running drag first; otherwise the next drag event would pull the piece out of its slot
  // again.
  if (holding_) letGo();
  // The stored position is assigned unchanged because isInSelectedArea compares for exact
  // equality.
  transform().SetPosition(selectAreaPos);
  transform().SetLocalScale(selectAreaScale);
  setOutlines(false);
  showShadow(false);
}

void PieceController::setToCorrectPos() {
  if (holding_) letGo();
  transform().SetPosition(correctAreaPos);
  const engine::Vec3 s = TangramAreaUtils::Instance ? TangramAreaUtils::Instance->getGameMainScale()
                                                    : engine::Vec3{1, 1, 1};
  transform().SetLocalScale(s);
  setOutlines(true);
  showShadow(false);
  // A movable piece placed this way counts as hinted, which changes its look and makes
  // On_TouchStart refuse it from then on.
  if (!isObstacle) {
    hinted_ = true;
    applyLook();
  }
}

void PieceController::setAsObstaclePieces() {
  // Set before setToCorrectPos so that the piece is not marked as hinted there. That call also
  // skips the look for obstacles, hence the applyLook afterwards.
  isObstacle = true;
  colliderSelectAreaEnabled = false;
  setToCorrectPos();
  applyLook();
}

bool PieceController::isInSelectedArea() const {
  if (isObstacle) return false;
  const engine::Vec3 p = transform().position();
  // z is left out because the render queue methods move it between 0 and -1 without the piece
  // leaving its slot.
  return p.x == selectAreaPos.x && p.y == selectAreaPos.y;
}

void PieceController::setRenderQueueToNormal() {
  engine::Vec3 p = transform().position();
  p.z = 0;
  transform().SetPosition(p);
  if (meshRenderer) meshRenderer->sortingOrder = kOrderNormal;
}

// Raises both depth and drawing order; PickAt compares the drawing order, so a piece brought to
// the top is also picked first.
void PieceController::setRenderQueueToTop() {
  engine::Vec3 p = transform().position();
  p.z = -1;
  transform().SetPosition(p);
  if (meshRenderer) meshRenderer->sortingOrder = kOrderTop;
}

bool PieceController::HitTest(engine::Vec3 world) const {
  const engine::Vec3 p = transform().position();
  const float s = transform().localScale().x;
  if (s == 0) return false;
  // Brings the point into the piece's local space, using the x scale for both axes. For a piece at
  // (2, 1) with scale 0.5, world point (3, 2) becomes (2, 2).
  const engine::Vec2 local{(world.x - p.x) / s, (world.y - p.y) / s};
  if (colliderGameAreaEnabled && InPolygon(local, colliderGameArea)) return true;
  if (colliderSelectAreaEnabled && InPolygon(local, colliderSelectArea)) return true;
  return false;
}

engine::GameObject* PieceController::PickAt(engine::Vec3 world) {
  PieceController* best = nullptr;
  for (PieceController* p : live_) {
    if (!p->gameObject()->activeInHierarchy() || !p->HitTest(world)) continue;
    const int order = p->meshRenderer ? p->meshRenderer->sortingOrder : 0;
    const int bestOrder = best && best->meshRenderer ? best->meshRenderer->sortingOrder : 0;
    // The front-most wins: the higher drawing order, then the board outline over a slot.
    if (!best || order > bestOrder || (order == bestOrder && p->colliderGameAreaEnabled && !best->colliderGameAreaEnabled))
      best = p;
  }
  return best ? best->gameObject() : nullptr;
}

// ---- Touch ----

bool PieceController::guideBlocks() const {
  TangramGuideManager* guide = Guide();
  return guide && guide->isInGuideLevel() && !guide->isCurrentPiece(index);
}

void PieceController::showShadow(bool show) {
  if (outRectangle) outRectangle->SetActive(show);
}

bool PieceController::shadowOutside() const { return gameManager && gameManager->checkOutRectangleOutSideEdge(const_cast<PieceController*>(this)); }

void PieceController::On_TouchStart(const TangramGesture& gesture) {
  TangramLevelLoader* loader = gameManager.get();
  // Obstacles, hinted pieces and a won board do not react to touches.
  if (isObstacle || !loader || loader->isWon() || hinted_) return;
  if (loader->isHintedPosition(loader->positionOf(this))) return;
  // A piece already held by one finger ignores a second one.
  if (gesture.pickedObject.get() != gameObject() || fingerIndex != kNoFinger || guideBlocks()) return;
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  if (!area) return;
  AudioManager::PlayOneShot(eAudioId::audio_shape_Choice);
  loader->setPieceToTop(this);
  if (TangramGuideManager* guide = Guide()) guide->stopAnim();
  // Kept for On_Cancel and for a drop that collides, which put the piece back where this touch
  // found it.
  oriPos = transform().position();
  oriScale = transform().localScale();
  fingerIndex = gesture.fingerIndex;
  holding_ = true;
  // The piece takes board scale before it is positioned, because the centerTo distances used below
  // are measured at that scale.
  transform().SetLocalScale(area->getGameMainScale());
  const engine::Vec3 t = gesture.GetTouchToWorldPoint(transform().position());
  const float Hs = area->getGameSelectBounds().y;
  // Lifts the piece so that its lower edge is a third of the select area's height above the
  // finger. With the finger at y = -4, centerToBottom 1 and Hs 3, the piece goes to -2 and its
  // lower edge to -3.
  engine::Vec3 P{t.x - selectAreaDetaX, t.y + centerToBottom + Hs / 3, transform().position().z};
  const float e = area->getScreenEdgeInWorld().x;
  // Half of one side margin for a centred board. With e = 5 and a board width of 8, q is 0.5, so
  // the piece is kept between -4.5 and 4.5. A piece at x = -4 reaching 1 to the left would end at
  // -5 and is moved to -3.5.
  const float q = (2 * e - area->getGameMainWidth()) / 4;
  if (P.x - centerToLeft < q - e) P.x = q - e + centerToLeft;
  if (P.x + centerToRight > e - q) P.x = e - q - centerToRight;
  transform().SetPosition(P);
  // Stores the finger's position, not the piece's. Drags add only the finger's movement, so the
  // lift and the side clamp above persist.
  startPosition = {t.x, t.y, P.z};
  if (outRectangle) outRectangle->transform().SetLocalPosition({0, 0, 0});
  showShadow(!shadowOutside());
}

void PieceController::On_Drag(const TangramGesture& gesture) {
  if (isObstacle || !holding_ || gesture.pickedObject.get() != gameObject() || gesture.fingerIndex != fingerIndex ||
      guideBlocks())
    return;
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  if (!area) return;
  const engine::Vec3 pos = transform().position();
  const engine::Vec3 t = gesture.GetTouchToWorldPoint(pos);
  const engine::Vec3 current{t.x, t.y, pos.z};
  // Moves by the finger's step since the last event: from (1, 1) to (1.5, 1) shifts the piece by
  // 0.5 in x.
  transform().SetPosition(pos + (current - startPosition));
  startPosition = current;
  // The shadow previews the snapped place, using the same adjustPosition call as the release,
  // while the piece itself follows the finger unsnapped.
  if (outRectangle) outRectangle->transform().SetPosition(area->adjustPosition(transform().position()));
  showShadow(!shadowOutside());
}

void PieceController::On_TouchUp(const TangramGesture& gesture) {
  if (isObstacle || !holding_ || gesture.pickedObject.get() != gameObject() || gesture.fingerIndex != fingerIndex) return;
  processOnTouchUp(true);
}

// Undoes the touch with no snap, collision or win test. The gesture's finger and picked object are
// not compared, so a cancel reaches any held piece.
void PieceController::On_Cancel(const TangramGesture&) {
  if (!holding_) return;
  letGo();
  transform().SetPosition(oriPos);
  transform().SetLocalScale(oriScale);
  showShadow(false);
  const engine::Vec3 p = transform().position();
  // The restored place may be the slot or an earlier board position, so the outline is chosen by
  // comparing with the slot.
  setOutlines(!(p.x == selectAreaPos.x && p.y == selectAreaPos.y));
}

void PieceController::On_DoubleTap(const TangramGesture& gesture) {
  if (isObstacle || gesture.pickedObject.get() != gameObject()) return;
  transform().SetLocalRotationZ(transform().localRotationZ() + 45);
}

void PieceController::processOnTouchUp(bool playAudio) {
  letGo();
  fingerIndex = kNoFinger;
  TangramGuideManager* guide = Guide();
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  TangramLevelLoader* loader = gameManager.get();
  if (!area || !loader) return;
  if (guide && guide->isInGuideLevel() && !guide->isCurrentPiece(index)) return;
  // Snaps first, so the checks below judge the place where the piece would actually rest.
  transform().SetPosition(area->adjustPosition(transform().position()));
  if (guide && guide->isInGuideLevel()) {
    // A guide level accepts only the solution cell; a wrong drop returns to the slot, not to the
    // place where the touch began.
    if (area->checkPositionCorrect(transform().position(), pieceData.centerIndex)) {
      if (outRectangle) outRectangle->transform().SetPosition(transform().position());
      guide->increaseIndex();
      if (playAudio) AudioManager::PlayOneShot(eAudioId::audio_shape_complete1);
    } else {
      transform().SetPosition(selectAreaPos);
      transform().SetLocalScale(selectAreaScale);
    }
  } else {
    const engine::Vec3 C = area->getGameSelectCenter();
    const float Hs = area->getGameSelectBounds().y;
    // C.y + Hs / 2 is the top of the select area, and a piece whose lower edge is below it goes
    // back to its slot. With C.y = -4 and Hs = 2 the limit is -3; a piece at -2.5 with
    // centerToBottom 1 reaches -3.5 and returns.
    if (transform().position().y - centerToBottom < C.y + Hs / 2) {
      transform().SetPosition(selectAreaPos);
      transform().SetLocalScale(selectAreaScale);
    } else {
      const int r = loader->checkCollision(this);
      if (r == TangramLevelLoader::COLLISION_NO) {
        if (outRectangle) outRectangle->transform().SetPosition(transform().position());
        if (playAudio) AudioManager::PlayOneShot(eAudioId::audio_shape_complete1);
      } else {
        // Every result other than COLLISION_NO rejects the drop. Position and scale are restored
        // together because the old place may be a slot with its own scale.
        transform().SetPosition(oriPos);
        transform().SetLocalScale(oriScale);
        if (outRectangle) outRectangle->transform().SetPosition(oriPos);
      }
    }
  }
  showShadow(false);
  const engine::Vec3 p = transform().position();
  // Runs after all branches have settled the position, so a piece in its slot gets the select
  // outline and one on the board its board outline.
  setOutlines(!(p.x == selectAreaPos.x && p.y == selectAreaPos.y));
  // The win depends on which pieces are still in the select area, so the test has to follow the
  // final placement.
  loader->checkSuccess();
  if (guide) guide->playAnim();
}

}  // namespace tangram
