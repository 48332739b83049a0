/*
 * Covers the root record: creating, saving, reloading and recovering it, and the static GameData
 * calls that work through it or through keys of their own. The usual path is to start the root,
 * change something, then either read the stored JSON or call Restart and start again, so that the
 * values must come from the store. Damaged text has to be stored before the root is started,
 * because that is when it is read, backed up and replaced. Tests that depend on time fix the
 * global clock first and release it at the end, as the fixture's own reset leaves it alone.
 */
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

class RootTest : public SaveTest {};

TEST_F(RootTest, FirstRunCreatesAndStoresANewPlayer) {
  GameData* root = StartRoot();
  EXPECT_TRUE(root->NewPlayer);
  EXPECT_EQ(GameData::GetLastPlayGame(), GameType::UNKNOW);
  EXPECT_EQ(GameData::GetLastRealPlayGame(), GameType::UNKNOW);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 300);
  EXPECT_EQ(GameData::GetPlayerData()->Level(), 0);
  // The unlock table opens FILL at level 0, so a new player has it from the start; PLUMBER waits
  // for level 2.
  EXPECT_TRUE(GameData::GetGameUnLockData()->IsUnlock("FILL"));
  EXPECT_FALSE(GameData::GetGameUnLockData()->IsUnlock("PLUMBER"));

  const OJson j = StoredJson(OPrefs::KEY_GAMEDATA);
  // The names are collected in stored order and compared as a list, so a member that is added,
  // renamed or moved fails the test.
  std::vector<std::string> members;
  for (auto it = j.begin(); it != j.end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{"player", "level", "unlocks", "lastPlay", "lastRealPlay",
                                               "newPlayerRewardsTimes", "lastNewPlayerRewardTime",
                                               "firstGetNewPlayerRewardTime", "halfOffOverTime"}));
  EXPECT_EQ(j["player"].dump(), R"({"Level":0,"Exp":0,"Coin":300,"Star":0})");
  EXPECT_EQ(j["unlocks"].dump(), R"({"unlocks":["FILL"]})");
  EXPECT_EQ(j["lastPlay"], -1);
  // A half-price period that was never started is stored as the earliest date, not as null or an
  // empty text.
  EXPECT_EQ(j["halfOffOverTime"], "0001-01-01T00:00:00.0000000");
}

TEST_F(RootTest, RootRoundTripsThroughTheStoreAcrossRuns) {
  // With the clock held still, the hour of half price added below is still running after the
  // restart.
  engine::Clock::SetOverride(1767225600000LL, 120);
  StartRoot();
  GameData::GetPlayerData()->AddStar(4);
  GameData::GetPlayerData()->AddCoin(55, enCoinChangeType::chest, false, 0);
  GameData::GetGameLevelData()->SetLevelCompleted(GameType::FILL, 2, 1);
  GameData::SetLastPlayGame(GameType::FILL);
  GameData::SetLastRealPlayGame(GameType::PLUMBER);
  GameData::AddHalfOverTime(3600);
  const DateTime halfOffEnd = GameData::GetHalfOffOverTime();
  GameData::SetLastGetNewPlayerRewardsTime(DateTime(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Local));

  // Values that stay in memory at first, such as the stars, have been carried into the store by
  // the saves that followed them.
  Restart();
  GameData* root = StartRoot();
  EXPECT_FALSE(root->NewPlayer);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 355) << "a returning player keeps their coins";
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 4);
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::FILL, 2), 2);
  EXPECT_EQ(GameData::GetLastPlayGame(), GameType::FILL);
  EXPECT_EQ(GameData::GetLastRealPlayGame(), GameType::PLUMBER);
  // Compared by ticks, so the date must come back from its text form without losing precision.
  EXPECT_EQ(GameData::GetHalfOffOverTime().Ticks(), halfOffEnd.Ticks());
  EXPECT_TRUE(GameData::IsInHalfOffTime());
  EXPECT_EQ(GameData::GetNewPlayerRewardsTimes(), 1);
  EXPECT_EQ(GameData::GetLastGetNewPlayerRewardsTime(), DateTime(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(GameData::GetGameUnLockData()->unlockGames, (std::vector<std::string>{"FILL"}))
      << "start-up unlocks are not added twice";
  EXPECT_TRUE(ReportError::Instance()->reports().empty());
  engine::Clock::ClearOverride();
}

TEST_F(RootTest, SavingDoesNotDependOnTheNetwork) {
  app.SetReachable(false);
  StartRoot();
  GameData::GetPlayerData()->AddCoin(5, enCoinChangeType::chest, false, 0);
  // StartRoot is not called after this: Instance() alone must load the saved root.
  Restart();
  EXPECT_FALSE(GameData::Instance()->NewPlayer);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 305);
}

