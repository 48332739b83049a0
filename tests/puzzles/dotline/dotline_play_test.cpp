// The dot-line play scene driven through the pointer: drags, drops, refusals, the cascade
// with undo, double taps, mirror drops, the win and the hint order.
#include "tests/puzzles/dotline/dotline_play_fixture.h"

namespace dotlinetest {

// Level 0: one line (0,0)-(4,0) to bend onto (2,2).
DotLineLevel Bend() {
  return MakeLevel(GameMode::Classic, {PP(0, 0, 4, 0)}, {}, {PP(0, 0, 2, 2), PP(2, 2, 4, 0)},
                   {{false, Point(2, 2), PP(0, 0, 4, 0)}});
}

TEST_F(DotLinePlayTest, SceneOpensTheLevelAndShowsFigure) {
  UseLevels({Bend(), Bend()});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->isGameOn);
  EXPECT_EQ(LevelManager::gameType, GameType::DOTLINE);
  EXPECT_EQ(Lines(), (std::vector<PointPair>{PP(0, 0, 4, 0)}));
  EXPECT_EQ(controller()->dotLineGraph->lineItemList.size(), 2u);
  app.driver().Screenshot("/tmp/dotline_scene.png");
}

}  // namespace dotlinetest
namespace dotlinetest {

using puzzletest::Completions;

TEST_F(DotLinePlayTest, DragOntoADotSplitsTheLineAndWins) {
  UseLevels({Bend()});
  Completions done;
  DotLineGame* g = Play(0);
  ASSERT_TRUE(g && g->isGameOn);
  g->StopLevelGuide();  // level 0 is the Classic guide level
  DragLine(Point(0, 0), Point(4, 0), Point(2, 2));
  EXPECT_EQ(Lines(), Sorted({PP(2, 2, 4, 0), PP(0, 0, 2, 2)}));
  ASSERT_EQ(g->lineSet.steps[0].size(), 1u);
  EXPECT_EQ(*g->lineSet.steps[0].back().pointPair, PP(0, 0, 4, 0));
  EXPECT_FALSE(g->isGameOn);  // the figure is drawn
  app.StepSeconds(1.6);
  EXPECT_EQ(done.count, 1);
}

// Two lines leave (0,0) at a narrow angle, the longer one first in the list: a press on either
// line drags that line, the one nearest the finger, never the other.
TEST_F(DotLinePlayTest, APressOnOneOfTwoNarrowLinesDragsTheNearerOne) {
  const PointPair longer = PP(0, 0, 4, 3), shorter = PP(0, 0, 3, 2);
  const DotLineLevel level =
      MakeLevel(GameMode::Classic, {longer, shorter}, {}, {PP(0, 0, 4, 4), PP(4, 4, 4, 3), PP(0, 0, 3, 2)}, {});
  struct Case {
    PointPair pressed;
    float along;
    Point drop;
    std::vector<PointPair> after;
  };
  const std::vector<Case> cases = {
      {shorter, 0.5f, Point(2, 0), {longer, PP(0, 0, 2, 0), PP(2, 0, 3, 2)}},
      {shorter, 0.7f, Point(2, 0), {longer, PP(0, 0, 2, 0), PP(2, 0, 3, 2)}},
      {longer, 0.4f, Point(4, 4), {shorter, PP(0, 0, 4, 4), PP(4, 4, 4, 3)}},
      {longer, 0.85f, Point(4, 4), {shorter, PP(0, 0, 4, 4), PP(4, 4, 4, 3)}},
  };
  for (const Case& c : cases) {
    UseLevels({Bend(), level});
    DotLineGame* g = Play(1);
    ASSERT_TRUE(g && g->isGameOn);
    Press(AlongScreen(c.pressed.start, c.pressed.end, c.along));
    MoveTo(DotScreen(c.drop));
    Release();
    EXPECT_EQ(Lines(), Sorted(c.after)) << "pressed " << c.pressed.ToString() << " at " << c.along;
  }
}

TEST_F(DotLinePlayTest, CascadeAndOneUndoRestore) {
  // (0,0)-(4,0) stays; (2,4)-(4,4) dropped on (2,0) splits both.
  const DotLineLevel level = MakeLevel(GameMode::Classic, {PP(0, 0, 4, 0), PP(2, 4, 4, 4)}, {},
                                       {PP(0, 0, 4, 0), PP(2, 0, 4, 4), PP(2, 0, 2, 4), PP(0, 0, 1, 1)},
                                       {{false, Point(2, 0), PP(2, 4, 4, 4)}});
  UseLevels({Bend(), level});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g && g->isGameOn);
  DragLine(Point(2, 4), Point(4, 4), Point(2, 0));
  EXPECT_EQ(Lines(), Sorted({PP(2, 0, 4, 4), PP(2, 0, 2, 4), PP(2, 0, 4, 0), PP(0, 0, 2, 0)}));
  ASSERT_EQ(g->lineSet.steps[0].size(), 1u);
  EXPECT_EQ(g->lineSet.steps[0].back().subStepList.size(), 1u);
  EXPECT_TRUE(g->isGameOn);  // figure not covered
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Undo);
  app.StepSeconds(1.2);
  EXPECT_EQ(Lines(), Sorted({PP(0, 0, 4, 0), PP(2, 4, 4, 4)}));
  EXPECT_TRUE(g->lineSet.steps[0].empty());
  for (DotLineItem* item : g->lineItemList) EXPECT_TRUE(item->IsLineEnabled());
}

