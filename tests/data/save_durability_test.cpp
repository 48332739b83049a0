// Saves that survive: completion coins stored with the completion, stored values of the
// wrong type kept aside, out-of-range values clamped on load, play time stored at a slow rate.
#include "data/flow/GamePlayTimeLogic.h"
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

// A minimal level manager that remembers which level was started, for the level flow to ask back.
// The playGame calls in these tests pass no mode, so the daily flag is how a test forces the Daily
// mode.
class ModeLevelManager : public ILevelManager {
 public:
  void playGame(int section, int level, GameInfo::MODE mode) override {
    info.SetGameInfo(section, level, daily ? GameInfo::MODE::Daily : mode);
  }
  GameInfo GetGameInfo() override { return info; }
  GameInfo info;
  bool daily = false;
};

// A context with no content of its own, so that a level can be played without a real game view.
class FrameContext : public Orvo::BaseContext {
 public:
  FrameContext() : Orvo::BaseContext(Orvo::UIType::GameView) {}
};

class CompletionTest : public SaveTest {
 protected:
  CompletionTest() {
    manager = std::make_shared<ModeLevelManager>();
    // The factory and the context maker are installed before the root starts; NothingIsPaidTwice
    // keeps the same order after each restart.
    Wire();
    StartRoot();
  }
  // The level flow's factory and frame, as the modules and the shell install them.
  void Wire() {
    // Hands out the one shared manager, so a flag set on it by a test reaches the level flow. The
    // lambda captures this and is valid only while the fixture lives.
    LevelManager::RegisterLevelManagerFactory(GameType::FILL, [this] { return manager; });
    LevelManager::GameContextMaker = [](const std::string&, int) -> Orvo::ContextPtr {
      return std::make_shared<FrameContext>();
    };
  }
  // What a later run reads from the store.
  OJson StoredPlayer() { return StoredJson(OPrefs::KEY_GAMEDATA)["player"]; }
  std::shared_ptr<ModeLevelManager> manager;
};

TEST_F(CompletionTest, TheCompletionCoinsAreStoredWhenTheLevelCompletes) {
  LevelManager::playGame(GameType::FILL, 1, 0);
  LevelManager::levelComplete();
  // No result screen has opened: a run killed now keeps the coins with the star.
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 320);
  // A new player has 300 coins and the completion pays 20. The stored count must already match the
  // one in memory.
  EXPECT_EQ(StoredPlayer()["Coin"], 320);
  EXPECT_EQ(StoredPlayer()["Star"], 1);
  auto done = EventsOf(enUIEventID::UI_Game_Completed);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].p.long_param1, LevelManager::kCompleteCoins) << "the result is told what was paid";
  EXPECT_TRUE(EventsOf(enUIEventID::Data_PlayerCoin_Changed).empty()) << "the flight is the result's to show";

  Restart();
  StartRoot();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 320);
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 1);
}

TEST_F(CompletionTest, TheLevelItsStarAndItsCoinsAreStoredTogether) {
  // Every state the store passes through while the level completes, as a kill would leave it.
  std::vector<OJson> stored;
  const int key = 0;
  // At each change of the player record the listener takes the stored JSON as it stands at that
  // moment, so a level, star or coin sum stored on its own would show up as a mismatch in the loop
  // below.
  GameData::GetPlayerData()->OnValueChanged.Add(Orvo::Delegate<void(PlayerData&)>::Keyed(
      &key, 1, [&](PlayerData&) { stored.push_back(StoredJson(OPrefs::KEY_GAMEDATA)); }));
  LevelManager::playGame(GameType::FILL, 1, 0);
  LevelManager::levelComplete();
  // Adds the final state, as the listener sees only the moments of change.
  stored.push_back(StoredJson(OPrefs::KEY_GAMEDATA));
  ASSERT_GE(stored.size(), 2u);
  for (const OJson& root : stored) {
    // The number of completed levels decides the rest: 0 levels go with 0 stars and 300 coins, 1
    // level with 1 star and 320 coins. One level with 300 coins would fail.
    const int levels = JsonHelper::DeserializeObject<GameLevelData>(root["level"].dump())->GelAllCompletedLevels();
    EXPECT_EQ(root["player"]["Star"], levels) << root.dump();
    EXPECT_EQ(root["player"]["Coin"], 300 + 20 * levels) << root.dump();
  }
  // Without this check, a run that stored no completion at all would pass the loop with zeros
  // throughout.
  EXPECT_EQ(stored.back()["player"]["Star"], 1);
}

