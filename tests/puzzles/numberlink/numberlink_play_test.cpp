// The number-link play scene driven through the pointer and the in-game frame's events:
// drags add bridges, taps remove them, the win completes the level once, hints and reset
// keep hint bridges, messages reach the message line, the guide levels, and bad records.
#include "engine/ui/Text.h"
#include "framework/text/MultiUtils.h"
#include "engine/ui/UiSystem.h"
#include "tests/puzzles/common/board_extent.h"
#include "tests/puzzles/numberlink/numberlink_play_fixture.h"

namespace numberlinktest {

// Levels 0 and 1 of the first section are guide levels; tests of plain play use level 2.
std::vector<NumberLinkLevel> WithGuides(NumberLinkLevel level) { return {Row(), Row(), std::move(level)}; }

TEST_F(NumberLinkPlayTest, SceneOpensTheLevelOfTheFlow) {
  UseLevels(WithGuides(Row()));
  NumberLinkGame* g = Play(2);
  ASSERT_TRUE(g);
  EXPECT_EQ(LevelManager::gameType, GameType::NUMBERLINK);
  EXPECT_FALSE(controller()->isGuideLevel);
  EXPECT_EQ(board().NumberPoints().size(), 3u);
  EXPECT_TRUE(g->NumberView({2, 2}));
  EXPECT_EQ(board().GetPointItemValue({2, 2}), 3);
  app.driver().Screenshot("/tmp/numberlink_scene.png");
}

TEST_F(NumberLinkPlayTest, DragsSolveAndTheLevelCompletesOnceAfterHalfASecond) {
  UseLevels(WithGuides(Row()));
  Completions done;
  NumberLinkGame* g = Play(2);
  ASSERT_TRUE(g);
  Drag({0, 2}, {2, 2});
  EXPECT_EQ(board().BridgeCount({0, 2}, {2, 2}), 1);
  ASSERT_TRUE(g->BridgeViews(Board::KeyOf({0, 2}, {2, 2})));
  EXPECT_EQ(g->BridgeViews(Board::KeyOf({0, 2}, {2, 2}))->size(), 1u);
  Drag({2, 2}, {0, 2});  // the second bridge, dragged the other way
  const auto* views = g->BridgeViews(Board::KeyOf({0, 2}, {2, 2}));
  ASSERT_TRUE(views && views->size() == 2u);
  // The two bridges are drawn apart, one above and one below the centre line.
  EXPECT_GT((*views)[0]->line->points[0].y, (*views)[1]->line->points[0].y);
  Drag({4, 2}, {2, 2});
  EXPECT_EQ(board().gameState, GameState::Ended);
  app.StepSeconds(0.3);
  EXPECT_EQ(done.count, 0);
  app.StepSeconds(0.4);
  EXPECT_EQ(done.count, 1);
  // Touch is off once solved.
  Drag({0, 2}, {2, 2});
  EXPECT_EQ(board().BridgeCount({0, 2}, {2, 2}), 2);
  app.StepSeconds(1);
  EXPECT_EQ(done.count, 1);
}

TEST_F(NumberLinkPlayTest, TapOnADoubleBridgeRemovesOneAndTheOtherReturnsToTheCentre) {
  UseLevels(WithGuides(Row()));
  NumberLinkGame* g = Play(2);
  ASSERT_TRUE(g);
  Drag({0, 2}, {2, 2});
  Drag({0, 2}, {2, 2});
  Tap(At({1, 2}));
  EXPECT_EQ(board().BridgeCount({0, 2}, {2, 2}), 1);
  const auto* views = g->BridgeViews(Board::KeyOf({0, 2}, {2, 2}));
  ASSERT_TRUE(views && views->size() == 1u);
  EXPECT_NEAR((*views)[0]->line->points[0].y, g->PointLocalPosition({0, 2}).y, 1e-3);
}

TEST_F(NumberLinkPlayTest, ColumnPairDrawsItsSecondBridgeToTheRight) {
  NumberLinkLevel column;
  column.size = 5;
  column.hints = {Hint(0, {0, 0, 0, 2}), Hint(2, {0, 2, 0, 0})};
  UseLevels(WithGuides(column));
  NumberLinkGame* g = Play(2);
  ASSERT_TRUE(g);
  Drag({0, 0}, {0, 2});
  Drag({0, 2}, {0, 0});
  const auto* views = g->BridgeViews(Board::KeyOf({0, 0}, {0, 2}));
  ASSERT_TRUE(views && views->size() == 2u);
  const float centre = g->PointLocalPosition({0, 0}).x;
  EXPECT_LT((*views)[0]->line->points[0].x, centre);
  EXPECT_GT((*views)[1]->line->points[0].x, centre);
}

TEST_F(NumberLinkPlayTest, MessagesReachTheMessageLine) {
  UseLevels(WithGuides(Row()));
  Play(2);
  auto* text = controller()->textMessage.get();
  ASSERT_TRUE(text);
  Drag({2, 2}, {4, 2});
  Drag({2, 2}, {4, 2});  // (4,2) over its count
  EXPECT_EQ(text->text, MultiUtils::GetString("str_Tapoveraline1"));
  Tap(At({3, 2}));
  EXPECT_EQ(text->text, "");
}

TEST_F(NumberLinkPlayTest, HintAndResetKeepHintBridges) {
  UseLevels(WithGuides(Row()));
  Play(2);
  Drag({2, 2}, {4, 2});
  Drag({2, 2}, {4, 2});  // two player bridges where the solution wants one
  board().random.seed(3);
  Send(enUIEventID::UI_Game_Hint);
  int hints = 0;
  for (const auto& [key, list] : board().pointLineDict)
    for (const Bridge& b : list) hints += b.hint ? 1 : 0;
  EXPECT_GE(hints, 1);
  // The hint colour is drawn on the view.
  bool drawnAsHint = false;
  for (const auto& [key, list] : board().pointLineDict)
    if (const auto* views = game()->BridgeViews(key))
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].hint) drawnAsHint = drawnAsHint || (*views)[i]->line->color == game()->lineHintColor;
  EXPECT_TRUE(drawnAsHint);
  const auto kept = board().pointLineDict;
  Send(enUIEventID::UI_Game_Reset);
  int after = 0, players = 0;
  for (const auto& [key, list] : board().pointLineDict)
    for (const Bridge& b : list) (b.hint ? after : players) += 1;
  EXPECT_EQ(after, hints);
  EXPECT_EQ(players, 0);
}

