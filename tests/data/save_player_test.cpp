/*
 * Checks how coins, experience, levels and stars of the player record change, which UI events they
 * raise and when they reach the store. A test starts the root, acts on its PlayerData and then
 * compares three views: the live values, the events recorded by the fixture and the JSON under the
 * root's key. Coin changes are stored at once even when their event is delayed, while stars alone
 * wait for another save. The fixture's table asks 100 experience per level and pays ten coins
 * times the level reached.
 */
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

class PlayerTest : public SaveTest {
 protected:
  // Parses the store afresh on each call, so it shows what has been written and not what the live
  // record holds.
  int StoredCoins() { return StoredJson(OPrefs::KEY_GAMEDATA)["player"]["Coin"].get<int>(); }
  OJson StoredPlayer() { return StoredJson(OPrefs::KEY_GAMEDATA)["player"]; }
};

TEST_F(PlayerTest, DelayedCoinGrantIsSavedAtOnceAndOnlyItsEventWaits) {
  StartRoot();
  PlayerData* p = GameData::GetPlayerData();
  ASSERT_EQ(p->Coin(), 300);
  p->AddCoin(20, enCoinChangeType::video, true, 0.5f);
  EXPECT_EQ(p->Coin(), 320);
  EXPECT_EQ(StoredCoins(), 320) << "the grant is stored when it is granted";
  EXPECT_TRUE(EventsOf(enUIEventID::Data_PlayerCoin_Changed).empty());

  // 0.3 s is short of the 0.5 s delay; the next step brings the total to 0.7 s, past it.
  app.StepSeconds(0.3);
  EXPECT_TRUE(EventsOf(enUIEventID::Data_PlayerCoin_Changed).empty());
  app.StepSeconds(0.4);
  auto coinEvents = EventsOf(enUIEventID::Data_PlayerCoin_Changed);
  ASSERT_EQ(coinEvents.size(), 1u);
  const stUIEventParams& e = coinEvents[0].p;
  // The event carries the balance before and after the grant, not the amount.
  EXPECT_EQ(e.int_param1, 300);
  EXPECT_EQ(e.int_param2, 320);
  EXPECT_TRUE(e.bool_param1);
  EXPECT_FLOAT_EQ(e.float_param1, 0.5f);
  EXPECT_EQ(e.enCoinChangeType, enCoinChangeType::video);
}

TEST_F(PlayerTest, CoinChangesWithAndWithoutEvents) {
  StartRoot();
  PlayerData* p = GameData::GetPlayerData();
  // With a delay of 0 the event is there without stepping the app.
  p->AddCoin(-300, enCoinChangeType::hint, true, 0);
  auto coinEvents = EventsOf(enUIEventID::Data_PlayerCoin_Changed);
  ASSERT_EQ(coinEvents.size(), 1u);
  EXPECT_EQ(coinEvents[0].p.int_param1, 300);
  EXPECT_EQ(coinEvents[0].p.int_param2, 0);
  EXPECT_EQ(StoredCoins(), 0);
  p->AddCoin(7, enCoinChangeType::compensation, false, 3.0f);
  EXPECT_EQ(StoredCoins(), 7);
  // Steps past the 3 s delay given above, so a late event would have shown up by now.
  app.StepSeconds(4);
  EXPECT_EQ(EventsOf(enUIEventID::Data_PlayerCoin_Changed).size(), 1u) << "no event was asked for";
}

