// The mission kinds over the preferences store: capped daily tasks, the repeatable daily
// level task, the tiered tasks, the unlock rewards and the order of the mission list.
#include <functional>

#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "rewards/tasks/TaskDataDaily.h"
#include "rewards/tasks/TaskDataDailyGameTime.h"
#include "rewards/tasks/TaskDataDailyHint.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "rewards/tasks/TaskDataLevelUp.h"
#include "rewards/tasks/TaskDataUnlock.h"
#include "services/report/ReportError.h"
#include "tests/rewards/mission/mission_fixture.h"

namespace mission_test {
namespace {

// Checks the mission kinds through their static functions: update adds progress, getStatus tells
// whether a reward waits, and claim takes it. Most tests first replace the mission settings, and
// those about daily tasks also clear the daily record, because progress is kept in a store shared
// by all kinds. A bus object counts the events sent along the way. The task manager's list
// functions are then checked on top of the same state, as they report the first kind with a reward
// waiting.
constexpr const char* kSmall = kSmallMissions;

using Missions = mission_test::Missions;

// Completes the first `n` levels of the fill game, world after world.
void CompleteLevels(int n) {
  // Section 1 has 20 levels and the later ones 30, so n = 25 completes 20 in section 1 and 5 in
  // section 2.
  int section = 1;
  while (n > 0) {
    const int count = section == 1 ? 20 : 30;
    const int here = std::min(n, count);
    // The current section moves along with the one being completed.
    LevelManager::currentSection = section;
    for (int i = 0; i < here; ++i) GameData::SetLevelCompleted(GameType::FILL, section, i);
    n -= here;
    ++section;
  }
}

// Holds the functions of one task kind so that a single loop can run the same steps on several;
// videoEvent marks the kind whose update also sends TASK_GAME_VIDEO_UPDATE.
struct CappedKind {
  const char* name;
  std::function<void()> update;
  std::function<int()> status;
  std::function<void()> claim;
  std::function<int()> progress;
  bool videoEvent;
};

TEST_F(Missions, CappedDailyKindsGoFromProgressToClaimableToFinished) {
  UseMission(kSmall);
  // Drops any progress made while the app started, so the counts below begin at 0.
  TaskDataDaily::clearTaskData();
  const CappedKind kinds[] = {
      {"game time", TaskDataDailyGameTime::update, TaskDataDailyGameTime::getStatus, TaskDataDailyGameTime::claim,
       TaskDataDailyGameTime::getProgress, false},
      {"video", TaskDataDailyVideo::update, TaskDataDailyVideo::getStatus, TaskDataDailyVideo::claim,
       TaskDataDailyVideo::getProgress, true},
      {"hint", TaskDataDailyHint::update, TaskDataDailyHint::getStatus, TaskDataDailyHint::claim,
       TaskDataDailyHint::getProgress, false},
  };
  for (const CappedKind& k : kinds) {
    SCOPED_TRACE(k.name);
    // A new bus for each kind; its destructor removes the listeners, so counts do not mix between
    // kinds.
    Bus bus({enUIEventID::TASK_NEW_REWARD, enUIEventID::TASK_GAME_VIDEO_UPDATE});
    k.claim();  // nothing to claim yet
    EXPECT_EQ(bus.Count(enUIEventID::TASK_NEW_REWARD), 0);
    k.update();
    EXPECT_EQ(k.status(), TaskDataDaily::STATUS_NO_REWARD);
    EXPECT_EQ(bus.Count(enUIEventID::TASK_NEW_REWARD), 0);
    // The target is 2: the first update leaves 1 of 2 and is silent, and this one makes the reward
    // claimable and announces it.
    k.update();
    EXPECT_EQ(k.status(), TaskDataDaily::STATUS_HAS_REWARD);
    EXPECT_EQ(bus.Count(enUIEventID::TASK_NEW_REWARD), 1);
    // The video kind reports both updates, not just the one that meets the target.
    EXPECT_EQ(bus.Count(enUIEventID::TASK_GAME_VIDEO_UPDATE), k.videoEvent ? 2 : 0);
    bus.Clear();
    k.update();  // capped: changes and dispatches nothing
    EXPECT_EQ(k.progress(), 2);
    EXPECT_TRUE(bus.seen.empty());
    k.claim();
    EXPECT_EQ(k.status(), TaskDataDaily::STATUS_FINISH);
    // The bus was cleared before, so this one event comes from the claim: it is sent when a reward
    // is taken as well as when one arrives.
    EXPECT_EQ(bus.Count(enUIEventID::TASK_NEW_REWARD), 1);
  }
  // A new day starts every capped task again.
  TaskDataDaily::clearTaskData();
  EXPECT_EQ(TaskDataDailyHint::getStatus(), TaskDataDaily::STATUS_NO_REWARD);
  EXPECT_EQ(TaskDataDailyHint::getProgress(), 0);
}

TEST_F(Missions, DailyLevelTaskMetTwiceIsClaimedTwice) {
  UseMission(kSmall);
  TaskDataDaily::clearTaskData();
  Bus bus({enUIEventID::TASK_NEW_REWARD});
  // This kind is not capped: with a target of 2, four updates bring progress to 4, and each from
  // the second on announces a reward.
  for (int i = 0; i < 4; ++i) TaskDataDailyLevelComplete::update();
  EXPECT_EQ(bus.Count(enUIEventID::TASK_NEW_REWARD), 3) << "at 2, 3 and 4 levels the task is claimable";
  EXPECT_EQ(TaskDataDailyLevelComplete::getStatus(), TaskDataDaily::STATUS_HAS_REWARD);
  TaskDataDailyLevelComplete::claim();
  // A claim takes the target off the progress and does not finish the task: 4 becomes 2, still
  // claimable, then 0.
  EXPECT_EQ(TaskDataDailyLevelComplete::getProgress(), 2);
  EXPECT_EQ(TaskDataDailyLevelComplete::getStatus(), TaskDataDaily::STATUS_HAS_REWARD);
  TaskDataDailyLevelComplete::claim();
  EXPECT_EQ(TaskDataDailyLevelComplete::getProgress(), 0);
  EXPECT_EQ(TaskDataDailyLevelComplete::getStatus(), TaskDataDaily::STATUS_NO_REWARD);
  TaskDataDailyLevelComplete::claim();  // below the target: nothing
  EXPECT_EQ(TaskDataDailyLevelComplete::getProgress(), 0);
}

TEST_F(Missions, LevelTiersClimbOneClaimAtATime) {
  UseMission(kSmall);
  // With targets of 5, 20 and 50, 25 levels meet the first two tiers at once.
  CompleteLevels(25);
  ASSERT_EQ(GameData::GelAllCompletedLevels(), 25);
  EXPECT_EQ(TaskDataLevelComplete::getStatus(), TaskDataDaily::STATUS_HAS_REWARD);
  EXPECT_EQ(TaskDataLevelComplete::getCurrentTarget(), 5);
  EXPECT_EQ(TaskDataLevelComplete::getReward(5), 20);
  TaskDataLevelComplete::claim();
  // One claim moves on by one tier. As 20 is also met, the next reward waits immediately.
  EXPECT_EQ(TaskDataLevelComplete::getCurrentTarget(), 20);
  EXPECT_EQ(TaskDataLevelComplete::getStatus(), TaskDataDaily::STATUS_HAS_REWARD);
  TaskDataLevelComplete::claim();
  EXPECT_EQ(TaskDataLevelComplete::getCurrentTarget(), 50);
  EXPECT_EQ(TaskDataLevelComplete::getStatus(), TaskDataDaily::STATUS_NO_REWARD);
  // Claims do not use up the completed levels, unlike the daily level task; only the number of
  // claimed tiers goes up.
  EXPECT_EQ(TaskDataLevelComplete::getProgress(), 25);
  EXPECT_EQ(TaskDataLevelComplete::getCurrentStar(), 2);

  // The hook fires only when a target is met exactly.
  Bus bus({enUIEventID::TASK_NEW_REWARD});
  // The current target is 50 and 25 levels are done, so nothing is sent.
  TaskDataLevelComplete::update();
  EXPECT_EQ(bus.Count(enUIEventID::TASK_NEW_REWARD), 0);
  // Starts again from the first level, so the first 25 are repeats and the total becomes 50, not
  // 75.
  CompleteLevels(50);
  // Drops anything sent while the levels were completed, leaving only the update's own event to
  // count.
  bus.Clear();
  TaskDataLevelComplete::update();
  EXPECT_EQ(bus.Count(enUIEventID::TASK_NEW_REWARD), 1);
  TaskDataLevelComplete::claim();
  EXPECT_EQ(TaskDataLevelComplete::getStatus(), TaskDataDaily::STATUS_FINISH);
  // After the last tier the target stays at 50 and does not run past the end of the list.
  EXPECT_EQ(TaskDataLevelComplete::getCurrentTarget(), 50);
  TaskDataLevelComplete::claim();  // nothing left: the tier count stays
  EXPECT_EQ(TaskDataLevelComplete::getCurrentStar(), 3);
  EXPECT_EQ(TaskDataLevelComplete::getStatus(), TaskDataDaily::STATUS_FINISH);
}

TEST_F(Missions, MissingTierSettingsAreReportedAndClaimNothing) {
  // Valid settings without the tier and unlock sections, so the parse succeeds and the tasks
  // themselves must handle the gap.
  UseMission(R"({"dailyHint": {"Target": 2, "Reward": "x"}})");
  // Empties the list so that the report found below comes from the update.
  ReportError::Instance()->ClearForTests();
  TaskDataLevelComplete::update();
  ASSERT_FALSE(ReportError::Instance()->reports().empty());
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(ReportError::Instance()->reports().back().rfind("TaskDataLevelComplete serverData mission.puzzleCompleted == null", 0), 0u);
  EXPECT_EQ(TaskDataLevelComplete::getStatus(), TaskDataDaily::STATUS_NO_REWARD);
  // Without settings the target is 0, yet that must not count as a target already met.
  EXPECT_EQ(TaskDataLevelUp::getCurrentTarget(), 0);
  EXPECT_FALSE(TaskManager::hasNewReward());
}

TEST_F(Missions, UnlockRewardIsClaimedOnce) {
  UseMission(kSmall);
  ASSERT_EQ(TaskDataUnlock::Games(), std::vector<GameType>{GameType::FILL});
  // The fill game is open from the start.
  EXPECT_EQ(TaskDataUnlock::getStatus(GameType::FILL), TaskDataDaily::STATUS_HAS_REWARD);
  // The index is a position in the list of unlock games; it becomes -1 once no reward waits there.
  EXPECT_EQ(TaskDataUnlock::getUnlockRewardIndex(), 0);
  EXPECT_EQ(TaskDataUnlock::getReward(GameType::FILL), 100);
  TaskDataUnlock::claim(GameType::FILL);
  EXPECT_EQ(TaskDataUnlock::getStatus(GameType::FILL), TaskDataDaily::STATUS_FINISH);
  EXPECT_EQ(TaskDataUnlock::getUnlockRewardIndex(), -1);
  // This game is not named in the unlock settings.
  EXPECT_EQ(TaskDataUnlock::getStatus(GameType::PLUMBER), TaskDataDaily::STATUS_NO_REWARD);
}

TEST_F(Missions, FirstRewardIndexFollowsTheListOrder) {
  UseMission(kSmall);
  TaskDataDaily::clearTaskData();
  // The unlock rewards come after the other kinds, so the first of them has index 6.
  EXPECT_EQ(TaskManager::getFirstRewardIndex(), 6) << "only the fill game's unlock reward waits";
  EXPECT_TRUE(TaskManager::hasNewReward());
  TaskDataUnlock::claim(GameType::FILL);
  EXPECT_EQ(TaskManager::getFirstRewardIndex(), -1);
  EXPECT_FALSE(TaskManager::hasNewReward());
  struct Step {
    std::function<void()> make;
    int index;
  };
  // The steps run from the back of the list to the front, so each new reward comes before those
  // already waiting and takes over the index. In the opposite order it would stay at 0 and show
  // nothing about the rest.
  const Step steps[] = {
      {[] { CompleteLevels(5); }, 5},
      {[] { TaskDataDailyHint::update(), TaskDataDailyHint::update(); }, 3},
      {[] { TaskDataDailyVideo::update(), TaskDataDailyVideo::update(); }, 2},
      {[] { TaskDataDailyGameTime::update(), TaskDataDailyGameTime::update(); }, 1},
      {[] { TaskDataDailyLevelComplete::update(), TaskDataDailyLevelComplete::update(); }, 0},
  };
  // Nothing is claimed between steps, so the earlier rewards go on waiting behind the new one.
  for (const Step& s : steps) {
    s.make();
    EXPECT_EQ(TaskManager::getFirstRewardIndex(), s.index);
  }
}

TEST_F(Missions, DailyRecordIsKeptWithinTheDayAndClearedOnTheNext) {
  UseMission(kSmall);
  // Set before the record is cleared, so that the new record is dated by this clock. The time is
  // 09:00 local, well away from midnight.
  app.SetWallClock(1'800'000'000'000, 60);
  TaskDataDaily::clearTaskData();
  TaskDataDailyHint::update();
  TaskDataDaily::checkTaskData();
  EXPECT_EQ(TaskDataDailyHint::getProgress(), 1);
  // Exactly one day later, so the local date differs although the time of day is the same.
  app.SetWallClock(1'800'000'000'000 + 86'400'000, 60);
  TaskDataDaily::checkTaskData();
  EXPECT_EQ(TaskDataDailyHint::getProgress(), 0);
  const DateTime stamp = DateTime::FromTicks(TaskDataDaily::getTaskData().dailyDataDate);
  // The record stores the start of the day and not the moment of the check, which was 09:00.
  EXPECT_EQ(stamp.Hour(), 0);
  EXPECT_EQ(stamp.Minute(), 0);
}

}  // namespace
}  // namespace mission_test

namespace {

TEST(UnlockRecord, OnlyTheNewestUnlocksAreKept) {
  // The list is static, so it is emptied before and after to keep this test apart from others.
  TaskDataUnlock::unlockedGames.clear();
  const size_t total = TaskDataUnlock::kKeptUnlocks + 3;
  // Only the last entry is FLOW. Finding it at the back of the full list shows that the older
  // entries were dropped and the newest kept.
  for (size_t i = 0; i < total; ++i) TaskDataUnlock::unlockGame(i + 1 == total ? GameType::FLOW : GameType::FILL);
  ASSERT_EQ(TaskDataUnlock::unlockedGames.size(), TaskDataUnlock::kKeptUnlocks);
  EXPECT_EQ(TaskDataUnlock::unlockedGames.back(), GameType::FLOW);
  TaskDataUnlock::unlockedGames.clear();
}

}  // namespace
