/*
 * Turns the two panels' rectangles and the camera view into the numbers the blocks scene is laid
 * out with, and maps between board cells and positions. The getters build on each other: the
 * board's width leads to the cell width, and the cell width with the board's corner leads to both
 * cell mappings. Results are kept in members whose start value means not yet known, so a request
 * made while a panel is missing leaves the value open for a later one. setCellCount has to run
 * before anything that depends on the cell width is read for a new level.
 */
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "framework/LogUtil.h"

void BlocksAreaUtils::Describe(engine::TypeBuilder<BlocksAreaUtils>& t) {
  t.Field("gameAreaPanel", &BlocksAreaUtils::gameAreaPanel)
      .Field("selectAreaPanel", &BlocksAreaUtils::selectAreaPanel)
      .Field("camera", &BlocksAreaUtils::camera);
}

void BlocksAreaUtils::Awake() { instance = this; }

void BlocksAreaUtils::OnDestroy() {
  // The test keeps a component that has since taken over as instance from being cleared by an
  // older one's end.
  if (instance.get() == this) instance.reset();
}

engine::Camera* BlocksAreaUtils::viewCamera() const {
  if (engine::Camera* c = camera.get()) return c;
  return engine::Camera::main();
}

// The rectangle's offset is scaled before it is added, because the offset is in the panel's own
// units and the position in its parent's. With position 10, offset -50 and scale 2 the corner is
// at 10 - 100 = -90.
engine::Vec2 BlocksAreaUtils::LowerLeft(const engine::GameObject* panel) {
  if (!panel) return {};
  const engine::Transform& t = panel->transform();
  const engine::Vec3 p = t.localPosition();
  const engine::Vec3 s = t.localScale();
  const engine::Rect r = t.rect();
  return {p.x + r.x * s.x, p.y + r.y * s.y};
}

