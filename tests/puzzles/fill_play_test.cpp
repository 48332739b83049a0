// Playing a fill level by pointer over the cell views of the scene "FillGame".
#include "tests/puzzles/fill_play_fixture.h"

#include "engine/ui/LineRenderer.h"

namespace filltest {
namespace {

using DIR = FillVertexUI::DIR;

// 3x3, no special cells, start 0; the snake path fills it.
const std::vector<int> kSnake = {0, 1, 2, 5, 4, 3, 6, 7, 8};

TEST_F(FillPlayTest, BuildsOneViewPerCellOnAGridOfTheBoardSide) {
  FillGameController* c = Play(Record(3, 0));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->initFinished);
  EXPECT_EQ(c->vertexToUI.size(), 9u);
  EXPECT_EQ(c->UIGroup->constraintCount, 3);
  // Square cells with a 6 % gap; the background is 100 wider than the cells without gaps.
  EXPECT_FLOAT_EQ(c->UIGroup->cellSize.x, c->UIGroup->cellSize.y);
  EXPECT_NEAR(c->UIGroup->spacing.x, 0.06f * c->UIGroup->cellSize.x, 1e-3);
  EXPECT_NEAR(c->groupBg->transform().sizeDelta().x, 3 * c->UIGroup->cellSize.x + 100, 1e-3);
  ASSERT_NE(app.driver().FindTarget(CellPath(2, 1)), nullptr);
  // Only the start cell shows the main image and the start marker; one path line holds it.
  EXPECT_TRUE(View(0)->img->gameObject()->activeSelf());
  EXPECT_TRUE(View(0)->beginGo->activeSelf());
  EXPECT_FALSE(View(4)->img->gameObject()->activeSelf());
  EXPECT_EQ(c->lineCache.size(), 1u);
  // The world colour draws the path; filled cells take its lighter form.
  EXPECT_EQ(c->worldColor, *engine::Color::FromHex("6dd65bff"));
  EXPECT_EQ(View(0)->fillColor, FillGameController::GetColorByGray(c->worldColor));
}

TEST_F(FillPlayTest, DrawingThePathByPointerCompletesTheLevelAfterAFifthOfASecond) {
  Play(Record(3, 0));
  BusRecorder bus({enUIEventID::UI_Disable_GameViewButtons});
  Press(0);
  for (size_t i = 1; i < kSnake.size(); ++i) {
    MoveTo(kSnake[i]);
    EXPECT_EQ(EndCell(), kSnake[i]);
  }
  EXPECT_TRUE(controller()->isCompleted);
  EXPECT_EQ(bus.Count(enUIEventID::UI_Disable_GameViewButtons), 1);
  EXPECT_TRUE(completions.empty());
  Release();
  app.StepSeconds(0.25);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].section, 1);
  EXPECT_EQ(completions[0].levelId, 0);
  // No touch changes a complete board.
  Draw({8, 7});
  EXPECT_EQ(EndCell(), 8);
  EXPECT_EQ(FilledCount(), 9);
}

TEST_F(FillPlayTest, CellViewsShowTheirPieceOfThePath) {
  Play(Record(3, 0));
  Draw(kSnake);
  app.StepFrames(1);
  struct Case {
    int cell;
    DIR piece;
  };
  for (Case k : {Case{0, DIR::RIGHT}, Case{1, DIR::H}, Case{2, DIR::L2B}, Case{5, DIR::T2L}, Case{4, DIR::H},
                 Case{3, DIR::R2B}, Case{6, DIR::T2R}, Case{8, DIR::LEFT}}) {
    EXPECT_EQ(View(k.cell)->currentPiece(), k.piece) << "cell " << k.cell;
  }
  // The pieces of a straight cell are its left and right bridges.
  FillVertexUI* middle = View(1);
  int shown = 0;
  for (auto& pair : middle->blockPairss) shown += pair.go->activeSelf();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(middle->tile->color, middle->fillColor);
}