TEST_F(DotLinePlayTest, RefusedDropsBounceBackWithoutAStep) {
  // The middle row blocks bending (0,0)-(4,0) down to (2,4); a drag that ends off the
  // board or between dots snaps back too.
  const DotLineLevel level = MakeLevel(GameMode::Classic, {PP(0, 0, 4, 0), PP(0, 2, 4, 2)}, {},
                                       {PP(0, 0, 1, 1), PP(1, 1, 4, 0), PP(0, 2, 4, 2)},
                                       {{false, Point(1, 1), PP(0, 0, 4, 0)}});
  UseLevels({Bend(), level});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g && g->isGameOn);
  const auto before = Lines();
  Press(AlongScreen(Point(0, 0), Point(4, 0), 0.5f));
  MoveTo(DotScreen(Point(2, 4)));
  EXPECT_EQ(g->crossList.size(), 2u);  // both halves cross the middle row
  Release();
  EXPECT_TRUE(g->crossList.empty());
  EXPECT_EQ(Lines(), before);
  EXPECT_FALSE(g->HasUserStep());
  // Released between dots.
  Press(AlongScreen(Point(0, 0), Point(4, 0), 0.5f));
  MoveTo(AlongScreen(Point(1, 1), Point(2, 1), 0.5f));
  Release();
  EXPECT_EQ(Lines(), before);
  // A touch near a line's end does not pick it.
  Press(AlongScreen(Point(0, 0), Point(4, 0), 0.01f));
  EXPECT_FALSE(g->isTouchingLine);
  Release();
  app.StepSeconds(1.2);
  for (DotLineItem* item : g->lineItemList) EXPECT_TRUE(item->IsLineEnabled());
}

