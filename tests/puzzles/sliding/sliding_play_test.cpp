// The sliding-block play screen in-process: board build, dragging within the free range,
// the snap of a release, the exit and completion, the hint and reset, the level manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/colour_sliding_sudoku/sliding/UmGameController.h"
#include "puzzles/colour_sliding_sudoku/sliding/UmLevelManager.h"
#include "tests/puzzles/common/unknown_types_guard.h"

void RegisterSlidingBlockModule();

namespace {

class SlidingPlayTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  SlidingPlayTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    LevelManager::ResetForTests();
    RegisterSlidingBlockModule();
    UmLevelManager::ResetForTests();
    UmGameController::completionHandler = [this] { ++completions; };
  }
  ~SlidingPlayTest() override {
    UmGameController::completionHandler = nullptr;
    UmLevelManager::ResetForTests();
    LevelManager::ResetForTests();
    GameData::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  UmGameController* Play(const std::string& line) {
    UmLevelManager::levelData[1] = {line};
    LevelManager::gameType = GameType::ESCAPE;
    LevelManager::UseModuleManager(GameType::ESCAPE, std::make_shared<UmLevelManager>());
    LevelManager::currentSection = 1;
    LevelManager::currentLevel = 0;
    engine::SceneManager::LoadScene("UnblockMeGame");
    app.StepFrames(4);
    return UmGameController::Instance.get();
  }
  UmGameController* c() const { return UmGameController::Instance.get(); }
  engine::Vec2 CellPoint(int row, int column) {
    auto p = app.driver().ScreenPoint("UnblockMeGame/Canvas/Board/group/" + std::to_string(column + row * 6));
    EXPECT_TRUE(p.has_value());
    return p.value_or(engine::Vec2{});
  }
  // Drags from one cell to another over `frames` frames, then waits `hold` seconds before the
  // release (the release's hold time decides how it snaps).
  void DragCells(int r0, int c0, float r1, float c1, int frames = 6, double hold = 0.6) {
    const engine::Vec2 from = CellPoint(r0, c0);
    const engine::Vec2 a = CellPoint(0, 0), b = CellPoint(1, 1);
    const engine::Vec2 to{from.x + (c1 - static_cast<float>(c0)) * (b.x - a.x),
                          from.y + (r1 - static_cast<float>(r0)) * (b.y - a.y)};
    engine::Input::FeedPointerMove(from);
    engine::Input::FeedPointerDown(from);
    app.StepFrames(1);
    // A nudge past the drag threshold begins the drag; the rest of the way is measured from it.
    const engine::Vec2 d = to - from;
    const float len = d.Length();
    const engine::Vec2 nudge = len > 0 ? d * (30.f / len) : engine::Vec2{30, 0};
    engine::Input::FeedPointerMove(from + nudge);
    app.StepFrames(1);
    for (int f = 1; f <= frames; ++f) {
      engine::Input::FeedPointerMove(engine::Vec2::Lerp(from, to, static_cast<float>(f) / static_cast<float>(frames)) + nudge);
      app.StepFrames(1);
    }
    if (hold > 0) app.StepSeconds(hold);
    engine::Input::FeedPointerUp(to + nudge);
    app.StepFrames(1);
  }
  engine::Vec2 First(int id) const { return c()->level->blockById(id)->first(); }

  engine::testing::TestApp app;
  int completions = 0;
};

