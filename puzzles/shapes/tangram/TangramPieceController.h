// tangram::PieceController: one tangram piece on screen - a filled polygon in the world
// drawn from the piece's outline, with a shadow rectangle that shows where it would snap.
//
// Contract:
// - Positions are world positions; the piece's local origin is the centre of its centre
//   cell, its corners are vertexs times its scale plus its position (no rotation).
// - States: in its slot (select scale, slot outline on), held (board scale, following the
//   finger, fingerIndex set), on the board (board scale, origin on a cell centre, board
//   outline on), hinted (on its solution place, not movable). Obstacles
//   stand on their solution place and ignore touch. Exactly one touch outline is on.
// - Touch (TangramTouchInput, handlers added while enabled): pick-up, drag and release as
//   the play rules give them (lift above the finger, kept on screen sideways, the shadow at
//   the snap cell, the release judged by the drop verdict, a refused drop back to where it
//   was picked up). Nothing is picked up once the level is won or while another piece is
//   held; while the guide runs only its current piece moves.
// - A lost touch (Cancel), a disabled or destroyed piece, and a hint that moves a held piece
//   let go of the finger, so no piece stays locked; a piece lost while held goes back to
//   where it was picked up.
// - Look: a movable piece is filled with its colour and carries its overlay texture (the
//   loader's pieceTextureOf(index)) under a slightly darker outline; a hinted one carries the
//   loader's hintTexture instead, under a thin white outline. Obstacles are flat obstacleColor.
// - isInSelectedArea: never for an obstacle; else the position's x and y equal the slot's
//   exactly (slots are assigned, never computed twice).
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/world/MeshRenderer2D.h"
#include "puzzles/shapes/tangram/TangramTouchInput.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

class TangramLevelLoader;

namespace tangram {

class PieceController : public engine::Component {
 public:
  static constexpr int kNoFinger = -1000;
  static inline int fingerIndex = kNoFinger;
  static constexpr int kOrderNormal = 0, kOrderTop = 10, kOrderShadow = -10;
  static constexpr engine::Color kOverlayTint{1, 1, 1, 0.22f};
  static constexpr engine::Color kHintTint{1, 1, 1, 0.6f};

  // Scene (built by code when the piece object is made).
  engine::Ref<engine::GameObject> outRectangle;
  engine::Ref<engine::MeshRenderer2D> meshRenderer;
  engine::Ref<engine::MeshRenderer2D> outRectangleMeshRenderer;
  engine::Color obstacleColor{0.55f, 0.565f, 0.59f, 1};

  // Touch outlines in the piece's own coordinates.
  std::vector<engine::Vec2> colliderGameArea;
  std::vector<engine::Vec2> colliderSelectArea;
  bool colliderGameAreaEnabled = false;
  bool colliderSelectAreaEnabled = false;

  TangramPieceData pieceData;
  engine::Ref<TangramLevelLoader> gameManager;
  int index = 0;
  bool isObstacle = false;
  int pieceCount = 0;
  engine::Vec3 selectAreaPos{};
  engine::Vec3 selectAreaScale{1, 1, 1};
  engine::Vec3 correctAreaPos{};
  engine::Vec3 oriPos{};
  engine::Vec3 oriScale{1, 1, 1};
  engine::Vec3 startPosition{};
  float centerToBottom = 0, centerToLeft = 0, centerToRight = 0;
  float selectAreaDetaX = 0;

  // Makes a piece object under `parent` with its renderers and this controller.
  static PieceController* Create(const std::string& name, engine::GameObject* parent);

  void setPieceData(bool obstacle, int count, const TangramPieceData& data, int idx, TangramLevelLoader* manager,
                    bool isEdge, const std::vector<engine::Vec2>& selectColliderPos, float detaX);
  void setSelectAreaPosition(engine::Vec3 pos, engine::Vec3 scale, engine::Vec3 correctPos);
  void setToSelectArea();
  void setToCorrectPos();
  void setAsObstaclePieces();
  bool isInSelectedArea() const;
  void setRenderQueueToNormal();
  void setRenderQueueToTop();
  int getIndex() const { return index; }
  const TangramPieceData& getPieceData() const { return pieceData; }
  engine::Vec3 getSelectAreaPos() const { return selectAreaPos; }
  engine::Vec3 getCorrectPos() const { return correctAreaPos; }
  bool isHinted() const { return hinted_; }
  bool isHeld() const { return holding_; }

  void On_TouchStart(const TangramGesture& gesture);
  void On_Drag(const TangramGesture& gesture);
  void On_TouchUp(const TangramGesture& gesture);
  void On_Cancel(const TangramGesture& gesture);
  // Turns the piece by 45 degrees; no gesture is wired to it (the drop and position tests
  // take no rotation into account).
  void On_DoubleTap(const TangramGesture& gesture);
  void processOnTouchUp(bool playAudio);

  // Whether a world point lies in the active touch outline.
  bool HitTest(engine::Vec3 world) const;
  // The front-most piece object under a world point (the touch input's picker).
  static engine::GameObject* PickAt(engine::Vec3 world);

  static void Describe(engine::TypeBuilder<PieceController>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool guideBlocks() const;
  void letGo();
  void setOutlines(bool board);
  void showShadow(bool show);
  bool shadowOutside() const;
  void applyLook();
  bool holding_ = false;
  bool hinted_ = false;
  static inline std::vector<PieceController*> live_;
};

}  // namespace tangram
