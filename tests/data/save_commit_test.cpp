// Rewards stored in one commit: what a second reader of the store file sees at any moment
// (as a run killed then would leave it) never holds a level-up without its coins, a level
// without its mission count, or a coin count past its cap; groups of writes commit together
// or not at all; a damaged mission record is kept aside.
#include <limits>

#include "data/DataHooks.h"
#include "rewards/tasks/TaskDataDaily.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "tests/committed_store.h"
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

using testing_store::Committed;

class FillLevels : public ILevelManager {
 public:
  void playGame(int section, int level, GameInfo::MODE mode) override { info.SetGameInfo(section, level, mode); }
  GameInfo GetGameInfo() override { return info; }
  GameInfo info;
};

class FrameContext : public Orvo::BaseContext {
 public:
  FrameContext() : Orvo::BaseContext(Orvo::UIType::GameView) {}
};

class CommitTest : public SaveTest {
 protected:
  // The fill game's level flow, as the module and the shell install it.
  void WireFill() {
    auto manager = std::make_shared<FillLevels>();
    LevelManager::RegisterLevelManagerFactory(GameType::FILL, [manager] { return manager; });
    LevelManager::GameContextMaker = [](const std::string&, int) -> Orvo::ContextPtr {
      return std::make_shared<FrameContext>();
    };
  }
};

TEST_F(CommitTest, AGroupOfWritesCommitsTogetherOrNotAtAll) {
  ASSERT_TRUE(engine::Prefs::SetString("a", "0"));
  {
    engine::Prefs::Transaction group;
    EXPECT_TRUE(engine::Prefs::InTransaction());
    ASSERT_TRUE(engine::Prefs::SetString("a", "1"));
    {
      engine::Prefs::Transaction inner;
      ASSERT_TRUE(engine::Prefs::SetString("b", "1"));
    }
    EXPECT_EQ(engine::Prefs::GetString("b"), "1") << "the group reads its own writes";
    EXPECT_EQ(Committed("a"), "0") << "nothing is committed before the outermost group ends";
    EXPECT_EQ(Committed("b"), "");
  }
  EXPECT_FALSE(engine::Prefs::InTransaction());
  EXPECT_EQ(Committed("a"), "1");
  EXPECT_EQ(Committed("b"), "1");

  // A group whose commit fails leaves the file as it was; its writes are kept, read back,
  // and committed as a whole with the next commit.
  engine::Prefs::FailWritesForTests(true);
  {
    engine::Prefs::Transaction group;
    ASSERT_TRUE(engine::Prefs::SetString("a", "2"));
    ASSERT_TRUE(engine::Prefs::SetString("b", "2"));
  }
  engine::Prefs::FailWritesForTests(false);
  EXPECT_EQ(Committed("a"), "1");
  EXPECT_EQ(Committed("b"), "1");
  EXPECT_FALSE(engine::Prefs::SaveProblem().empty());
  EXPECT_EQ(engine::Prefs::GetString("a"), "2") << "the run reads its kept writes";
  EXPECT_TRUE(engine::Prefs::SetString("c", "3"));
  EXPECT_EQ(Committed("a"), "2");
  EXPECT_EQ(Committed("b"), "2");
  EXPECT_EQ(Committed("c"), "3");
}

TEST_F(CommitTest, ALevelUpIsCommittedWithItsCoins) {
  StartRoot();
  // Every committed state while two level-ups are paid: coins always match the level.
  std::vector<OJson> seen;
  const int key = 0;
  GameData::GetPlayerData()->OnValueChanged.Add(Orvo::Delegate<void(PlayerData&)>::Keyed(
      &key, 1, [&](PlayerData&) { seen.push_back(OJson::parse(Committed(OPrefs::KEY_GAMEDATA))); }));
  GameData::GetPlayerData()->AddExp(250, enXpChangeType::level_complete);
  seen.push_back(OJson::parse(Committed(OPrefs::KEY_GAMEDATA)));
  ASSERT_GE(seen.size(), 3u);
  const int levelUpCoins[] = {0, 10, 30};
  for (const OJson& root : seen) {
    const int level = root["player"]["Level"].get<int>();
    ASSERT_TRUE(level == 0 || level == 2) << "no state between the two level-ups: " << root.dump();
    EXPECT_EQ(root["player"]["Coin"].get<int>(), 300 + levelUpCoins[level]) << root.dump();
  }
  EXPECT_EQ(seen.back()["player"]["Level"], 2);
}