TEST_F(PlayerTest, OneGainPayingForTwoLevelsLevelsUpTwiceWithRewards) {
  StartRoot();
  PlayerData* p = GameData::GetPlayerData();
  // 250 pays 100 for level 1 and 100 for level 2, which leaves 50.
  p->AddExp(250, enXpChangeType::level_complete);
  EXPECT_EQ(p->Level(), 2);
  EXPECT_EQ(p->Exp(), 50);
  // Level-up coins of levels 1 and 2 (10 per level), kind levelup, without coin events.
  EXPECT_EQ(p->Coin(), 300 + 10 + 20);
  EXPECT_TRUE(EventsOf(enUIEventID::Data_PlayerCoin_Changed).empty());
  auto levels = EventsOf(enUIEventID::Data_PlayerLevel_Changed);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].p.int_param1, 0);
  EXPECT_EQ(levels[0].p.int_param2, 1);
  EXPECT_EQ(levels[1].p.int_param2, 2);
  EXPECT_EQ(TaskDataLevelUp::updateCount, 2);
  // The two experience events differ: the log gives the gain before levels are paid for (0 to
  // 250), the change gives what remains (0 to 50). Each comes once, however many levels were
  // gained.
  auto log = EventsOf(enUIEventID::Data_PlayerExp_ChangeLog);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].p.long_param1, 0);
  EXPECT_EQ(log[0].p.long_param2, 250);
  auto changed = EventsOf(enUIEventID::Data_PlayerExp_Changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].p.long_param1, 0);
  EXPECT_EQ(changed[0].p.long_param2, 50);
  // PLUMBER unlocks at level 2 through the level-up handler.
  EXPECT_TRUE(GameData::GetGameUnLockData()->IsUnlock("PLUMBER"));
  const OJson stored = StoredPlayer();
  EXPECT_EQ(stored["Level"], 2);
  EXPECT_EQ(stored["Exp"], 50);
  EXPECT_EQ(stored["Coin"], 330);
}

TEST_F(PlayerTest, LevelCapStopsLevelUpsAndKeepsTheExperience) {
  settings.maxLevel = 200;
  StartRoot();
  PlayerData* p = GameData::GetPlayerData();
  // Sets level, experience and coins. From 198 one more step is allowed: 1000 - 100 = 900 remains
  // at level 199, the last one below maxLevel.
  p->SetDefaultValue(198, 0, 0);
  p->AddExp(1000, enXpChangeType::chest);
  EXPECT_EQ(p->Level(), 199);
  EXPECT_EQ(p->Exp(), 900);
  EXPECT_TRUE(engine::Log::CapturedContains("maxlevel"));
  EXPECT_EQ(p->GetUpgradeLevelNeedExp(), PlayerData::kNoNextLevelExp);
  // Count taken before the second gain, so the final check shows that at the cap experience grows
  // from 900 to 905 without another level event.
  const size_t levelEvents = EventsOf(enUIEventID::Data_PlayerLevel_Changed).size();
  p->AddExp(5, enXpChangeType::chest);
  EXPECT_EQ(p->Exp(), 905);
  EXPECT_EQ(EventsOf(enUIEventID::Data_PlayerLevel_Changed).size(), levelEvents);
}

TEST_F(PlayerTest, ALevelMissingFromTheTablePassesFreely) {
  // The table is changed before StartRoot because that call hands it to the root.
  settings.levelExp.erase(1);
  settings.levelExp.erase(2);
  StartRoot();
  PlayerData* p = GameData::GetPlayerData();
  p->AddExp(1, enXpChangeType::daily);
  // At level 1 the next step needs the table's entry for level 2, which is missing.
  EXPECT_EQ(p->Level(), 2) << "level 2 is passed at no cost, level 3 costs 100";
  EXPECT_EQ(p->Exp(), 1);
  EXPECT_EQ(p->GetUpgradeLevelNeedExp(), 100);
}

TEST_F(PlayerTest, StarsAloneAreStoredWithTheNextSave) {
  StartRoot();
  // AddStar changes memory only; the coin change that follows saves the whole player record and
  // takes the 2 stars along.
  GameData::GetPlayerData()->AddStar(2);
  EXPECT_EQ(StoredPlayer()["Star"], 0);
  GameData::GetPlayerData()->AddCoin(1, enCoinChangeType::chest, false, 0);
  EXPECT_EQ(StoredPlayer()["Star"], 2);
}

}  // namespace
}  // namespace savetest
