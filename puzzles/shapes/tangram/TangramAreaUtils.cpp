/*
 * Measures the two scene panels in world units and passes the numbers on to the board arithmetic.
 * The getters build on each other: the start corner and the cell scale come from the centre and
 * width, and board() and selectArea() gather the results into plain structs. Each getter measures
 * on first use and then returns its kept value, so ResetCache must run after a panel has moved and
 * before the next request.
 */
#include "puzzles/shapes/tangram/TangramAreaUtils.h"

#include <algorithm>
#include <string>

#include "engine/core/Screen.h"
#include "framework/LogUtil.h"

void TangramAreaUtils::Describe(engine::TypeBuilder<TangramAreaUtils>& t) {
  t.Field("gameAreaPanel", &TangramAreaUtils::gameAreaPanel)
      .Field("selectAreaPanel", &TangramAreaUtils::selectAreaPanel)
      .Field("camera", &TangramAreaUtils::camera);
}

void TangramAreaUtils::Awake() { Instance = this; }

void TangramAreaUtils::OnDestroy() {
  // Another instance may have replaced this one by now, and its entry must stay.
  if (Instance.get() == this) Instance.reset();
}

engine::Camera* TangramAreaUtils::viewCamera() const {
  if (engine::Camera* c = camera.get()) return c;
  return engine::Camera::main();
}

void TangramAreaUtils::setCellCount(int cellCount) {
  if (cellCount <= 0) {
    LogUtil::LogError("TangramAreaUtils.setCellCount: a cell count of " + std::to_string(cellCount) + " is refused");
    return;
  }
  CELL_COUNT = cellCount;
  // This method is static and has no instance to update, so it raises a flag that getGameMainScale
  // acts on later.
  scaleStale_ = true;
}

void TangramAreaUtils::ResetCache() {
  worldScreenInfo = {};
  gameMainCenter = {};
  gameMainWidth = 0;
  // The start corner has a flag of its own, since (0, 0) can be a real corner and so cannot mark
  // an empty cache.
  startKnown_ = false;
  gameMainScale = {};
  gameSelectCenter = {};
  gameSelectBounds = {};
  gameSelectAreaItemMargin = gameSelectAreaLineMargin = 0;
}

engine::Vec3 TangramAreaUtils::ScreenToWorld(engine::Vec2 screen) {
  if (engine::Camera* c = viewCamera()) return c->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {screen.x, screen.y, 0};
}

engine::Vec3 TangramAreaUtils::getScreenEdgeInWorld() {
  // A zero vector means not yet measured; a result that really is zero is just worked out again on
  // each call.
  if (worldScreenInfo == engine::Vec3{})
    worldScreenInfo = ScreenToWorld(
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
  return worldScreenInfo;
}

namespace {

engine::Vec2 WorldSize(const engine::GameObject* panel) {
  if (!panel) return {};
  engine::Vec2 c[4];
  panel->transform().GetWorldCorners(c);  // lower-left, upper-left, upper-right, lower-right
  // Takes the width along the top edge and the height along the left one: corners (-3, -2), (-3,
  // 2), (3, 2) give 6 by 4.
  return {c[2].x - c[1].x, c[1].y - c[0].y};
}

engine::Vec3 WorldCentre(const engine::GameObject* panel) {
  if (!panel) return {};
  engine::Vec2 c[4];
  panel->transform().GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, 0};
}

}  // namespace

engine::Vec3 TangramAreaUtils::getGameMainCenter() {
  if (gameMainCenter == engine::Vec3{}) gameMainCenter = WorldCentre(gameAreaPanel.get());
  return gameMainCenter;
}

float TangramAreaUtils::getGameMainWidth() {
  if (gameMainWidth == 0) {
    const engine::Vec2 s = WorldSize(gameAreaPanel.get());
    // The shorter side makes the board a square that fits the panel: 6 by 4 gives 4.
    gameMainWidth = std::min(s.x, s.y);
  }
  return gameMainWidth;
}

engine::Vec2 TangramAreaUtils::getGameMainStartXY() {
  if (!startKnown_) {
    const engine::Vec3 c = getGameMainCenter();
    const float w = getGameMainWidth();
    // Half a width back from the centre on both axes: centre (0, 1) and width 4 give (-2, -1).
    gameMainStartXY = {c.x - w / 2, c.y - w / 2};
    // With no width yet the corner stays unknown, so the next call tries again.
    startKnown_ = w > 0;
  }
  return gameMainStartXY;
}

engine::Vec3 TangramAreaUtils::getGameMainScale() {
  if (scaleStale_ || gameMainScale == engine::Vec3{}) {
    // World size of one cell: a width of 4 over 8 cells gives 0.5.
    const float w = getGameMainWidth() / static_cast<float>(std::max(CELL_COUNT, 1));
    gameMainScale = {w, w, w};
    scaleStale_ = false;
  }
  return gameMainScale;
}

TangramLayoutMath::Board TangramAreaUtils::board() {
  TangramLayoutMath::Board b;
  const engine::Vec2 s = getGameMainStartXY();
  b.sx = s.x;
  b.sy = s.y;
  b.W = getGameMainWidth();
  b.N = CELL_COUNT;
  return b;
}

engine::Vec3 TangramAreaUtils::adjustPosition(engine::Vec3 p) { return ToE(TangramLayoutMath::adjustPosition(board(), ToT(p))); }

bool TangramAreaUtils::checkPositionCorrect(engine::Vec3 pos, int cellIndex) {
  return TangramLayoutMath::checkPositionCorrect(board(), ToT(pos), cellIndex);
}

engine::Vec3 TangramAreaUtils::getCorrectPosition(const TangramPieceData& pieceData) {
  return ToE(TangramLayoutMath::getCorrectPosition(board(), pieceData));
}

engine::Vec3 TangramAreaUtils::getGameSelectCenter() {
  if (gameSelectCenter == engine::Vec3{}) gameSelectCenter = WorldCentre(selectAreaPanel.get());
  return gameSelectCenter;
}

engine::Vec2 TangramAreaUtils::getGameSelectBounds() {
  if (gameSelectBounds == engine::Vec2{}) gameSelectBounds = WorldSize(selectAreaPanel.get());
  // Fills the screen edge cache along the way; the returned bounds do not depend on it.
  getScreenEdgeInWorld();
  return gameSelectBounds;
}

float TangramAreaUtils::getGameSelectAreaItemMargin() {
  // Splits the panel's width into SELECT_AREA_ONE_ROW_COUNT columns and takes an eighth of one.
  if (gameSelectAreaItemMargin == 0)
    gameSelectAreaItemMargin = getGameSelectBounds().x / static_cast<float>(SELECT_AREA_ONE_ROW_COUNT * 8);
  return gameSelectAreaItemMargin;
}

float TangramAreaUtils::getGameSelectAreaLineMargin() {
  // One sixteenth of the panel's height: 4 gives 0.25.
  if (gameSelectAreaLineMargin == 0) gameSelectAreaLineMargin = getGameSelectBounds().y * 0.0625f;
  return gameSelectAreaLineMargin;
}

TangramLayoutMath::SelectArea TangramAreaUtils::selectArea() {
  TangramLayoutMath::SelectArea a;
  const engine::Vec2 b = getGameSelectBounds();
  a.width = b.x;
  a.height = b.y;
  a.centerY = getGameSelectCenter().y;
  a.itemMargin = getGameSelectAreaItemMargin();
  a.lineMargin = getGameSelectAreaLineMargin();
  return a;
}