// Subtracts two opposite corners, so the panel's scale and its parents' are included. A null panel
// gives the zero vector, which the callers' caches read as still unset.
engine::Vec2 BlocksAreaUtils::WorldSize(const engine::GameObject* panel) {
  if (!panel) return {};
  engine::Vec2 corners[4];
  panel->transform().GetWorldCorners(corners);
  return {corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void BlocksAreaUtils::setCellCount(int cellCount) {
  if (cellCount <= 0) {
    LogUtil::LogError("BlocksAreaUtils.setCellCount: a board side of " + std::to_string(cellCount) +
                      " is refused");
    return;
  }
  CELL_COUNT = cellCount;
  // Both values divide by CELL_COUNT and would keep the last level's size. The panel sizes and
  // corners do not depend on the count and stay.
  oneCellWidth = 0;
  gameAreaCellScale = 0;
}

engine::Vec3 BlocksAreaUtils::ScreenToWorld(engine::Vec2 screen) {
  if (engine::Camera* c = viewCamera()) return c->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {screen.x, screen.y, 0};
}

engine::Vec3 BlocksAreaUtils::getScreenEdgeInWorld() {
  if (worldScreenInfo == engine::Vec3{})
    worldScreenInfo = ScreenToWorld(
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
  return worldScreenInfo;
}

float BlocksAreaUtils::getGameAreaWidth() {
  if (gameAreaWidth == 0 && gameAreaPanel) {
    const engine::Vec2 size = gameAreaPanel->transform().size();
    // The shorter side is used so that a square board fits in a panel of any proportions.
    gameAreaWidth = std::min(size.x, size.y);
  }
  return gameAreaWidth;
}

// The same square side as getGameAreaWidth, but in world units instead of the panel's own.
float BlocksAreaUtils::getGameMainWidth() {
  if (gameMainWidth == 0 && gameAreaPanel) {
    const engine::Vec2 size = WorldSize(gameAreaPanel.get());
    gameMainWidth = std::min(size.x, size.y);
  }
  return gameMainWidth;
}

engine::Vec2 BlocksAreaUtils::getGameAreaStartPos() {
  // Zero is a possible corner, so a far-off pair marks the unset state here. Without a panel that
  // pair is what the caller gets.
  if (gameAreaStartPos.x == -10000 && gameAreaStartPos.y == -10000 && gameAreaPanel) {
    const engine::Vec2 corner = LowerLeft(gameAreaPanel.get());
    const engine::Vec2 size = gameAreaPanel->transform().size();
    const float side = getGameAreaWidth();
    // Centres the square board in the panel: a panel of 600 x 800 gives a side of 600, so the
    // corner moves by 0 across and 100 up.
    gameAreaStartPos = {corner.x + (size.x - side) / 2, corner.y + (size.y - side) / 2};
  }
  return gameAreaStartPos;
}

float BlocksAreaUtils::getPixelToWorldScale() {
  if (pixelToWorldScale == 0 && engine::Screen::width() > 0)
    pixelToWorldScale = 2 * getScreenEdgeInWorld().x / static_cast<float>(engine::Screen::width());
  return pixelToWorldScale;
}

float BlocksAreaUtils::getOneCellWidth() {
  if (oneCellWidth == 0 && CELL_COUNT > 0) oneCellWidth = getGameAreaWidth() / static_cast<float>(CELL_COUNT);
  return oneCellWidth;
}

float BlocksAreaUtils::getGameAreaCellScale() {
  if (gameAreaCellScale == 0 && CELL_COUNT > 0)
    gameAreaCellScale = getGameAreaWidth() / static_cast<float>(CELL_COUNT) / CELL_ORI_WIDTH_PIXEL;
  return gameAreaCellScale;
}

engine::Vec2 BlocksAreaUtils::getGameSelectBounds() {
  if (gameSelectBounds == engine::Vec2{} && selectAreaPanel)
    gameSelectBounds = selectAreaPanel->transform().size();
  return gameSelectBounds;
}

engine::Vec2 BlocksAreaUtils::getGameSelectWorldBounds() {
  if (gameSelectWorldBounds == engine::Vec2{} && selectAreaPanel)
    gameSelectWorldBounds = WorldSize(selectAreaPanel.get());
  return gameSelectWorldBounds;
}

// Read afresh on each call, unlike the cached values, so it follows the panel if that moves.
float BlocksAreaUtils::getGameSelectWorldStartX() {
  if (!selectAreaPanel) return 0;
  engine::Vec2 corners[4];
  selectAreaPanel->transform().GetWorldCorners(corners);
  return corners[0].x;
}

engine::Vec2 BlocksAreaUtils::getSelectAreaStartPos() {
  if (selectAreaStartPos.x == -1000 && selectAreaStartPos.y == -1000 && selectAreaPanel)
    selectAreaStartPos = LowerLeft(selectAreaPanel.get());
  return selectAreaStartPos;
}

float BlocksAreaUtils::getGameSelectAreaItemMargin() {
  if (gameSelectAreaItemMargin == 0)
    gameSelectAreaItemMargin = getGameSelectBounds().x / static_cast<float>(ONEROW_MAX_COUNT * 8);
  return gameSelectAreaItemMargin;
}

float BlocksAreaUtils::getGameSelectAreaLineMargin() {
  if (gameSelectAreaLineMargin == 0) gameSelectAreaLineMargin = getGameSelectBounds().y * 0.0625f;
  return gameSelectAreaLineMargin;
}

engine::Vec3 BlocksAreaUtils::getCellPosition(engine::Vec2 cellIndex) {
  const float w = getOneCellWidth();
  const engine::Vec2 s = getGameAreaStartPos();
  // The index holds the row in x and the column in y, so the two cross over here. With the corner
  // at (0, 100) and cells 60 wide, row 2, column 3 lies at (180, 220).
  return {s.x + cellIndex.y * w, s.y + cellIndex.x * w, 0};
}

engine::Vec2 BlocksAreaUtils::getPositionCellIndex(engine::Vec3 pos, float pieceWidth) {
  // A piece 120 wide standing at x 240 has its left edge at 180, and that edge is what must meet a
  // cell corner.
  return getPositionCellIndex(engine::Vec3{pos.x - pieceWidth * 0.5f, pos.y, pos.z});
}

engine::Vec2 BlocksAreaUtils::getPositionCellIndex(engine::Vec3 pos) {
  const engine::Vec2 s = getGameAreaStartPos();
  const BlocksVec2 index = CellIndexAt(pos.x - s.x, pos.y - s.y, getOneCellWidth());
  return {index.x, index.y};
}

BlocksAreaMath::SelectArea BlocksAreaUtils::selectArea() {
  BlocksAreaMath::SelectArea a;
  const engine::Vec2 bounds = getGameSelectBounds();
  const engine::Vec2 start = getSelectAreaStartPos();
  a.width = bounds.x;
  a.height = bounds.y;
  a.startX = start.x;
  a.startY = start.y;
  a.itemMargin = getGameSelectAreaItemMargin();
  a.lineMargin = getGameSelectAreaLineMargin();
  return a;
}