TEST_F(RootTest, UnreadableStoredRootIsKeptAsideReportedThenReplaced) {
  // Five kinds of damage: text cut short, a null, an array in place of an object, a word where a
  // number belongs, and a date that cannot be read.
  const std::vector<std::string> damaged = {
      "{\"player\":{\"Coin\":12", "null", "[1,2]", R"({"player":{"Coin":"many"}})", R"({"halfOffOverTime":"soon"})"};
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    Restart();
    ReportError::Instance()->ClearForTests();
    // Removes the backup of the previous round. Otherwise the next one would go to a numbered key
    // and the name checked below would not match.
    engine::Prefs::DeleteAll();
    engine::Prefs::SetString(OPrefs::KEY_GAMEDATA, text);

    GameData* root = StartRoot();
    ASSERT_NE(root, nullptr);
    // The player counts as new again, because nothing of the damaged text is taken over.
    EXPECT_TRUE(root->NewPlayer);
    EXPECT_EQ(GameData::LastBackupKey(), "KIVORA_GAMEDATA_BACKUP");
    EXPECT_EQ(Stored("KIVORA_GAMEDATA_BACKUP"), text) << "the damaged save is kept byte for byte";
    EXPECT_FALSE(ReportError::Instance()->reports().empty());
    EXPECT_TRUE(Reported("KIVORA_GAMEDATA_BACKUP"));
    const OJson fresh = StoredJson(OPrefs::KEY_GAMEDATA);
    EXPECT_EQ(fresh["player"]["Coin"], 300) << "the fresh root replaced the damaged one";
  }
}

TEST_F(RootTest, ASecondDamageDoesNotOverwriteTheFirstBackup) {
  // The plain backup key is taken, so the new damage goes to the same name with _1 and both texts
  // survive.
  engine::Prefs::SetString("KIVORA_GAMEDATA_BACKUP", "older damage");
  engine::Prefs::SetString(OPrefs::KEY_GAMEDATA, "{broken");
  StartRoot();
  EXPECT_EQ(GameData::LastBackupKey(), "KIVORA_GAMEDATA_BACKUP_1");
  EXPECT_EQ(Stored("KIVORA_GAMEDATA_BACKUP"), "older damage");
  EXPECT_EQ(Stored("KIVORA_GAMEDATA_BACKUP_1"), "{broken");
}

TEST_F(RootTest, InconsistentRootIsReportedAndUsed) {
  // Readable, but it holds 10 experience and no completed level. Such a save is reported with
  // number 2 and still used, so the player keeps the 7 coins and no fresh root is made.
  engine::Prefs::SetString(OPrefs::KEY_GAMEDATA, R"({"player":{"Level":0,"Exp":10,"Coin":7,"Star":0}})");
  GameData* root = StartRoot();
  EXPECT_FALSE(root->NewPlayer);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 7);
  EXPECT_TRUE(Reported("///GameData reload gameLevelData failured 2 {\"player\""));
  // Also clears the reports, so the check for number 1 cannot be met by the first half of the
  // test. That number stands for a progress record that is null.
  Restart();
  engine::Prefs::SetString(OPrefs::KEY_GAMEDATA, R"({"level":null,"player":{"Coin":8}})");
  StartRoot();
  EXPECT_TRUE(Reported("///GameData reload gameLevelData failured 1 "));
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 8);
  EXPECT_EQ(GameData::GelAllCompletedLevels(), 0) << "the progress record is empty, not missing";
}

