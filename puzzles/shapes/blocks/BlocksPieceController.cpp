/*
 * Builds one puzzle piece out of cell objects, with a half-transparent shadow copy, and moves it
 * by touch. setPieceData makes the cells and setToSelectArea records the slot the piece returns
 * to. A touch start grabs the piece, held touches drag it and preview the snap cell with the
 * shadow, and the touch end goes to release, which settles it on the board, in its slot or where
 * it was grabbed. Board marks and the win test belong to the level loader; this code tells it when
 * a piece moves. fingerIndex and holding_ tie a drag to one finger.
 */
#include "puzzles/shapes/blocks/BlocksPieceController.h"

#include <cmath>

#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"
#include "puzzles/shapes/blocks/BlocksGuideManager.h"
#include "puzzles/shapes/blocks/BlocksLevelLoader.h"

namespace {

// The tolerance grows with the values: 0.001 around zero, but 0.5 around 500. Rounding in layout
// positions therefore does not make a piece in its slot look moved.
bool Near(float a, float b) {
  return std::abs(a - b) <= 1e-3f * std::max(1.f, std::max(std::abs(a), std::abs(b)));
}

}  // namespace

void BlocksPieceController::Describe(engine::TypeBuilder<BlocksPieceController>& t) {
  t.Field("cellPrefab", &BlocksPieceController::cellPrefab)
      .Field("shadowPiece", &BlocksPieceController::shadowPiece)
      .Field("dragArea", &BlocksPieceController::dragArea);
}

// ---- Lifecycle ----

void BlocksPieceController::OnEnable() {
  ShapeTouchInput::AddHandler(ShapeTouchInput::Gesture::Start, this,
                              [this](const ShapeTouch& t) { onTouchStart(t); });
  ShapeTouchInput::AddHandler(ShapeTouchInput::Gesture::Held, this,
                              [this](const ShapeTouch& t) { onTouchHeld(t); });
  ShapeTouchInput::AddHandler(ShapeTouchInput::Gesture::Up, this,
                              [this](const ShapeTouch& t) { onTouchUp(t); });
}

// The handlers capture this, so they must be gone before the piece is. Letting go as well keeps a
// drag cut short here from leaving the piece held when it is enabled again.
void BlocksPieceController::OnDisable() {
  ShapeTouchInput::RemoveAll(this);
  letGo();
}

void BlocksPieceController::OnDestroy() {
  ShapeTouchInput::RemoveAll(this);
  letGo();
}

// Ends a drag without moving the piece or touching the board marks. When nothing is held,
// fingerIndex stays as it is.
void BlocksPieceController::letGo() {
  if (holding_) fingerIndex = kNoFinger;
  holding_ = false;
}

void BlocksPieceController::OnApplicationFocus(bool focused) {
  if (!focused || !levelLoader || levelLoader->isWon()) return;
  // A drag interrupted by losing focus is settled where the piece stands, with no extra move and
  // no sound. Pieces that were not held pass through here too and are snapped and placed again.
  release({0, 0, 0}, false);
}

// ---- Build ----

engine::Color BlocksPieceController::colour() const {
  return levelLoader ? levelLoader->pieceColor(colorIndex) : engine::Color::White();
}

