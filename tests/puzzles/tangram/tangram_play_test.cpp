// The tangram play scene: building a level, dragging, dropping and snapping pieces, the win
// reported once, hints, reset, lost touches, dialogs, the guide, and the level manager.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "puzzles/shapes/common/ShapeRandom.h"
#include "puzzles/shapes/tangram/TangramTouchInput.h"
#include "puzzles/shapes/tangram/rules/TangramColors.h"
#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"
#include "puzzles/shapes/tangram/authoring/TangramLevelGenerator2.h"
#include "puzzles/shapes/tangram/authoring/TangramLevelSelector.h"
#include "shell/guide/GuideHand.h"
#include "tests/puzzles/tangram/tangram_play_fixture.h"

namespace tangramtest {
namespace {

namespace fs = std::filesystem;

// Corners are given in cells, relative to the middle of the centre cell. The triangles are
// computed from the same corners, so a test piece starts with a triangulation that fits its
// outline. The outline is moved into the piece first and read from there, because the parameter no
// longer holds it after the move.
TangramPieceData Piece(std::vector<TangramVec3> corners, int centre) {
  TangramPieceData p;
  p.vertexs = std::move(corners);
  const auto t = tangram::Triangulate(p.vertexs);
  p.triangles.assign(t.begin(), t.end());
  p.centerIndex = centre;
  return p;
}

// A 4 x 4 board: a bottom band of 4 x 1 (centre cell 1), a 2 x 3 block (centre cell 5), a
// 2 x 2 square (centre cell 11) and an obstacle 2 x 1 on top right (centre cell 14).
tangram::LevelData FourByFour() {
  // A cell index is row * 4 + column, counted from the bottom left. Cell 11 is column 3, row 2,
  // with its middle at (3.5, 2.5), so corners from -1.5 to 0.5 span x 2 to 4 and y 1 to 3. The
  // parts cover 4 + 6 + 4 + 2 = 16 cells, the full board without overlap. Changing one part means
  // changing another, or the check in SetUp fails.
  tangram::LevelData l;
  l.cellCount = 4;
  l.pieces.push_back(Piece({{-1.5f, -0.5f}, {2.5f, -0.5f}, {2.5f, 0.5f}, {-1.5f, 0.5f}}, 1));
  l.pieces.push_back(Piece({{-1.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 2.5f}, {-1.5f, 2.5f}}, 5));
  l.pieces.push_back(Piece({{-1.5f, -1.5f}, {0.5f, -1.5f}, {0.5f, 0.5f}, {-1.5f, 0.5f}}, 11));
  l.obstaclePieces.push_back(Piece({{-0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f}, {-0.5f, 0.5f}}, 14));
  return l;
}

TangramChapterData Chapter(int index, std::vector<tangram::LevelData> levels) {
  TangramChapterData c;
  c.chapterIndex = index;
  c.levels = std::move(levels);
  return c;
}

// The flag, the scale and both colliders must agree, so a piece left half switched between slot
// and board fails here. The position is not compared. The scale is tested for exact equality,
// which holds only if it is assigned from selectAreaScale and not computed anew.
bool AtSlot(const PieceController* p) {
  return p->isInSelectedArea() && p->transform().localScale().x == p->selectAreaScale.x && p->colliderSelectAreaEnabled &&
         !p->colliderGameAreaEnabled;
}

// Compares x and y exactly, with no tolerance. That works because a snap inside the solution cell
// yields the same floating-point values as the solution position. The colliders must be the
// reverse of those in AtSlot, so the two helpers can never both be true.
bool AtHome(const PieceController* p) {
  const engine::Vec3 a = p->transform().position(), b = p->getCorrectPos();
  return a.x == b.x && a.y == b.y && p->colliderGameAreaEnabled && !p->colliderSelectAreaEnabled;
}

class TangramPlay : public TangramPlayTest {
 protected:
  // The level is checked before it is used, and a fatal failure here keeps the test body from
  // running, so a badly edited board shows up as such and not as a dragging failure. Three equal
  // levels give positions 0 to 2, enough to move on to another level within one test.
  void SetUp() override {
    ASSERT_EQ(tangram::ValidateLevel(FourByFour()), "");
    UseChapter(2, Chapter(2, {FourByFour(), FourByFour(), FourByFour()}));
  }
};

TEST_F(TangramPlay, RecordsOutsideTheBoundsAreRefusedWithAMessage) {
  // One field is damaged per case, next to the message expected for it. On the 4 x 4 board the
  // valid centre cells are 0 to 15, so 16 is the first one outside, and piece 0 has corners 0 to
  // 3, so a triangle naming 99 points past its outline.
  struct Case {
    const char* what;
    std::function<void(tangram::LevelData&)> damage;
    const char* says;
  } cases[] = {
      {"a huge board", [](tangram::LevelData& l) { l.cellCount = 2147483647; }, "cellCount 2147483647 is outside 0 to 100"},
      {"a negative board", [](tangram::LevelData& l) { l.cellCount = -3; }, "cellCount -3 is outside"},
      {"a centre off the board", [](tangram::LevelData& l) { l.pieces[1].centerIndex = 16; }, "centre cell 16"},
      {"a corner not named", [](tangram::LevelData& l) { l.pieces[0].triangles[2] = 99; }, "names corner 99"},
      {"a corner far away", [](tangram::LevelData& l) { l.pieces[2].vertexs[0].x = 1e30f; }, "corner off the board"},
      {"a two-corner piece", [](tangram::LevelData& l) { l.pieces[0].vertexs.resize(2); }, "has 2 corners"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the damage of the previous one out. It is placed behind a
    // good level, so the log has to name position 1 and not just the section.
    tangram::LevelData bad = FourByFour();
    c.damage(bad);
    EXPECT_NE(tangram::BoundsProblem(bad), "") << c.what;
    UseChapter(1, Chapter(1, {FourByFour(), bad}));
    // Without this, the refusal logged for an earlier case could satisfy the check for a later
    // one.
    engine::Log::ClearCaptured();
    TangramLevelLoader* l = Play(1, 1);
    ASSERT_TRUE(l) << c.what;
    EXPECT_TRUE(app.LogContains("level 1 of section TANGRAM_1 is refused")) << c.what;
    EXPECT_TRUE(app.LogContains(c.says)) << c.what;
    // A refused level leaves the loader alive but without any controllers, so nothing of the bad
    // record has been built.
    EXPECT_TRUE(l->controllers.empty()) << c.what;
  }
  EXPECT_EQ(tangram::BoundsProblem(FourByFour()), "");
  // A corner that is not finite (a text cannot hold one) is out of bounds as well.
  tangram::LevelData nan = FourByFour();
  // NaN compares false with everything, so a check that asks only whether a value is too small or
  // too large would let it through.
  nan.pieces[2].vertexs[0].y = NAN;
  EXPECT_NE(tangram::BoundsProblem(nan).find("corner off the board"), std::string::npos);
}

TEST_F(TangramPlay, ASectionThatIsNotAChapterIsReported) {
  // Four ways to fail: no text, JSON of the wrong shape, a field of the wrong type, and text that
  // is no JSON. They share one message about the section, unlike a chapter that reads but holds a
  // level out of bounds, which is refused by level number.
  for (const char* text : {"", "[1,2,3]", "{\"chapterIndex\":\"x\"}", "not json"}) {
    UseChapterText(1, text);
    engine::Log::ClearCaptured();
    TangramLevelLoader* l = Play(1, 0);
    ASSERT_TRUE(l) << text;
    EXPECT_TRUE(app.LogContains("section TANGRAM_1 does not read")) << text;
    EXPECT_TRUE(l->controllers.empty()) << text;
  }
}

TEST_F(TangramPlay, BuildLaysOutThePiecesInSlotsAndTheObstacleOnItsPlace) {
  // Position 1 is an odd level, which decides the order of the pieces checked below.
  ASSERT_TRUE(Play(2, 1));
  ASSERT_TRUE(loader()->hasLevel());
  // Three movable pieces come first and the obstacle last, so piece(3) is the obstacle. The other
  // tests index pieces by this rule.
  ASSERT_EQ(loader()->controllers.size(), 4u);
  // The cell count is shared static state that the build sets from the level. The snapping
  // arithmetic depends on it, so a value left over from another board would misplace pieces.
  EXPECT_EQ(TangramLayoutMath::CELL_COUNT, 4);
  EXPECT_EQ(loader()->level()->maxCells, 4);
  // One colour per movable piece; the obstacle takes none from this list.
  EXPECT_EQ(loader()->colorsIndex.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(AtSlot(piece(i))) << i;
    // Names follow the position in the shuffled list, not the order in the level record: "Piece0"
    // here is the record's third piece.
    EXPECT_EQ(piece(i)->gameObject()->name(), "Piece" + std::to_string(i));
  }
  // Odd level: [p0, p1, p2] -> [p2, p1, p0].
  EXPECT_EQ(piece(0)->getPieceData().centerIndex, 11);
  EXPECT_EQ(piece(2)->getPieceData().centerIndex, 1);
  PieceController* ob = piece(3);
  EXPECT_TRUE(ob->isObstacle);
  EXPECT_EQ(ob->gameObject()->name(), "obstaclePiece0");
  EXPECT_FALSE(ob->isInSelectedArea());
  EXPECT_TRUE(AtHome(ob));
  // An obstacle is built at board scale straight away, since it never passes through a slot.
  EXPECT_FLOAT_EQ(ob->transform().localScale().x, area()->getGameMainScale().x);
  EXPECT_TRUE(ob->pieceData.outRectangleVertexs.empty()) << "obstacles get no shadow rectangle";
  // Slots are left to right in one row.
  EXPECT_LT(piece(0)->getSelectAreaPos().x, piece(1)->getSelectAreaPos().x);
}

// A refused drop sends the piece back to where it was picked up: its slot if it came from there,
// its board place if it was already placed. The steps build on each other, so the band has to be
// home before the later drops mean anything.
TEST_F(TangramPlay, DropsSnapAreRefusedOnOverlapAndGoBackFromTheSelectArea) {
  ASSERT_TRUE(Play(2, 1));
  PieceController* band = piece(2);  // centre 1
  PieceController* square = piece(0);  // centre 11
  // Dropped a little off its cell centre: snapped exactly onto its place.
  DragHome(band, {0.1f * area()->getGameMainScale().x, -0.2f * area()->getGameMainScale().x, 0});
  EXPECT_TRUE(AtHome(band));
  // The finger is shared by all pieces as a static. If a drop did not clear it, no other piece
  // could be picked up.
  EXPECT_EQ(PieceController::fingerIndex, PieceController::kNoFinger);
  // The square dropped onto the band's place overlaps it: back to its slot.
  DragTo(square, band->getCorrectPos());
  EXPECT_TRUE(AtSlot(square));
  // The band picked up from the board and dropped onto the obstacle: back on its place.
  DragTo(band, piece(3)->getCorrectPos());
  EXPECT_TRUE(AtHome(band));
  // Dropped beyond the board's right edge: back where it was.
  const float cell = area()->getGameMainScale().x;
  // The band fills x 0 to 4, so two cells to the right it would span 2 to 6 on a board that ends
  // at 4.
  DragTo(band, band->getCorrectPos(), {2 * cell, 0, 0});
  EXPECT_TRUE(AtHome(band));
  // Dropped in the select area: back to its slot.
  // (A drop point is snapped first, by truncation toward the board's corner, so the test drops
  // low in the select area: on a 4-cell board a cell is a quarter of the board.)
  DragTo(band, {band->getSelectAreaPos().x, area()->getGameSelectCenter().y - area()->getGameSelectBounds().y * 0.45f, 0});
  EXPECT_TRUE(AtSlot(band)) << band->transform().position().x << "," << band->transform().position().y << " slot "
                            << band->getSelectAreaPos().x << "," << band->getSelectAreaPos().y << " scale "
                            << band->transform().localScale().x << " " << band->selectAreaScale.x;
  EXPECT_EQ(completions, 0);
}

TEST_F(TangramPlay, TheWinIsReportedOnceAndNothingMovesAfterIt) {
  ASSERT_TRUE(Play(2, 1));
  // Solve drags the movable pieces home, so the win comes from ordinary drops and not from a
  // direct call.
  Solve();
  EXPECT_TRUE(loader()->isWon());
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(loader()->colorsIndex.empty()) << "the next level draws new colours";
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(AtHome(piece(i))) << i;
  // After the win: a press picks nothing up, a hint and a reset change nothing.
  PieceController* p = piece(1);
  // A copy of the position, since the piece itself is what the following drag might move.
  const engine::Vec3 before = p->transform().position();
  Press(p);
  EXPECT_EQ(PieceController::fingerIndex, PieceController::kNoFinger);
  MoveBy({0, -300});
  Release();
  EXPECT_EQ(p->transform().position().x, before.x);
  EXPECT_EQ(p->transform().position().y, before.y);
  Dispatch(enUIEventID::UI_Game_Hint);
  Dispatch(enUIEventID::UI_Game_Reset);
  // The pieces still lie on their places, so this call would find the level solved again. Only the
  // latch behind isWon keeps the count at 1.
  loader()->checkSuccess();
  EXPECT_EQ(completions, 1);
  // A new build clears the latch.
  LevelManager::currentLevel = 2;
  loader()->init();
  EXPECT_FALSE(loader()->isWon());
  Solve();
  // The count runs on across builds, hence 2 and not 1.
  EXPECT_EQ(completions, 2);
}

TEST_F(TangramPlay, HintPlacesTheFirstPieceClearsItsPlaceAndResetKeepsIt) {
  ASSERT_TRUE(Play(2, 1));
  PieceController* square = piece(0);
  PieceController* block = piece(1);  // centre 5: the 2 x 3 block
  // The band dropped on row 1 (origin on cell 5): it lies over parts of the square's and the
  // block's solution places.
  DragTo(piece(2), area()->getCorrectPosition(Piece({{0, 0}}, 5)));
  ASSERT_FALSE(piece(2)->isInSelectedArea());
  ASSERT_FALSE(AtHome(piece(2)));
  // Copied by value, because the reset further down has to be compared with the colours from
  // before it.
  const std::vector<int> colours = loader()->colorsIndex;
  Dispatch(enUIEventID::UI_Game_Hint);
  EXPECT_TRUE(AtHome(square));
  EXPECT_TRUE(square->isHinted());
  // The list holds positions in the controller list, which is why the reset can find the same
  // pieces again as long as the order is kept.
  EXPECT_EQ(loader()->hintedIndex, std::vector<int>{0});
  EXPECT_TRUE(AtSlot(piece(2))) << "the band on the square's place went back to its slot";
  Dispatch(enUIEventID::UI_Game_Hint);
  EXPECT_TRUE(AtHome(block));
  // A hinted piece cannot be picked up.
  Press(square);
  EXPECT_EQ(PieceController::fingerIndex, PieceController::kNoFinger);
  Release();
  // Reset: same order and colours, both hinted pieces on their places, the band in its slot.
  Dispatch(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(loader()->hintedIndex, (std::vector<int>{0, 1}));
  EXPECT_EQ(loader()->colorsIndex, colours);
  // Fetched again by index, so the check does not rest on pointers taken before the reset.
  EXPECT_TRUE(AtHome(piece(0)));
  EXPECT_TRUE(AtHome(piece(1)));
  EXPECT_TRUE(AtSlot(piece(2)));
  // Two hinted pieces and one in its slot do not make a win, even right after a rebuild.
  EXPECT_EQ(completions, 0);
  // The last hint wins the level, once.
  Dispatch(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(completions, 1);
  Dispatch(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(completions, 1);
}

TEST_F(TangramPlay, ALostTouchLetsThePieceGo) {
  ASSERT_TRUE(Play(2, 1));
  PieceController* p = piece(1);
  Press(p);
  ASSERT_NE(PieceController::fingerIndex, PieceController::kNoFinger);
  MoveBy({0, 400});
  // The application loses focus mid-drag: the piece goes back and the finger is free.
  app.Focus(false);
  app.StepFrames(1);
  app.Focus(true);
  EXPECT_EQ(PieceController::fingerIndex, PieceController::kNoFinger);
  EXPECT_TRUE(AtSlot(p));
  // The simulated touch is still down from the Press above and is lifted before a new drag begins.
  Release();
  DragHome(p);
  EXPECT_TRUE(AtHome(p)) << "pieces can be picked up again";
}

// The same drag is made twice, with the dialog and without it, so the refusal can only come from
// the dialog.
TEST_F(TangramPlay, NoPieceIsPickedUpUnderADialog) {
  ASSERT_TRUE(Play(2, 1));
  engine::GameObject* dialog = engine::GameObject::Create("Dialog", nullptr, true);
  auto* canvas = dialog->AddComponent<engine::ui::Canvas>();
  canvas->sortingOrder = 50;
  dialog->AddComponent<engine::ui::GraphicRaycaster>();
  engine::GameObject* backdrop = engine::GameObject::Create("backdrop", dialog, true);
  // Stretched from corner to corner with no extra size, so the backdrop lies over the pieces and
  // their targets alike.
  backdrop->transform().SetAnchors({0, 0}, {1, 1});
  backdrop->transform().SetSizeDelta({0, 0});
  auto* image = backdrop->AddComponent<engine::ui::Image>();
  image->color = {0, 0, 0, 0.55f};
  // The backdrop has no button or handler; being a raycast target is enough to keep the touch from
  // the pieces.
  image->raycastTarget = true;
  app.StepFrames(1);
  PieceController* p = piece(1);
  DragHome(p);
  EXPECT_TRUE(AtSlot(p));
  engine::GameObject::Destroy(dialog);
  app.StepFrames(1);
  DragHome(p);
  EXPECT_TRUE(AtHome(p));
}

TEST_F(TangramPlay, ALevelWithoutMovablePiecesBuildsNoSelectLayoutAndAMissingOneNothing) {
  tangram::LevelData onlyObstacles = FourByFour();
  // The movable pieces are copied over before they are cleared. The board stays fully covered, now
  // by 1 + 3 = 4 obstacles.
  onlyObstacles.obstaclePieces.insert(onlyObstacles.obstaclePieces.end(), onlyObstacles.pieces.begin(),
                                      onlyObstacles.pieces.end());
  onlyObstacles.pieces.clear();
  UseChapter(2, Chapter(2, {onlyObstacles, onlyObstacles}));
  ASSERT_TRUE(Play(2, 1));
  EXPECT_EQ(loader()->controllers.size(), 4u);
  for (auto& c : loader()->controllers) EXPECT_TRUE(c->isObstacle);
  // The chapter has positions 0 and 1 only. The build must drop the previous level's controllers
  // and not keep them on screen.
  LevelManager::currentLevel = 5;
  loader()->init();
  EXPECT_FALSE(loader()->hasLevel());
  EXPECT_TRUE(loader()->controllers.empty());
  LevelManager::currentSection = 9;  // not in the catalogue
  loader()->init();
  EXPECT_FALSE(loader()->hasLevel());
}

TEST_F(TangramPlayTest, TheGuideLevelLeadsPieceByPiece) {
  UseChapter(1, Chapter(1, {FourByFour()}));
  // Section 1, position 0 is the guide level; the tests of ordinary play use section 2 to stay
  // clear of it.
  ASSERT_TRUE(Play(1, 0));
  ASSERT_TRUE(LevelManager::isGuideLevel());
  TangramGuideManager* guide = TangramGuideManager::instance.get();
  ASSERT_TRUE(guide);
  EXPECT_TRUE(guide->isInGuideLevel());
  // The hand is not expected at once, so the test waits 1.6 s of game time before looking for it.
  app.StepSeconds(1.6);
  ASSERT_TRUE(guide->guideHand);
  EXPECT_TRUE(guide->guideHand->IsAnimRunning());
  EXPECT_TRUE(guide->guideHand->gameObject()->activeInHierarchy());
  EXPECT_TRUE(guide->guideHand->IsHandShown()) << "the hand shows over the board";
  ASSERT_TRUE(guide->ghost());
  // The ghost is an outline with one point per corner of the piece to be moved.
  EXPECT_EQ(guide->ghost()->points.size(), piece(0)->getPieceData().vertexs.size());
  // The second piece does not move while the first is the current one.
  DragHome(piece(1));
  EXPECT_TRUE(AtSlot(piece(1)));
  // The first piece dropped off its cell goes back to its slot; on it, the step advances.
  DragTo(piece(0), piece(2)->getCorrectPos());
  EXPECT_TRUE(AtSlot(piece(0)));
  EXPECT_EQ(guide->currentIndex, 0);
  DragHome(piece(0));
  // The step advances on a correct drop, which is what allows piece 1 to move in the next line.
  EXPECT_EQ(guide->currentIndex, 1);
  DragHome(piece(1));
  DragHome(piece(2));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(guide->isInGuideLevel()) << "the win ends the guide";
  // The ghost object remains after the win and is hidden by its alpha alone.
  EXPECT_EQ(guide->ghost()->color.a, 0);
}

TEST_F(TangramPlayTest, SkippingTheGuideFreesEveryPiece) {
  UseChapter(1, Chapter(1, {FourByFour()}));
  ASSERT_TRUE(Play(1, 0));
  Dispatch(enUIEventID::UI_Skip_NewbieGuide);
  TangramGuideManager* guide = TangramGuideManager::instance.get();
  EXPECT_FALSE(guide->isInGuideLevel());
  EXPECT_FALSE(guide->guideHand->IsAnimRunning());
  // Piece 2 would come last in the guided order, so moving it first shows that the order no longer
  // applies.
  DragHome(piece(2));
  EXPECT_TRUE(AtHome(piece(2)));
}

TEST_F(TangramPlayTest, EveryShippedLevelIsSoundAndTheFirstOfEachIsSolvedByDragging) {
  for (int section : {1, 2}) {
    auto chapter = TangramLevelManager::LoadChapterData(section);
    ASSERT_TRUE(chapter) << section;
    EXPECT_EQ(chapter->levels.size(), 50u);
    // The pointers are compared, not the contents: a second request must return the chapter
    // already loaded.
    EXPECT_EQ(TangramLevelManager::LoadChapterData(section), chapter) << "parsed once";
    for (size_t i = 0; i < chapter->levels.size(); ++i)
      EXPECT_EQ(tangram::ValidateLevel(chapter->levels[i]), "") << "section " << section << " level " << i;
  }
  // A sample from section 2 only, ending with the last position, 49 of 0 to 49.
  for (int level : {1, 17, 49}) {
    ASSERT_TRUE(Play(2, level));
    // Completions add up over the loop, so the difference is checked.
    const int before = completions;
    Solve();
    EXPECT_EQ(completions, before + 1) << "level " << level;
  }
}

TEST_F(TangramPlayTest, ManagerFilesAndProgress) {
  const fs::path folder = fs::path(app.dataDir()) / "work" / "Tangram";
  // authoringFolder returns a reference to a shared setting. The old value is kept and put back
  // below, or later tests would read and write in this test's folder.
  const std::string saved = TangramLevelManager::authoringFolder();
  TangramLevelManager::authoringFolder() = folder.string() + "/";
  TangramChapterData c = Chapter(7, {FourByFour()});
  EXPECT_TRUE(TangramLevelManager::saveChapterDataToGenerator(c));
  // The test does not create the folder itself, and the broken file written further down relies on
  // it too, since an ofstream makes no directories.
  EXPECT_TRUE(fs::exists(folder / "ChapterData_7.json"));
  auto back = TangramLevelManager::LoadChapterDataFromGenerator(7);
  ASSERT_TRUE(back);
  // Compared as text, which covers the stored fields in one step.
  EXPECT_EQ(tangram::ChapterText(*back), tangram::ChapterText(c));
  EXPECT_EQ(TangramLevelManager::LoadChapterDataFromGenerator(8), nullptr);
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // the loader reads it.
  std::ofstream(folder / "ChapterData_9.json") << "{broken";
  EXPECT_EQ(TangramLevelManager::LoadChapterDataFromGenerator(9), nullptr);
  TangramLevelManager::authoringFolder() = saved;
  EXPECT_TRUE(TangramLevelManager::saveChapterData(c));
  EXPECT_TRUE(fs::exists(fs::path(TangramLevelManager::cacheFolder()) / "ChapterData_7.json"));
  EXPECT_EQ(TangramLevelManager::LoadChapterDataForGameRes(3), nullptr) << "no such resource";
  // A chapter has positions 0 to 49, so 50 is the first one past the end and yields null.
  EXPECT_EQ(TangramLevelManager::getLevel(1, 50), nullptr);
  EXPECT_NE(TangramLevelManager::getLevel(1, 49), nullptr);
  EXPECT_EQ(TangramLevelManager::getLevel(5, 0), nullptr);
  TangramLevelManager m;
  EXPECT_EQ(m.GetGameInfo(), GameInfo{});
  TangramLevelManager::setCurrentChapter(1);
  // From 48 the first step stays in the chapter and reaches 49. The second has no level left, so
  // it moves to chapter 2 and starts at 0.
  TangramLevelManager::setCurrentLevel(48);
  TangramLevelManager::increseLevel();
  EXPECT_EQ(TangramLevelManager::currentLevel(), 49);
  TangramLevelManager::increseLevel();
  EXPECT_EQ(TangramLevelManager::currentChapter(), 2);
  EXPECT_EQ(TangramLevelManager::currentLevel(), 0);
  TangramLevelManager::setCurrentChapter(9);
  TangramLevelManager::increseLevel();
  EXPECT_EQ(TangramLevelManager::currentChapter(), 9) << "an unknown chapter changes nothing";
}

TEST_F(TangramPlayTest, PlayGameRebuildsInPlaceOrLoadsTheScene) {
  ASSERT_TRUE(Play(2, 3));
  TangramLevelLoader* before = loader();
  LevelManager::currentLevel = 4;
  TangramLevelManager m;
  m.playGame(2, 4, GameInfo::MODE::Normal);
  // The same loader object means the level was rebuilt without loading the scene again.
  EXPECT_EQ(loader(), before) << "rebuilt in place";
  EXPECT_EQ(piece(0)->gameObject()->name(), "Piece0");
}

}  // namespace
}  // namespace tangramtest

namespace tangramtest {
namespace {

// The authoring scene: generate, select, save a chapter file, then replace one level by a
// hand-drawn one through the editor panel.
TEST_F(TangramPlayTest, TheSelectorGeneratesSavesAndTakesAHandDrawnLevel) {
  const fs::path folder = fs::path(app.dataDir()) / "work" / "Tangram";
  const std::string saved = TangramLevelManager::authoringFolder();
  // Saving goes to the test's own folder; the setting is shared and is restored at the end.
  TangramLevelManager::authoringFolder() = folder.string() + "/";
  engine::SceneManager::LoadScene("TangramLevelSelector");
  app.StepFrames(2);
  TangramLevelSelector* sel = TangramLevelSelector::instance.get();
  ASSERT_TRUE(sel);
  TangramLevelGenerator2* editor = TangramLevelGenerator2::instance.get();
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->gameObject()->activeInHierarchy());
  const std::string P = "TangramLevelSelector/TangramEditorCanvas/selectPanel/";
  sel->pieceCount->SetText("4");
  // The selector draws from the run's shared stream: the same seed makes the same levels.
  auto textOf = [](std::vector<tangram::LevelData> levels) {
    TangramChapterData c;
    c.levels = std::move(levels);
    return tangram::ChapterText(c);
  };
  // Seeding right before the tap matters: a draw in between would shift the stream and change the
  // batch.
  ShapeRandom::Seed(3);
  ASSERT_TRUE(app.driver().Tap(P + "btnGenerate"));
  app.StepFrames(1);
  ASSERT_EQ(sel->list.levels.size(), 200u);
  const std::string firstText = textOf(sel->list.levels);
  ASSERT_TRUE(app.driver().Tap(P + "btnClear"));
  ShapeRandom::Seed(3);
  ASSERT_TRUE(app.driver().Tap(P + "btnGenerate"));
  app.StepFrames(1);
  ASSERT_EQ(sel->list.levels.size(), 200u);
  EXPECT_EQ(textOf(sel->list.levels), firstText);
  ASSERT_TRUE(app.driver().Tap(P + "btnGenerate"));
  app.StepFrames(1);
  // Generating appends to the list, so without a clear the count goes from 200 to 400.
  ASSERT_EQ(sel->list.levels.size(), 400u);
  // Only the second batch, positions 200 to 399, is compared with the first.
  EXPECT_NE(textOf({sel->list.levels.begin() + 200, sel->list.levels.end()}), firstText)
      << "the stream goes on";
  ASSERT_TRUE(app.driver().Tap(P + "btnClear"));
  ShapeRandom::Seed(3);
  ASSERT_TRUE(app.driver().Tap(P + "btnGenerate"));
  app.StepFrames(1);
  EXPECT_EQ(sel->list.levels.size(), 200u);
  EXPECT_TRUE(sel->list.selectedIndex.empty());
  sel->chapterCount->SetText("5");
  // Nothing is selected yet, so the save is turned down with a message.
  ASSERT_TRUE(app.driver().Tap(P + "btnSave"));
  app.StepFrames(1);
  EXPECT_EQ(sel->toast->text, TangramLevelList::kChooseFiftyOrHundred);
  ASSERT_TRUE(app.driver().Tap(P + "btnFront50"));
  app.StepFrames(1);
  EXPECT_EQ(sel->selectedCount->text, "50");
  ASSERT_TRUE(app.driver().Tap(P + "btnSave"));
  app.StepFrames(1);
  EXPECT_EQ(sel->toast->text, TangramDrawing::kSaveOk);
  auto file = TangramLevelManager::LoadChapterDataFromGenerator(5);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->levels.size(), 50u);
  app.StepSeconds(2.2);
  EXPECT_EQ(sel->toast->text, "") << "emptied after 2 s";
  // The second cell's modify button opens the editor on position 1.
  ASSERT_TRUE(app.driver().Tap(P + "cell1/btnModify"));
  app.StepFrames(1);
  EXPECT_TRUE(editor->gameObject()->activeInHierarchy());
  // The label counts from one, so position 1 in the list is shown as 2.
  EXPECT_EQ(editor->level->text, "当前修改序号: 2");
  // The clicks run round the 10 x 10 board and end on the first corner, which closes the outline.
  for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}) editor->model.click(r, c);
  editor->save();
  app.StepFrames(1);
  EXPECT_FALSE(editor->gameObject()->activeInHierarchy());
  ASSERT_EQ(sel->list.levels[1].pieces.size(), 1u);
  // The square's middle, (5, 5), is a lattice corner. The cell up and to the right of it, column 5
  // and row 5, becomes the centre: 5 * 10 + 5 = 55.
  EXPECT_EQ(sel->list.levels[1].pieces[0].centerIndex, 55);
  TangramLevelManager::authoringFolder() = saved;
}

}  // namespace

TEST_F(TangramPlayTest, PiecesCarryTheirOverlayTexturesAndAHintedPieceTheHintTexture) {
  // The first shipped level with at least six movable pieces.
  auto chapter = TangramLevelManager::LoadChapterData(2);
  ASSERT_TRUE(chapter);
  int level = 0;
  for (size_t i = 0; i < chapter->levels.size() && !level; ++i)
    if (chapter->levels[i].pieces.size() >= 6) level = static_cast<int>(i) + 1;
  ASSERT_GT(level, 0);
  ASSERT_TRUE(Play(2, level));
  const std::vector<std::string>& textures = loader()->pieceTextures;
  ASSERT_EQ(textures.size(), 3u);
  ASSERT_GE(loader()->texturesIndex.size(), 6u);
  // Textures go round in threes by position, so pieces 0 and 3 share one. Six entries show two
  // full rounds.
  EXPECT_EQ(std::vector<int>(loader()->texturesIndex.begin(), loader()->texturesIndex.begin() + 6),
            (std::vector<int>{0, 1, 2, 0, 1, 2}));
  int movable = 0;
  for (const auto& ref : loader()->controllers) {
    PieceController* p = ref.get();
    ASSERT_TRUE(p && p->meshRenderer);
    if (p->isObstacle) {
      // Obstacles have no overlay, and they are left out of the movable count.
      EXPECT_EQ(p->meshRenderer->overlaySprite, "");
      continue;
    }
    ++movable;
    EXPECT_EQ(p->meshRenderer->overlaySprite, textures[static_cast<size_t>(p->getIndex() % 3)]) << p->getIndex();
    // A sprite name alone proves little; vertices show that the overlay can really be built from
    // it.
    EXPECT_FALSE(p->meshRenderer->BuildOverlay().vertices.empty()) << "registered and drawn: " << p->getIndex();
  }
  EXPECT_GE(movable, 6);

  Dispatch(enUIEventID::UI_Game_Hint);
  ASSERT_EQ(loader()->hintedIndex.size(), 1u);
  PieceController* hinted = nullptr;
  // Found by its flag, so the test does not assume which piece a hint takes.
  for (const auto& ref : loader()->controllers)
    if (ref.get() && ref->isHinted()) hinted = ref.get();
  ASSERT_TRUE(hinted);
  EXPECT_EQ(hinted->meshRenderer->overlaySprite, "tangram/hint");
  EXPECT_FALSE(hinted->meshRenderer->BuildOverlay().vertices.empty());
  for (const auto& ref : loader()->controllers) {
    // The hint changes one renderer only; the other movable pieces keep the texture of their
    // index.
    if (ref.get() && ref.get() != hinted && !ref->isObstacle) {
      EXPECT_EQ(ref->meshRenderer->overlaySprite, textures[static_cast<size_t>(ref->getIndex() % 3)]);
    }
  }
  // A reset puts the hinted piece back on its place, still carrying the hint texture.
  Dispatch(enUIEventID::UI_Game_Reset);
  // Counted, because a loop that found no hinted piece would pass without checking anything.
  int hintedAfterReset = 0;
  for (const auto& ref : loader()->controllers)
    if (ref.get() && ref->isHinted()) {
      ++hintedAfterReset;
      EXPECT_EQ(ref->meshRenderer->overlaySprite, "tangram/hint");
    }
  EXPECT_EQ(hintedAfterReset, 1);
}

// The play controller's colours are the colour tables' own choice (TangramColors::ColorsIndex),
// the same function the golden values of the tables pin down.
TEST_F(TangramPlayTest, ThePieceColoursComeFromTheColourTablesChoice) {
  ShapeRandom::Seed(5);
  ASSERT_TRUE(Play(1, 0));
  const int n = static_cast<int>(loader()->colorsIndex.size());
  ASSERT_GT(n, 0);
  const int textures = static_cast<int>(loader()->pieceTextures.size()), colours = static_cast<int>(loader()->pieceColors.size());
  const auto first = TangramColors::ColorsIndex(n, 0, textures, colours);
  const auto second = TangramColors::ColorsIndex(n, 1, textures, colours);
  // Colours and textures are compared as a pair. The test accepts either mode, but a mix of
  // colours from one and textures from the other would fail.
  const std::pair<std::vector<int>, std::vector<int>> got{loader()->colorsIndex, loader()->texturesIndex};
  EXPECT_TRUE(got == first || got == second);
}

}  // namespace tangramtest