TEST_F(RootTest, LastPlayedGameSavesOnlyWhenItChanges) {
  StartRoot();
  // The star serves as a probe: it shows up in the store only if the call under test has saved the
  // root.
  GameData::GetPlayerData()->AddStar(1);  // in memory only until the next save
  // UNKNOW is already the last game of a new player, so nothing changes and nothing is saved.
  GameData::SetLastPlayGame(GameType::UNKNOW);
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["player"]["Star"], 0);
  GameData::SetLastPlayGame(GameType::FILL);
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["player"]["Star"], 1);
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["lastPlay"], 6);
}

TEST_F(RootTest, HintPriceAndPaymentFollowTheHalfPricePeriod) {
  StartRoot();
  PlayerData* p = GameData::GetPlayerData();
  EXPECT_EQ(GameData::GetHintCoin(), 100);
  // 99 coins are one short of the full price of 100. The payment is refused, the balance stays,
  // and the player is not marked as one who pays for hints.
  p->SetDefaultValue(0, 0, 99);
  EXPECT_FALSE(GameData::DoCoinHint());
  EXPECT_EQ(p->Coin(), 99);
  EXPECT_FALSE(GameData::IsCoinTipUser());

  // The price drops to 50, so the same 99 coins now suffice and 49 remain. The coin change carries
  // its own kind, hint_half.
  GameData::AddHalfOverTime(3600);
  EXPECT_EQ(GameData::GetHintCoin(), 50);
  EXPECT_TRUE(GameData::DoCoinHint());
  EXPECT_EQ(p->Coin(), 49);
  EXPECT_TRUE(GameData::IsCoinTipUser());
  auto coin = EventsOf(enUIEventID::Data_PlayerCoin_Changed);
  ASSERT_EQ(coin.size(), 1u);
  EXPECT_EQ(coin[0].p.enCoinChangeType, enCoinChangeType::hint_half);
}

TEST_F(RootTest, HalfPricePeriodExtendsWhileOpenAndRestartsAfter) {
  engine::Clock::SetOverride(1767225600000LL, 0);
  StartRoot();
  const DateTime start = DateTime::Now();
  // The second hour is added to the end of the running period and not to the current time, which
  // gives 7200 s from the start.
  GameData::AddHalfOverTime(3600);
  GameData::AddHalfOverTime(3600);
  EXPECT_NEAR((GameData::GetHalfOffOverTime() - start).TotalSeconds(), 7200, 1);
  auto changes = EventsOf(enUIEventID::Data_HalfOverTime_Changed);
  ASSERT_EQ(changes.size(), 2u);
  // Each event carries the old and the new end, so the second one begins where the first one
  // stopped.
  EXPECT_EQ(changes[1].p.dateTime_param1, changes[0].p.dateTime_param2);

  // Three hours on, the two-hour period is over. The 60 s added next count from now; added to the
  // old end they would already have passed.
  engine::Clock::SetOverride(1767225600000LL + 3 * 3600 * 1000LL, 0);  // after the period
  EXPECT_FALSE(GameData::IsInHalfOffTime());
  GameData::AddHalfOverTime(60);
  EXPECT_NEAR((GameData::GetHalfOffOverTime() - DateTime::Now()).TotalSeconds(), 60, 1);
  engine::Clock::ClearOverride();
}