TEST_F(NumberLinkPlayTest, MissingRecordClearsTheBoardWithALog) {
  UseLevels(WithGuides(Row()));
  Play(7);
  EXPECT_TRUE(board().NumberPoints().empty());
  EXPECT_TRUE(app.LogContains("no level record"));
}

TEST_F(NumberLinkPlayTest, RecordOutsideTheBoardIsRefused) {
  NumberLinkLevel bad = Row();
  bad.hints[0].index = 40;
  UseLevels(WithGuides(bad));
  Play(2);
  EXPECT_TRUE(board().NumberPoints().empty());
  EXPECT_TRUE(app.LogContains("level record refused"));
}

TEST_F(NumberLinkPlayTest, GuideLevelZeroDragsTheHandAndCompletes) {
  Completions done;
  Play(0);  // the shipped section; the guide record replaces level 0
  ASSERT_TRUE(controller());
  EXPECT_TRUE(controller()->isGuideLevel);
  EXPECT_EQ(board().cellSize, 3);
  EXPECT_EQ(controller()->textMessage->text, MultiUtils::GetString("str_Slidetolink2"));
  ASSERT_TRUE(controller()->guideHand);
  app.StepSeconds(1.5);
  EXPECT_TRUE(controller()->guideHand->IsAnimRunning());
  Drag(board().IndexToPoint(1), board().IndexToPoint(7));
  EXPECT_EQ(board().gameState, GameState::Ended);
  app.StepSeconds(0.7);
  EXPECT_EQ(done.count, 1);
  EXPECT_FALSE(controller()->guideHand->IsAnimRunning());
}

TEST_F(NumberLinkPlayTest, GuideLevelOneLocksTapsThenDrags) {
  Completions done;
  Play(1);
  ASSERT_TRUE(controller() && controller()->isGuideLevel);
  PlayBoard& b = board();
  const Point c2 = b.IndexToPoint(2), c7 = b.IndexToPoint(7), c12 = b.IndexToPoint(12),
              c22 = b.IndexToPoint(22);
  EXPECT_EQ(b.BridgeCount(c2, c12), 2);
  EXPECT_EQ(b.BridgeCount(c12, c22), 1);
  EXPECT_TRUE(b.IsPointLocked(c12));
  EXPECT_EQ(controller()->textMessage->text, MultiUtils::GetString("str_Tapoveraline"));
  auto* helper = dynamic_cast<LevelGuideHelper2*>(controller()->levelGuideHelper.get());
  ASSERT_TRUE(helper);
  EXPECT_EQ(helper->guideType, 1);
  // A drag from a locked number does nothing.
  Drag(c12, c22);
  EXPECT_EQ(b.BridgeCount(c12, c22), 1);
  EXPECT_EQ(helper->guideType, 1);  // the release does not restart the tap
  Tap(At(c7));
  EXPECT_EQ(b.BridgeCount(c2, c12), 1);
  EXPECT_EQ(helper->guideType, 2);
  EXPECT_TRUE(b.IsPointLocked(c7));
  EXPECT_FALSE(b.IsPointLocked(c12));
  Drag(c12, c22);
  EXPECT_EQ(b.gameState, GameState::Ended);
  app.StepSeconds(0.7);
  EXPECT_EQ(done.count, 1);
  EXPECT_TRUE(GameData::IsNumberGuideLevelDone(1));
}