TEST_F(DotLinePlayTest, ThreeQuickTapsMakeTwoDoubleTaps) {
  const DotLineLevel level = MakeLevel(GameMode::Puzzle, {PP(0, 0, 4, 0)}, {PP(0, 4, 4, 4)},
                                       {PP(0, 0, 2, 2), PP(2, 2, 4, 0), PP(0, 4, 4, 4)},
                                       {{false, Point(2, 2), PP(0, 0, 4, 0)}});
  UseLevels({level, level});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g && g->isGameOn);
  ASSERT_EQ(g->GetGameMode(), GameMode::Puzzle);
  EXPECT_TRUE(g->lineSet.Find(g->lineSet.FindLineByPoints(Point(0, 0), Point(4, 0), true)));
  const engine::Vec2 spot = EmptySpot();
  Tap(spot);
  Tap(spot);
  Tap(spot);
  // Two switches: back to the starting layers, two double-tap steps recorded.
  EXPECT_EQ(g->lineSet.steps[0].size(), 2u);
  EXPECT_TRUE(g->lineSet.Find(g->lineSet.FindLineByPoints(Point(0, 0), Point(4, 0), true)));
  app.StepSeconds(0.5);
  Tap(spot);  // a lone tap later is no double tap
  EXPECT_TRUE(g->lineSet.Find(g->lineSet.FindLineByPoints(Point(0, 0), Point(4, 0), true)));
  EXPECT_EQ(g->lineSet.steps[0].size(), 2u);
}

TEST_F(DotLinePlayTest, MirrorDropRepeatsOnTheMirrorLayer) {
  const DotLineLevel level = MakeLevel(GameMode::Mirror, {PP(0, 0, 2, 1)}, {},
                                       {PP(0, 0, 1, 0), PP(1, 0, 2, 1), PP(0, 4, 1, 4), PP(1, 4, 2, 3)},
                                       {{false, Point(1, 0), PP(0, 0, 2, 1)}});
  UseLevels({level, level});
  Completions done;
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g && g->isGameOn);
  EXPECT_EQ(Lines(), Sorted({PP(0, 0, 2, 1), PP(0, 4, 2, 3)}));
  DragLine(Point(0, 0), Point(2, 1), Point(1, 0));
  EXPECT_EQ(Lines(), Sorted({PP(0, 0, 1, 0), PP(1, 0, 2, 1), PP(0, 4, 1, 4), PP(1, 4, 2, 3)}));
  EXPECT_EQ(g->lineSet.steps[1].size(), 1u);
  app.StepSeconds(1.6);
  EXPECT_EQ(done.count, 1);
}

TEST_F(DotLinePlayTest, AnExtraStepDoesNotWin) {
  // The figure is the bend alone; a second line on the board stays extra.
  const DotLineLevel level = MakeLevel(GameMode::Classic, {PP(0, 0, 4, 0), PP(0, 4, 1, 4)}, {},
                                       {PP(0, 0, 2, 2), PP(2, 2, 4, 0)}, {{false, Point(2, 2), PP(0, 0, 4, 0)}});
  UseLevels({Bend(), level});
  DotLineGame* g = Play(1);
  DragLine(Point(0, 0), Point(4, 0), Point(2, 2));
  EXPECT_TRUE(g->isGameOn);
}

TEST_F(DotLinePlayTest, HintsResetAChangedLevelAndShowStepsInOrder) {
  const DotLineLevel level = MakeLevel(GameMode::Classic, {PP(0, 0, 4, 0)}, {},
                                       {PP(0, 0, 2, 2), PP(2, 2, 3, 1), PP(3, 1, 4, 0)},
                                       {{false, Point(2, 2), PP(0, 0, 4, 0)}, {false, Point(3, 1), PP(2, 2, 4, 0)}});
  UseLevels({Bend(), level});
  Completions done;
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g && g->isGameOn);
  DragLine(Point(0, 0), Point(4, 0), Point(1, 3));
  DragLine(Point(1, 3), Point(4, 0), Point(3, 4));
  ASSERT_TRUE(g->HasUserStep());
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(Lines(), (std::vector<PointPair>{PP(0, 0, 4, 0)}));
  ASSERT_TRUE(g->dotLineHint);
  EXPECT_EQ(*g->dotLineHint->point, Point(2, 2));
  EXPECT_TRUE(g->dotLineHintArrow->ArrowShown());
  // Only the hint's line and dot take part: another dot refuses.
  DragLine(Point(0, 0), Point(4, 0), Point(1, 1));
  EXPECT_EQ(Lines(), (std::vector<PointPair>{PP(0, 0, 4, 0)}));
  // Undo does nothing while hints run.
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Undo);
  DragLine(Point(0, 0), Point(4, 0), Point(2, 2));
  ASSERT_TRUE(g->dotLineHint);
  EXPECT_EQ(*g->dotLineHint->point, Point(3, 1));
  DragLine(Point(2, 2), Point(4, 0), Point(3, 1));
  EXPECT_FALSE(g->isUsingHint);
  EXPECT_FALSE(g->isGameOn);
  app.StepSeconds(1.6);
  EXPECT_EQ(done.count, 1);
}

