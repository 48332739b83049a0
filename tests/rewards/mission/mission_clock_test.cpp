// The mission clock: the midnight reset on the wall clock (every midnight, in real time,
// across a change of the zone's offset) and the play-time counter on game time.
#include <gtest/gtest.h>

#include "data/config/ServerConfig.h"
#include "data/prefs/JsonHelper.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "framework/events/UIEvent.h"
#include "framework/util/TimeMath.h"
#include "rewards/tasks/TaskDataDaily.h"
#include "rewards/tasks/TaskDataDailyGameTime.h"
#include "rewards/tasks/TaskDataDailyHint.h"
#include "rewards/tasks/TaskManager.h"

namespace {

// Runs the task manager's midnight timer and its play-time counter in a test app where wall clock
// and game time can be driven apart. The fixture installs the mission settings and discards the
// old manager; a test then sets the wall clock, fetches a new manager, starts both timers and
// steps the app. The calculation of the next midnight is checked separately, without an app, using
// an offset function passed in.
constexpr int64_t kDay = 86'400'000;

// Counts the local date and time as if it were UTC, so callers subtract the zone's offset to get
// Unix time. 23:59:00 adds 86,340,000 ms to the start of its day.
int64_t LocalMs(int y, int m, int d, int hh, int mm, int ss) {
  return timemath::DaysFromCivil(y, m, d) * kDay + ((hh * 60 + mm) * 60 + ss) * 1000LL;
}

engine::testing::TestAppOptions SlowClock() {
  engine::testing::TestAppOptions o;
  o.frameStep = 10.0;  // ten seconds a frame: a day is 8640 frames
  o.render = false;
  return o;
}

class MissionClock : public ::testing::Test {
 protected:
  // The event manager and task manager are singletons that outlive a test, so old listeners and
  // timers are dropped before new settings go in.
  MissionClock() : app(SlowClock()) {
    OUIEventManager::Instance()->ResetForTests();
    TaskManager::Destroy();
    auto data = std::make_shared<ServerData>();
    // Neither test claims a reward, so only the targets matter here.
    data->mission = JsonHelper::Parse<::mission>(
        R"({"dailyGameTime": {"Target": 5, "Reward": 30}, "dailyHint": {"Target": 3, "Reward": "x"}})");
    ServerConfig::Instance()->ServerData(data);
  }
  ~MissionClock() override {
    // The time scale is global; a test that pauses the game must not leave the next one paused.
    engine::Time::SetTimeScale(1);
    TaskManager::Destroy();
  }
  engine::testing::TestApp app;
};

TEST_F(MissionClock, ResetsAtTwoMidnightsInARowWhilePlayTimeStandsStill) {
  // 23:59 local at an offset of 60 minutes is 22:59 UTC.
  app.SetWallClock(LocalMs(2026, 6, 10, 23, 59, 0) - 60 * 60000, 60);
  TaskManager* tasks = TaskManager::GetInstance();
  TaskDataDailyHint::update();
  ASSERT_EQ(TaskDataDailyHint::getProgress(), 1);
  engine::Time::SetTimeScale(0);  // the game is paused: game time stands still
  tasks->startDailyTimer();
  tasks->starGameTimeCounter();

  // Ninety seconds lead from 23:59:00 to 00:00:30, just past the first midnight.
  app.StepSeconds(90);
  EXPECT_EQ(tasks->midnightResets(), 1);
  EXPECT_EQ(TaskDataDailyHint::getProgress(), 0);
  // Gives the second reset something to clear.
  TaskDataDailyHint::update();

  // One more day ends at 00:00:30 again; a second reset shows that the timer set itself anew.
  app.StepSeconds(86400);
  EXPECT_EQ(tasks->midnightResets(), 2);
  EXPECT_EQ(TaskDataDailyHint::getProgress(), 0);
  EXPECT_TRUE(tasks->hasDailyTimer());
  EXPECT_EQ(TaskDataDailyGameTime::getProgress(), 0) << "no minute of play counted while paused";
  EXPECT_TRUE(tasks->hasGameTimeCounter());

  engine::Time::SetTimeScale(1);
  // The counter outlived the pause and counts a minute as soon as game time runs.
  app.StepSeconds(60);
  EXPECT_EQ(TaskDataDailyGameTime::getProgress(), 1);
}

TEST_F(MissionClock, PlayTimeCounterStopsAtTheTargetAndStartsAgainAfterMidnight) {
  app.SetWallClock(LocalMs(2026, 6, 10, 23, 0, 0), 0);
  TaskManager* tasks = TaskManager::GetInstance();
  tasks->startDailyTimer();
  tasks->starGameTimeCounter();
  int minuteEvents = 0;
  OUIEventManager::Instance()->AddUIEventListener(enUIEventID::TASK_GAME_TIME_UPDATE,
                                                  OUIEventManager::OnUIEventHandler::Keyed(&minuteEvents, 0, [&](OUIEvent&) {
                                                    ++minuteEvents;
                                                  }));
  // Ten minutes pass but the target is 5, so both progress and events stop at five.
  app.StepSeconds(10 * 60);
  EXPECT_EQ(TaskDataDailyGameTime::getProgress(), 5);
  EXPECT_EQ(minuteEvents, 5);
  EXPECT_FALSE(tasks->hasGameTimeCounter()) << "the counter ends at the target";
  // From 23:10, 55 minutes lead to 00:05.
  app.StepSeconds(55 * 60);  // past midnight
  EXPECT_EQ(tasks->midnightResets(), 1);
  EXPECT_GE(TaskDataDailyGameTime::getProgress(), 1) << "the new day counts play time again";
}

TEST(MissionMidnight, NextMidnightFollowsTheOffsetInForceThen) {
  // Offsets of a zone that moves from +60 to +120 at 01:00 UTC on 2026-03-29 and back at
  // 01:00 UTC on 2026-10-25.
  const int64_t spring = timemath::DaysFromCivil(2026, 3, 29) * kDay + 3'600'000;
  const int64_t autumn = timemath::DaysFromCivil(2026, 10, 25) * kDay + 3'600'000;
  // Takes UTC milliseconds and returns minutes; the summer offset includes its first instant and
  // excludes its last.
  auto offset = [&](int64_t u) { return u >= spring && u < autumn ? 120 : 60; };
  struct Case {
    const char* name;
    int64_t now;
    int64_t midnight;
  };
  // Each time is converted with the offset valid at that time. In spring, midnight on the 29th is
  // 23:00 UTC the day before and the next is 22:00 UTC, 23 hours on; in autumn 22:00 UTC leads to
  // 23:00 UTC, 25 hours on.
  const Case cases[] = {
      {"a plain day", LocalMs(2026, 1, 10, 12, 0, 0) - 3'600'000, LocalMs(2026, 1, 11, 0, 0, 0) - 3'600'000},
      {"a 23-hour day", LocalMs(2026, 3, 29, 0, 0, 0) - 3'600'000, LocalMs(2026, 3, 30, 0, 0, 0) - 7'200'000},
      {"a 25-hour day", LocalMs(2026, 10, 25, 0, 0, 0) - 7'200'000, LocalMs(2026, 10, 26, 0, 0, 0) - 3'600'000},
      {"one second before midnight", LocalMs(2026, 1, 10, 23, 59, 59) - 3'600'000,
       LocalMs(2026, 1, 11, 0, 0, 0) - 3'600'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TaskManager::NextLocalMidnightUnixMs(c.now, offset), c.midnight);
  }
  // Checks the table's own arithmetic for the short day, independently of the function tested.
  EXPECT_EQ(LocalMs(2026, 3, 30, 0, 0, 0) - 7'200'000 - (LocalMs(2026, 3, 29, 0, 0, 0) - 3'600'000), 23 * 3'600'000);
}

}  // namespace