TEST_F(RootTest, RewardStringsGrantByKind) {
  StartRoot();
  // One row per reward text: whether it is doubled, whether it is accepted, and the coins,
  // experience and half-price seconds it must give.
  struct Case {
    const char* reward;
    bool isDouble;
    bool ok;
    int coins;
    int64_t exp;
    double halfOffSeconds;
  };
  // Doubling turns coin20 into 40 and xp30 into 60 but leaves oneMore5 at 5. halfOff lasts 3600 s,
  // or 7200 s doubled, and the 9 in halfOff9 has no effect. A kind that is unknown, written with a
  // capital or missing is refused.
  const std::vector<Case> cases = {
      {"coin20", true, true, 40, 0, 0},     {"coin20", false, true, 20, 0, 0},  {"oneMore5", true, true, 5, 0, 0},
      {"xp30", true, true, 0, 60, 0},       {"halfOff", true, true, 0, 0, 7200}, {"halfOff9", false, true, 0, 0, 3600},
      {"gem10", false, false, 0, 0, 0},     {"Coin10", false, false, 0, 0, 0},  {"123", false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    // Each row needs a fresh root over an empty store. Without that, the half-price time of the
    // halfOff row would carry over and lengthen that of halfOff9.
    GameData::ResetForTests();
    JsonHelper::ClearCacheForTests();
    engine::Prefs::DeleteAll();
    StartRoot();
    PlayerData* p = GameData::GetPlayerData();
    // Takes away the 300 starting coins, so the balance equals the reward. The largest experience
    // reward, 60, stays below the 100 of a level-up.
    p->SetDefaultValue(0, 0, 0);
    int calls = 0;
    std::string kind;
    int amount = 0;
    const bool ok = GameData::DoAddRewardByStr(
        c.reward, enCoinChangeType::video, enXpChangeType::chest, false, 0,
        [&](const std::string&, const std::string& k, int a) {
          ++calls;
          kind = k;
          amount = a;
        },
        c.isDouble);
    EXPECT_EQ(ok, c.ok);
    // A refused text must not reach the callback at all.
    EXPECT_EQ(calls, c.ok ? 1 : 0);
    EXPECT_EQ(p->Coin(), c.coins);
    EXPECT_EQ(p->Exp(), c.exp);
    if (c.halfOffSeconds > 0) {
      EXPECT_NEAR((GameData::GetHalfOffOverTime() - DateTime::Now()).TotalSeconds(), c.halfOffSeconds, 1);
    } else {
      EXPECT_FALSE(GameData::IsInHalfOffTime());
    }
    if (std::string(c.reward) == "coin20") {
      // Holds for the doubled row as well: 40 coins are granted, but the callback is told 20.
      EXPECT_EQ(amount, 20) << "the callback gets the parsed amount";
      EXPECT_EQ(kind, "coin");
    }
  }
}

TEST_F(RootTest, VideoCountersCountPerLocalDay) {
  engine::Clock::SetOverride(1767225600000LL, 8 * 60);  // 2026-01-01 08:00 local
  StartRoot();
  // The day number is counted in local time. At 08:00 with an offset of eight hours it is just
  // midnight in UTC.
  const int today = static_cast<int>((DateTime::Now() - DateTime(1970, 1, 1)).Days());
  // Yesterday with 3 videos watched. Asking for today's count is what moves the stored day on and
  // sets the watched number back to 0.
  GameData::SetVideoADDay(today - 1);
  GameData::SetVideoADWatchCount(3);
  EXPECT_EQ(GameData::GetVideoADCountForToday(), 5) << "a new day gives the full count";
  EXPECT_EQ(GameData::GetVideoADDay(), today);
  EXPECT_EQ(GameData::GetVideoADWatchCount(), 0);
  // The result is what is left: 5 allowed less 1 watched.
  EXPECT_EQ(GameData::DecreaseVideoADCount(), 4);
  // The next read turns the old form into the new one: two left of 5 means 3 watched, and the old
  // counter goes to 0.
  GameData::SeVideoADCount(2);  // the older counting: two left
  EXPECT_EQ(GameData::GetVideoADCountForToday(), 2);
  EXPECT_EQ(GameData::GetVideoADCount(), 0);
  EXPECT_EQ(GameData::GetVideoADWatchCount(), 3);
  GameData::SetVideoADDay(today + 1);
  EXPECT_EQ(GameData::GetVideoADCountForToday(), 0) << "a stored day in the future gives nothing";
  // The first video of a day whose counters have not rolled yet counts on that day.
  for (const bool stored : {true, false}) {
    // Either yesterday's counters are still stored or there are none. Both must end with 1
    // watched; without the move to the new day, the first case would give 4.
    if (stored) {
      GameData::SetVideoADDay(today - 1);
      GameData::SetVideoADWatchCount(3);
    } else {
      engine::Prefs::DeleteKey(OPrefs::KEY_VIDEO_AD_DAY);
      engine::Prefs::DeleteKey(OPrefs::KEY_VIDEO_AD_WATCH_COUNT);
    }
    EXPECT_EQ(GameData::DecreaseVideoADCount(), 4) << stored;
    EXPECT_EQ(GameData::GetVideoADWatchCount(), 1) << stored;
  }
  engine::Clock::ClearOverride();
}

TEST_F(RootTest, FlagsUnderTheirOwnKeys) {
  StartRoot();
  EXPECT_EQ(GameData::GetLastPlaySection(GameType::FILL), -1);
  GameData::SetLastPlaySection(GameType::FILL, 3);
  // The name of the game is appended to the key, so every game has a value of its own.
  EXPECT_EQ(engine::Prefs::GetInt("KEY_LAST_PLAY_SECTIONFILL"), 3);
  GameData::SetLastPlayLevel(GameType::FILL, 4);
  // Resetting writes -1 and does not delete the key.
  GameData::ResetLastPlayLevel(GameType::FILL);
  EXPECT_EQ(engine::Prefs::GetInt("KEY_LAST_PLAY_LEVELFILL"), -1);
  EXPECT_TRUE(GameData::IsNeedRedDot(OPrefs::KEY_PAUSE_SECTION));
  GameData::SetNeedRedDot(OPrefs::KEY_PAUSE_SECTION, false);
  // The flag is stored the other way round: 1 means the dot is no longer needed, so a key that was
  // never written asks for the dot.
  EXPECT_EQ(engine::Prefs::GetInt("KEY_NEED_RED_DOTKEY_PAUSE_SECTION"), 1);
  EXPECT_FALSE(GameData::IsNeedRedDot(OPrefs::KEY_PAUSE_SECTION));
  EXPECT_EQ(GameData::GetDotLineGuideLevel(2), -1);
  EXPECT_FALSE(GameData::IsNewGameShown(GameType::FILL));
  GameData::SetNewGameShown(GameType::FILL);
  EXPECT_EQ(engine::Prefs::GetInt("KIVORA_NEW_GAME_SHOWNFILL"), 1);
  GameData::SetIsRateus(true);
  EXPECT_TRUE(GameData::IsRateus());
  engine::Prefs::SetInt(OPrefs::KEY_RATE_US, 2);
  EXPECT_FALSE(GameData::IsRateus()) << "rated only when the stored value is exactly 1";
  // A stored date that cannot be read gives the earliest date, as if no reward had been taken.
  engine::Prefs::SetString(OPrefs::KEY_LAST_GOT_TIMEREWARD, "garbage");
  EXPECT_EQ(GameData::LastGotReward(), DateTime::MinValue());
}

TEST_F(RootTest, NewPlayerRewardDatesFillTheFirstDateBackwards) {
  StartRoot();
  const DateTime d1(2026, 5, 1, 10, 0, 0, 0, DateTimeKind::Local);
  // The first reward date is filled from this call when none is set. Giving the same date again
  // changes neither the date nor the count.
  GameData::SetLastGetNewPlayerRewardsTime(d1);
  GameData::SetLastGetNewPlayerRewardsTime(d1);
  EXPECT_EQ(GameData::GetNewPlayerRewardsTimes(), 1) << "the same date counts once";
  EXPECT_EQ(GameData::GetFirstGetNewPlayerRewardsTime(), d1);
  // Clears the first date along with the count, so the next reward, a day later, becomes the first
  // one again.
  GameData::ResetGetNewPlayerRewardsTimes();
  GameData::SetLastGetNewPlayerRewardsTime(d1.AddDays(1));
  EXPECT_EQ(GameData::GetNewPlayerRewardsTimes(), 1);
  EXPECT_EQ(GameData::GetFirstGetNewPlayerRewardsTime(), d1.AddDays(1));
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["newPlayerRewardsTimes"], 1);
}

