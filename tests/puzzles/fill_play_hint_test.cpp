// Hint replay and the guide of a guide level.
#include "data/save/PlayerData.h"
#include "tests/puzzles/fill_play_fixture.h"

#include <cmath>

#include "shell/guide/GuideHand.h"

namespace filltest {
namespace {

// A stored answer the solver would not choose first: down the left column, then the snake.
const std::vector<int32_t> kAnswer = {0, 3, 6, 7, 4, 1, 2, 5, 8};

TEST_F(FillPlayTest, HintReplaysTheStoredAnswerEveryTenthOfASecond) {
  Play(Record(3, 0, {}, {}, {}, kAnswer));
  Draw({0, 1});  // the player's own path is replaced
  BusRecorder bus({enUIEventID::UI_Disable_GameViewButtons});
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_TRUE(controller()->isHint);
  EXPECT_EQ(bus.Count(enUIEventID::UI_Disable_GameViewButtons), 1);
  // The first move is made at once, then one every 0.1 s of real time.
  std::vector<int> ends = {EndCell()};
  for (int i = 0; i < 7; ++i) {
    app.StepSeconds(0.1);
    ends.push_back(EndCell());
  }
  EXPECT_EQ(ends, (std::vector<int>(kAnswer.begin() + 1, kAnswer.end())));
  EXPECT_TRUE(controller()->isCompleted);
  EXPECT_EQ(bus.Count(enUIEventID::UI_Disable_GameViewButtons), 2);  // the completion's own
  app.StepSeconds(0.3);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_TRUE(controller()->isHint);
}

TEST_F(FillPlayTest, TouchesAndASecondHintAreIgnoredDuringAReplay) {
  Play(Record(3, 0, {}, {}, {}, kAnswer));
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(EndCell(), 3);
  Press(4);  // next to the path end, but a player's touch is ignored while replaying
  Release();
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(PathCells(), (std::vector<int>{0, 3}));
  app.StepSeconds(0.1);
  EXPECT_EQ(PathCells(), (std::vector<int>{0, 3, 6}));
}

TEST_F(FillPlayTest, TheTimeScaleDoesNotSlowTheReplay) {
  Play(Record(3, 0, {}, {}, {}, kAnswer));
  engine::Time::SetTimeScale(0);
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  app.StepSeconds(0.75);
  engine::Time::SetTimeScale(1);
  EXPECT_TRUE(controller()->isCompleted);
}

TEST_F(FillPlayTest, HintWithoutAStoredAnswerReplaysTheSolversPath) {
  const std::string record = Record(4, 0, {4});
  FillGraph probe = FillGraphBuilder::Build(record);
  std::vector<int> solution;
  for (FillVertex* v : probe.sovle()) solution.push_back(probe.cellOf(v));
  ASSERT_FALSE(solution.empty());
  Play(record);
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  app.StepSeconds(0.1 * static_cast<double>(solution.size()));
  EXPECT_TRUE(controller()->isCompleted);
  EXPECT_EQ(PathCells(), solution);
}

TEST_F(FillPlayTest, ResetDuringAReplayStopsItAndFreesTheBoard) {
  Play(Record(3, 0, {}, {}, {}, kAnswer));
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  app.StepSeconds(0.2);
  BusRecorder bus({enUIEventID::UI_Set_GameHitButtonInteractable});
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Reset);
  EXPECT_FALSE(controller()->isHint);
  EXPECT_EQ(bus.Count(enUIEventID::UI_Set_GameHitButtonInteractable), 1);
  app.StepSeconds(1.0);
  EXPECT_EQ(PathCells(), (std::vector<int>{0}));
  Draw({0, 1});
  EXPECT_EQ(PathCells(), (std::vector<int>{0, 1}));
}

TEST_F(FillPlayTest, AHintOnAnUnsolvableBoardGivesTheCoinsAndTheButtonsBack) {
  // A crossing next to a blocked cell can never be filled.
  Play(Record(3, 0, {1}, {4}));
  BusRecorder bus({enUIEventID::UI_Enable_GameViewButtons});
  PlayerData* player = GameData::GetPlayerData();
  const int before = player->Coin();
  player->AddCoin(-30, enCoinChangeType::hint, false, 0);  // what the frame charged
  stUIEventParams paid;
  paid.int_param1 = 30;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint, paid);
  EXPECT_FALSE(controller()->isHint);
  EXPECT_EQ(player->Coin(), before);
  EXPECT_EQ(bus.Count(enUIEventID::UI_Enable_GameViewButtons), 1);
  Draw({0, 3});
  EXPECT_EQ(PathCells(), (std::vector<int>{0, 3}));
}

TEST_F(FillPlayTest, AFreeHintThatCannotBeShownGivesNoCoins) {
  Play(Record(3, 0, {1}, {4}));
  const int before = GameData::GetPlayerData()->Coin();
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), before);
}

