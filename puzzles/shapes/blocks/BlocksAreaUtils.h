// BlocksAreaUtils: the blocks scene's layout service - the board (game area) and the select
// area below it, and the turn between cell indices and positions.
//
// Contract:
// - Class-wide values (CELL_COUNT, CELL_ORI_WIDTH_PIXEL, ONEROW_MAX_COUNT) come from
//   BlocksAreaMath; instance is the live component (set on waking, cleared on destroy).
// - Scene fields: gameAreaPanel and selectAreaPanel (UI rectangles sharing one parent space
//   with the pieces' panel; a panel's local position is read as its lower-left corner) and
//   the camera whose view the world values use (the main camera when unset).
// - Every value is computed on the first request that finds it unset (0, the zero vector,
//   or the -10000 / -1000 corner) and kept; setCellCount(n) sets CELL_COUNT and clears only
//   the cell width and the cell template scale. A board side of 0 or less is refused
//   (logged; CELL_COUNT stays), so a cell width is never a division by zero.
// - getCellPosition((row, column)): the cell's lower-left corner (sx + c w, sy + r w, 0);
//   getPositionCellIndex(pos): the nearest cell corner by the half-cell rule of
//   BlocksAreaMath::SnapCells; getPositionCellIndex(pos, pieceWidth): the same for a
//   piece's lower-left corner, its position being the middle of its bottom edge.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/world/Camera.h"
#include "puzzles/shapes/blocks/rules/BlocksAreaMath.h"

class BlocksAreaUtils : public engine::Component, public BlocksAreaMath {
 public:
  static inline engine::Ref<BlocksAreaUtils> instance;

  engine::Ref<engine::GameObject> gameAreaPanel;
  engine::Ref<engine::GameObject> selectAreaPanel;
  engine::Ref<engine::Camera> camera;

  void setCellCount(int cellCount);
  engine::Vec3 getScreenEdgeInWorld();
  float getGameAreaWidth();
  float getGameMainWidth();
  engine::Vec2 getGameAreaStartPos();
  float getPixelToWorldScale();
  float getOneCellWidth();
  float getGameAreaCellScale();
  engine::Vec2 getGameSelectBounds();
  engine::Vec2 getGameSelectWorldBounds();
  float getGameSelectWorldStartX();
  engine::Vec2 getSelectAreaStartPos();
  float getGameSelectAreaItemMargin();
  float getGameSelectAreaLineMargin();
  engine::Vec3 getCellPosition(engine::Vec2 cellIndex);
  engine::Vec2 getPositionCellIndex(engine::Vec3 pos, float pieceWidth);
  engine::Vec2 getPositionCellIndex(engine::Vec3 pos);

  // The select area as the slot layout reads it.
  BlocksAreaMath::SelectArea selectArea();
  // Screen point to world, through the layout's camera.
  engine::Vec3 ScreenToWorld(engine::Vec2 screen);

  static void Describe(engine::TypeBuilder<BlocksAreaUtils>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Camera* viewCamera() const;
  static engine::Vec2 LowerLeft(const engine::GameObject* panel);
  static engine::Vec2 WorldSize(const engine::GameObject* panel);

  engine::Vec3 worldScreenInfo{};
  float gameAreaWidth = 0;
  float gameMainWidth = 0;
  engine::Vec2 gameAreaStartPos{-10000, -10000};
  float pixelToWorldScale = 0;
  float oneCellWidth = 0;
  float gameAreaCellScale = 0;
  engine::Vec2 gameSelectBounds{};
  engine::Vec2 gameSelectWorldBounds{};
  engine::Vec2 selectAreaStartPos{-1000, -1000};
  float gameSelectAreaItemMargin = 0;
  float gameSelectAreaLineMargin = 0;
};