TEST_F(FillPlayTest, AHoverWithoutAPressDrawsNothing) {
  Play(Record(3, 0));
  for (int cell : {1, 2, 5}) {
    engine::Input::FeedPointerMove(Point(cell));
    app.StepFrames(1);
  }
  EXPECT_EQ(EndCell(), 0);
  EXPECT_EQ(FilledCount(), 1);
}

TEST_F(FillPlayTest, APressNextToThePathEndExtendsAtOnce) {
  Play(Record(3, 0));
  Press(1);
  EXPECT_EQ(EndCell(), 1);
  Release();
  // A press on a cell that is not next to the path end changes nothing.
  Press(8);
  Release();
  EXPECT_EQ(EndCell(), 1);
}

TEST_F(FillPlayTest, ReEnteringAnEarlierCellCutsThePathBack) {
  Play(Record(3, 0));
  Press(0);
  for (int cell : {1, 2, 5, 4}) MoveTo(cell);
  ASSERT_EQ(PathCells(), (std::vector<int>{0, 1, 2, 5, 4}));
  MoveTo(1);  // back over 2's neighbourhood onto 1 while held
  EXPECT_EQ(EndCell(), 1);
  EXPECT_EQ(PathCells(), (std::vector<int>{0, 1}));
  for (int cell : {2, 5, 4}) EXPECT_FALSE(controller()->levelInfo.vertexOfCell(cell)->filled()) << cell;
  ASSERT_EQ(controller()->lineCache.size(), 1u);
  EXPECT_EQ(controller()->lineCache[0]->count(), 2u);
  // Cutting back to the start leaves only the start.
  MoveTo(0);
  Release();
  // A press on the path end or on an empty cell away from it changes nothing.
  Press(8);
  Release();
  Press(0);
  Release();
  EXPECT_EQ(PathCells(), (std::vector<int>{0}));
  EXPECT_EQ(FilledCount(), 1);
}

TEST_F(FillPlayTest, APortalCarriesThePathBeyondItsPartnerAndStartsANewLine) {
  // 4x4: portals 1 and 9; entering 1 from 0 (moving right) comes out at 10.
  Play(Record(4, 0, {}, {}, {1, 9}));
  Press(0);
  MoveTo(1);
  EXPECT_EQ(EndCell(), 10);
  EXPECT_EQ(PathCells(), (std::vector<int>{0, 1, 9, 10}));
  ASSERT_EQ(controller()->lineCache.size(), 2u);
  EXPECT_EQ(controller()->lineCache[0]->count(), 2u);  // start and the entry portal
  EXPECT_EQ(controller()->lineCache[1]->count(), 2u);  // the partner and the exit
  // Touching a portal on the path does not cut back.
  MoveTo(9);
  EXPECT_EQ(EndCell(), 10);
  // Touching the cell before the pair cuts back through both portals.
  MoveTo(0);
  Release();
  EXPECT_EQ(PathCells(), (std::vector<int>{0}));
  EXPECT_EQ(controller()->lineCache.size(), 1u);
  // The pair shares a colour from the list.
  EXPECT_EQ(View(1)->holeColor, controller()->HoleColors[0]);
  EXPECT_EQ(View(9)->holeColor, controller()->HoleColors[0]);
  EXPECT_TRUE(View(1)->bg->gameObject()->activeSelf());
}