void BlocksPieceController::setPieceData(const BlocksPieceData& data, BlocksLevelLoader* loader, float width,
                                         int color) {
  pieceData = data;
  levelLoader = loader;
  pieceWidth = width;
  colorIndex = color;
  shadowCells.clear();
  cells.clear();
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  const float w = area->getGameAreaWidth() / static_cast<float>(BlocksAreaUtils::CELL_COUNT);
  const engine::Color c = colour();
  const engine::Color shadow{c.r, c.g, c.b, 0.5f};
  // Cell size in whole units at the piece's current scale. The factor trims two of those units to
  // leave a gap between cells; at two units or less it stays 1, which avoids a zero or negative
  // scale and a division by zero.
  const int q = static_cast<int>(w * transform().localScale().x);
  const float factor = q > 2 ? static_cast<float>(q - 2) / static_cast<float>(q) : 1.f;
  const float scale = area->getGameAreaCellScale() * factor;
  transform().SetSizeDelta({0, 0});
  for (int r = 0; r < pieceData.rowCount; ++r) {
    shadowCells.emplace_back();
    for (int col = 0; col < pieceData.columnCount; ++col) {
      if (!pieceData.covers(r, col)) {
        // An empty entry keeps the column count right, so shadowCells can be indexed by row and
        // column. The cells list is flat and holds covered cells alone.
        shadowCells.back().emplace_back();
        continue;
      }
      // The piece's origin is the middle of its bottom edge. With w 100 and three columns
      // (pieceWidth 300) the cell centres lie at x -100, 0 and 100, and rows go up from y 50.
      const engine::Vec3 local{w / 2 - pieceWidth / 2 + static_cast<float>(col) * w,
                               w / 2 + static_cast<float>(r) * w, 0};
      engine::InstantiateOptions options;
      options.name = "cell" + std::to_string(r) + "-" + std::to_string(col);
      engine::GameObject* go = engine::Template::Instantiate(cellPrefab, gameObject(), options);
      BlocksCellController* cell = go ? go->GetComponent<BlocksCellController>() : nullptr;
      if (cell) {
        go->transform().SetLocalPosition(local);
        go->transform().SetLocalScale({scale, scale, scale});
        cell->setColor(c);
        cell->enableLight();
        cells.emplace_back(cell);
      }
      engine::GameObject* sgo = engine::Template::Instantiate(cellPrefab, shadowPiece.get(), options);
      BlocksCellController* scell = sgo ? sgo->GetComponent<BlocksCellController>() : nullptr;
      if (scell) {
        sgo->transform().SetLocalPosition(local);
        sgo->transform().SetLocalScale({scale, scale, scale});
        scell->setColor(shadow);
        // Shadows never take touches meant for the pieces below them.
        for (auto* g : sgo->GetComponentsInChildren<engine::ui::Graphic>(true)) g->raycastTarget = false;
      }
      shadowCells.back().emplace_back(scell);
    }
  }
  if (shadowPiece) shadowPiece->SetAsFirstSibling();  // drawn below the piece's own cells
}

// Must follow a change of the piece's scale, because the gap is fixed in scaled units. With w 100,
// a piece at scale 1 gets factor 98/100, while one at 0.5 gets 48/50.
void BlocksPieceController::resetCellsScale() {
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  const float w = area->getGameAreaWidth() / static_cast<float>(BlocksAreaUtils::CELL_COUNT);
  const engine::Vec3 s = transform().localScale();
  const float a = (s == engine::Vec3{1, 1, 1}) ? w : w * s.x;
  const int q = static_cast<int>(a);
  const float factor = q > 2 ? static_cast<float>(q - 2) / static_cast<float>(q) : 1.f;
  const float scale = area->getGameAreaCellScale() * factor;
  for (auto& cell : cells)
    if (cell) cell->transform().SetLocalScale({scale, scale, scale});
  for (auto& row : shadowCells)
    for (auto& cell : row)
      if (cell) cell->transform().SetLocalScale({scale, scale, scale});
}

// Stores the slot, so that the version without arguments can bring the piece back later.
void BlocksPieceController::setToSelectArea(engine::Vec3 pos, engine::Vec3 scale, engine::Vec2 dragAreaRect,
                                            engine::Vec2 dragAreaDetaPos) {
  selectAreaPos = pos;
  selectAreaScale = scale;
  if (dragArea) {
    dragArea->transform().SetSizeDelta(dragAreaRect);
    dragArea->transform().SetLocalPosition({dragAreaDetaPos.x, dragAreaDetaPos.y, 0});
  }
  setToSelectArea();
}

void BlocksPieceController::setToSelectArea() {
  transform().SetLocalPosition(selectAreaPos);
  transform().SetLocalScale(selectAreaScale);
  if (shadowPiece) shadowPiece->transform().SetLocalPosition({0, 0, 0});
  if (dragArea) dragArea->SetActive(true);
  // Comes after the scale is set, since it reads that scale.
  resetCellsScale();
}

bool BlocksPieceController::checkPositionCorrect() {
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return false;
  // The returned pair carries the row in x and the column in y.
  const engine::Vec2 cell = area->getPositionCellIndex(transform().localPosition(), pieceWidth);
  return static_cast<int>(cell.x) == pieceData.correctRow &&
         static_cast<int>(cell.y) == pieceData.correctColumn;
}