TEST_F(CommitTest, ALevelAndItsMissionCountAreOneCommit) {
  WireFill();
  StartRoot();
  // The mission count as the app wires it: counted when a new level is completed.
  const auto wired = DataHooks::NewLevelCompleted;
  DataHooks::NewLevelCompleted = [] { TaskDataDailyLevelComplete::update(); };
  TaskDataDaily::clearTaskData();
  std::vector<std::pair<int, int>> seen;  // (levels, mission count) as committed
  auto look = [&] {
    const std::string root = Committed(OPrefs::KEY_GAMEDATA);
    const std::string task = Committed(OPrefs::KEY_TASK_DATA);
    const int levels = JsonHelper::DeserializeObject<GameLevelData>(OJson::parse(root)["level"].dump())
                           ->GelAllCompletedLevels();
    seen.emplace_back(levels, OJson::parse(task)["dailyLevelComplete"].get<int>());
  };
  // Looked at when the count is asked for and at every change of the player record after it.
  TaskDataDailyLevelComplete::onUpdate = look;
  const int key = 0;
  GameData::GetPlayerData()->OnValueChanged.Add(
      Orvo::Delegate<void(PlayerData&)>::Keyed(&key, 1, [&](PlayerData&) { look(); }));
  for (int level = 0; level < 2; ++level) {
    LevelManager::playGame(GameType::FILL, 1, level);
    LevelManager::levelComplete();
    look();
  }
  DataHooks::NewLevelCompleted = wired;
  ASSERT_GE(seen.size(), 6u);
  for (const auto& [levels, count] : seen) EXPECT_EQ(levels, count) << "a level counted without its completion";
  EXPECT_EQ(seen.back(), std::make_pair(2, 2));
}

TEST_F(CommitTest, CoinsSaturateAndALoadedCountIsClamped) {
  StartRoot();
  PlayerData* p = GameData::GetPlayerData();
  struct Case {
    int start, add, expect;
  } cases[] = {
      {PlayerData::kMaxCoin - 5, 20, PlayerData::kMaxCoin},
      {PlayerData::kMaxCoin, 1, PlayerData::kMaxCoin},
      {std::numeric_limits<int>::max(), 20, std::numeric_limits<int>::max()},  // set by hand: kept, not wrapped
      {100, std::numeric_limits<int>::max(), PlayerData::kMaxCoin},
      {std::numeric_limits<int>::min() + 5, -20, std::numeric_limits<int>::min()},
      {PlayerData::kMaxCoin, -20, PlayerData::kMaxCoin - 20},
  };
  for (const Case& c : cases) {
    p->SetDefaultValue(0, 0, c.start);
    p->AddCoin(c.add, enCoinChangeType::video, false, 0);
    EXPECT_EQ(p->Coin(), c.expect) << c.start << " + " << c.add;
  }

  // A stored count at the int limit is clamped when loaded, and the next reward does not wrap.
  OJson root = StoredJson(OPrefs::KEY_GAMEDATA);
  root["player"]["Coin"] = std::numeric_limits<int>::max();
  ASSERT_TRUE(engine::Prefs::SetString(OPrefs::KEY_GAMEDATA, root.dump()));
  Restart();
  StartRoot();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), PlayerData::kMaxCoin);
  GameData::GetPlayerData()->AddCoin(20, enCoinChangeType::video, false, 0);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), PlayerData::kMaxCoin);
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["player"]["Coin"], PlayerData::kMaxCoin);
}

TEST_F(CommitTest, ADamagedMissionRecordIsKeptAsideAndReported) {
  StartRoot();
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"dailyLevelComplete\": 2,"},
      {"a member of the wrong type", "{\"dailyLevelComplete\": \"two\"}"},
      {"not an object", "[1, 2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartRoot();
    engine::Prefs::DeleteKey(std::string(OPrefs::KEY_TASK_DATA) + "_BACKUP");
    ASSERT_TRUE(engine::Prefs::SetString(OPrefs::KEY_TASK_DATA, c.text));
    ReportError::Instance()->ClearForTests();
    const TaskDataDaily record = TaskDataDaily::getTaskData();
    EXPECT_EQ(record.dailyLevelComplete, 0);
    EXPECT_EQ(engine::Prefs::GetString(std::string(OPrefs::KEY_TASK_DATA) + "_BACKUP"), c.text) << "kept aside";
    EXPECT_FALSE(ReportError::Instance()->reports().empty()) << "and reported";
    // The record in its place reads, so the damage is kept aside once.
    TaskDataDaily::getTaskData();
    EXPECT_FALSE(engine::Prefs::HasKey(std::string(OPrefs::KEY_TASK_DATA) + "_BACKUP_1"));
    EXPECT_NO_THROW(OJson::parse(engine::Prefs::GetString(OPrefs::KEY_TASK_DATA)));
  }
}

}  // namespace
}  // namespace savetest
