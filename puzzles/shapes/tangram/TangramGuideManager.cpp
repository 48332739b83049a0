/*
 * Leads the player through a guide level one piece at a time, with a moving hand and a blinking
 * ghost. The level loader hands over its pieces through init and then calls playAnim, which starts
 * the hand for the piece at currentIndex and makes the ghost if there is none yet. increaseIndex
 * moves on to the next piece and redraws the ghost. skipGuide ends it all by setting isSkipNewbie,
 * which isInGuideLevel checks.
 */
#include "puzzles/shapes/tangram/TangramGuideManager.h"

#include "data/flow/LevelManager.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramLevelLoader.h"
#include "puzzles/shapes/tangram/TangramPieceController.h"
#include "shell/guide/GuideHand.h"

void TangramGuideManager::Describe(engine::TypeBuilder<TangramGuideManager>& t) {
  t.Field("guideHand", &TangramGuideManager::guideHand)
      .Field("fingerIns", &TangramGuideManager::fingerIns)
      .Field("GuidePiecePanel", &TangramGuideManager::GuidePiecePanel);
}

void TangramGuideManager::OnDestroy() {
  // The blink repeats without end, so it has to be stopped by hand.
  if (shineSequence) shineSequence->Kill(false);
  if (instance.get() == this) instance.reset();
}

engine::MeshRenderer2D* TangramGuideManager::ghost() {
  engine::GameObject* go = GuidePiecePanel.get();
  if (!go) return nullptr;
  auto* mesh = go->GetComponent<engine::MeshRenderer2D>();
  if (!mesh) {
    mesh = go->AddComponent<engine::MeshRenderer2D>();
    mesh->sortingOrder = tangram::PieceController::kOrderShadow + 1;
    // Zero alpha keeps a new ghost unseen until generatePieceAnim gives it a shape and a colour.
    mesh->color = {1, 1, 1, 0};
  }
  return mesh;
}

// The loader lists the movable pieces first and the obstacles after them, so currentIndex steps
// through the movable ones.
void TangramGuideManager::init(std::vector<engine::Ref<tangram::PieceController>> pieces) {
  controllers = std::move(pieces);
}

bool TangramGuideManager::isInGuideLevel() const { return LevelManager::isGuideLevel() && !isSkipNewbie; }

bool TangramGuideManager::isCurrentPiece(int pieceIndex) const {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(controllers.size())) return false;
  const tangram::PieceController* p = controllers[static_cast<size_t>(currentIndex)].get();
  return p && p->getIndex() == pieceIndex;
}

void TangramGuideManager::playAnim() {
  if (!isInGuideLevel() || currentIndex < 0 || currentIndex >= static_cast<int>(controllers.size())) return;
  tangram::PieceController* p = controllers[static_cast<size_t>(currentIndex)].get();
  GuideHand* hand = guideHand.get();
  if (!p || !hand || hand->IsAnimRunning()) return;
  const float z = fingerIns ? fingerIns->transform().position().z : 0;
  const engine::Vec3 from = p->getSelectAreaPos(), to = p->getCorrectPos();
  hand->StartMoveAnimCoroutine({{from.x, from.y, z}, {to.x, to.y, z}}, 1, 1);
  // Only the first ghost is made here; increaseIndex redraws it for later steps.
  if (!shineSequence) generatePieceAnim();
}

void TangramGuideManager::generatePieceAnim() {
  engine::MeshRenderer2D* mesh = ghost();
  if (!mesh) return;
  // Emptied before the checks below, so a step past the last piece leaves no old shape on the
  // board.
  mesh->points.clear();
  TangramLevelLoader* loader = TangramLevelLoader::instance.get();
  // The list holds obstacles too: with 5 movable pieces among 7 controllers, step 5 is still in
  // the list but stops here.
  const int movable = loader ? loader->movableCount() : static_cast<int>(controllers.size());
  if (currentIndex < 0 || currentIndex >= movable || currentIndex >= static_cast<int>(controllers.size())) return;
  tangram::PieceController* p = controllers[static_cast<size_t>(currentIndex)].get();
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  if (!p || !area) return;
  for (const auto& v : p->getPieceData().vertexs) mesh->points.push_back({v.x, v.y});
  GuidePiecePanel->transform().SetLocalScale(area->getGameMainScale());
  GuidePiecePanel->transform().SetPosition(area->getCorrectPosition(p->getPieceData()));
  // The old blink must end first, or two tweens would write the same alpha.
  if (shineSequence) shineSequence->Kill(false);
  engine::Color c = loader ? loader->shadowColorOf(p->getIndex()) : engine::Color::White();
  c.a = 1;
  mesh->color = c;
  // The tween can outlive the mesh, so its callbacks hold a Ref and test it on each call.
  engine::Ref<engine::MeshRenderer2D> ref(mesh);
  shineSequence = engine::Tween::Fade(
                      [ref] { return ref ? ref->color.a : 0.f; },
                      [ref](float a) {
                        if (ref) ref->color.a = a;
                      },
                      0, 1)
                      ->SetLoops(-1, engine::LoopType::Yoyo)
                      ->SetTarget(this);
}

void TangramGuideManager::increaseIndex() {
  ++currentIndex;
  if (isInGuideLevel() && currentIndex < static_cast<int>(controllers.size())) generatePieceAnim();
}

void TangramGuideManager::stopAnim() {
  if (!isInGuideLevel()) return;
  if (GuideHand* hand = guideHand.get()) hand->StopGuideAnim();
}

void TangramGuideManager::skipGuide() {
  if (!isInGuideLevel()) return;
  // Must come before isSkipNewbie is set, because stopAnim does nothing once isInGuideLevel turns
  // false.
  stopAnim();
  isSkipNewbie = true;
  if (shineSequence) shineSequence->Kill(false);
  shineSequence = nullptr;
  // A killed blink can stop at any alpha, so the ghost is hidden outright.
  if (engine::MeshRenderer2D* mesh = ghost()) mesh->color = {1, 1, 1, 0};
}