TEST_F(FillPlayTest, ARecordThatCannotBePlayedIsRefusedAndNoBoardIsShown) {
  for (const std::string& bad : {Record(3, 4, {}, {4}),                    // start on a crossing
                                 Record(3, 0, {}, {}, {2, 6, 8}),          // odd portal count
                                 Record(3, 0, {9}),                        // cell off the board
                                 Record(3, 0, {}, {}, {}, {0, 1, 2, 5})})  // answer leaves cells empty
  {
    Play(bad);
    ASSERT_NE(controller(), nullptr);
    EXPECT_TRUE(controller()->levelInfo.vertices().empty()) << bad;
    EXPECT_EQ(controller()->levelInfo.start, nullptr) << bad;
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint);
    EXPECT_FALSE(controller()->isHint) << bad;
  }
}

// ---- Guide levels.

class FillGuideTest : public FillPlayTest {
 protected:
  void SetUp() override {
    Play(Record(3, 0), GameInfo::MODE::Guide);
    ASSERT_TRUE(controller()->isGuide);
    guide = controller()->guideResult;
    ASSERT_EQ(guide.size(), 9u);
  }
  GuideHand* hand() const { return controller()->guideHand.get(); }
  int GuideCell(size_t i) const { return controller()->levelInfo.cellOf(guide[i]); }
  engine::Vec3 CentreOf(int cell) const {
    const engine::Transform& t = View(cell)->transform();
    const engine::Vec2 c = t.TransformPoint(t.rect().center());
    return {c.x, c.y, 0};
  }
  std::vector<FillVertex*> guide;
};

TEST_F(FillGuideTest, TheHandDemonstratesTheSolversPathHalfASecondAfterTheBoardIsBuilt) {
  ASSERT_NE(hand(), nullptr);
  EXPECT_FALSE(hand()->IsHandShown());
  app.StepSeconds(0.6);
  EXPECT_TRUE(hand()->IsHandShown());
  const engine::Vec3 at = hand()->transform().position();
  const engine::Vec3 start = CentreOf(GuideCell(0));
  EXPECT_NEAR(at.x, start.x, 1);
  EXPECT_NEAR(at.y, start.y, 1);
  // 9 points at 0.2 s each; the demonstration ends and restarts a second later.
  EXPECT_TRUE(hand()->IsAnimRunning());
}

TEST_F(FillGuideTest, OnlyTheNextGuideCellIsAccepted) {
  app.StepSeconds(0.6);
  const int next = GuideCell(1);
  const int other = next == 1 ? 3 : 1;  // the other neighbour of the start
  Press(0);
  EXPECT_FALSE(hand()->IsHandShown());
  MoveTo(other);
  EXPECT_EQ(EndCell(), 0);
  MoveTo(next);
  EXPECT_EQ(EndCell(), next);
  EXPECT_EQ(controller()->guideCurrentIndex, 1);
  // Touching an earlier path cell does not cut back in guide mode.
  MoveTo(GuideCell(2));
  MoveTo(0);
  EXPECT_EQ(PathCells(), (std::vector<int>{0, next, GuideCell(2)}));
  Release();
  // 0.3 s after the release the guide runs again; the hand shows 0.5 s later from the current cell.
  app.StepSeconds(0.7);
  EXPECT_FALSE(hand()->IsHandShown());
  app.StepSeconds(0.2);
  ASSERT_TRUE(hand()->IsHandShown());
  const engine::Vec3 at = hand()->transform().position();
  const engine::Vec3 from = CentreOf(GuideCell(2));
  EXPECT_NEAR(at.x, from.x, 1);
  EXPECT_NEAR(at.y, from.y, 1);
}

TEST_F(FillGuideTest, FollowingTheGuideCompletesAndStopsTheHand) {
  std::vector<int> cells;
  for (size_t i = 0; i < guide.size(); ++i) cells.push_back(GuideCell(i));
  Draw(cells);
  EXPECT_TRUE(controller()->isCompleted);
  app.StepSeconds(2.0);
  EXPECT_FALSE(hand()->IsHandShown());
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].mode, GameInfo::MODE::Guide);
}

TEST_F(FillGuideTest, SkippingTheGuideFreesTheTouchesAndHidesTheHand) {
  app.StepSeconds(0.6);
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
  EXPECT_FALSE(controller()->isGuide);
  EXPECT_FALSE(hand()->IsHandShown());
  const int other = GuideCell(1) == 1 ? 3 : 1;
  Draw({0, other});
  EXPECT_EQ(EndCell(), other);
  app.StepSeconds(2.0);
  EXPECT_FALSE(hand()->IsHandShown());
}

}  // namespace
}  // namespace filltest