TEST(SlidingSnap, SlowDragRoundsFlickRoundsUpFromTwoTenths) {
  struct Case {
    float cells, held;
    int steps;
  };
  const Case cases[] = {
      {1.5f, 0.6f, 2}, {2.5f, 0.6f, 2}, {0.4f, 0.6f, 0}, {3.51f, 0.5f, 4},
      {0.15f, 0.1f, 0}, {0.25f, 0.1f, 1}, {1.19f, 0.1f, 1}, {1.2f, 0.1f, 2}, {0.f, 0.1f, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(UmGameController::snapSteps(k.cells, k.held), k.steps) << k.cells << " " << k.held;
}

TEST_F(SlidingPlayTest, BoardBuildsCellsAndPictures) {
  ASSERT_TRUE(Play("6,0|2|0|2,1|1|3|3"));
  EXPECT_TRUE(app.driver().FindTarget("UnblockMeGame/Canvas/Board/group/0"));
  EXPECT_TRUE(app.driver().FindTarget("UnblockMeGame/Canvas/Board/group/35"));
  EXPECT_TRUE(app.driver().FindTarget("UnblockMeGame/Canvas/Board/blocks/target"));
  EXPECT_TRUE(app.driver().FindTarget("UnblockMeGame/Canvas/Board/blocks/block1"));
  EXPECT_EQ(c()->resetBlock.size(), 2u);
  EXPECT_GT(c()->cellLengthInWorld, 0);
  // The target's picture stands on its first cell's anchor.
  const engine::Vec3 p = c()->pictureOf(1)->transform().position();
  const engine::Vec3 a = c()->anchorPos(2, 0);
  EXPECT_NEAR(p.x, a.x, 0.01);
  EXPECT_NEAR(p.y, a.y, 0.01);
}

TEST_F(SlidingPlayTest, DragSnapsToWholeCellsWithinTheFreeRange) {
  ASSERT_TRUE(Play("6,0|2|0|2,1|1|3|3"));
  DragCells(1, 3, 2.6f, 3);  // 1.6 cells down, held: 2 cells
  EXPECT_EQ(First(2), (engine::Vec2{3, 3}));
  const engine::Vec3 p = c()->pictureOf(2)->transform().position();
  EXPECT_NEAR(p.y, c()->anchorPos(3, 3).y, 0.01);
  DragCells(4, 3, 9, 3);  // far below the board: clamped to the free range (0 more)
  EXPECT_EQ(First(2), (engine::Vec2{3, 3}));
  DragCells(3, 3, 3, 5);  // across its axis: nothing
  EXPECT_EQ(First(2), (engine::Vec2{3, 3}));
  DragCells(3, 3, 3.1f, 3);  // a tenth of a cell, held: nothing
  EXPECT_EQ(First(2), (engine::Vec2{3, 3}));
}

TEST_F(SlidingPlayTest, TargetLeavesWhenItsWayIsClearAndCompletes) {
  ASSERT_TRUE(Play("6,0|2|0|2,1|1|3|3"));
  DragCells(2, 0, 2, 2);  // blocked by block 2: moves one cell at most
  EXPECT_EQ(First(1), (engine::Vec2{2, 1}));
  EXPECT_EQ(completions, 0);
  DragCells(1, 3, 3, 3);
  ASSERT_TRUE(c()->level->isGoal());
  DragCells(2, 1, 2, 1.5f, 3, 0);  // dragging right starts the exit
  EXPECT_FALSE(c()->acceptDrag);
  app.StepSeconds(1.0);
  EXPECT_EQ(completions, 1);
}

// The target looks like the other blocks: a rounded body inside its cells, so the corner of
// its rectangle shows the cell beneath, not the target's red; leaving through the exit, the
// rounded body is cut off where the image's fill ends, as the flat fill was.
TEST_F(SlidingPlayTest, TargetIsRoundedLikeTheOtherBlocksAndIsCutOffAtTheExit) {
  ASSERT_TRUE(Play("6,0|2|0|2,1|1|3|3"));
  const std::string file = app.dataDir() + "/target.png";
  auto shot = [&] {
    EXPECT_TRUE(app.driver().Screenshot(file));
    return engine::Image::LoadPng(file);
  };
  // The target's red (FF6767), with room for the edges' smoothing.
  auto red = [](uint32_t p) {
    const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF), b = static_cast<int>((p >> 8) & 0xFF);
    return r > 0xE0 && g < 0x90 && b < 0x90;
  };
  engine::GameObject* target = c()->pictureOf(1);
  ASSERT_TRUE(target);
  engine::Rect box = engine::ui::ScreenRectOf(target);  // bottom-left origin
  auto img = shot();
  ASSERT_TRUE(img);
  const int h = img->height();
  auto at = [&](float x, float y) { return img->At(static_cast<int>(x), h - 1 - static_cast<int>(y)); };
  EXPECT_TRUE(red(at(box.x + box.width / 4, box.center().y))) << "the middle of its first cell";
  EXPECT_FALSE(red(at(box.x + 2, box.yMax() - 2))) << "its top-left corner is rounded off";
  EXPECT_FALSE(red(at(box.xMax() - 2, box.y + 2))) << "its bottom-right corner is rounded off";

  DragCells(1, 3, 3, 3);
  ASSERT_TRUE(c()->level->isGoal());
  DragCells(2, 0, 2, 0.5f, 3, 0);  // the exit starts
  auto* image = target->GetComponent<engine::ui::Image>();
  ASSERT_TRUE(image);
  for (int i = 0; i < 30 && image->fillAmount > 0.6f; ++i) app.StepFrames(1);
  ASSERT_GT(image->fillAmount, 0.f);
  ASSERT_LT(image->fillAmount, 0.7f);
  box = engine::ui::ScreenRectOf(target);
  img = shot();
  ASSERT_TRUE(img);
  const float cut = box.x + box.width * image->fillAmount;
  // A row through its body below its mark.
  const float row = box.y + box.height * 0.25f;
  int rightmostRed = -1;
  for (int x = 0; x < img->width(); ++x)
    if (red(at(static_cast<float>(x), row))) rightmostRed = x;
  EXPECT_GT(rightmostRed, static_cast<int>(box.x)) << "what is left of it still shows";
  EXPECT_LE(rightmostRed, static_cast<int>(cut) + 1) << "nothing of it shows past the fill's end";
}

TEST_F(SlidingPlayTest, DraggingTheTargetLeftDoesNotLeave) {
  ASSERT_TRUE(Play("6,0|2|2|2"));
  DragCells(2, 2, 2, 1);
  EXPECT_TRUE(c()->acceptDrag);
  EXPECT_EQ(First(1), (engine::Vec2{2, 1}));
  EXPECT_EQ(completions, 0);
}

TEST_F(SlidingPlayTest, HintShowsTheNextMoveAndOnlyThatBlockMoves) {
  ASSERT_TRUE(Play("6,0|2|0|2,1|1|3|3,1|0|1|2"));
  OUIEvent ev;
  c()->onTip(ev);
  app.StepFrames(5);
  ASSERT_TRUE(c()->inTipStatus);
  ASSERT_TRUE(c()->currentTipBlock.has_value());
  EXPECT_EQ(c()->currentTipBlock->ID, 2);
  EXPECT_TRUE(app.driver().FindTarget("UnblockMeGame/Canvas/Board/blocks/tip_block"));
  // Another block does not move while the hint shows.
  DragCells(0, 1, 0, 1.f);
  DragCells(1, 1, 3, 1);
  EXPECT_EQ(First(3), (engine::Vec2{0, 1}));
  // The hinted move advances the hint to the goal.
  DragCells(1, 3, 3, 3);
  EXPECT_TRUE(c()->level->isGoal());
  EXPECT_FALSE(c()->inTipStatus);
  // A second hint on the same board is refused; a reset allows it again.
  c()->onTip(ev);
  app.StepFrames(3);
  EXPECT_FALSE(c()->inTipStatus);
  c()->onReset(ev);
  app.StepFrames(3);
  EXPECT_FALSE(c()->isHint);
  EXPECT_EQ(First(2), (engine::Vec2{1, 3}));
  EXPECT_FALSE(app.driver().FindTarget("UnblockMeGame/Canvas/Board/blocks/tip_block"));
}

// A block moved while the paid hint is being worked out: the hint answers for the board the
// move left, and the board goes on taking the hinted moves to its end (it used to find no
// board in its answer and refuse every block for good).
TEST_F(SlidingPlayTest, ABlockMovedWhileTheHintIsWorkedOutLeavesAHintForTheNewBoard) {
  // Section 1 level 39 as shipped: its answer takes many frames to work out.
  ASSERT_TRUE(Play("6,0|2|0|2,1|2|5|2,1|0|3|2,0|0|0|3,1|4|0|2,0|4|4|2,1|3|3|2,0|3|0|2,1|2|4|2,1|4|2|2,1|0|4|2"));
  OUIEvent ev;
  c()->onTip(ev);
  DragCells(3, 1, 3, 2);  // block 8 one cell right, at once: off the answer
  EXPECT_EQ(First(8), (engine::Vec2{3, 1}));
  for (int i = 0; i < 600 && !c()->inTipStatus; ++i) app.StepFrames(1);
  ASSERT_TRUE(c()->inTipStatus);
  ASSERT_TRUE(c()->currentTipBlock.has_value());
  // This app has no view stack: the "Solving" notice of the long search stays a scene root
  // over the board; the real app's view stack closes it.
  if (engine::GameObject* notice = app.driver().FindTarget("Solving")) engine::GameObject::DestroyImmediate(notice);
  ASSERT_GE(c()->tipIndex, 0);
  ASSERT_TRUE(*c()->tipResult.at(static_cast<size_t>(c()->tipIndex)) == *c()->level)
      << "the hint answers for the board as it is";
  // Follow the hint to the goal: every hinted block takes its move.
  for (int step = 0; step < 80 && c()->inTipStatus && !c()->level->isGoal(); ++step) {
    const sliding::Block from = *c()->currentTipBlock;
    const sliding::Block* to = c()->nextStep ? c()->nextStep->blockById(from.ID) : nullptr;
    ASSERT_TRUE(to);
    // Pressed on the block's end away from the move, clear of the hint's ghost block.
    const engine::Vec2 delta = to->first() - from.first();
    const engine::Vec2 a = delta.x + delta.y < 0 ? from.allPosition.back() : from.first();
    DragCells(static_cast<int>(a.x), static_cast<int>(a.y), a.x + delta.x, a.y + delta.y);
    ASSERT_EQ(First(from.ID), to->first()) << "hinted block " << from.ID << " at step " << step;
  }
  EXPECT_TRUE(c()->level->isGoal());
}

// A move of the hinted block that does not reach the hinted board keeps the hint: the same
// ghost in the same place, the same block to move, no new answer worked out; the hinted move
// made from there moves the hint on.
TEST_F(SlidingPlayTest, AWrongMoveOfTheHintedBlockKeepsTheGhostWhereItWas) {
  // Section 1 level 39 as shipped.
  ASSERT_TRUE(Play("6,0|2|0|2,1|2|5|2,1|0|3|2,0|0|0|3,1|4|0|2,0|4|4|2,1|3|3|2,0|3|0|2,1|2|4|2,1|4|2|2,1|0|4|2"));
  OUIEvent ev;
  c()->onTip(ev);
  for (int i = 0; i < 600 && !c()->inTipStatus; ++i) app.StepFrames(1);
  ASSERT_TRUE(c()->inTipStatus);
  if (engine::GameObject* notice = app.driver().FindTarget("Solving")) engine::GameObject::DestroyImmediate(notice);
  app.StepFrames(2);
  ASSERT_TRUE(c()->currentTipBlock && c()->nextStep && c()->nextStepTipBlockUI);
  const sliding::Block hinted = *c()->currentTipBlock;
  const int index = c()->tipIndex;
  const engine::Ref<engine::GameObject> ghost = c()->nextStepTipBlockUI;
  const engine::Vec3 ghostAt = ghost->transform().position();
  const engine::Vec2 to = c()->nextStep->blockById(hinted.ID)->first();
  const engine::Vec2 hintedDelta = to - hinted.first();
  const int along = static_cast<int>(hinted.horizontal() ? hintedDelta.y : hintedDelta.x);
  // A move along the block's axis within its free range, other than the hinted one.
  const engine::Vec2 range = c()->level->getBlockMoveRange(hinted);
  int wrong = 0;
  for (int k = -static_cast<int>(range.x); k <= static_cast<int>(range.y) && wrong == 0; ++k)
    if (k != 0 && k != along) wrong = k;
  ASSERT_NE(wrong, 0) << "block " << hinted.ID << " has a second way to move";
  const engine::Vec2 step = hinted.horizontal() ? engine::Vec2{0, static_cast<float>(wrong)}
                                                : engine::Vec2{static_cast<float>(wrong), 0};
  // Pressed on the end away from the hinted move: the ghost lies the other way.
  const engine::Vec2 a = along < 0 ? hinted.allPosition.back() : hinted.first();
  DragCells(static_cast<int>(a.x), static_cast<int>(a.y), a.x + step.x, a.y + step.y);
  ASSERT_EQ(First(hinted.ID), hinted.first() + step) << "the wrong move was made";
  EXPECT_TRUE(c()->inTipStatus) << "no new answer is worked out";
  EXPECT_EQ(c()->tipIndex, index);
  ASSERT_TRUE(c()->currentTipBlock);
  EXPECT_EQ(c()->currentTipBlock->ID, hinted.ID);
  ASSERT_TRUE(ghost) << "the same ghost";
  EXPECT_EQ(c()->nextStepTipBlockUI.get(), ghost.get());
  EXPECT_NEAR(ghost->transform().position().x, ghostAt.x, 1e-3);
  EXPECT_NEAR(ghost->transform().position().y, ghostAt.y, 1e-3);
  EXPECT_TRUE(c()->arrow) << "the arrow is drawn again towards the ghost";
  app.StepFrames(30);
  EXPECT_FALSE(app.driver().FindTarget("Solving"));
  // The hinted place reached from there: the hint moves on to the answer's next board.
  const engine::Vec2 now = First(hinted.ID);
  const engine::Vec2 rest = to - now;
  const sliding::Block& moved = *c()->level->blockById(hinted.ID);
  const engine::Vec2 b = rest.x + rest.y < 0 ? moved.allPosition.back() : moved.first();
  DragCells(static_cast<int>(b.x), static_cast<int>(b.y), b.x + rest.x, b.y + rest.y);
  ASSERT_EQ(First(hinted.ID), to);
  EXPECT_EQ(c()->tipIndex, index + 1);
  EXPECT_FALSE(ghost) << "the reached ghost is gone";
}

TEST_F(SlidingPlayTest, UnsolvableBoardLogsNoSolution) {
  ASSERT_TRUE(Play("6,0|2|0|2,0|2|4|2"));
  OUIEvent ev;
  c()->onTip(ev);
  app.StepFrames(60);
  EXPECT_TRUE(app.LogContains("无解"));
  EXPECT_FALSE(c()->inTipStatus);
}

TEST(UmLevelManagerTest, LinesIndicesAndBadLines) {
  UmLevelManager::levelData[3] = {"6,0|2|0|2", "6,0|2|0|2,1|1|3|3", "6,0|9|0|2"};
  auto a = UmLevelManager::getLevel(3, 1);
  auto b = UmLevelManager::getLevel(3, 1);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(*a == *b);
  a->move(a->blocks[1], {2, 0});
  EXPECT_FALSE(*a == *UmLevelManager::getLevel(3, 1));
  EXPECT_FALSE(UmLevelManager::getLevel(3, 40));  // the last line, which does not read
  EXPECT_FALSE(UmLevelManager::getLevel(3, -1));
  UmLevelManager::ResetForTests();
}

}  // namespace