TEST_F(CompletionTest, NothingIsPaidTwice) {
  struct Case {
    const char* what;
    int plays;          // playGame calls, each followed by the completions below
    int completions;    // levelComplete calls per play
    bool daily;
    int wantCoins;
    int wantStars;
  };
  // Payment is tied to a play, not to a report: a second levelComplete in the same play leaves 300
  // + 20 = 320, while playing again gives 300 + 20 + 20 = 340. The star belongs to the level, so
  // the replay adds none. A daily level earns its star but leaves the coins at 300.
  const Case cases[] = {
      {"one completion", 1, 1, false, 320, 1},
      {"a completion reported twice", 1, 2, false, 320, 1},
      {"a replay pays again, without a star", 2, 1, false, 340, 1},
      {"a daily level pays no completion coins", 1, 1, true, 300, 1},
  };
  for (const Case& c : cases) {
    Restart();
    // The store is wiped before StartRoot, which would otherwise load the coins and stars of the
    // previous case.
    engine::Prefs::DeleteAll();
    Wire();
    StartRoot();
    manager->daily = c.daily;
    for (int p = 0; p < c.plays; ++p) {
      LevelManager::playGame(GameType::FILL, 1, 0);
      for (int i = 0; i < c.completions; ++i) LevelManager::levelComplete();
    }
    EXPECT_EQ(StoredPlayer()["Coin"], c.wantCoins) << c.what;
    EXPECT_EQ(StoredPlayer()["Star"], c.wantStars) << c.what;
  }
}

class DamageTest : public SaveTest {};

TEST_F(DamageTest, ARootOfTheWrongTypeIsKeptAsideNotReplacedByADefault) {
  ASSERT_TRUE(engine::Prefs::SetInt(OPrefs::KEY_GAMEDATA, 7));
  GameData* root = StartRoot();
  EXPECT_TRUE(root->NewPlayer);
  // The copy keeps the original type as well as the value: the integer 7, not its text.
  EXPECT_EQ(engine::Prefs::TypeOf(GameData::BACKUP_KEY), engine::Prefs::Type::Int);
  EXPECT_EQ(engine::Prefs::GetInt(GameData::BACKUP_KEY), 7);
  EXPECT_TRUE(engine::Log::CapturedContains("wrong type under KIVORA_GAMEDATA"));
  EXPECT_TRUE(engine::Log::CapturedContains("kept as KIVORA_GAMEDATA_BACKUP"));
}

TEST_F(DamageTest, ACounterOfTheWrongTypeIsKeptAsideOnce) {
  ASSERT_TRUE(engine::Prefs::SetString(OPrefs::KEY_GAME_PLAYTIME, "an hour"));
  EXPECT_EQ(GameData::GamePlayTime(), 0);
  EXPECT_EQ(GameData::GamePlayTime(), 0);
  const std::string backup = std::string(OPrefs::KEY_GAME_PLAYTIME) + "_BACKUP";
  EXPECT_EQ(engine::Prefs::GetString(backup), "an hour");
  EXPECT_FALSE(engine::Prefs::HasKey(backup + "_1")) << "a second read keeps no second copy";
  GameData::SetGamePlayTime(5);  // the copy exists, so the key may be written again
  EXPECT_EQ(GameData::GamePlayTime(), 5);
}

TEST_F(DamageTest, AValueThatCannotBeKeptAsideIsNeverOverwritten) {
  ASSERT_TRUE(engine::Prefs::SetString(OPrefs::KEY_GAME_PLAYTIME, "an hour"));
  // Reading the damaged counter tries to make a backup copy, and this makes that attempt fail.
  engine::Prefs::FailWritesForTests(true);  // the copy fails
  EXPECT_EQ(GameData::GamePlayTime(), 0);
  engine::Prefs::FailWritesForTests(false);
  // Writes work again, yet the set must leave the old value alone, because no copy of it exists.
  GameData::SetGamePlayTime(5);
  EXPECT_EQ(engine::Prefs::GetString(OPrefs::KEY_GAME_PLAYTIME), "an hour");
  EXPECT_TRUE(engine::Log::CapturedContains("could not be kept aside"));
}

