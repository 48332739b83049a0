/*
 * Leads the player through a guide level one piece at a time, with a hand that shows the drag and
 * blinking marks on the target cells. currentIndex points into controllers, so init must receive
 * the pieces in the order they are to be placed. playAnim may be called repeatedly: it leaves a
 * running hand alone and makes marks only if none were made yet. increaseIndex swaps the marks for
 * those of the next piece, and skipGuide ends the whole guide.
 */
#include "puzzles/shapes/blocks/BlocksGuideManager.h"

#include "data/flow/LevelManager.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"
#include "puzzles/shapes/blocks/BlocksLevelLoader.h"
#include "puzzles/shapes/blocks/BlocksPieceController.h"
#include "shell/guide/GuideHand.h"

void BlocksGuideManager::Describe(engine::TypeBuilder<BlocksGuideManager>& t) {
  t.Field("guideHand", &BlocksGuideManager::guideHand)
      .Field("fingerIns", &BlocksGuideManager::fingerIns)
      .Field("GuidePiecePanel", &BlocksGuideManager::GuidePiecePanel)
      .Field("cellPrefab", &BlocksGuideManager::cellPrefab);
}

void BlocksGuideManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void BlocksGuideManager::init(std::vector<engine::Ref<BlocksPieceController>> pieces) {
  controllers = std::move(pieces);
}

bool BlocksGuideManager::isInGuideLevel() const { return LevelManager::isGuideLevel() && !isSkipNewbie; }

bool BlocksGuideManager::isCurrentPiece(int32_t pieceIndex) const {
  // After the last step currentIndex equals the size of the list, so no piece is current any more.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(controllers.size())) return false;
  const BlocksPieceController* piece = controllers[static_cast<size_t>(currentIndex)].get();
  return piece && piece->getPieceData().pieceIndex == pieceIndex;
}

void BlocksGuideManager::playAnim() {
  if (!isInGuideLevel() || currentIndex < 0 || currentIndex >= static_cast<int>(controllers.size())) return;
  GuideHand* hand = guideHand.get();
  BlocksPieceController* piece = controllers[static_cast<size_t>(currentIndex)].get();
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!piece || !area) return;
  if (hand && !hand->IsAnimRunning() && fingerIns) {
    const BlocksPieceData& p = piece->getPieceData();
    const float w = area->getOneCellWidth();
    const engine::Vec2 s = area->getGameAreaStartPos();
    // The centre of the solution box is its corner plus half its size. With the board at 0 and
    // cells 60 wide, column 2 and a width of 3 give x = 120 + 90 = 210.
    const engine::Vec3 target{
        s.x + w * static_cast<float>(p.correctColumn) + w * static_cast<float>(p.columnCount) / 2,
        s.y + w * static_cast<float>(p.correctRow) + w * static_cast<float>(p.rowCount) / 2, 0};
    const engine::Vec3 slot = piece->getSelectAreaStartPos();
    // A piece's position is the middle of its bottom edge, so only y needs raising, by half the
    // height at the slot's scale. Two rows of 60 at scale 0.5 give 30.
    const engine::Vec3 origin{
        slot.x, slot.y + w * static_cast<float>(p.rowCount) / 2 * piece->getSelectAreaScale().y, 0};
    // The finger object is set on each point in turn just to read that point back in world space,
    // which is what the hand is given.
    fingerIns->transform().SetLocalPosition(origin);
    const engine::Vec3 from = fingerIns->transform().position();
    fingerIns->transform().SetLocalPosition(target);
    const engine::Vec3 to = fingerIns->transform().position();
    hand->StartMoveAnimCoroutine({from, to}, 1, 1);
  }
  // An empty optional means no marks were attempted. Once it holds a list, even an empty one,
  // later calls do not add a second set.
  if (!cells) generateShinePieceAnim();
}

// Replaces the list without destroying what it held, so destroyMarks has to run first when marks
// exist, as increaseIndex does.
void BlocksGuideManager::generateShinePieceAnim() {
  cells.emplace();
  if (currentIndex < 0 || currentIndex >= static_cast<int>(controllers.size())) return;
  BlocksPieceController* piece = controllers[static_cast<size_t>(currentIndex)].get();
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!piece || !area) return;
  const BlocksPieceData& p = piece->getPieceData();
  engine::Color colour =
      piece->levelLoader ? piece->levelLoader->pieceColor(piece->getColorIndex()) : engine::Color::White();
  // The blink starts from this alpha, as animFade fades from the present value down to 0.
  colour.a = 0.5f;
  const float w = area->getOneCellWidth();
  const engine::Vec2 s = area->getGameAreaStartPos();
  const float scale = area->getGameAreaCellScale();
  for (int r = 0; r < p.rowCount; ++r)
    for (int c = 0; c < p.columnCount; ++c) {
      if (!p.covers(r, c)) continue;
      engine::InstantiateOptions options;
      options.name = "mark" + std::to_string(r) + "-" + std::to_string(c);
      engine::GameObject* go = engine::Template::Instantiate(cellPrefab, GuidePiecePanel.get(), options);
      BlocksCellController* mark = go ? go->GetComponent<BlocksCellController>() : nullptr;
      if (!mark) {
        LogUtil::LogError("BlocksGuideManager: the mark template \"" + cellPrefab + "\" gives no cell");
        if (go) engine::GameObject::Destroy(go);
        return;
      }
      // Marks are placed by their centre, hence the extra half cell: with the board at 0 and cells
      // 60 wide, column 2 is at 150.
      go->transform().SetLocalPosition({s.x + w / 2 + w * static_cast<float>(c + p.correctColumn),
                                        s.y + w / 2 + w * static_cast<float>(r + p.correctRow), 0});
      go->transform().SetLocalScale({scale, scale, scale});
      // Keeps the marks from catching touches meant for the pieces.
      for (auto* g : go->GetComponentsInChildren<engine::ui::Graphic>(true)) g->raycastTarget = false;
      mark->setColor(colour);
      mark->animFade();
      cells->emplace_back(mark);
    }
}

void BlocksGuideManager::destroyMarks() {
  if (!cells) return;
  for (auto it = cells->rbegin(); it != cells->rend(); ++it)
    if (BlocksCellController* mark = it->get()) {
      mark->stopAnim();
      engine::GameObject::Destroy(mark->gameObject());
    }
  // The list is emptied but still present, so playAnim does not rebuild marks that were taken away
  // on purpose.
  cells->clear();
}

void BlocksGuideManager::increaseIndex() {
  ++currentIndex;
  destroyMarks();
  if (currentIndex >= 0 && currentIndex < static_cast<int>(controllers.size())) generateShinePieceAnim();
}

// Stops the hand alone; the marks go on blinking.
void BlocksGuideManager::stopAnim() {
  if (!LevelManager::isGuideLevel()) return;
  if (GuideHand* hand = guideHand.get()) hand->StopGuideAnim();
}

void BlocksGuideManager::skipGuide() {
  if (!LevelManager::isGuideLevel()) return;
  if (GuideHand* hand = guideHand.get()) hand->StopGuideAnim();
  // From here isInGuideLevel is false, so later playAnim calls do nothing. A rebuild does not set
  // it back.
  isSkipNewbie = true;
  destroyMarks();
}