TEST_F(FillPlayTest, ACrossingIsPassedTwiceAndCutBackStopsAtItsSecondPass) {
  // 4x4 with a crossing at 5 and start 0.
  const std::string record = Record(4, 0, {}, {5});
  Play(record);
  FillGraph probe = FillGraphBuilder::Build(record);
  std::vector<int> cells;
  for (FillVertex* v : probe.sovle()) cells.push_back(probe.cellOf(v));
  ASSERT_FALSE(cells.empty());
  // The crossing shows a mark line to each of its four neighbours.
  EXPECT_EQ(controller()->lineCrossCache.size(), 4u);

  Press(cells[0]);
  size_t secondPass = 0;
  int crossings = 0;
  for (size_t i = 1; i < cells.size(); ++i) {
    MoveTo(cells[i]);
    if (cells[i] == 5 && ++crossings == 2) secondPass = i;
  }
  ASSERT_GT(secondPass, 0u);
  EXPECT_TRUE(controller()->isCompleted);
  Release();
  app.StepSeconds(0.3);
  EXPECT_EQ(completions.size(), 1u);

  // Again, and cut back to the crossing after its second pass.
  FillLevelManager::gameInfo.SetGameInfo(1, 0, GameInfo::MODE::Normal);
  controller()->reloadData();
  app.StepFrames(3);
  Press(cells[0]);
  for (size_t i = 1; i < cells.size() - 1; ++i) MoveTo(cells[i]);
  ASSERT_GT(cells.size() - 2, secondPass);
  // Back along the path onto the crossing.
  for (size_t i = cells.size() - 3; i > secondPass; --i) MoveTo(cells[i]);
  MoveTo(5);
  EXPECT_EQ(EndCell(), 5);
  std::vector<int> expected(cells.begin(), cells.begin() + static_cast<long>(secondPass) + 1);
  EXPECT_EQ(PathCells(), expected);
  auto* cross = static_cast<FillVertexCross*>(controller()->levelInfo.vertexOfCell(5));
  EXPECT_NE(cross->_head1, nullptr);
  EXPECT_EQ(cross->_next1, nullptr);
  Release();
}

TEST_F(FillPlayTest, ResetFromTheBusEmptiesThePathAndReenablesTheHint) {
  Play(Record(3, 0));
  Draw({0, 1, 2, 5});
  BusRecorder bus({enUIEventID::UI_Set_GameHitButtonInteractable});
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(PathCells(), (std::vector<int>{0}));
  EXPECT_EQ(EndCell(), 0);
  ASSERT_EQ(bus.Count(enUIEventID::UI_Set_GameHitButtonInteractable), 1);
  EXPECT_TRUE(bus.Last(enUIEventID::UI_Set_GameHitButtonInteractable)->params.bool_param1);
  app.StepFrames(1);
  EXPECT_EQ(controller()->lineCache.size(), 1u);
  EXPECT_EQ(View(1)->currentPiece(), DIR::NONE);
  EXPECT_EQ(View(1)->tile->color, View(1)->unfillColor);
  // The player can draw again from the start.
  Draw({0, 3});
  EXPECT_EQ(PathCells(), (std::vector<int>{0, 3}));
}

TEST_F(FillPlayTest, ResetIsIgnoredOnceTheBoardIsComplete) {
  Play(Record(3, 0));
  Draw(kSnake);
  BusRecorder bus({enUIEventID::UI_Set_GameHitButtonInteractable});
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(bus.Count(enUIEventID::UI_Set_GameHitButtonInteractable), 0);
  EXPECT_EQ(FilledCount(), 9);
}

TEST_F(FillPlayTest, AReloadReplacesTheBoardInPlace) {
  InstallConfig({{1, "w1", "7c91f9ff"}}, {{"w1", Record(3, 0)}, {"w1", Record(4, 5, {0})}});
  FillLevelManager::gameInfo.SetGameInfo(1, 0, GameInfo::MODE::Guide);
  engine::SceneManager::LoadScene("FillGame");
  app.StepFrames(3);
  FillGameController* first = controller();
  ASSERT_TRUE(first->isGuide);
  Draw({0, 1});
  FillLevelManager manager;
  manager.playGame(1, 1, GameInfo::MODE::Normal);
  app.StepFrames(3);
  EXPECT_EQ(controller(), first);
  EXPECT_FALSE(controller()->isGuide);
  EXPECT_EQ(controller()->levelInfo.length, 4);
  EXPECT_EQ(controller()->vertexToUI.size(), 16u);
  EXPECT_EQ(EndCell(), 5);
  EXPECT_EQ(app.driver().FindTarget(CellPath(3, 3)) != nullptr, true);
  EXPECT_TRUE(View(0)->blockImg->gameObject()->activeSelf());
}

}  // namespace
}  // namespace filltest