void BlocksPieceController::setToCorrectPos() {
  // Ends a running drag first, or later touch events would pull the piece off its solution place.
  // The board marks are left to the caller.
  letGo();
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  const engine::Vec2 s = area->getGameAreaStartPos();
  const float w = area->getOneCellWidth();
  // Half the piece's width is added because the origin is its horizontal middle. With start (-500,
  // -200), w 100, column 2, row 1 and three columns, the position is (-150, -100).
  transform().SetLocalPosition({s.x + w * static_cast<float>(pieceData.correctColumn) +
                                    w * static_cast<float>(pieceData.columnCount) / 2,
                                s.y + w * static_cast<float>(pieceData.correctRow), 0});
  transform().SetLocalScale({1, 1, 1});
  if (shadowPiece) shadowPiece->transform().SetLocalPosition({0, 0, 0});
  for (auto& cell : cells)
    if (cell) cell->showHintedImage();
  // A piece on the board takes no touches through its slot-wide drag rectangle.
  if (dragArea) dragArea->SetActive(false);
  resetCellsScale();
}

void BlocksPieceController::setRenderQueueToTop() { gameObject()->SetAsLastSibling(); }

// ---- Touch ----

bool BlocksPieceController::guideBlocks() const {
  // In a guide level just the guide's current piece may be moved. Without a guide, nothing is
  // blocked.
  BlocksGuideManager* guide = BlocksGuideManager::instance.get();
  return guide && guide->isInGuideLevel() && !guide->isCurrentPiece(pieceData.pieceIndex);
}

engine::Vec2 BlocksPieceController::snapCell() {
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  return area ? area->getPositionCellIndex(transform().localPosition(), pieceWidth) : engine::Vec2{};
}

void BlocksPieceController::placeShadowAtSnap(engine::Vec2 cell) {
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area || !shadowPiece) return;
  const engine::Vec3 target = area->getCellPosition(cell);
  const engine::Vec3 pos = transform().localPosition();
  const engine::Vec3 s = transform().localScale();
  // A zero scale counts as 1 to avoid dividing by zero. For pieceWidth 300, target x 0 and piece x
  // 160 the offset is -10 at scale 1 and -20 at scale 0.5.
  const float sx = s.x != 0 ? s.x : 1, sy = s.y != 0 ? s.y : 1;
  // The offset is taken in the panel's units and turned into the piece's own.
  shadowPiece->transform().SetLocalPosition(
      {(target.x - pos.x + pieceWidth / 2) / sx, (target.y - pos.y) / sy, 0});
}

void BlocksPieceController::onTouchStart(const ShapeTouch& touch) {
  if (!levelLoader || levelLoader->isWon()) return;
  const auto& hinted = levelLoader->hintedIndex;
  // Hinted pieces are fixed and cannot be picked up.
  if (std::find(hinted.begin(), hinted.end(), pieceData.pieceIndex) != hinted.end()) return;
  if (!touch.isOverGui || !touch.Picked(gameObject())) return;
  if (fingerIndex != kNoFinger || guideBlocks()) return;
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  AudioManager::PlayOneShot(eAudioId::audio_shape_Choice);
  levelLoader->setPieceToTop(this);
  if (BlocksGuideManager* guide = BlocksGuideManager::instance.get()) guide->stopAnim();
  // Saved before the piece is enlarged and lifted; release restores both values when the drop is
  // refused.
  oriPos = transform().position();
  oriScale = transform().localScale();
  fingerIndex = touch.fingerIndex;
  holding_ = true;
  transform().SetLocalScale({1, 1, 1});
  const engine::Vec3 finger = area->ScreenToWorld(touch.screenPosition);
  float x = oriPos.x;
  // Lifts the piece above the finger by a third of the select area's height. The x stays the
  // piece's own, apart from the clamp below.
  const float y = finger.y + area->getGameSelectWorldBounds().y / 3;
  const float edge = area->getScreenEdgeInWorld().x;
  const float board = area->getGameMainWidth();
  // Half of the gap between board and screen edge. With edge 5 and board 9 the margin is 0.25, so
  // a piece with half width 1.5 is kept between x -3.25 and 3.25.
  const float margin = (2 * edge - board) / 4;
  const float half = pieceWidth * 2 * edge / 1080 / 2;
  if (x - half < margin - edge) x = margin - edge + half;
  if (x + half > edge - margin) x = edge - margin - half;
  transform().SetPosition({x, y, oriPos.z});
  startPosition = finger;
  // A value that matches no snap cell, so the first held touch refreshes the shadow marks.
  lastShadowCellIndex = {-10000, -10000};
  resetCellsScale();
}

