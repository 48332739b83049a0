// BlocksPieceController: one piece of the blocks puzzle on screen.
//
// Contract:
// - The piece's position (local, in the pieces' panel) is the middle of its bounding box's
//   bottom edge; its cells and shadow cells are laid out from there, one cell template
//   (cellPrefab) per piece cell, coloured from the play controller's palette by colorIndex
//   (the shadow at half opacity), drawn with a 2-unit gap at the size they are shown.
// - States: in its slot (slot scale, drag rectangle on), held (scale 1, following the
//   finger, the shadow showing the snap place), on the board (scale 1, drag rectangle off,
//   its cells marked on the play board), hinted (at its solution place, hinted mark on,
//   not movable). Only one piece is held at a time (fingerIndex, -1000 when none).
// - Touch (ShapeTouchInput gestures, handlers added while enabled): a start on the piece
//   picks it up (ignored for a hinted piece, while another piece is held, for any piece but
//   the guide's current one while the guide runs, and once the level is won): sound 16, to
//   the front, the hand stops, scale 1, lifted above the finger by a third of the select
//   area's world height and kept on screen sideways. Held moves it with the finger and
//   moves the shadow to the snap place. Up runs the release step: snap to the grid; while
//   the guide runs, accepted only at the exact solution place (else back to the slot);
//   otherwise back to the slot below the select area's top, accepted by the drop test
//   (sound 17 and the win test), or back where it was picked up. Regaining the
//   application focus runs the release step without movement or sound (not after a win).
// - A piece that is disabled or destroyed while held, or moved to its solution place by a
//   hint while held, lets go of the finger, so no piece stays locked.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "puzzles/shapes/blocks/BlocksCellController.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"
#include "puzzles/shapes/common/ShapeTouch.h"

class BlocksLevelLoader;

class BlocksPieceController : public engine::Component {
 public:
  static constexpr int kNoFinger = -1000;
  static inline int fingerIndex = kNoFinger;

  // Scene.
  std::string cellPrefab;
  engine::Ref<engine::GameObject> shadowPiece;
  engine::Ref<engine::GameObject> dragArea;

  // State.
  BlocksPieceData pieceData;
  engine::Ref<BlocksLevelLoader> levelLoader;
  float pieceWidth = 0;
  int colorIndex = 0;
  std::vector<engine::Ref<BlocksCellController>> cells;
  std::vector<std::vector<engine::Ref<BlocksCellController>>> shadowCells;
  engine::Vec3 selectAreaPos{};
  engine::Vec3 selectAreaScale{1, 1, 1};
  engine::Vec3 oriPos{};
  engine::Vec3 oriScale{1, 1, 1};
  engine::Vec3 startPosition{};
  engine::Vec2 lastShadowCellIndex{-10000, -10000};

  void setPieceData(const BlocksPieceData& data, BlocksLevelLoader* loader, float width, int color);
  void setToSelectArea(engine::Vec3 pos, engine::Vec3 scale, engine::Vec2 dragAreaRect,
                       engine::Vec2 dragAreaDetaPos);
  void setToSelectArea();
  bool checkPositionCorrect();
  void setToCorrectPos();
  void setRenderQueueToTop();
  void setRenderQueueToNormal() {}
  void resetCellsScale();

  const BlocksPieceData& getPieceData() const { return pieceData; }
  float getPieceWidth() const { return pieceWidth; }
  const std::vector<std::vector<engine::Ref<BlocksCellController>>>& getShadowCells() const {
    return shadowCells;
  }
  int getColorIndex() const { return colorIndex; }
  engine::Vec3 getSelectAreaStartPos() const { return selectAreaPos; }
  engine::Vec3 getSelectAreaScale() const { return selectAreaScale; }
  bool isHeld() const { return holding_; }

  // Touch steps (public for tests that drive them without the pointer).
  void onTouchStart(const ShapeTouch& touch);
  void onTouchHeld(const ShapeTouch& touch);
  void onTouchUp(const ShapeTouch& touch);
  void release(engine::Vec3 worldMove, bool sound);

  static void Describe(engine::TypeBuilder<BlocksPieceController>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  bool guideBlocks() const;
  engine::Vec2 snapCell();
  void placeShadowAtSnap(engine::Vec2 cell);
  void letGo();
  engine::Color colour() const;
  bool holding_ = false;
};