TEST_F(DotLinePlayTest, ClassicGuideShowsOneCaptionPerHint) {
  const DotLineLevel level = MakeLevel(
      GameMode::Classic, {PP(0, 0, 4, 0)}, {}, {PP(0, 0, 1, 2), PP(1, 2, 2, 2), PP(2, 2, 3, 1), PP(3, 1, 4, 0)},
      {{false, Point(2, 2), PP(0, 0, 4, 0)}, {false, Point(3, 1), PP(2, 2, 4, 0)}, {false, Point(1, 2), PP(0, 0, 2, 2)},
       {false, Point(0, 2), PP(0, 4, 0, 4)}});
  DotLineLevel three = level;
  three.hints.erase(three.hints.begin());  // three steps
  UseLevels({three});
  DotLineGame* g = Play(0);
  ASSERT_TRUE(g && g->isLevelGuide);
  EXPECT_EQ(g->GuideCaptionKey(), "str_Dragthelinea");
  DragLine(Point(0, 0), Point(4, 0), Point(2, 2));
  EXPECT_EQ(g->GuideCaptionKey(), "str_Transformthe");
  DragLine(Point(2, 2), Point(4, 0), Point(3, 1));
  EXPECT_EQ(g->GuideCaptionKey(), "str_Linescannoti");
  DragLine(Point(0, 0), Point(2, 2), Point(1, 2));
  EXPECT_FALSE(g->isGameOn);
  app.StepSeconds(1.6);
  // The guide level is done, and no longer a forced guide.
  EXPECT_TRUE(GameData::IsDotLineGuideLevelDone(0));
  EXPECT_FALSE(DotLineLevelManager::IsForceGuideLevel());
  EXPECT_TRUE(DotLineLevelManager::IsGuideLevel());
}

TEST_F(DotLinePlayTest, GuideLevelsFollowAFixedRule) {
  const DotLineLevel c = Bend();
  DotLineLevel m = c, p = c;
  m.m = 1;
  p.m = 2;
  UseLevels({c, c, m, m, p});
  LevelManager::gameType = GameType::DOTLINE;
  LevelManager::currentSection = 1;
  DotLineLevelManager manager;
  // Asking about the second Mirror level first does not make it the guide level.
  LevelManager::currentLevel = 3;
  manager.playGame(1, 3, GameInfo::MODE::Normal);
  EXPECT_FALSE(DotLineLevelManager::IsGuideLevel());
  LevelManager::currentLevel = 2;
  manager.playGame(1, 2, GameInfo::MODE::Normal);
  EXPECT_TRUE(DotLineLevelManager::IsGuideLevel());
  EXPECT_EQ(GameData::GetDotLineGuideLevel(1), 2);
  LevelManager::currentLevel = 4;
  manager.playGame(1, 4, GameInfo::MODE::Normal);
  EXPECT_TRUE(DotLineLevelManager::IsGuideLevel());
  LevelManager::currentLevel = 1;
  manager.playGame(1, 1, GameInfo::MODE::Normal);
  EXPECT_FALSE(DotLineLevelManager::IsGuideLevel());
  // Another game type never has a dot-line guide level.
  LevelManager::gameType = GameType::FILL;
  EXPECT_FALSE(DotLineLevelManager::IsGuideLevel());
}

