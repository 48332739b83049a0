// The unroll-ball play scene headless: sliding by drags (thresholds, one attempt per press,
// input held while a slide plays, locks), the connection after a slide, the ball's run to
// the level's completion, hints, reset, the guide and damaged records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/world/Camera.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/lines/unroll/UnrollBallGame.h"
#include "puzzles/lines/unroll/UnrollBallGameController.h"
#include "puzzles/lines/unroll/UnrollBallLevelManager.h"
#include "tests/puzzles/common/module_play_fixture.h"

void RegisterUnrollBallModule();

namespace {

using namespace UnrollBall;

constexpr int E = 0, B = 1, RTOP = 8, RBOT = 9, V = 10;

std::vector<int> FromRows(const std::vector<std::vector<int>>& rows) {
  const int n = static_cast<int>(rows.size());
  std::vector<int> v(static_cast<size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      v[static_cast<size_t>(x * n + y)] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
  return v;
}

// Start at 0 pointing down, end at 3 open upward; the column's third piece waits at (1, 2)
// beside its empty place (0, 2); (2, 2) is empty too. (1, 1) is locked.
UnrollBallLevel Column() {
  UnrollBallLevel l;
  l.items = FromRows({{RBOT, B, B, B}, {V, B, B, B}, {E, V, E, B}, {RTOP, B, B, B}});
  l.hints = FromRows({{RBOT, 0, 0, 0}, {V, 0, 0, 0}, {V, 0, 0, 0}, {RTOP, 0, 0, 0}});
  l.start = 0;
  l.end = 3;
  l.locked = {0, 3, 5};
  return l;
}

UnrollBallLevel FiveByFive() {
  UnrollBallLevel l;
  l.items =
      FromRows({{RBOT, B, B, B, B}, {V, B, B, B, B}, {E, V, B, B, B}, {V, B, B, E, B}, {RTOP, B, B, B, B}});
  l.hints =
      FromRows({{RBOT, 0, 0, 0, 0}, {V, 0, 0, 0, 0}, {V, 0, 0, 0, 0}, {V, 0, 0, 0, 0}, {RTOP, 0, 0, 0, 0}});
  l.start = 0;
  l.end = 4;
  l.locked = {0, 4};
  return l;
}

using puzzletest::EventCount;

class UnrollPlayTest : public puzzletest::ModulePlayTest {
 protected:
  UnrollPlayTest() : ModulePlayTest(&RegisterUnrollBallModule, &UnrollBallLevelManager::ResetForTests) {}
  // Section 1 becomes these levels (level 0 is the guide's place, so tests play from 1).
  void UseLevels(const std::vector<UnrollBallLevel>& levels) {
    UnrollBallLevelList list;
    list.list = levels;
    OverrideSectionText("leveldata/unroll_1", JsonHelper::SerializeObject(list));
    UnrollBallLevelManager::ResetForTests();
    InitCatalogue();
  }
  UnrollBallGame* Play(int level) {
    LevelManager::currentSection = 1;
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("UnrollBallGame");
    app.StepSeconds(0.3);
    return game();
  }
  UnrollBallGameController* controller() const { return UnrollBallGameController::Live(); }
  UnrollBallGame* game() const { return controller() ? controller()->game.get() : nullptr; }
  engine::Vec3 At(int x, int y) const { return game()->PointPosition(x, y); }
  engine::Vec3 Off(engine::Vec3 p, float dx, float dy) const { return {p.x + dx, p.y + dy, 0}; }
  // Press at a world point and move to another, one frame each, through HandleTouch.
  void Drag(engine::Vec3 from, engine::Vec3 to) {
    game()->HandleTouch(true, true, from);
    game()->HandleTouch(false, true, to);
  }
  engine::Vec2 Screen(engine::Vec3 world) const {
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
};

TEST_F(UnrollPlayTest, LoadsTheLevelOntoTheGrid) {
  UseLevels({Column(), Column()});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  EXPECT_EQ(LevelManager::gameType, GameType::UNROLLBALL);
  EXPECT_EQ(g->cellSize, 4);
  EXPECT_EQ(g->Values(), Column().items);
  EXPECT_TRUE(g->IsItemLocked(Point(1, 1)));
  EXPECT_TRUE(g->Item(Point(1, 1))->LockShown());
  EXPECT_FALSE(g->HasItem(Point(0, 2)));
  ASSERT_TRUE(g->ball);
  EXPECT_NEAR(g->ball->transform().position().x, At(0, 0).x, 1e-4);
  EXPECT_EQ(g->gameState, GameState::Started);
  // The board spans 0.9 of the visible width (10.8 units on the 9:16 reference screen).
  EXPECT_NEAR(g->squareRect.width, 9.72f, 0.01f) << g->squareRect.x << " " << g->squareRect.y;
  EXPECT_NEAR(g->itemWidth, (9.72f - 2 * g->squarePadding - 3 * g->itemMargin) / 4, 0.01f);
  const engine::Vec2 left = Screen(At(0, 0)), right = Screen(At(3, 0));
  EXPECT_NEAR(right.x - left.x, 3 * (g->itemWidth + g->itemMargin) * 100, 2) << "px per unit";
}

TEST_F(UnrollPlayTest, SlideThresholdIsAQuarterUnit) {
  UseLevels({Column(), Column()});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  const engine::Vec3 tile = At(1, 2);
  Drag(tile, Off(tile, -0.24f, 0.1f));
  EXPECT_EQ(g->Value(Point(0, 2)), 0);
  EXPECT_TRUE(g->isTouchingBall);
  g->HandleTouch(false, true, Off(tile, -0.25f, 0.1f));
  EXPECT_EQ(g->Value(Point(0, 2)), V);
  EXPECT_EQ(g->Value(Point(1, 2)), 0);
  EXPECT_EQ(g->gameState, GameState::Animing);
}

TEST_F(UnrollPlayTest, InputWaitsWhileASlidePlays) {
  UseLevels({Column(), Column()});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  // (1, 2) to the right into (2, 2).
  Drag(At(1, 2), Off(At(1, 2), 0.5f, 0));
  ASSERT_EQ(g->gameState, GameState::Animing);
  // A press on the tile now in (2, 2) to send it on into ... nothing happens while animating.
  g->HandleTouch(true, true, At(2, 2));
  EXPECT_FALSE(g->isTouchingBall);
  app.StepSeconds(0.2);
  EXPECT_EQ(g->gameState, GameState::Started);
  g->HandleTouch(true, true, At(2, 2));
  EXPECT_TRUE(g->isTouchingBall);
}

TEST_F(UnrollPlayTest, ARefusedAttemptUsesUpThePress) {
  UseLevels({Column(), Column()});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  // Up from (1, 2) is (1, 1), occupied: refused, and the press is spent.
  Drag(At(1, 2), Off(At(1, 2), 0, 0.5f));
  EXPECT_FALSE(g->isTouchingBall);
  g->HandleTouch(false, true, Off(At(1, 2), -0.6f, 0.5f));
  EXPECT_EQ(g->Value(Point(0, 2)), 0);
  EXPECT_EQ(g->Value(Point(1, 2)), V);
  // A diagonal drag with equal distances tries the horizontal neighbour.
  g->isTouchingBall = true;
  g->TrySwapItems(Point(1, 2), engine::Vec3{0, 0, 0}, engine::Vec3{-0.4f, -0.4f, 0});
  EXPECT_EQ(g->Value(Point(0, 2)), V);
}

TEST_F(UnrollPlayTest, LockedTilesDoNotMove) {
  UseLevels({Column(), Column()});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  g->HandleTouch(true, true, At(1, 1));
  EXPECT_FALSE(g->isTouchingBall);
  // A press on the empty cell (0, 2) far toward its right grabs the tile of (1, 2).
  g->HandleTouch(true, true, Off(At(0, 2), g->itemSuckDistance + 0.05f, 0));
  EXPECT_TRUE(g->isTouchingBall);
  ASSERT_TRUE(g->touchStartPoint);
  EXPECT_EQ(*g->touchStartPoint, Point(1, 2));
  // The guide's invisible locks behave as locks without a mark.
  g->invisibleLockPoints.insert(Point(1, 2));
  g->HandleTouch(true, true, At(1, 2));
  EXPECT_FALSE(g->isTouchingBall);
  EXPECT_FALSE(g->Item(Point(1, 2))->LockShown());
}

TEST_F(UnrollPlayTest, ConnectingTheTrackRunsTheBallAndCompletesTheLevel) {
  UseLevels({Column(), Column()});
  EventCount completed(enUIEventID::UI_Game_Completed);
  EventCount disabled(enUIEventID::UI_Disable_GameViewButtons);
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  // Through the real pointer: press on the tile, move left a cell, let go.
  engine::Input::FeedPointerMove(Screen(At(1, 2)));
  engine::Input::FeedPointerDown(Screen(At(1, 2)));
  app.StepFrames(1);
  for (int f = 1; f <= 4; ++f) {
    const engine::Vec3 p = At(1, 2);
    engine::Input::FeedPointerMove(Screen(Off(p, -0.3f * static_cast<float>(f), 0)));
    app.StepFrames(1);
  }
  engine::Input::FeedPointerUp(engine::Input::pointerPosition());
  app.StepSeconds(0.2);
  ASSERT_EQ(g->gameState, GameState::Ended);
  std::vector<int> path;
  for (const Point& p : g->lastPath) path.push_back(g->PointToIndex(p));
  EXPECT_EQ(path, (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_EQ(disabled.count, 1);
  // The run lasts 5 x 0.25 s, then 0.15 s of shrinking.
  app.StepSeconds(1.0);
  EXPECT_EQ(completed.count, 0);
  app.StepSeconds(0.6);
  EXPECT_EQ(completed.count, 1);
  EXPECT_NEAR(g->ball->transform().position().y, At(0, 3).y, 0.05);
  // Input is over for this level.
  g->HandleTouch(true, true, At(0, 2));
  EXPECT_FALSE(g->isTouchingBall);
}

TEST_F(UnrollPlayTest, HintsShowOnceAndGoWithTheNextSlide) {
  UseLevels({Column(), Column()});
  EventCount hintButton(enUIEventID::UI_Set_GameHitButtonInteractable);
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(g->hintItems.size(), 4u);
  EXPECT_FALSE(hintButton.last);
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(g->hintItems.size(), 4u);
  EXPECT_FALSE(hintButton.last);
  // A reset keeps them on show.
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(g->hintItems.size(), 4u);
  // A slide (right, not solving) removes them and brings the button back.
  Drag(At(1, 2), Off(At(1, 2), 0.5f, 0));
  app.StepSeconds(0.2);
  EXPECT_TRUE(g->hintItems.empty());
  EXPECT_TRUE(hintButton.last);
}

TEST_F(UnrollPlayTest, ResetLoadsTheLevelAgain) {
  UseLevels({Column(), Column()});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  Drag(At(1, 2), Off(At(1, 2), 0.5f, 0));
  app.StepSeconds(0.2);
  ASSERT_NE(g->Values(), Column().items);
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(g->Values(), Column().items);
}

TEST_F(UnrollPlayTest, ANewSizeLaysTheBoardOutAgain) {
  UseLevels({Column(), Column(), FiveByFive()});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  const float w4 = g->itemWidth;
  LevelManager::playGame(GameType::UNROLLBALL, 1, 2);
  app.StepSeconds(0.2);
  g = game();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->cellSize, 5);
  EXPECT_LT(g->itemWidth, w4);
  EXPECT_EQ(g->Values(), FiveByFive().items);
  EXPECT_TRUE(g->HasItem(Point(4, 4)));
}

TEST_F(UnrollPlayTest, DamagedRecordsLeaveTheBoardEmpty) {
  UnrollBallLevel wrong = Column();
  wrong.items.pop_back();  // 15 cells
  UnrollBallLevel outside = Column();
  outside.locked.push_back(99);
  UseLevels({Column(), wrong, outside});
  UnrollBallGame* g = Play(1);
  ASSERT_TRUE(g);
  EXPECT_TRUE(app.LogContains("Wrong items"));
  for (int x = 0; x < g->cellSize; ++x)
    for (int y = 0; y < g->cellSize; ++y) EXPECT_FALSE(g->HasItem(Point(x, y)));
  LevelManager::playGame(GameType::UNROLLBALL, 1, 2);
  app.StepSeconds(0.2);
  EXPECT_TRUE(app.LogContains("locked cell 99"));
  EXPECT_FALSE(game()->HasItem(Point(0, 0)));
  // A level past the list's end clears the board too.
  LevelManager::playGame(GameType::UNROLLBALL, 1, 9);
  app.StepSeconds(0.2);
  EXPECT_FALSE(game()->HasItem(Point(0, 0)));
}

TEST_F(UnrollPlayTest, GuideDemonstratesTwoSlidesAndLiftsItsLocks) {
  UseLevels({Column(), Column()});
  EventCount completed(enUIEventID::UI_Game_Completed);
  UnrollBallGame* g = Play(0);
  ASSERT_TRUE(g);
  UnrollBallGameController* c = controller();
  ASSERT_TRUE(c->showGuide);
  EXPECT_EQ(c->guideType, 1);
  auto P = [g](int index) { return g->IndexToPoint(index); };
  // Only cells 9 and 8 are free.
  EXPECT_FALSE(g->IsItemLocked(P(9)));
  EXPECT_TRUE(g->IsItemLocked(P(10)));
  Drag(g->PointPosition(P(10)), Off(g->PointPosition(P(10)), 0.6f, 0));
  EXPECT_EQ(g->Value(P(14)), 0);
  // Step 1: the tile of cell 9 up into cell 8; the release moves the guide on.
  Drag(g->PointPosition(P(9)), Off(g->PointPosition(P(9)), 0, 0.6f));
  app.StepSeconds(0.2);
  EXPECT_TRUE(g->HasItem(P(8)));
  c->ShowLevelGuide(1);
  EXPECT_EQ(c->guideType, 2);
  EXPECT_TRUE(g->IsItemLocked(P(8)));
  EXPECT_FALSE(g->IsItemLocked(P(10)));
  // Step 2: the tile of cell 10 right into cell 14 connects the track.
  Drag(g->PointPosition(P(10)), Off(g->PointPosition(P(10)), 0.6f, 0));
  app.StepSeconds(0.2);
  c->ShowLevelGuide(1);
  EXPECT_FALSE(c->showGuide);
  EXPECT_TRUE(g->invisibleLockPoints.empty());
  app.StepSeconds(2.5);
  EXPECT_EQ(completed.count, 1);
}

TEST_F(UnrollPlayTest, SkippingTheGuideFreesTheBoard) {
  UseLevels({Column(), Column()});
  UnrollBallGame* g = Play(0);
  ASSERT_TRUE(g);
  ASSERT_FALSE(g->invisibleLockPoints.empty());
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
  EXPECT_FALSE(controller()->showGuide);
  EXPECT_TRUE(g->invisibleLockPoints.empty());
  EXPECT_TRUE(g->IsItemLocked(g->IndexToPoint(4)));  // the level's own locks stay
}

TEST_F(UnrollPlayTest, GuideLevelResourceReads) {
  auto level = UnrollBallLevelManager::GetGuideLevel();
  ASSERT_TRUE(level);
  EXPECT_EQ(ValidateLevel(*level), "");
  EXPECT_EQ(level->items[8], 0);
  EXPECT_EQ(level->items[14], 0);
  EXPECT_TRUE(GameUtils::FindConnectedPath(4, level->hints, level->start, level->end));
}

}  // namespace
