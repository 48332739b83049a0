// BlocksGuideManager: the first-play guide of the blocks scene.
//
// Contract:
// - On a guide level (LevelManager::isGuideLevel) that was not skipped, the pieces are
//   placed one by one in slot order: only the piece at the step (currentIndex) can be
//   picked up, and a release counts only at its exact solution place. After every build and
//   release, playAnim starts the hand (unless it is already animating): after 1 s it drags
//   from the centre of the piece in its slot to the centre of its solution box, moving for
//   1 s, and repeats; the target cells blink with half-opaque marks of the piece's colour
//   (made once per step). increaseIndex moves to the next step and replaces the marks.
//   skipGuide (the skip command, or a win) stops the hand, removes the marks and ends the
//   guide for the life of the scene. A build keeps the step and the skipped flag.
// - Off a guide level none of the operations shows or changes anything.
// Scene fields: guideHand, fingerIns (an object in the pieces' coordinate space),
// GuidePiecePanel (the marks' parent) and cellPrefab (the marks' template path).
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "puzzles/shapes/blocks/BlocksCellController.h"

class BlocksPieceController;
class GuideHand;

class BlocksGuideManager : public engine::Component {
 public:
  static inline engine::Ref<BlocksGuideManager> instance;

  std::vector<engine::Ref<BlocksPieceController>> controllers;
  int currentIndex = 0;
  bool isSkipNewbie = false;
  std::optional<std::vector<engine::Ref<BlocksCellController>>> cells;

  engine::Ref<GuideHand> guideHand;
  engine::Ref<engine::GameObject> fingerIns;
  engine::Ref<engine::GameObject> GuidePiecePanel;
  std::string cellPrefab;

  void init(std::vector<engine::Ref<BlocksPieceController>> pieces);
  bool isInGuideLevel() const;
  bool isCurrentPiece(int32_t pieceIndex) const;
  void playAnim();
  void increaseIndex();
  void stopAnim();
  void skipGuide();
  void generateShinePieceAnim();

  static void Describe(engine::TypeBuilder<BlocksGuideManager>& t);

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override;

 private:
  void destroyMarks();
};