TEST_F(RootTest, SwapGameDataMovesProgressEnteredLevelsAndLastGame) {
  StartRoot();
  // Level index 2 gives the count of 3 that has to appear under SUDOKU after the swap.
  GameData::GetGameLevelData()->SetLevelCompleted(GameType::NUMBERLINK, 5, 2);
  GameData::GetGameEnterLevelData()->AddEnterLevel(GameType::NUMBERLINK, 5, 3);
  GameData::SetLastPlayGame(GameType::SUDOKU);
  GameData::SwapGameData(GameType::NUMBERLINK, GameType::SUDOKU);
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::SUDOKU, 5), 3);
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::NUMBERLINK, 5), 0);
  EXPECT_TRUE(GameData::GetGameEnterLevelData()->HasEnterGame(GameType::SUDOKU));
  EXPECT_EQ(GameData::GetGameEnterLevelData()->GetLevelCount(GameType::SUDOKU, 5), 3);
  // The last game is exchanged too: SUDOKU was stored, so NUMBERLINK is now the answer.
  EXPECT_EQ(GameData::GetLastPlayGame(), GameType::NUMBERLINK);
  const OJson stored = StoredJson(OPrefs::KEY_GAMEDATA);
  // The swap is saved as well: the stored entry now has 9, the number of SUDOKU.
  EXPECT_EQ(stored["level"]["sections"][0]["eGameType"], 9);
}

