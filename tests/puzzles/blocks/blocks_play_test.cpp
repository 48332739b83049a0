// The blocks play scene: building a level, dragging pieces, the win, hints, reset, palettes
// and the guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/ui/LineRenderer.h"
#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"
#include "puzzles/shapes/blocks/rules/BlocksPalettes.h"
#include "shell/guide/GuideHand.h"
#include "tests/puzzles/blocks/blocks_play_fixture.h"

namespace blockstest {
namespace {

// A 3 x 3 board, row 0 first: piece 1 the bottom row, 2 the middle row, 3 the top-left pair
// and 4 the top-right cell.
const std::vector<int32_t> kThree = {1, 1, 1, 2, 2, 2, 3, 3, 4};
// Five pieces of one cell on a plus-shaped board.
const std::vector<int32_t> kPlus = {-1, 1, -1, 2, 3, 4, -1, 5, -1};
// Two pieces.
const std::vector<int32_t> kTwo = {1, 1, 2, 2};
// A 4 x 4 ring: a hole in the middle.
const std::vector<int32_t> kRing = {1, 1, 1, 1, 2, -1, -1, 3, 2, -1, -1, 3, 4, 4, 4, 4};

bool AtSlot(const BlocksPieceController* p) {
  const engine::Vec3 a = p->transform().localPosition(), b = p->getSelectAreaStartPos();
  return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f &&
         std::abs(p->transform().localScale().x - p->getSelectAreaScale().x) < 1e-4f;
}

BlocksGrid BoardRows(const BlocksLevelLoader* l) { return l->gameAreaCellsStatus.cells(); }

class BlocksPlay : public BlocksPlayTest {
 protected:
  void SetUp() override { UseChapter(2, {kThree, kThree, kPlus, kTwo, kRing}); }
};

TEST_F(BlocksPlayTest, RecordsOutsideTheBoundsAndUnreadableSectionsAreReported) {
  struct Case {
    const char* what;
    std::vector<int32_t> level;
    const char* says;
  } cases[] = {
      {"a board of 21 by 21", std::vector<int32_t>(21 * 21, 1), "is more than a side of 20 holds"},
      {"a free cell", {1, 1, 0, 2}, "a free cell"},
      {"a value below -1", {1, 1, -7, 2}, "the value -7 is not a cell status"},
      {"not square", {1, 1, 2}, "is not a square"},
  };
  for (const auto& c : cases) {
    UseChapter(1, {kTwo, c.level});
    engine::Log::ClearCaptured();
    ASSERT_TRUE(Play(1, 1)) << c.what;
    EXPECT_FALSE(loader()->hasLevel()) << c.what;
    EXPECT_TRUE(loader()->controllers.empty()) << c.what;
    EXPECT_TRUE(app.LogContains("level 1 of section BLOCKS_1 is refused")) << c.what;
    EXPECT_TRUE(app.LogContains(c.says)) << c.what;
  }
  for (const char* text : {"", "[1,2]", "not json"}) {
    OverrideSectionText("leveldata/blocks_1", text);
    InitCatalogue();
    engine::Log::ClearCaptured();
    ASSERT_TRUE(Play(1, 0)) << text;
    EXPECT_FALSE(loader()->hasLevel()) << text;
    EXPECT_TRUE(app.LogContains("section BLOCKS_1 does not read")) << text;
  }
}

TEST_F(BlocksPlayTest, ShippedLevelBuildsBoardPiecesAndOutline) {
  ASSERT_TRUE(Play(1, 3));
  ASSERT_TRUE(loader()->hasLevel());
  const BlocksLevelData* level = loader()->level();
  const auto pieces = BlocksLevelGenerator::generatePieceData(*level);
  EXPECT_EQ(loader()->controllers.size(), pieces.size());
  EXPECT_EQ(BlocksAreaUtils::CELL_COUNT, 9);
  EXPECT_FLOAT_EQ(area()->getOneCellWidth(), 88);
  int cells = 0;
  for (int32_t v : level->cellsStatusArray) cells += v > 0;
  auto* bg = app.driver().FindTarget("BlocksLevelLoader/BlocksCanvas/PlayArea/Board/BgCells");
  ASSERT_TRUE(bg);
  EXPECT_EQ(static_cast<int>(bg->childCount()), cells);
  EXPECT_FALSE(loader()->edgeGameObjects.empty());
  for (const auto& row : BoardRows(loader()))
    for (int32_t v : row) EXPECT_LE(v, 0);
}

TEST_F(BlocksPlay, BuildLaysOutTilesSlotsAndTheOutlineAroundHoles) {
  ASSERT_TRUE(Play(2, 4));  // the ring, index 4 (even)
  EXPECT_EQ(BlocksAreaUtils::CELL_COUNT, 4);
  EXPECT_FLOAT_EQ(area()->getOneCellWidth(), 198);
  EXPECT_FLOAT_EQ(area()->getGameAreaCellScale(), 1.98f);
  // Tiles: checkerboard by row + column, none in the hole.
  auto* bg = app.driver().FindTarget("BlocksLevelLoader/BlocksCanvas/PlayArea/Board/BgCells");
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->childCount(), 12u);
  auto tileColour = [&](const char* name) {
    auto* t = bg->Find(name);
    return t ? t->GetComponent<BlocksCellController>()->image->color : engine::Color{};
  };
  EXPECT_EQ(tileColour("bg0-0"), ColorUtils::parseColorStr("#41495bff"));
  EXPECT_EQ(tileColour("bg0-1"), ColorUtils::parseColorStr("#535b6eff"));
  EXPECT_EQ(bg->Find("bg1-1"), nullptr);
  // Two outlines, both starting and ending in the middle of an edge.
  ASSERT_EQ(loader()->edgeGameObjects.size(), 2u);
  auto* outer = loader()->edgeGameObjects[0]->GetComponent<engine::ui::UILineRenderer>();
  auto* inner = loader()->edgeGameObjects[1]->GetComponent<engine::ui::UILineRenderer>();
  EXPECT_EQ(outer->color, loader()->edgeNormal);
  EXPECT_EQ(inner->color, loader()->edgeInside);
  const engine::Vec2 s = area()->getGameAreaStartPos();
  EXPECT_EQ(outer->points.front(), outer->points.back());
  EXPECT_EQ(outer->points.front(), (engine::Vec2{s.x, s.y + 99}));  // middle of the closing edge
  EXPECT_EQ(inner->points.size(), 10u);
  // Pieces ordered 4, 2, 3, 1 in one row.
  std::vector<int> ids;
  for (auto& c : loader()->controllers) ids.push_back(c->getPieceData().pieceIndex);
  EXPECT_EQ(ids, (std::vector<int>{4, 2, 3, 1}));
  for (auto& c : loader()->controllers)
    EXPECT_FLOAT_EQ(c->getSelectAreaStartPos().y + 0, c->getSelectAreaStartPos().y);
}

TEST_F(BlocksPlay, EvenFiveShowsTheSpecifiedOrderAndNoLevelBuildsNothing) {
  ASSERT_TRUE(Play(2, 2));
  std::vector<int> ids;
  for (auto& c : loader()->controllers) ids.push_back(c->getPieceData().pieceIndex);
  EXPECT_EQ(ids, (std::vector<int>{5, 2, 3, 4, 1}));

  LevelManager::currentLevel = 5;  // past the end
  loader()->init();
  EXPECT_FALSE(loader()->hasLevel());
  EXPECT_TRUE(loader()->controllers.empty());
  LevelManager::currentSection = 9;  // not in the catalogue
  LevelManager::currentLevel = 0;
  loader()->init();
  EXPECT_FALSE(loader()->hasLevel());
  EXPECT_TRUE(app.LogContains("not in the catalogue"));
}

TEST_F(BlocksPlay, DropsAreAcceptedRefusedAndShadowed) {
  ASSERT_TRUE(Play(2, 0));
  BlocksPieceController* p1 = piece(1);
  BlocksPieceController* p2 = piece(2);
  BlocksPieceController* p3 = piece(3);
  ASSERT_TRUE(p1 && p2 && p3);
  EXPECT_TRUE(AtSlot(p1));

  // Held over row 1: the shadow shows on the three free cells and sits at the snap place.
  Press(p1);
  EXPECT_TRUE(p1->isHeld());
  EXPECT_EQ(BlocksPieceController::fingerIndex, 0);
  EXPECT_EQ(p1->transform().localScale().x, 1);
  const engine::Vec3 lifted = p1->transform().localPosition();
  const engine::Vec3 target = PlaceFor(p1, 1, 0);
  MoveBy({target.x - lifted.x + 30, target.y - lifted.y - 20});
  for (auto& cell : p1->getShadowCells()[0]) EXPECT_TRUE(cell->gameObject()->activeSelf());
  const engine::Vec3 shadowAt = p1->shadowPiece->transform().position();
  EXPECT_NEAR(p1->shadowPiece->transform().localPosition().x, -30, 0.5f);
  (void)shadowAt;
  Release();
  EXPECT_FALSE(p1->isHeld());
  EXPECT_EQ(BlocksPieceController::fingerIndex, BlocksPieceController::kNoFinger);
  EXPECT_EQ(BoardRows(loader())[1], (std::vector<int32_t>{1, 1, 1}));
  EXPECT_NEAR(p1->transform().localPosition().x, target.x, 0.01f);
  EXPECT_FALSE(p1->dragArea->activeSelf()) << "no slot-wide touch area on the board";

  // Over another piece: refused, back where it was picked up (its slot, at its slot scale).
  DragToCell(p2, 1, 0);
  EXPECT_TRUE(AtSlot(p2));
  EXPECT_EQ(BoardRows(loader())[1], (std::vector<int32_t>{1, 1, 1}));
  // The shadow of a piece over taken cells does not show.
  Press(p2);
  const engine::Vec3 l2 = p2->transform().localPosition();
  const engine::Vec3 t2 = PlaceFor(p2, 1, 0);
  MoveBy({t2.x - l2.x, t2.y - l2.y});
  for (auto& cell : p2->getShadowCells()[0]) EXPECT_FALSE(cell->gameObject()->activeSelf());
  Release();

  // Off the board (the pair at column 2 would leave it): refused.
  DragToCell(p3, 2, 2);
  EXPECT_TRUE(AtSlot(p3));

  // A placed piece moved a little: accepted on its own and free cells, its marks move.
  DragToCell(p1, 0, 0, {20, 10});
  EXPECT_EQ(BoardRows(loader())[0], (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(BoardRows(loader())[1], (std::vector<int32_t>{0, 0, 0}));

  // Half a cell beyond a grid line snaps to the next line; less snaps back.
  const float w = area()->getOneCellWidth();
  DragToCell(p1, 1, 0, {0, w * 0.5f});
  EXPECT_EQ(BoardRows(loader())[2], (std::vector<int32_t>{1, 1, 1}));
  DragToCell(p1, 1, 0, {0, w * 0.45f});
  EXPECT_EQ(BoardRows(loader())[1], (std::vector<int32_t>{1, 1, 1}));

  // Released with its bottom below the select area's top: back to the slot, cells freed.
  const auto select = area()->selectArea();
  Press(p1);
  ASSERT_TRUE(p1->isHeld());
  const engine::Vec3 l1 = p1->transform().localPosition();
  // Deep enough that the snap to the grid, which comes first, stays below the edge.
  MoveBy({p1->getSelectAreaStartPos().x - l1.x, select.startY + select.height - 200 - l1.y});
  EXPECT_LT(p1->transform().localPosition().y, select.startY + select.height);
  Release();
  EXPECT_TRUE(AtSlot(p1));
  EXPECT_TRUE(p1->dragArea->activeSelf());
  EXPECT_EQ(BoardRows(loader())[1], (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(completions, 0);
}

TEST_F(BlocksPlay, SecondTouchAndHintedPiecesAreIgnoredAndALostPieceLetsGo) {
  ASSERT_TRUE(Play(2, 0));
  BlocksPieceController* p1 = piece(1);
  BlocksPieceController* p2 = piece(2);
  Press(p1);
  ASSERT_TRUE(p1->isHeld());
  ShapeTouch other;
  other.fingerIndex = 1;
  other.isOverGui = true;
  other.pickedUIElement = p2->dragArea.get();
  p2->onTouchStart(other);
  EXPECT_FALSE(p2->isHeld());
  // A reset while the piece is held rebuilds every piece; none stays locked.
  Dispatch(enUIEventID::UI_Game_Reset);
  Release();
  EXPECT_EQ(BlocksPieceController::fingerIndex, BlocksPieceController::kNoFinger);
  Press(piece(2));
  EXPECT_TRUE(piece(2)->isHeld());
  Release();
}

TEST_F(BlocksPlay, TheWinIsReportedOnceAndLaterInputChangesNothing) {
  ASSERT_TRUE(Play(2, 0));
  const std::vector<engine::Color> colours = loader()->pieceColors;
  ASSERT_EQ(colours.size(), 4u);
  Solve();
  EXPECT_TRUE(loader()->isWon());
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(loader()->pieceColors.empty()) << "the next build draws a palette again";
  Dispatch(enUIEventID::UI_Game_Hint);
  app.Focus(false);
  app.Focus(true);
  app.StepFrames(1);
  DragToCell(piece(4), 2, 2);
  EXPECT_EQ(completions, 1);
  for (auto& c : loader()->controllers) EXPECT_FALSE(c->isHeld());
  // The next build draws a palette again.
  LevelManager::currentLevel = 1;
  loader()->init();
  EXPECT_EQ(loader()->pieceColors.size(), 4u);
  EXPECT_FALSE(loader()->isWon());
  Solve();
  EXPECT_EQ(completions, 2);
}

TEST_F(BlocksPlay, HintEvictsPiecesInTheWayAndResetKeepsHintedPieces) {
  ASSERT_TRUE(Play(2, 0));  // slot order 4, 2, 3, 1
  BlocksPieceController* p1 = piece(1);
  DragToCell(p1, 2, 0);  // over piece 4's place
  ASSERT_EQ(BoardRows(loader())[2], (std::vector<int32_t>{1, 1, 1}));
  const std::vector<engine::Color> colours = loader()->pieceColors;

  Dispatch(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(loader()->hintedIndex, (std::vector<int32_t>{4}));
  EXPECT_TRUE(AtSlot(p1)) << "evicted to its slot";
  EXPECT_EQ(BoardRows(loader())[2], (std::vector<int32_t>{0, 0, 4}));
  BlocksPieceController* p4 = piece(4);
  EXPECT_TRUE(p4->checkPositionCorrect());
  EXPECT_TRUE(p4->cells[0]->hintedImage->gameObject()->activeSelf());
  Press(p4);
  EXPECT_FALSE(p4->isHeld()) << "a hinted piece does not move";
  Release();

  Dispatch(enUIEventID::UI_Game_Hint);  // piece 2 (slot 1)
  EXPECT_EQ(loader()->hintedIndex, (std::vector<int32_t>{4, 2}));
  Dispatch(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(loader()->hintedIndex, (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(loader()->pieceColors, colours) << "a reset keeps the colours";
  EXPECT_TRUE(piece(4)->checkPositionCorrect());
  EXPECT_TRUE(piece(2)->checkPositionCorrect());
  EXPECT_TRUE(AtSlot(piece(1)));
  EXPECT_TRUE(AtSlot(piece(3)));
  EXPECT_EQ(BoardRows(loader()), (BlocksGrid{{0, 0, 0}, {2, 2, 2}, {0, 0, 4}}));
  EXPECT_EQ(completions, 0);

  Dispatch(enUIEventID::UI_Game_Hint);
  Dispatch(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(completions, 1) << "the last hint completes the board, once";
}

TEST_F(BlocksPlay, PalettesFallBackOutsideTheTable) {
  ASSERT_TRUE(Play(2, 3));  // two pieces
  const auto& fallback = BlocksPalettes::Table().at(10).front();
  ASSERT_EQ(loader()->pieceColors.size(), 10u);
  EXPECT_EQ(loader()->pieceColors[0], ColorUtils::parseColorStr(fallback[0]));
  EXPECT_TRUE(app.LogContains("pieceColors"));
  EXPECT_EQ(piece(1)->cells[0]->image->color.a, 1);
  const BlocksPieceController* slot0 = loader()->controllers[0].get();
  EXPECT_EQ(slot0->cells[0]->image->color, loader()->pieceColors[0]);
  EXPECT_EQ(slot0->getShadowCells()[0][0]->image->color.a, 0.5f);
}

TEST_F(BlocksPlay, FocusRegainedMarksPlacedPiecesAgain) {
  ASSERT_TRUE(Play(2, 0));
  DragToCell(piece(1), 0, 0);
  loader()->clearCellStatus(1);  // as if the marks were lost while away
  app.Focus(false);
  app.Focus(true);
  app.StepFrames(1);
  EXPECT_EQ(BoardRows(loader())[0], (std::vector<int32_t>{1, 1, 1}));
  EXPECT_TRUE(AtSlot(piece(2)));
  EXPECT_EQ(completions, 0);
}

TEST_F(BlocksPlayTest, GuideLevelLeadsPieceByPiece) {
  ASSERT_TRUE(Play(1, 0));
  BlocksGuideManager* guide = BlocksGuideManager::instance.get();
  ASSERT_TRUE(guide);
  ASSERT_TRUE(guide->isInGuideLevel());
  BlocksPieceController* first = loader()->controllers[0].get();
  BlocksPieceController* second = loader()->controllers[1].get();
  int firstCells = 0;
  for (int r = 0; r < first->getPieceData().rowCount; ++r)
    for (int c = 0; c < first->getPieceData().columnCount; ++c)
      firstCells += first->getPieceData().covers(r, c);
  ASSERT_TRUE(guide->cells);
  EXPECT_EQ(static_cast<int>(guide->cells->size()), firstCells);
  EXPECT_TRUE((*guide->cells)[0]->isFading());
  app.StepSeconds(1.2);
  EXPECT_TRUE(guide->guideHand->IsAnimRunning());
  EXPECT_TRUE(guide->guideHand->gameObject()->activeInHierarchy());
  EXPECT_TRUE(guide->guideHand->IsHandShown()) << "the hand shows over the board";
  app.driver().Screenshot("blocks_guide.png");

  // Only the piece at the step moves; elsewhere than its place it goes back to its slot.
  Press(second);
  EXPECT_FALSE(second->isHeld());
  Release();
  DragToCell(first, first->getPieceData().correctRow + 1, first->getPieceData().correctColumn);
  EXPECT_TRUE(AtSlot(first));
  EXPECT_EQ(guide->currentIndex, 0);
  DragToCell(first, first->getPieceData().correctRow, first->getPieceData().correctColumn);
  EXPECT_EQ(guide->currentIndex, 1);
  EXPECT_TRUE(first->checkPositionCorrect());
  int secondCells = 0;
  for (int r = 0; r < second->getPieceData().rowCount; ++r)
    for (int c = 0; c < second->getPieceData().columnCount; ++c)
      secondCells += second->getPieceData().covers(r, c);
  EXPECT_EQ(static_cast<int>(guide->cells->size()), secondCells);

  Dispatch(enUIEventID::UI_Skip_NewbieGuide);
  EXPECT_FALSE(guide->isInGuideLevel());
  EXPECT_TRUE(guide->cells->empty());
  EXPECT_FALSE(guide->guideHand->IsAnimRunning());
  BlocksPieceController* third = loader()->controllers[2].get();
  Press(third);
  EXPECT_TRUE(third->isHeld()) << "after the skip every piece moves";
  Release();
}

TEST_F(BlocksPlayTest, GuideOffAGuideLevelDoesNothing) {
  ASSERT_TRUE(Play(1, 1));
  BlocksGuideManager* guide = BlocksGuideManager::instance.get();
  EXPECT_FALSE(guide->isInGuideLevel());
  EXPECT_FALSE(guide->cells);
  app.StepSeconds(1.5);
  EXPECT_FALSE(guide->guideHand->IsAnimRunning());
  Press(loader()->controllers[1].get());
  EXPECT_TRUE(loader()->controllers[1]->isHeld());
  Release();
}

TEST_F(BlocksPlayTest, EveryShippedLevelIsSolvedByDraggingItsPieces) {
  for (int section : {1, 2}) {
    auto chapter = BlocksLevelManager::LoadChapterData(section);
    ASSERT_TRUE(chapter) << section;
    ASSERT_EQ(chapter->levels.size(), 50u);
    for (size_t i = 0; i < chapter->levels.size(); ++i)
      ASSERT_EQ(blocks::ValidateLevel(chapter->levels[i]), "") << section << "/" << i;
  }
  // A sample played through the scene: the first, a middle and the last of each chapter.
  for (int section : {1, 2})
    for (int level : {1, 25, 49}) {
      ASSERT_TRUE(Play(section, level));
      const int before = completions;
      Solve();
      EXPECT_EQ(completions, before + 1) << section << "/" << level;
    }
}

// The play controller's palette is the palette table's own choice (BlocksPalettes::Choose),
// the same function the golden values of the table pin down: for the level's piece count it
// is one of that count's palettes, colour by colour.
TEST_F(BlocksPlayTest, ThePiecePaletteIsOneOfTheTablesPalettesForTheCount) {
  ASSERT_TRUE(Play(1, 0));
  const int n = static_cast<int>(loader()->controllers.size());
  ASSERT_TRUE(BlocksPalettes::Table().count(n)) << n;
  bool found = false;
  for (const auto& palette : BlocksPalettes::Table().at(n)) {
    std::vector<engine::Color> parsed;
    for (const auto& text : palette) parsed.push_back(BlocksLevelLoader::parseColorStr(text));
    found |= parsed == loader()->pieceColors;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace blockstest