TEST_F(DotLinePlayTest, LevelOrdersStayDistinctPastFiftyLevels) {
  LevelManager::gameType = GameType::DOTLINE;
  EXPECT_EQ(DotLineLevelManager::LevelStride(), 50);  // the shipped section has 45 levels
  LevelManager::currentSection = 1;
  LevelManager::currentLevel = 3;
  EXPECT_EQ(DotLineLevelManager::GetLevelOrder(), 3);
}

TEST_F(DotLinePlayTest, AMissingRecordClearsTheBoard) {
  UseLevels({Bend()});
  DotLineGame* g = Play(7);
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->isGameOn);
  EXPECT_TRUE(g->lineItemList.empty());
  EXPECT_TRUE(controller()->dotLineGraph->lineItemList.empty());
  EXPECT_TRUE(app.LogContains("no level record"));
}

TEST_F(DotLinePlayTest, ARecordOutsideTheBoardIsRefused) {
  DotLineLevel bad = Bend();
  bad.lines = {(3 << 8) | 90};  // dot index 90 is outside 5 by 5
  UseLevels({Bend(), bad});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->isGameOn);
  EXPECT_TRUE(g->lineItemList.empty());
  EXPECT_TRUE(app.LogContains("cannot be played"));
}

TEST_F(DotLinePlayTest, HintArrowCycles) {
  UseLevels({Bend(), Bend()});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g);
  DotLineHintArrow* arrow = g->dotLineHintArrow.get();
  ASSERT_TRUE(arrow);
  EXPECT_NEAR(arrow->scale, 1.f, 1e-4);
  arrow->SetPositions(g->PointToPosition(Point(0, 0)), g->PointToPosition(Point(2, 2)));
  arrow->StartAnimAndShow();
  EXPECT_EQ(arrow->phase(), 1);
  app.StepSeconds(0.5);
  EXPECT_LT(arrow->body->fillAmount + arrow->head->fillAmount, 2.f);
  app.StepSeconds(0.4);  // grown (0.71 s)
  EXPECT_EQ(arrow->phase(), 2);
  EXPECT_NEAR(arrow->head->fillAmount, 1.f, 1e-3);
  app.StepSeconds(1.1);
  EXPECT_EQ(arrow->phase(), 3);
  app.StepSeconds(0.8);
  EXPECT_EQ(arrow->phase(), 4);
  EXPECT_NEAR(arrow->head->fillAmount, 0.f, 1e-3);
  // Stopped during the pause, nothing comes back.
  arrow->StopAnimAndHide();
  app.StepSeconds(2.0);
  EXPECT_EQ(arrow->phase(), 0);
  EXPECT_FALSE(arrow->ArrowShown());
  // The double-tap caption hides when the arrow starts again, and hiding hides the ring.
  arrow->ShowDoubleClickAnim();
  EXPECT_TRUE(arrow->TextShown());
  arrow->StartAnimAndShow();
  EXPECT_FALSE(arrow->TextShown());
  arrow->ShowGuideCircle(g->PointToPosition(Point(1, 1)), engine::Color::White());
  EXPECT_TRUE(arrow->GuideShown());
  arrow->StopAnimAndHide();
  EXPECT_FALSE(arrow->GuideShown());
}

TEST_F(DotLinePlayTest, ArrowScaleFollowsTheScreen) {
  app.SetScreenSize(720, 1280);
  UseLevels({Bend(), Bend()});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->dotLineHintArrow->scale, 0.6667f, 1e-3);
}

}  // namespace dotlinetest