TEST_F(RootTest, UnlockingAGameAnnouncesItOnHomeOrQueuesIt) {
  StartRoot();
  Orvo::ContextManager::Instance()->Push(std::make_shared<ScreenContext<1>>(Orvo::UIType::HomeView));
  // A trial unlock goes into the temporary list only. The real unlock that follows removes it
  // there and raises the one announcement.
  GameData::GetTempGameUnlockData()->DoUnlockGame("PLUMBER", enUnlockGameType::trial, false);
  GameData::GetGameUnLockData()->DoUnlockGame("PLUMBER", enUnlockGameType::buy, true);
  auto announced = EventsOf(enUIEventID::Data_UnLockNewGame);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].p.str_gameType, "PLUMBER");
  EXPECT_FALSE(GameData::GetTempGameUnlockData()->IsUnlock("PLUMBER")) << "the trial ends with the real unlock";
  EXPECT_EQ(Stored("KEY_GAME_TEMP_UNLOCK_GAME_DATA"), "[]");
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["unlocks"]["unlocks"].dump(), R"(["FILL","PLUMBER"])");
  EXPECT_TRUE(UIQueueTempData::UnlockGameQueue().empty());

  // With another screen above home the new game is not announced. Its name goes into a queue that
  // is stored, so it outlasts a restart. The context needs another tag, as two of the same class
  // would count as one screen.
  Orvo::ContextManager::Instance()->Push(std::make_shared<ScreenContext<2>>(Orvo::UIType::SectionSelectView));
  GameData::GetGameUnLockData()->DoUnlockGame("FLOW", enUnlockGameType::buy, true);
  EXPECT_EQ(EventsOf(enUIEventID::Data_UnLockNewGame).size(), 1u);
  EXPECT_EQ(UIQueueTempData::UnlockGameQueue(), (std::vector<std::string>{"FLOW"}));
  EXPECT_EQ(Stored(UIQueueTempData::PREFS_KEY), R"(["FLOW"])");
  // PLUMBER appears twice because the trial list and the real list each report it; FILL comes from
  // the unlock at the start.
  EXPECT_EQ(TaskDataUnlock::unlockedGames,
            (std::vector<GameType>{GameType::FILL, GameType::PLUMBER, GameType::PLUMBER, GameType::FLOW}))
      << "every game added to a game list is reported to the unlock mission";
}

}  // namespace
}  // namespace savetest
