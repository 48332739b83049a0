/*
 * Checks how the player's activity record counts consecutive days and keeps a count of completed
 * levels per day. Each test starts the game root, sets the wall clock with At, calls an update and
 * then looks at the object, the stored JSON or both. The clock has to be set before the update,
 * since the update works from the time then in force. Some instants fall on different dates
 * locally and in UTC, so counting by UTC dates would fail.
 */
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

constexpr int kZone = 8 * 60;  // 8 hours east of UTC
// UTC instants; the local clock reads 8 hours later.
constexpr int64_t kDec30Local18h = 1798624800000LL;   // 2026-12-30 18:00 local
constexpr int64_t kDec31Local22h = 1798725600000LL;   // 2026-12-31 22:00 local (14:00 UTC)
constexpr int64_t kJan1Local0030 = 1798734600000LL;   // 2027-01-01 00:30 local (still Dec 31 in UTC)
// The first instant of the local date; in UTC it is still 16:00 on 1 January.
constexpr int64_t kJan2Local0000 = 1798819200000LL;   // 2027-01-02 00:00 local
constexpr int64_t kJan3Local10h = 1798941600000LL;    // 2027-01-03 10:00 local

class ActivityTest : public SaveTest {
 protected:
  // Sets instant and offset together, so the local date does not depend on the zone of the machine
  // running the test.
  void At(int64_t unixMs) { app.SetWallClock(unixMs, kZone); }
  PlayerActiveData* activity() { return GameData::GetPlayerActiveData(); }
  std::vector<int> Counts() {
    std::vector<int> out;
    for (const auto& e : activity()->levelsHistory) out.push_back(e.count);
    return out;
  }
  // The clock override is static and would otherwise carry over into later tests.
  ~ActivityTest() override { engine::Clock::ClearOverride(); }
};

TEST_F(ActivityTest, ConsecutiveDaysCountLocalDatesAcrossNewYear) {
  StartRoot();
  At(kDec31Local22h);
  activity()->UpdateLastOnlineTime();
  EXPECT_EQ(activity()->ContinuousActiveDays, 1) << "first focus change ever";
  activity()->UpdateLastOnlineTime();
  EXPECT_EQ(activity()->ContinuousActiveDays, 1) << "the same day changes nothing";

  At(kJan1Local0030);  // the next local date, though only 2.5 hours later and the same UTC date
  activity()->UpdateLastOnlineTime();
  EXPECT_EQ(activity()->ContinuousActiveDays, 2);
  EXPECT_EQ(activity()->LastOnlineTime.Year(), 2027);

  At(kJan3Local10h);  // a day was skipped
  // From 1 to 3 January one date is missing, so the run starts again at 1, not 0.
  activity()->UpdateLastOnlineTime();
  EXPECT_EQ(activity()->ContinuousActiveDays, 1);

  At(kDec30Local18h);  // the clock went back
  activity()->UpdateLastOnlineTime();
  EXPECT_EQ(activity()->ContinuousActiveDays, 1);
  EXPECT_EQ(activity()->LastOnlineTime.Day(), 30);

  const OJson stored = StoredJson(PlayerActiveData::PREFS_KEY);
  EXPECT_EQ(stored["ContinuousActiveDays"], 1);
  // The first 19 characters run from the year to the seconds. The eight after them are left
  // unchecked, and the offset starts at position 27.
  EXPECT_EQ(stored["LastOnlineTime"].get<std::string>().substr(0, 19), "2026-12-30T18:00:00");
  EXPECT_EQ(stored["LastOnlineTime"].get<std::string>().substr(27), "+08:00");
}

TEST_F(ActivityTest, RecordIsReadBackInALaterRun) {
  StartRoot();
  At(kDec31Local22h);
  activity()->UpdateLastOnlineTime();
  Restart();
  StartRoot();
  At(kJan1Local0030);
  // Loading on a later date changes nothing by itself; the count rises only with the update that
  // follows.
  EXPECT_EQ(activity()->ContinuousActiveDays, 1);
  activity()->UpdateLastOnlineTime();
  EXPECT_EQ(activity()->ContinuousActiveDays, 2) << "the stored moment is compared by its local date";
}

TEST_F(ActivityTest, LevelHistoryKeepsTheLatestRunOfDays) {
  StartRoot();
  At(kDec31Local22h);
  // Three calls on one date share a single entry with count 3, and the next date opens an entry of
  // its own, giving {3, 1}.
  for (int i = 0; i < 3; ++i) activity()->UpdateLevelsHistory();
  At(kJan1Local0030);
  activity()->UpdateLevelsHistory();
  EXPECT_EQ(Counts(), (std::vector<int>{3, 1})) << "31 December and 1 January are consecutive";
  // The entry holds local midnight of its day, not the 00:30 at which the update ran.
  EXPECT_EQ(activity()->levelsHistory[1].dateTime, DateTime(2027, 1, 1, 0, 0, 0, 0, DateTimeKind::Local));

  At(kJan3Local10h);  // two days later
  activity()->UpdateLevelsHistory();
  EXPECT_EQ(Counts(), (std::vector<int>{1}));
  EXPECT_TRUE(engine::Log::CapturedContains("clear a:2026-12-31"));
  EXPECT_EQ(StoredJson(PlayerActiveData::PREFS_KEY)["levelsHistory"].size(), 1u);
}

TEST_F(ActivityTest, AStaleHistoryIsClearedOnTheNextFocusChange) {
  StartRoot();
  At(kDec30Local18h);
  activity()->UpdateLevelsHistory();
  At(kJan2Local0000);
  // This update clears the outdated history without adding an entry for the new day.
  activity()->UpdateLastOnlineTime();
  EXPECT_TRUE(activity()->levelsHistory.empty());
}

TEST_F(ActivityTest, NewlyCompletedLevelsFeedTheHistory) {
  StartRoot();
  At(kDec31Local22h);
  LevelManager::currentSection = 1;
  EXPECT_TRUE(GameData::SetLevelCompleted(GameType::FILL, 1, 0));
  // Completing a level again returns false and adds nothing, so the three calls count as two
  // levels and 2 * 30 = 60 experience.
  EXPECT_FALSE(GameData::SetLevelCompleted(GameType::FILL, 1, 0));
  EXPECT_TRUE(GameData::SetLevelCompleted(GameType::FILL, 1, 1));
  EXPECT_EQ(Counts(), (std::vector<int>{2}));
  EXPECT_EQ(GameData::GetPlayerData()->Exp(), 60) << "30 experience per easy level";
}

TEST_F(ActivityTest, DamagedActivityRecordIsKeptAsideAndStartsAfresh) {
  engine::Prefs::SetString(PlayerActiveData::PREFS_KEY, R"({"ContinuousActiveDays":"three"})");
  StartRoot();
  EXPECT_EQ(activity()->ContinuousActiveDays, 0);
  // The raw text is kept under the backup key, because the next update writes a new record over
  // the damaged one.
  EXPECT_EQ(Stored("KIVORA_PLAYER_ACTIVEDATA_BACKUP"), R"({"ContinuousActiveDays":"three"})");
  At(kDec31Local22h);
  activity()->UpdateLastOnlineTime();
  EXPECT_EQ(StoredJson(PlayerActiveData::PREFS_KEY)["ContinuousActiveDays"], 1);
}

}  // namespace
}  // namespace savetest