namespace dotlinetest {

TEST_F(DotLinePlayTest, PuzzleGuideCaptionsFollowTheHintKind) {
  // The first level is the Puzzle guide: a drop, a double tap, a drop.
  const DotLineLevel level = MakeLevel(GameMode::Puzzle, {PP(0, 0, 4, 0)}, {PP(0, 4, 4, 4)},
                                       {PP(0, 0, 2, 2), PP(2, 2, 4, 0), PP(0, 4, 2, 3), PP(2, 3, 4, 4)},
                                       {{false, Point(2, 2), PP(0, 0, 4, 0)}, {true, {}, {}}, {false, Point(2, 3), PP(0, 4, 4, 4)}});
  UseLevels({level});
  Completions done;
  DotLineGame* g = Play(0);
  ASSERT_TRUE(g && g->isLevelGuide);
  EXPECT_EQ(g->GuideCaptionKey(), "str_Dragthelinea");
  DragLine(Point(0, 0), Point(4, 0), Point(2, 2));
  EXPECT_EQ(g->GuideCaptionKey(), "str_Switchthelin");
  EXPECT_TRUE(g->dotLineHintArrow->TextShown());
  // A drag is refused while the double tap is asked for (every dot is locked).
  DragLine(Point(2, 2), Point(4, 0), Point(3, 3));
  EXPECT_EQ(g->lines().size(), 3u);
  const engine::Vec2 spot = EmptySpot();
  Tap(spot);
  Tap(spot);
  EXPECT_EQ(g->GuideCaptionKey(), "str_Dragthelinea");
  DragLine(Point(0, 4), Point(4, 4), Point(2, 3));
  EXPECT_FALSE(g->isGameOn);
  app.StepSeconds(1.6);
  EXPECT_EQ(done.count, 1);
}

TEST_F(DotLinePlayTest, AFigureDrawnAtTheStartWinsOnlyAfterADrop) {
  // The start already covers the figure; nothing wins until a drop runs the test (and then
  // the board has changed, so it does not win).
  const DotLineLevel level = MakeLevel(GameMode::Classic, {PP(0, 0, 4, 0)}, {}, {PP(0, 0, 4, 0)},
                                       {{false, Point(2, 2), PP(0, 0, 4, 0)}});
  UseLevels({Bend(), level});
  DotLineGame* g = Play(1);
  ASSERT_TRUE(g);
  app.StepSeconds(0.5);
  EXPECT_TRUE(g->isGameOn);
  DragLine(Point(0, 0), Point(4, 0), Point(2, 2));
  EXPECT_TRUE(g->isGameOn);
  // An undo back to the start does not run the test either.
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Undo);
  EXPECT_TRUE(g->isGameOn);
}

}  // namespace dotlinetest

namespace dotlinetest {

TEST_F(DotLinePlayTest, GuideKeysStayDistinctInLongSections) {
  // Two sections of 60 levels: orders step by 60, so level 55 of the first and level 0 of the
  // second do not share an order (with 50 they would meet at 50 + 5 = 55).
  const std::string names = R"({"id":"x","de":"x","en":"x","es":"x","fr":"x","pt":"x","ru":"x","tr":"x","zh":"x","zf":"x"})";
  auto section = [&](int id) {
    return "{\"id\":" + std::to_string(id) + ",\"name\":" + names + ",\"count\":60,\"version\":1,\"url\":\"dotline_" +
           std::to_string(id) + "\",\"needUnlock\":0,\"unlockCoins\":0,\"difficulty\":\"beginner\",\"extend\":0}";
  };
  engine::Resources::Override("modules/DOTLINE", "{\"type\":\"DOTLINE\",\"name\":\"Dot Line\",\"names\":" + names +
                                                     ",\"sections\":[" + section(1) + "," + section(2) + "]}");
  InitCatalogue();
  LevelManager::gameType = GameType::DOTLINE;
  EXPECT_EQ(DotLineLevelManager::LevelStride(), 60);
  LevelManager::currentSection = 1;
  LevelManager::currentLevel = 55;
  const int first = DotLineLevelManager::GetLevelOrder();
  LevelManager::currentSection = 2;
  LevelManager::currentLevel = 0;
  const int second = DotLineLevelManager::GetLevelOrder();
  EXPECT_EQ(first, 55);
  EXPECT_EQ(second, 60);
  LevelManager::currentLevel = 5;
  EXPECT_NE(DotLineLevelManager::GetLevelOrder(), first);
}

}  // namespace dotlinetest
