/*
 * Steps the play-time counter through seconds, a change of day, a pause and focus changes, with
 * the wall clock fixed ten minutes before a local new year. The fixture sets that clock before the
 * root starts and then runs a frame so that the component is ticking; its destructor lifts the
 * clock override. Tests compare the component's running counters with the values GameData has
 * stored.
 */
#include "data/flow/GamePlayTimeLogic.h"
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

constexpr int kZone = -5 * 60;                        // 5 hours west of UTC
// UTC is already in January here, so counting days by UTC would give day 1 where the tests expect
// 31.
constexpr int64_t kLocal2350 = 1798779000000LL;       // 2026-12-31 23:50 local (2027-01-01 04:50 UTC)

class PlayTimeTest : public SaveTest {
 protected:
  PlayTimeTest() {
    app.SetWallClock(kLocal2350, kZone);
    StartRoot();
    logic = GamePlayTimeLogic::Instance();
    app.StepFrames(1);  // the component starts
  }
  ~PlayTimeTest() override { engine::Clock::ClearOverride(); }
  GamePlayTimeLogic* logic = nullptr;
};

TEST_F(PlayTimeTest, SecondsOfUseAdvanceTheCounters) {
  ASSERT_TRUE(logic->gameTimeTimer().active());
  // The extra hundredth carries the clock past the tenth tick despite rounding.
  app.StepSeconds(10.01);
  EXPECT_EQ(logic->PlayTime(), 10);
  EXPECT_EQ(logic->TodayTime(), 10);
  EXPECT_EQ(GameData::SingleGamePlayTime(), 10);
  EXPECT_EQ(logic->TodayMoment().Day(), 31) << "the first tick started today's count";
  EXPECT_EQ(GameData::TodayOnlineMoment().Day(), 31) << "a new day's count is stored at once";

  logic->DoRateUs();
  EXPECT_TRUE(GameData::IsRateus());
  app.StepSeconds(3);
  EXPECT_EQ(GameData::SingleGamePlayTime(), 0) << "no longer counted after rating";
  EXPECT_EQ(logic->PlayTime(), 13);
  logic->Flush();
  EXPECT_EQ(GameData::GamePlayTime(), 13);
  EXPECT_EQ(GameData::TodayOnlineTime(), 13);
}

TEST_F(PlayTimeTest, TheFirstTickOfANewLocalDayRestartsTodaysCount) {
  app.StepSeconds(60.01);
  EXPECT_EQ(logic->TodayTime(), 60);
  app.SetWallClock(kLocal2350 + 11 * 60 * 1000LL, kZone);  // 00:01 local on 1 January
  app.StepSeconds(1.0);
  // A new day's count is stored at once.
  EXPECT_EQ(GameData::TodayOnlineTime(), 1);
  EXPECT_EQ(GameData::TodayOnlineMoment().Year(), 2027);
  // The 60 seconds before midnight plus 1 after; the clock's jump of 11 minutes adds nothing.
  EXPECT_EQ(GameData::GamePlayTime(), 61);
}

TEST_F(PlayTimeTest, NothingIsCountedInTheBackground) {
  app.StepSeconds(2.01);
  app.Pause(true);
  app.StepSeconds(5);
  // Pausing stored the 2 counted seconds without a call to Flush.
  EXPECT_EQ(GameData::GamePlayTime(), 2);
  app.Pause(false);
  app.StepSeconds(1.0);
  EXPECT_EQ(logic->PlayTime(), 3);
}

TEST_F(PlayTimeTest, FocusChangesAdvanceTheRunOfDays) {
  app.Focus(false);
  EXPECT_EQ(GameData::GetPlayerActiveData()->ContinuousActiveDays, 1);
  app.SetWallClock(kLocal2350 + 20 * 60 * 1000LL, kZone);  // 00:10 local on 1 January
  app.Focus(true);
  EXPECT_EQ(GameData::GetPlayerActiveData()->ContinuousActiveDays, 2);
  EXPECT_FALSE(logic->NeedShow());
  EXPECT_FALSE(logic->Show());
}

TEST_F(PlayTimeTest, UnreadableMomentCountsAsNoCountYet) {
  engine::Prefs::SetString(OPrefs::KEY_TODAY_ONLINEMOMENT, "not a date");
  // With no readable date the 500 cannot belong to today, so the count restarts and reaches 1.
  engine::Prefs::SetInt(OPrefs::KEY_TODAY_ONLINETIME, 500);
  app.StepSeconds(1.01);
  EXPECT_EQ(GameData::TodayOnlineTime(), 1);
  EXPECT_EQ(GameData::TodayOnlineMoment().Day(), 31);
}

}  // namespace
}  // namespace savetest
