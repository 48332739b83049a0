/*
 * Tests the records beside the player: level progress, unlock lists, section locks and entered
 * levels. The progress tests mostly work on a GameLevelData of their own and compare its counts
 * and its JSON, since the stored form must stay readable for existing saves. The unlock and
 * entered-level records write under their own preference keys, so those tests read the store
 * directly or build a second object over the same key. Lock tests need the root started and
 * updateLockState called before the first query, because the locks are built from the catalogue
 * and the entered levels, and lifted by stars or finished worlds.
 */
#include "data/save/GameLockData.h"
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

class RecordsTest : public SaveTest {};

// ---- Level progress ----

TEST_F(RecordsTest, ProgressRisesOnlyWithHigherLevels) {
  // One row per call on the same record, so the order of the rows matters: section, level, whether
  // progress rose, and the count afterwards.
  GameLevelData d;
  struct Step {
    int section, level;
    bool isNew;
    int count;
  };
  // The count is the furthest level plus one, not the number of calls: jumping to level 4 gives 5,
  // and level 2 played after it changes nothing. Section 2 starts on its own.
  for (const Step& s : std::vector<Step>{{1, 0, true, 1}, {1, 0, false, 1}, {1, 1, true, 2}, {1, 4, true, 5},
                                         {1, 2, false, 5}, {2, 0, true, 1}}) {
    EXPECT_EQ(d.SetLevelCompleted(GameType::FILL, s.section, s.level), s.isNew) << s.section << "/" << s.level;
    EXPECT_EQ(d.GetSectionCompletedCount(GameType::FILL, s.section), s.count);
  }
  // "l" holds the furthest level and "Levels" the levels that raised it, so 2 is absent. FILL is
  // stored as the number 6.
  EXPECT_EQ(JsonHelper::SerializeObject(d),
            R"({"sections":[{"eGameType":6,"gameSections":[{"Id":1,"l":4,"Levels":[0,1,4]},{"Id":2,"l":0,"Levels":[0]}]}]})");
  EXPECT_EQ(d.GetSectionData(GameType::FILL, 1)->PreviewLevels, (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(d.GetSectionCompletedCount(GameType::PLUMBER, 1), 0);
}

// A section's completed levels are kept by id, each once, also those below its progress, so
// a section whose levels were played out of order counts the levels played; an older list
// (ids repeated, the progress level missing) counts each id once and the progress level,
// and the progress stays the furthest level.
TEST_F(RecordsTest, CompletedLevelsAreCountedByIdBesideTheProgress) {
  GameLevelData d;
  // Progress 44 alone gives a count of 45 but only one completed id; adding level 3 below makes
  // two ids and leaves the 45 as it is.
  EXPECT_TRUE(d.SetLevelCompleted(GameType::NUMBERLINK, 1, 44));
  EXPECT_FALSE(d.AddCompletedLevelId(GameType::NUMBERLINK, 1, 44)) << "a replay adds nothing";
  EXPECT_TRUE(d.AddCompletedLevelId(GameType::NUMBERLINK, 1, 3));
  EXPECT_FALSE(d.AddCompletedLevelId(GameType::NUMBERLINK, 2, 0)) << "a section without progress records nothing";
  EXPECT_EQ(d.GetSectionCompletedCount(GameType::NUMBERLINK, 1), 45);
  EXPECT_EQ(d.GetSectionCompletedLevelIdCount(GameType::NUMBERLINK, 1), 2);
  EXPECT_EQ(d.GetSectionCompletedLevelIdCount(GameType::NUMBERLINK, 2), 0);
  EXPECT_EQ(JsonHelper::SerializeObject(*d.GetSectionData(GameType::NUMBERLINK, 1)), R"({"Id":1,"l":44,"Levels":[44,3]})");
  // The distinct ids 0, 1 and 3 plus the progress level 5 make 4, while the progress count is 5 +
  // 1 = 6.
  auto older = JsonHelper::Parse<GameSectionData>(R"({"Id":1,"l":5,"Levels":[0,3,3,1]})");
  ASSERT_TRUE(older);
  EXPECT_EQ(older->GetCompletedLevelIdCount(), 4);
  EXPECT_EQ(older->GetCompletedLevelCount(), 6);
  // A null list is accepted, and the progress level still counts as one completed id.
  auto bare = JsonHelper::Parse<GameSectionData>(R"({"Id":1,"l":2,"Levels":null})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetCompletedLevelIdCount(), 1);
}

TEST_F(RecordsTest, OlderFormIsConvertedOnRead) {
  // Each row gives a stored text, the expected progress and the expected preview list.
  struct Case {
    const char* text;
    int last;
    std::vector<int> preview;
  };
  // Only the first row is converted: its progress is -1 and its list is not empty, so the highest
  // id, 3, becomes the progress though 1 stands last. In the second row the stored 2 wins over the
  // 5 in the list. A null or empty list leaves -1.
  for (const Case& c : std::vector<Case>{{R"({"Id":1,"l":-1,"Levels":[0,3,1]})", 3, {3}},
                                         {R"({"Id":1,"l":2,"Levels":[0,3,5]})", 2, {}},
                                         {R"({"Id":1,"Levels":null})", -1, {}},
                                         {R"({"Id":1,"Levels":[]})", -1, {}}}) {
    // Cleared per row, or the conversion message of the first row would still be found for the
    // later ones.
    engine::Log::ClearCaptured();
    auto s = JsonHelper::Parse<GameSectionData>(c.text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->LastCompletedLevelId, c.last) << c.text;
    EXPECT_EQ(s->PreviewLevels, c.preview) << c.text;
    EXPECT_EQ(engine::Log::CapturedContains("set SetLastCompletedLevelId:3"), c.last == 3) << c.text;
  }
  // Written back, the record has the new progress beside the whole old list, not the shortened
  // preview list.
  auto kept = JsonHelper::Parse<GameSectionData>(R"({"Id":1,"l":-1,"Levels":[0,3,1]})");
  EXPECT_EQ(JsonHelper::SerializeObject(*kept), R"({"Id":1,"l":3,"Levels":[0,3,1]})") << "the older list is kept";
}

TEST_F(RecordsTest, TotalsCountOnlySectionsTheCatalogueKnows) {
  GameLevelData d;
  // The total takes 3 + 1 from FILL and 2 from PLUMBER, which is 6. Section 99 and SUDOKU would
  // add 5 and 6 more, but the catalogue does not list them.
  d.SetLevelCompleted(GameType::FILL, 1, 2);      // 3, complete (count 3)
  d.SetLevelCompleted(GameType::FILL, 2, 0);      // 1
  d.SetLevelCompleted(GameType::FILL, 99, 4);     // not in the catalogue
  d.SetLevelCompleted(GameType::PLUMBER, 10, 1);  // 2
  d.SetLevelCompleted(GameType::SUDOKU, 1, 5);    // game not in the catalogue
  EXPECT_EQ(d.GelAllCompletedLevels(), 6);
  EXPECT_TRUE(engine::Log::CapturedContains("failed to verify section information:FILL-99"));
  EXPECT_EQ(d.GetAllCompletedLevelsCount(GameType::FILL), 4);
  // Counts the levels recorded one by one, here a single one in each of sections 1 and 2, where
  // the progress count gives 3 + 1.
  EXPECT_EQ(d.GetAllPreviewCompletedLevelsCount(GameType::FILL), 2);
  EXPECT_NE(d.GetSectionData(GameType::FILL, 99), nullptr) << "unknown sections stay stored";

  // The static queries read the root's record, so the progress built here is put into it. Section
  // 1 has 3 of 3 levels and counts as finished; section 2 has 1 of 2 and does not.
  GameData::GetGameLevelData()->mLevelProgress = d.mLevelProgress;
  EXPECT_EQ(GameData::GetAllCompletedSectionCount(GameType::FILL), 1);
  EXPECT_FALSE(GameData::IsForceNewbieGuide(GameType::FILL));
  EXPECT_TRUE(GameData::IsForceNewbieGuide(GameType::BLOCKS));
}

TEST_F(RecordsTest, SwapAndClearOfGames) {
  GameLevelData d;
  d.SetLevelCompleted(GameType::NUMBERLINK, 1, 0);
  // Only NUMBERLINK has an entry, so the swap relabels it and adds none for the other game.
  d.SwapProgress(GameType::NUMBERLINK, GameType::SUDOKU);
  ASSERT_EQ(d.mLevelProgress.size(), 1u);
  EXPECT_EQ(d.mLevelProgress[0]->eGameType, GameType::SUDOKU);
  EXPECT_TRUE(d.Clear(GameType::SUDOKU));
  EXPECT_FALSE(d.Clear(GameType::SUDOKU));
  EXPECT_TRUE(engine::Log::CapturedContains("find temp section failured SUDOKU"));
}

TEST_F(RecordsTest, NullEntriesInStoredListsAreSkipped) {
  // One null stands in the list of games and one in a list of sections. Reading, totals and a new
  // completion must all step over them; progress 1 gives the count 2.
  auto d = JsonHelper::Parse<GameLevelData>(R"({"sections":[null,{"eGameType":6,"gameSections":[null,{"Id":1,"l":1}]}]})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetSectionCompletedCount(GameType::FILL, 1), 2);
  EXPECT_EQ(d->GelAllCompletedLevels(), 2);
  EXPECT_TRUE(d->SetLevelCompleted(GameType::FILL, 3, 0));
}

// ---- Unlock lists ----

TEST_F(RecordsTest, UnlockListAddsOnceAndCallsBackOnce) {
  // The first argument is the preferences key the list is stored under; the second is true for a
  // list of games and false for one of sections.
  GameUnlockData list("KEY_GAME_TEMP_UNLOCK_GAME_DATA", true);
  int calls = 0;
  list.OnUnLockGames.Add([&](enUnlockGameType kind, const std::string& name) {
    ++calls;
    EXPECT_EQ(kind, enUnlockGameType::buy);
    EXPECT_EQ(name, "FILL");
  });
  // The result tells whether the name was added. A repeated unlock returns false and does not
  // reach the callback.
  EXPECT_TRUE(list.DoUnlockGame("FILL", enUnlockGameType::buy, true));
  EXPECT_FALSE(list.DoUnlockGame("FILL", enUnlockGameType::buy, true));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Stored("KEY_GAME_TEMP_UNLOCK_GAME_DATA"), R"(["FILL"])");
  EXPECT_TRUE(list.RemoveUnlockGame("FILL"));
  EXPECT_FALSE(list.RemoveUnlockGame("FILL"));
  EXPECT_EQ(Stored("KEY_GAME_TEMP_UNLOCK_GAME_DATA"), "[]");
}

TEST_F(RecordsTest, UnlockListWritesAndReadsItsKey) {
  GameUnlockData sections("KEY_GAME_TEMP_UNLOCK_SECTION_DATA", false);
  sections.DoUnlockGames({}, enUnlockGameType::buy);
  EXPECT_EQ(Stored("KEY_GAME_TEMP_UNLOCK_SECTION_DATA"), "[]") << "an empty batch still writes once";
  // The repeated "2" is dropped within a single batch as well.
  sections.DoUnlockGames({"2", "3", "2"}, enUnlockGameType::buy);
  EXPECT_EQ(Stored("KEY_GAME_TEMP_UNLOCK_SECTION_DATA"), R"(["2","3"])");
  EXPECT_TRUE(TaskDataUnlock::unlockedGames.empty()) << "a section list tells no mission";

  // ReadUnlockData appends what is stored to what the list already holds, without looking for
  // duplicates, so reading twice gives each name twice.
  GameUnlockData reader("KEY_GAME_TEMP_UNLOCK_SECTION_DATA", false);
  reader.ReadUnlockData();
  reader.ReadUnlockData();
  EXPECT_EQ(reader.unlockGames, (std::vector<std::string>{"2", "3", "2", "3"}));

  GameUnlockData keyless("", true);
  keyless.DoUnlockGame("FILL", enUnlockGameType::levelup, false);
  keyless.ReadUnlockData();
  EXPECT_EQ(keyless.unlockGames, (std::vector<std::string>{"FILL"}));
}

TEST_F(RecordsTest, DamagedTrialListIsKeptAsideAndStartsEmpty) {
  // Has to be stored before StartRoot, since the list is read while the root is set up. The
  // missing bracket makes it unreadable.
  engine::Prefs::SetString("KEY_GAME_TEMP_UNLOCK_GAME_DATA", "[\"FILL\"");
  StartRoot();
  EXPECT_TRUE(GameData::GetTempGameUnlockData()->unlockGames.empty());
  EXPECT_EQ(Stored("KEY_GAME_TEMP_UNLOCK_GAME_DATA_BACKUP"), "[\"FILL\"");
  EXPECT_TRUE(Reported("KEY_GAME_TEMP_UNLOCK_GAME_DATA"));
}

// ---- Lock records ----

class LockTest : public SaveTest {
 protected:
  GameLockData* locks() { return GameLockData::Instance(); }
};

TEST_F(LockTest, FirstRunLocksTheSectionsThatNeedUnlocking) {
  StartRoot();
  // PLUMBER is marked as entered before the locks are built. Its section 11 needs unlocking, yet
  // its entry comes out with no locked sections, whereas FILL, not entered, gets 2 and 3.
  GameData::GetGameEnterLevelData()->AddEnterLevel(GameType::PLUMBER, 10, 1);
  locks()->updateLockState();
  EXPECT_EQ(Stored(GameLockData::PREFS_KEY),
            R"([{"_gameType":"FILL","lockSections":[2,3],"GameType":6},)"
            R"({"_gameType":"PLUMBER","lockSections":[],"GameType":2}])");
  // A later run keeps the stored entries as they are.
  catalogue.games[0].sections.push_back({4, "Winter", 2, "easy", true});
  // The new section 4 needs unlocking too, but FILL already has an entry, so it is not added to
  // the locks.
  locks()->updateLockState();
  EXPECT_EQ(locks()->lockList()[0].lockSections, (std::vector<int>{2, 3}));
}

TEST_F(LockTest, IsLockWithoutLogicChangesNothing) {
  StartRoot();
  locks()->updateLockState();
  // 100 stars are more than either locked world asks for (5 and 50), so with the logic on, the
  // section would open. With false the call only looks it up.
  GameData::GetPlayerData()->AddStar(100);
  EXPECT_TRUE(locks()->IsLock(GameType::FILL, 2, false));
  EXPECT_TRUE(locks()->IsLock(GameType::FILL, 2, false));
  EXPECT_FALSE(locks()->IsLock(GameType::FILL, 1, false));
  EXPECT_FALSE(locks()->IsLock(GameType::FLOW, 2, true)) << "a game without an entry locks nothing";
}

TEST_F(LockTest, LogicUnlocksByStarsAndStillAnswersLockedOnce) {
  StartRoot();
  locks()->updateLockState();
  // A temporary unlock of section 2, there to show below that the lasting unlock removes it.
  GameData::GetTempSectionUnlockData()->DoUnlockGame("2", enUnlockGameType::buy, false);
  GameData::GetPlayerData()->AddStar(4);
  EXPECT_TRUE(locks()->IsLock(GameType::FILL, 2, true)) << "4 stars of 5: stays locked";
  EXPECT_TRUE(locks()->IsLock(GameType::FILL, 2, false));
  // The fifth star meets the need of world 2. The next call lifts the lock and saves, but answers
  // with the state it found; callers see the section open one call later.
  GameData::GetPlayerData()->AddStar(1);
  EXPECT_TRUE(locks()->IsLock(GameType::FILL, 2, true)) << "unlocked on the way, shown locked this time";
  EXPECT_FALSE(locks()->IsLock(GameType::FILL, 2, true));
  EXPECT_FALSE(GameData::GetTempSectionUnlockData()->IsUnlock("2"));
  EXPECT_EQ(locks()->lockList()[0].lockSections, (std::vector<int>{3}));
  EXPECT_EQ(StoredJson(GameLockData::PREFS_KEY)[0]["lockSections"].dump(), "[3]");
}

TEST_F(LockTest, LogicUnlocksACompletedWorld) {
  StartRoot();
  locks()->updateLockState();
  GameData::GetGameLevelData()->SetLevelCompleted(GameType::FILL, 3, 1);  // both levels of world 3 (50 stars needed)
  // No stars are added here, so finishing both levels is what opens the world. As with stars, this
  // call still answers locked.
  EXPECT_TRUE(locks()->IsLock(GameType::FILL, 3, true));
  EXPECT_FALSE(locks()->IsLock(GameType::FILL, 3, false));
}

TEST_F(LockTest, UnknownGameTextIsSkippedAndWrittenAsUnknown) {
  // The game name is matched with its case: "fill" is no known game, so the entry stays in the
  // list with type -1 and a proper FILL entry follows it.
  engine::Prefs::SetString(GameLockData::PREFS_KEY, R"([{"_gameType":"fill","lockSections":[2]}])");
  StartRoot();
  locks()->updateLockState();
  EXPECT_TRUE(locks()->IsLock(GameType::FILL, 2, false)) << "the catalogue's entry is added after the unknown one";
  const OJson stored = StoredJson(GameLockData::PREFS_KEY);
  EXPECT_EQ(stored[0]["GameType"], -1);
  EXPECT_EQ(stored[1]["_gameType"], "FILL");
}

// ---- Entered levels ----

TEST_F(RecordsTest, EnteredLevelsKeepTheMaximum) {
  // The constructor itself reads the key and writes an empty map when there is none, before any
  // level is entered.
  GameEnterLevelRecordData d;
  EXPECT_EQ(Stored(GameEnterLevelRecordData::PREFS_KEY), "{}") << "a first run stores the empty map";
  EXPECT_FALSE(d.HasEnterGame(GameType::FILL));
  // Returns true only when the stored maximum rises; the 2 that follows is below 3 and is ignored.
  EXPECT_TRUE(d.AddEnterLevel(GameType::FILL, 1, 3));
  EXPECT_FALSE(d.AddEnterLevel(GameType::FILL, 1, 2));
  EXPECT_TRUE(d.AddEnterLevel(GameType::FILL, 2, 1));
  EXPECT_EQ(d.GetLevelCount(GameType::FILL, 1), 3);
  EXPECT_TRUE(d.HasEnterGame(GameType::FILL));
  EXPECT_EQ(Stored(GameEnterLevelRecordData::PREFS_KEY),
            R"({"FILL":[{"sectionId":1,"levelCount":3},{"sectionId":2,"levelCount":1}]})");
  // Built from the store alone, which shows that each rise was saved without a separate call.
  GameEnterLevelRecordData again;
  EXPECT_EQ(again.GetLevelCount(GameType::FILL, 2), 1);
  // With a count of 3 stored, level 3 still passes as a first entry and level 2 does not.
  EXPECT_TRUE(again.IsFirstEnterLevel(GameType::FILL, 1, 3));
  EXPECT_FALSE(again.IsFirstEnterLevel(GameType::FILL, 1, 2));
}

TEST_F(RecordsTest, SwappingEnteredLevels) {
  GameEnterLevelRecordData d;
  d.AddEnterLevel(GameType::SUDOKU, 4, 2);
  // SUDOKU's levels go to NUMBERLINK. SUDOKU gets an empty list in return, so it still counts as
  // an entered game although its section count is 0.
  d.SwapEnterLevelLog(GameType::NUMBERLINK, GameType::SUDOKU);
  EXPECT_EQ(d.GetLevelCount(GameType::NUMBERLINK, 4), 2);
  EXPECT_TRUE(d.HasEnterGame(GameType::SUDOKU));
  EXPECT_EQ(d.GetLevelCount(GameType::SUDOKU, 4), 0);
  engine::Prefs::SetString(GameEnterLevelRecordData::PREFS_KEY, "{}");
  GameEnterLevelRecordData empty;
  // Neither game has an entry, and swapping them must not create any.
  empty.SwapEnterLevelLog(GameType::FLOW, GameType::KAMI);
  EXPECT_FALSE(empty.HasEnterGame(GameType::FLOW));
  EXPECT_EQ(Stored(GameEnterLevelRecordData::PREFS_KEY), "{}");
}

TEST_F(RecordsTest, DamagedEnteredLevelsDoNotBreakTheRoot) {
  // The text is valid JSON, but the section id is a string where a number is needed, so the record
  // as a whole is rejected.
  engine::Prefs::SetString(GameEnterLevelRecordData::PREFS_KEY, R"({"FILL":[{"sectionId":"x"}]})");
  GameData* root = StartRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(GameData::GetGameEnterLevelData()->HasEnterGame(GameType::FILL));
  // The record is copied to a backup key and starts again empty, and the rest of the root is set
  // up as usual with its 300 coins.
  EXPECT_EQ(Stored("GameEnterLevelData_BACKUP"), R"({"FILL":[{"sectionId":"x"}]})");
  EXPECT_EQ(Stored(GameEnterLevelRecordData::PREFS_KEY), "{}");
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 300);
}

}  // namespace
}  // namespace savetest
