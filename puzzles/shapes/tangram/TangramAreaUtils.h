// TangramAreaUtils: the tangram scene's layout service - the board panel and the select-area
// panel turned into world numbers, and the board arithmetic of TangramLayoutMath on them.
//
// Contract:
// - Scene fields: gameAreaPanel and selectAreaPanel (UI rectangles of a camera canvas, so
//   their world corners are world units of the scene's camera) and the camera (the main
//   camera when unset).
// - Every value is computed on the first request that finds it zero and kept;
//   setCellCount(n) sets CELL_COUNT and clears only the board scale. A cell count of 0 or
//   less is refused (logged), so a cell size is never a division by zero.
// - Instance is set on waking and cleared on destroy, so it never dangles.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/world/Camera.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"

class TangramAreaUtils : public engine::Component, public TangramLayoutMath {
 public:
  static inline engine::Ref<TangramAreaUtils> Instance;

  engine::Ref<engine::GameObject> gameAreaPanel;
  engine::Ref<engine::GameObject> selectAreaPanel;
  engine::Ref<engine::Camera> camera;

  static void setCellCount(int cellCount);
  engine::Vec3 getScreenEdgeInWorld();
  engine::Vec3 getGameMainCenter();
  float getGameMainWidth();
  engine::Vec2 getGameMainStartXY();
  engine::Vec3 getGameMainScale();
  engine::Vec3 adjustPosition(engine::Vec3 oriPos);
  engine::Vec3 getGameSelectCenter();
  engine::Vec2 getGameSelectBounds();
  float getGameSelectAreaItemMargin();
  float getGameSelectAreaLineMargin();
  bool checkPositionCorrect(engine::Vec3 pos, int cellIndex);
  engine::Vec3 getCorrectPosition(const TangramPieceData& pieceData);

  TangramLayoutMath::Board board();
  TangramLayoutMath::SelectArea selectArea();
  engine::Vec3 ScreenToWorld(engine::Vec2 screen);
  // Drops every cached value (the panels were moved).
  void ResetCache();

  static TangramVec3 ToT(engine::Vec3 v) { return {v.x, v.y, v.z}; }
  static engine::Vec3 ToE(const TangramVec3& v) { return {v.x, v.y, v.z}; }

  static void Describe(engine::TypeBuilder<TangramAreaUtils>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Camera* viewCamera() const;
  static inline bool scaleStale_ = true;
  engine::Vec3 worldScreenInfo{};
  engine::Vec3 gameMainCenter{};
  float gameMainWidth = 0;
  engine::Vec2 gameMainStartXY{};
  bool startKnown_ = false;
  engine::Vec3 gameMainScale{};
  engine::Vec3 gameSelectCenter{};
  engine::Vec2 gameSelectBounds{};
  float gameSelectAreaItemMargin = 0;
  float gameSelectAreaLineMargin = 0;
};