void BlocksPieceController::onTouchHeld(const ShapeTouch& touch) {
  if (!holding_ || touch.fingerIndex != fingerIndex || !touch.Picked(gameObject()) || guideBlocks()) return;
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area || !levelLoader) return;
  const engine::Vec3 finger = area->ScreenToWorld(touch.screenPosition);
  const engine::Vec3 p = transform().position();
  // Moves by the finger's step since the last event, which preserves the lift given at the start.
  transform().SetPosition({p.x + finger.x - startPosition.x, p.y + finger.y - startPosition.y, p.z});
  startPosition = finger;
  const engine::Vec2 cell = snapCell();
  // The shadow is a child of the moving piece, so it is repositioned on each event, while the
  // loader is asked again just when the snap cell changes.
  placeShadowAtSnap(cell);
  if (!(cell == lastShadowCellIndex)) {
    levelLoader->resetShadow(this, cell);
    lastShadowCellIndex = cell;
  }
}

void BlocksPieceController::onTouchUp(const ShapeTouch& touch) {
  if (!holding_ || touch.fingerIndex != fingerIndex || !touch.Picked(gameObject())) return;
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  const engine::Vec3 finger = area->ScreenToWorld(touch.screenPosition);
  // Passes the movement since the last held event, which release adds to the position.
  release({finger.x - startPosition.x, finger.y - startPosition.y, 0}, true);
}

void BlocksPieceController::release(engine::Vec3 worldMove, bool sound) {
  // Cleared before the early returns, so the piece can be grabbed again whichever way this ends.
  fingerIndex = kNoFinger;
  holding_ = false;
  if (guideBlocks()) return;
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area || !levelLoader) return;
  const engine::Vec3 p = transform().position();
  transform().SetPosition({p.x + worldMove.x, p.y + worldMove.y, p.z});
  // Snap: the piece moves by the shadow's snap offset and the shadow goes back under it.
  const engine::Vec2 cell = snapCell();
  const engine::Vec3 target = area->getCellPosition(cell);
  const engine::Vec3 pos = transform().localPosition();
  // Snapping comes before the decisions below because they read the snapped position.
  transform().SetLocalPosition({target.x + pieceWidth / 2, target.y, pos.z});
  if (shadowPiece) shadowPiece->transform().SetLocalPosition({0, 0, 0});

  BlocksGuideManager* guide = BlocksGuideManager::instance.get();
  if (guide && guide->isInGuideLevel()) {
    // In a guide level the solution cell is the one accepted place; a drop elsewhere sends the
    // piece back to its slot.
    if (checkPositionCorrect()) {
      levelLoader->placeInGameArea(this);
      guide->increaseIndex();
      levelLoader->checkSuccess();
      if (sound) AudioManager::PlayOneShot(eAudioId::audio_shape_complete1);
    } else {
      levelLoader->clearCellStatus(pieceData.pieceIndex);
      setToSelectArea();
    }
  } else {
    const BlocksAreaMath::SelectArea select = area->selectArea();
    // Below the top edge of the select area counts as put back. With startY -900 and height 400, a
    // y under -500 clears the piece's marks and returns it to the slot.
    if (transform().localPosition().y < select.startY + select.height) {
      levelLoader->clearCellStatus(pieceData.pieceIndex);
      setToSelectArea();
    } else if (levelLoader->placeInGameArea(this)) {
      if (sound) AudioManager::PlayOneShot(eAudioId::audio_shape_complete1);
      levelLoader->checkSuccess();
    } else {
      // A refused drop goes back to where the drag began, which may be the slot or an earlier
      // place on the board.
      transform().SetPosition(oriPos);
      transform().SetLocalScale(oriScale);
      if (shadowPiece) shadowPiece->transform().SetPosition(oriPos);
      resetCellsScale();
    }
  }
  const engine::Vec3 now = transform().localPosition();
  // The wide drag rectangle is active just while the piece rests in its slot; on the board it
  // would catch touches beyond the piece's cells.
  if (dragArea) dragArea->SetActive(Near(now.x, selectAreaPos.x) && Near(now.y, selectAreaPos.y));
  if (guide) guide->playAnim();
}
