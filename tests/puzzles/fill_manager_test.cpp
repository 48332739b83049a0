// The fill level manager over the world configuration, and its place in the level flow.
#include "tests/puzzles/fill_play_fixture.h"

#include "framework/scene/OrvoSceneManager.h"
#include "rewards/daily/DailyManager.h"

namespace filltest {
namespace {

class FillManagerTest : public FillPlayTest {
 protected:
  // The side lengths 3, 4, 5 and 2 all differ, so a test can tell from a board's length which
  // level it was given.
  FillManagerTest() {
    // Worlds 7 and 9 share the type "a"; world 8 has its own; levels of the types interleave.
    InstallConfig({{7, "a", "6dd65bff"}, {8, "b", "7c91f9ff"}, {9, "a", "b37550ff"}},
                  {{"a", Record(3, 0)}, {"b", Record(4, 1)}, {"a", Record(5, 2)}, {"a", Record(2, 3)}});
  }
};

// A world holds no list of its own: its levels are picked by type. World 7 gets the records of
// side 3, 5 and 2, and the "b" level between them is passed over without disturbing their order.
TEST_F(FillManagerTest, AWorldsLevelsAreTheLevelsOfItsTypeInConfigurationOrder) {
  const auto levels = FillLevelManager::getData(7);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(FillLevelManager::getConfigList(levels),
            (std::vector<std::string>{Record(3, 0), Record(5, 2), Record(2, 3)}));
  EXPECT_EQ(FillLevelManager::getData(9).size(), 3u);  // the same type shares the list
  EXPECT_EQ(FillLevelManager::getData(8).size(), 1u);
  EXPECT_TRUE(FillLevelManager::getData(42).empty());
}

TEST_F(FillManagerTest, WorldLookupsFindByUId) {
  ASSERT_EQ(FillLevelManager::getWorlds().size(), 3u);
  ASSERT_NE(FillLevelManager::getWorld(8), nullptr);
  EXPECT_EQ(FillLevelManager::getWorld(8)->type(), "b");
  EXPECT_EQ(FillLevelManager::getWorld(1), nullptr);
}

TEST_F(FillManagerTest, GetLevelClampsTheIndexAndBuildsAFreshGraphEachTime) {
  struct Case {
    int index;
    int length;
  };
  // World 7 has indices 0 to 2. Indices 3 and 99 end at the last level, of side 2, and the
  // negative ones at the first, of side 3.
  for (Case c : {Case{0, 3}, Case{1, 5}, Case{2, 2}, Case{3, 2}, Case{99, 2}, Case{-1, 3}, Case{-50, 3}}) {
    EXPECT_EQ(FillLevelManager::getLevel(7, c.index).length, c.length) << "index " << c.index;
  }
  FillGraph a = FillLevelManager::getLevel(7, 0);
  FillGraph b = FillLevelManager::getLevel(7, 0);
  ASSERT_NE(a.start, nullptr);
  EXPECT_NE(a.start, b.start);
  // Filling a cell in one graph must not show in the other, or a replayed level would begin partly
  // filled.
  a.start->connect(a.allVertex(0, 1));
  EXPECT_FALSE(b.allVertex(0, 1)->filled());
  // The tables are kept per world.
  EXPECT_EQ(FillLevelManager::levelData.count(7), 1u);
  EXPECT_EQ(FillLevelManager::levelConfigData[7].size(), 3u);
}

// A world without levels leaves nothing to clamp to, so the result is a graph of side 0 with a
// null start. Callers must check the start before following it.
TEST_F(FillManagerTest, AnUnknownWorldGivesAnEmptyBoard) {
  FillGraph g = FillLevelManager::getLevel(42, 0);
  EXPECT_EQ(g.length, 0);
  EXPECT_EQ(g.start, nullptr);
  EXPECT_TRUE(g.vertices().empty());
}

TEST_F(FillManagerTest, TheLevelFlowCreatesTheFillManagerForFill) {
  // The manager is cached in static state, so the test starts from a reset and ends with one, to
  // keep its game type out of later tests.
  LevelManager::ResetForTests();
  LevelManager::gameType = GameType::FILL;
  ILevelManager* manager = LevelManager::getManager();
  ASSERT_NE(dynamic_cast<FillLevelManager*>(manager), nullptr);
  EXPECT_EQ(LevelManager::getManager(), manager);  // cached
  LevelManager::gameType = GameType::FLOW;
  // The cached fill manager is not handed out for another game type; the call throws instead.
  EXPECT_THROW(LevelManager::getManager(), std::runtime_error);
  LevelManager::ResetForTests();
}

TEST_F(FillManagerTest, PlayGameLoadsTheFillSceneWithThePosition) {
  FillLevelManager manager;
  manager.playGame(8, 0, GameInfo::MODE::Daily);
  EXPECT_EQ(manager.GetGameInfo(), (GameInfo{8, 0, GameInfo::MODE::Daily}));
  // The scene change does not have to be finished when playGame returns, so up to eight frames are
  // allowed for it. The three frames after it let the board be built.
  for (int i = 0; i < 8 && engine::SceneManager::activeSceneName() != "FillGame"; ++i) app.StepFrames(1);
  ASSERT_EQ(engine::SceneManager::activeSceneName(), "FillGame");
  app.StepFrames(3);
  ASSERT_NE(controller(), nullptr);
  EXPECT_EQ(controller()->levelInfo.length, 4);
  EXPECT_EQ(controller()->worldColor, *engine::Color::FromHex("7c91f9ff"));
  // Playing again while the scene is on screen reloads in place.
  FillGameController* running = controller();
  manager.playGame(7, 1, GameInfo::MODE::Normal);
  app.StepFrames(3);
  // The same controller object stays in place and only its level changes, here to the second level
  // of world 7, of side 5.
  EXPECT_EQ(controller(), running);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "FillGame");
  EXPECT_EQ(controller()->levelInfo.length, 5);
}

// The solver's path of a record, as cell numbers.
std::vector<int> SolutionCells(const std::string& record) {
  std::vector<int> cells;
  // The solver runs on a graph of its own, so the board under test stays untouched. Its vertices
  // belong to that graph, which is why cell numbers are returned and not pointers.
  FillGraph probe = FillGraphBuilder::Build(record);
  for (FillVertex* v : probe.sovle()) cells.push_back(probe.cellOf(v));
  return cells;
}

TEST_F(FillManagerTest, DailyCompletionGoesToTheDailyChallenge) {
  // The fixture installs a handler that only collects completions. Clearing it lets the completion
  // take the route to the daily challenge or the level flow.
  FillGameController::completionHandler = nullptr;
  DailyManager* daily = DailyManager::GetSingleton();
  daily->entries = {DailyManager::DailyEntry{0, 8, 0, false}};
  // The position has to be set before the scene loads, since the board is built from it.
  FillLevelManager::gameInfo.SetGameInfo(8, 0, GameInfo::MODE::Daily);
  engine::SceneManager::LoadScene("FillGame");
  app.StepFrames(3);
  const std::vector<int> cells = SolutionCells(Record(4, 1));
  ASSERT_EQ(cells.size(), 16u);
  BusRecorder bus({enUIEventID::UI_Game_Completed});
  Draw(cells);
  // Completion is not announced in the frame of the release. It follows within the next 0.3
  // seconds, and exactly once.
  EXPECT_EQ(bus.Count(enUIEventID::UI_Game_Completed), 0);
  app.StepSeconds(0.3);
  ASSERT_EQ(bus.Count(enUIEventID::UI_Game_Completed), 1);
  EXPECT_EQ(bus.Last(enUIEventID::UI_Game_Completed)->params.int_param1, 8);
  EXPECT_TRUE(daily->entries[0].isComplete);
}

TEST_F(FillManagerTest, NormalCompletionGoesToTheLevelFlow) {
  FillGameController::completionHandler = nullptr;
  LevelManager::ResetForTests();
  LevelManager::currentSection = 7;
  LevelManager::currentLevel = 0;
  FillLevelManager::gameInfo.SetGameInfo(7, 0, GameInfo::MODE::Normal);
  engine::SceneManager::LoadScene("FillGame");
  app.StepFrames(3);
  BusRecorder bus({enUIEventID::UI_Game_Completed});
  // A snake over the 3 x 3 board: the first row left to right, the second back, the third left to
  // right. It starts at cell 0, the start of the record.
  Draw({0, 1, 2, 5, 4, 3, 6, 7, 8});
  app.StepSeconds(0.3);
  ASSERT_EQ(bus.Count(enUIEventID::UI_Game_Completed), 1);
  EXPECT_EQ(bus.Last(enUIEventID::UI_Game_Completed)->params.int_param1, 7);
  EXPECT_EQ(bus.Last(enUIEventID::UI_Game_Completed)->params.int_param2, 0);
  EXPECT_EQ(LevelManager::currentlevelCompleteCount, 1);
  LevelManager::ResetForTests();
}

}  // namespace
}  // namespace filltest