TEST_F(NumberLinkPlayTest, SkippingTheGuideClearsLocksAndTheMessage) {
  Play(1);
  ASSERT_TRUE(controller() && controller()->isGuideLevel);
  Send(enUIEventID::UI_Skip_NewbieGuide);
  EXPECT_FALSE(controller()->isGuideLevel);
  EXPECT_TRUE(board().lockPoints.empty());
  EXPECT_EQ(controller()->textMessage->text, "");
}

TEST_F(NumberLinkPlayTest, NextLevelReloadsTheOpenScene) {
  NumberLinkLevel second = Row();
  second.size = 7;
  UseLevels({Row(), Row(), Row(), second});
  Play(2);
  ASSERT_TRUE(controller());
  EXPECT_EQ(board().cellSize, 5);
  NumberLinkGameController* before = controller();
  LevelManager::playNextLevel();
  app.StepSeconds(0.3);
  EXPECT_EQ(LevelManager::currentLevel, 3);
  EXPECT_EQ(controller(), before);  // the same scene, its board loaded again
  EXPECT_EQ(board().cellSize, 7);
  EXPECT_EQ(board().NumberPoints().size(), 3u);
}

TEST_F(NumberLinkPlayTest, ShippedLevelSolvedByDrags) {
  Completions done;
  Play(2);
  ASSERT_TRUE(board().levelData);
  const NumberLinkLevel level = *board().levelData;
  PlaySolution(level);
  EXPECT_EQ(board().gameState, GameState::Ended);
  app.StepSeconds(0.7);
  EXPECT_EQ(done.count, 1);
}

}  // namespace numberlinktest

namespace numberlinktest {

// Every shipped level, the guide levels included, is drawn as a player sees it: its numbers
// centred on the board's background with a margin left and as large as fits, and no cell
// dot beyond the square of its numbers (an even board's lattice leaves its last row and
// column unused; they are not drawn).
TEST_F(NumberLinkPlayTest, EveryShippedLevelIsCentredOnItsBoardAndFillsIt) {
  int levels = 0;
  for (const auto& [section, count] : NumberLinkLevelManager::Sections())
    for (int level = 0; level < count; ++level, ++levels) {
      NumberLinkLevelManager::ResetForTests();  // the scene asks the level flow afresh
      NumberLinkGame* g = Play(level, section);
      ASSERT_TRUE(g && g->bg && board().levelData) << section << "/" << level;
      std::vector<engine::Rect> numbers, dots;
      for (const Point& p : board().NumberPoints()) {
        ASSERT_TRUE(g->NumberView(p));
        numbers.push_back(engine::ui::ScreenRectOf(g->NumberView(p)));
      }
      engine::GameObject* dotPanel = g->bg->Find("cellDots");
      ASSERT_TRUE(dotPanel);
      for (engine::GameObject* dot : dotPanel->children()) dots.push_back(engine::ui::ScreenRectOf(dot));
      const engine::Rect panel = engine::ui::ScreenRectOf(g->bg.get());
      const puzzletest::ExtentFit fit = puzzletest::FitOnPanel(panel, numbers);
      const puzzletest::ExtentFit dotFit = puzzletest::FitOnPanel(panel, dots);
      const std::string where = "section " + std::to_string(section) + " level " + std::to_string(level) +
                                " size " + std::to_string(board().cellSize);
      EXPECT_LE(fit.offset, 0.01f) << where;
      EXPECT_GE(fit.margin, 0.02f) << where;
      EXPECT_GE(fit.fill, 0.85f) << where;
      EXPECT_LE(dotFit.offset, 0.01f) << where;
      EXPECT_LE(dotFit.fill, fit.fill) << where;
    }
  EXPECT_GT(levels, 10);
}

// An even board draws the square of its numbers, centred, and drags between them still
// find their cells.
TEST_F(NumberLinkPlayTest, EvenBoardDrawsTheSquareOfItsNumbersAndTouchFollowsIt) {
  NumberLinkLevel l;
  l.size = 6;  // numbers at (0,0), (4,0), (0,4), (4,4): column and row 5 stay empty
  l.hints = {Hint(0, {0, 0, 1, 1}), Hint(24, {1, 0, 0, 1}), Hint(4, {0, 1, 1, 0}), Hint(28, {1, 1, 0, 0})};
  UseLevels(WithGuides(l));
  NumberLinkGame* g = Play(2);
  ASSERT_TRUE(g && g->bg);
  EXPECT_EQ(board().drawn, (Board::DrawnSquare{0, 0, 5}));
  const engine::Rect bg = engine::ui::ScreenRectOf(g->bg.get());
  const engine::Vec2 a = At({0, 0}), b = At({4, 4});
  EXPECT_NEAR((a.x + b.x) / 2, bg.center().x, 1.f);
  EXPECT_NEAR((a.y + b.y) / 2, bg.center().y, 1.f);
  Drag({0, 0}, {4, 0});
  EXPECT_EQ(board().BridgeCount({0, 0}, {4, 0}), 1);
  Drag({4, 4}, {0, 4});
  EXPECT_EQ(board().BridgeCount({0, 4}, {4, 4}), 1);
}

}  // namespace numberlinktest