TEST_F(DamageTest, OutOfRangeValuesAreClampedOnLoadWithALog) {
  // "Spring" (section 1) has 3 levels; the player-level table ends at 200.
  ASSERT_TRUE(engine::Prefs::SetString(
      OPrefs::KEY_GAMEDATA,
      R"({"player":{"Level":999,"Exp":-40,"Coin":-50,"Star":-3},)"
      R"("level":{"sections":[{"eGameType":"FILL","gameSections":[{"Id":1,"l":99,"Levels":null},{"Id":2,"l":-7,"Levels":null}]}]}})"));
  StartRoot();
  const PlayerData* p = GameData::GetPlayerData();
  // Negative numbers rise to 0 and level 999 comes down to 199. In the sections, 99 drops to the 3
  // levels that exist and -7 becomes 0.
  EXPECT_EQ(p->Coin(), 0);
  EXPECT_EQ(p->GetAllStar(), 0);
  EXPECT_EQ(p->Exp(), 0);
  EXPECT_EQ(p->Level(), 199);
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::FILL, 1), 3);
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::FILL, 2), 0);
  EXPECT_TRUE(engine::Log::CapturedContains("clamped"));
  // The clamped value is in the store as well, not only in memory.
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["player"]["Coin"], 0);

  // Values in range are left alone.
  Restart();
  // The first half has logged "clamped", so the buffer is emptied to make the final check speak
  // for this load alone.
  engine::Log::ClearCaptured();
  ASSERT_TRUE(engine::Prefs::SetString(OPrefs::KEY_GAMEDATA,
                                       R"({"player":{"Level":3,"Exp":40,"Coin":77,"Star":2}})"));
  StartRoot();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 77);
  EXPECT_EQ(GameData::GetPlayerData()->Level(), 3);
  EXPECT_FALSE(engine::Log::CapturedContains("clamped"));
}

class PlayTimeRateTest : public SaveTest {
 protected:
  PlayTimeRateTest() {
    StartRoot();
    GameData::SetTodayOnlineMoment(DateTime::Now());  // today's count is under way
    logic = GamePlayTimeLogic::Instance();
    app.StepFrames(1);
  }
  // Gives 0 while nothing is stored. Within this fixture the name hides the Stored(key) that other
  // tests use.
  int Stored() { return engine::Prefs::GetInt(OPrefs::KEY_GAME_PLAYTIME, 0); }
  GamePlayTimeLogic* logic = nullptr;
};

TEST_F(PlayTimeRateTest, PlayTimeIsStoredEveryHalfMinuteAndWhenTheAppLeaves) {
  // Slightly more than ten seconds, so that the tenth whole second has been counted.
  app.StepSeconds(10.01);
  EXPECT_EQ(logic->PlayTime(), 10);
  EXPECT_EQ(Stored(), 0) << "not written once a second";
  app.StepSeconds(20);
  EXPECT_EQ(Stored(), GamePlayTimeLogic::kSaveEverySeconds);
  // 35 seconds lies between two periodic saves, so the value stored below can only come from the
  // pause.
  app.StepSeconds(5);
  app.Pause(true);
  EXPECT_EQ(Stored(), 35) << "stored when the app goes to the background";
  app.Pause(false);
  // Two more seconds give 37, again off the half-minute beat, so this time the write has to come
  // from the loss of focus.
  app.StepSeconds(2.0);
  app.Focus(false);
  EXPECT_EQ(Stored(), 37) << "stored when the app loses focus";
  // Today's online time is stored along with the total and has reached the same count.
  EXPECT_EQ(engine::Prefs::GetInt(OPrefs::KEY_TODAY_ONLINETIME, 0), 37);
}

}  // namespace
}  // namespace savetest
