// TangramGuideManager: the first-play guide of the tangram scene.
//
// Contract:
// - On a guide level (LevelManager::isGuideLevel) that was not skipped, the movable pieces
//   are placed one by one in select-area order: only the piece at the step (currentIndex)
//   can be picked up, and a release counts only on its solution cell. After every build and
//   release, playAnim starts the hand (unless it is animating): after 1 s it drags from the
//   piece's slot to its solution place in 1 s and repeats; a ghost of the piece blinks on its
//   solution place in the piece's shadow colour at full opacity. increaseIndex moves the
//   ghost to the next piece. skipGuide (the skip command, or the win) stops the hand, hides
//   the ghost and ends the guide for the scene's life. A build keeps the step.
// - Off a guide level none of the operations shows or changes anything.
// Scene fields: guideHand, fingerIns (its z is the hand path's z), GuidePiecePanel (the
//   ghost's object, given a MeshRenderer2D when it has none).
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/world/MeshRenderer2D.h"

namespace tangram {
class PieceController;
}
class GuideHand;

class TangramGuideManager : public engine::Component {
 public:
  static inline engine::Ref<TangramGuideManager> instance;

  std::vector<engine::Ref<tangram::PieceController>> controllers;
  int currentIndex = 0;
  bool isSkipNewbie = false;
  engine::Ref<GuideHand> guideHand;
  engine::Ref<engine::GameObject> fingerIns;
  engine::Ref<engine::GameObject> GuidePiecePanel;
  engine::TweenRef shineSequence;

  void init(std::vector<engine::Ref<tangram::PieceController>> pieces);
  bool isInGuideLevel() const;
  bool isCurrentPiece(int pieceIndex) const;
  void playAnim();
  void generatePieceAnim();
  void increaseIndex();
  void stopAnim();
  void skipGuide();
  engine::MeshRenderer2D* ghost();

  static void Describe(engine::TypeBuilder<TangramGuideManager>& t);

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override;
};
