// The mission kinds: the day's record, the capped and uncapped daily tasks, the tiered tasks
// and the unlock rewards, all kept in the preferences store.
#include <algorithm>

#include "data/config/ServerConfig.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "data/save/SaveRecovery.h"
#include "framework/core/DateTime.h"
#include "framework/events/UIEvent.h"
#include "framework/LogUtil.h"
#include "framework/util/KeepLast.h"
#include "rewards/tasks/TaskDataDaily.h"
#include "rewards/tasks/TaskDataDailyGameTime.h"
#include "rewards/tasks/TaskDataDailyHint.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "rewards/tasks/TaskDataLevelUp.h"
#include "rewards/tasks/TaskDataUnlock.h"
#include "services/report/ReportError.h"

namespace {

void Dispatch(enUIEventID id) { OUIEventManager::Instance()->DispatchUIEvent(id); }

// Null both before the ServerConfig instance exists and when it holds no data. The pointer is
// borrowed, so the code here fetches it again for each question instead of keeping it.
const ServerData* Server() {
  if (!ServerConfig::HasInstance()) return nullptr;
  return ServerConfig::Instance()->GetServerData().get();
}

// One capped daily task: its counter, its claimed flag and its target.
struct Capped {
  // Pointers to members let one set of rules serve several pairs of fields in the day's record.
  int TaskDataDaily::*count;
  bool TaskDataDaily::*finished;
  // A function, not a number, because the target comes from server settings and has to be read at
  // each call.
  int (*target)();

  // The claimed flag is tested before the target, so a claimed task stays finished even if the
  // settings go missing later. With a target of 5, a count of 4 gives NO_REWARD and 5 gives
  // HAS_REWARD. The t > 0 test keeps a count of 0 against a missing target of 0 from reading as
  // claimable.
  int Status() const {
    const TaskDataDaily d = TaskDataDaily::getTaskData();
    if (d.*finished) return TaskDataDaily::STATUS_FINISH;
    const int t = target();
    return t > 0 && d.*count >= t ? TaskDataDaily::STATUS_HAS_REWARD : TaskDataDaily::STATUS_NO_REWARD;
  }
  // True when the count moved.
  bool Update() const {
    TaskDataDaily d = TaskDataDaily::getTaskData();
    // Stops the count at the target and tells the caller that nothing moved, so the step that
    // reaches the target is not announced again. Without settings the target is 0 and 0 >= 0 ends
    // here too, so nothing is counted or saved.
    if (d.*count >= target()) return false;
    d.*count += 1;
    TaskDataDaily::saveTaskData(d);
    return true;
  }
  void Claim() const {
    TaskDataDaily d = TaskDataDaily::getTaskData();
    const int t = target();
    if (t <= 0 || d.*count < t) return;
    // The count keeps its value; the flag alone turns Status to FINISH, until clearTaskData stores
    // a fresh record.
    d.*finished = true;
    TaskDataDaily::saveTaskData(d);
    // The same event goes out when a task becomes claimable and after a claim, so a listener
    // should ask for the status again and not assume a reward is waiting.
    Dispatch(enUIEventID::TASK_NEW_REWARD);
  }
};

int GameTimeTarget() {
  const mission* m = TaskDataDaily::Settings();
  return m && m->dailyGameTime ? m->dailyGameTime->Target : 0;
}
int VideoTarget() {
  const mission* m = TaskDataDaily::Settings();
  return m && m->dailyVideo ? m->dailyVideo->Target : 0;
}
int HintTarget() {
  const mission* m = TaskDataDaily::Settings();
  return m && m->dailyHint ? m->dailyHint->Target : 0;
}
// The two fields and the target function must belong to the same task: a mixed-up pair has the
// same types and would still compile.
constexpr Capped kGameTime{&TaskDataDaily::dailyGameTime, &TaskDataDaily::dailyGameTimeFinished, &GameTimeTarget};
constexpr Capped kVideo{&TaskDataDaily::dailyVideoTimes, &TaskDataDaily::dailyVideoTimesFinished, &VideoTarget};
constexpr Capped kHint{&TaskDataDaily::dailyHintTimes, &TaskDataDaily::dailyHintTimesFinished, &HintTarget};

// One tiered task: its settings, its stored tier count and its value.
struct Tiered {
  const targetRewardData* (*settings)();
  // The stored number is both the count of claimed tiers and the index of the next tier to claim.
  const char* key;
  int (*value)();

  // Returns a reference to the settings' own vector, or to a static empty one when there are no
  // settings, so callers can loop over it without a null check.
  const std::vector<int>& Targets() const {
    static const std::vector<int> none;
    const targetRewardData* s = settings();
    return s ? s->targets : none;
  }
  // A negative stored value is raised to 0 because the result is used as a vector index.
  int Star() const { return std::max(0, OPrefs::GetValue<int>(key)); }
  // Caps the value at the last target, which relies on the targets being in ascending order: with
  // 10, 20, 50 a value of 63 gives 50. Without targets the raw value is returned, since back() on
  // an empty vector is undefined.
  int Progress() const {
    const auto& t = Targets();
    const int v = value();
    return t.empty() ? v : std::min(v, t.back());
  }
  int Status() const {
    const auto& t = Targets();
    const int n = static_cast<int>(t.size());
    const int k = Star();
    // Has to come before the next test: without settings both k and n can be 0, and k >= n would
    // report the task as finished.
    if (n == 0) return TaskDataDaily::STATUS_NO_REWARD;
    if (k >= n) return TaskDataDaily::STATUS_FINISH;
    const int p = Progress();
    // Starts at the first unclaimed tier. With targets 10, 20, 50 and one tier claimed, a progress
    // of 25 meets 20 and gives HAS_REWARD, while 15 meets nothing and gives NO_REWARD.
    for (int i = k; i < n; ++i)
      if (p >= t[static_cast<size_t>(i)]) return TaskDataDaily::STATUS_HAS_REWARD;
    return TaskDataDaily::STATUS_NO_REWARD;
  }
  void Update() const {
    const auto& t = Targets();
    const int n = static_cast<int>(t.size());
    const int k = Star();
    if (k >= n) return;
    const int p = Progress();
    // Looks for an exact match, unlike the >= in Status. With targets 10, 20, 50 and no tier
    // claimed, a progress of 20 is announced and 21 is not, though Status answers HAS_REWARD for
    // both.
    for (int i = k; i < n; ++i)
      if (p == t[static_cast<size_t>(i)]) {
        Dispatch(enUIEventID::TASK_NEW_REWARD);
        return;
      }
  }
  // Moves on one tier per call, so several reached tiers take several claims: with targets 10, 20,
  // 50 and a progress of 25, two claims bring the count from 0 to 2 and Status then answers
  // NO_REWARD.
  void Claim() const {
    const int k = Star();
    if (k >= static_cast<int>(Targets().size())) return;
    OPrefs::SetValue<int>(key, k + 1);
    Dispatch(enUIEventID::TASK_NEW_REWARD);
  }
  int CurrentTarget() const {
    const auto& t = Targets();
    if (t.empty()) return 0;
    // The index is held at the last tier, so a finished task still shows a target: with 3 tiers
    // claimed out of 3, index 2 is used.
    return t[static_cast<size_t>(std::min(Star(), static_cast<int>(t.size()) - 1))];
  }
  int Reward(int target) const {
    const targetRewardData* s = settings();
    return s ? s->GetReward(target) : 0;
  }
};

const targetRewardData* PuzzleCompletedSettings() {
  const mission* m = TaskDataDaily::Settings();
  return m ? m->puzzleCompleted.get() : nullptr;
}
const targetRewardData* PlayerLevelSettings() {
  const mission* m = TaskDataDaily::Settings();
  return m ? m->playerLevel.get() : nullptr;
}
int CompletedLevels() { return GameData::GelAllCompletedLevels(); }
int PlayerLevel() { return GameData::GetPlayerData()->Level(); }
constexpr Tiered kLevelComplete{&PuzzleCompletedSettings, OPrefs::KEY_TASK_LEVELCOMPLETE_STAR, &CompletedLevels};
constexpr Tiered kLevelUp{&PlayerLevelSettings, OPrefs::KEY_TASK_LEVELUP_STAR, &PlayerLevel};

const unlock* UnlockSettings() {
  const mission* m = TaskDataDaily::Settings();
  return m ? m->unlock.get() : nullptr;
}

}  // namespace

// ---- the day's record ----

const ::mission* TaskDataDaily::Settings() {
  const ServerData* s = Server();
  return s ? s->mission.get() : nullptr;
}

// Hands out a copy. A change lasts only once it is passed to saveTaskData, which is why the update
// and claim methods read, change and save in that order.
TaskDataDaily TaskDataDaily::getTaskData() {
  // A damaged record that could not be kept aside stays as it is for the run; nothing reads
  // or replaces it.
  if (!SaveRecovery::MayWrite(OPrefs::KEY_TASK_DATA)) return TaskDataDaily{};
  const auto stored = SaveRecovery::Read<TaskDataDaily>(OPrefs::KEY_TASK_DATA);
  if (stored.value) return *stored.value;
  // A damaged record was kept aside and reported; a fresh one of today takes its place, so
  // it is kept aside once.
  if (stored.damaged && !stored.backupKey.empty()) clearTaskData();
  // Also reached after the clearTaskData above, so the caller gets a record with date 0 although
  // the stored one carries today's date.
  return TaskDataDaily{};
}

// Taken by value, so the new stamp goes on this copy and the caller's record keeps its old date.
void TaskDataDaily::saveTaskData(TaskDataDaily record) {
  record.dailyDataDate = DateTime::Now().Ticks();
  SaveRecovery::Write(OPrefs::KEY_TASK_DATA, record);
}

void TaskDataDaily::clearTaskData() {
  TaskDataDaily record;
  record.dailyDataDate = DateTime::Today().Ticks();
  SaveRecovery::Write(OPrefs::KEY_TASK_DATA, record);
}

void TaskDataDaily::checkTaskData() {
  // Asked before getTaskData, which may itself store a fresh record and so make the key exist.
  const bool stored = OPrefs::HasKey(OPrefs::KEY_TASK_DATA);
  const DateTime date = DateTime::FromTicks(getTaskData().dailyDataDate, DateTimeKind::Local);
  const DateTime now = DateTime::Now();
  // The year is compared as well because the day of the year alone would accept a record from the
  // same day of another year. The test is for equality, so a stamp from a later date leads to a
  // reset too.
  if (stored && date.Year() == now.Year() && date.DayOfYear() == now.DayOfYear()) return;
  clearTaskData();
}

// ---- daily kinds ----

void TaskDataDailyLevelComplete::update() {
  ++updateCount;
  if (onUpdate) onUpdate();
  TaskDataDaily d = TaskDataDaily::getTaskData();
  d.dailyLevelComplete += 1;
  TaskDataDaily::saveTaskData(d);
  // getStatus reads the record back from the store, so the save has to come first.
  if (getStatus() == TaskDataDaily::STATUS_HAS_REWARD) Dispatch(enUIEventID::TASK_NEW_REWARD);
}
int TaskDataDailyLevelComplete::getTarget() {
  const mission* m = TaskDataDaily::Settings();
  return m && m->dailyPuzzleCompleted ? m->dailyPuzzleCompleted->Target : 0;
}
int TaskDataDailyLevelComplete::getReward() {
  const mission* m = TaskDataDaily::Settings();
  return m && m->dailyPuzzleCompleted ? m->dailyPuzzleCompleted->Reward : 0;
}
int TaskDataDailyLevelComplete::getStatus() {
  const int t = getTarget();
  return t > 0 && getProgress() >= t ? TaskDataDaily::STATUS_HAS_REWARD : TaskDataDaily::STATUS_NO_REWARD;
}
void TaskDataDailyLevelComplete::claim() {
  const int t = getTarget();
  TaskDataDaily d = TaskDataDaily::getTaskData();
  if (t <= 0 || d.dailyLevelComplete < t) return;
  // Subtracts instead of zeroing, so surplus levels count towards the next claim: with a target of
  // 3 and a count of 7, claims leave 4 and then 1.
  d.dailyLevelComplete -= t;
  TaskDataDaily::saveTaskData(d);
  Dispatch(enUIEventID::TASK_NEW_REWARD);
}
int TaskDataDailyLevelComplete::getProgress() { return TaskDataDaily::getTaskData().dailyLevelComplete; }

void TaskDataDailyGameTime::update() {
  ++updateCount;
  if (onUpdate) onUpdate();
  // Update saves before getStatus reads, and its false result at the cap skips the status check,
  // so further calls dispatch nothing.
  if (kGameTime.Update() && getStatus() == TaskDataDaily::STATUS_HAS_REWARD) Dispatch(enUIEventID::TASK_NEW_REWARD);
}
int TaskDataDailyGameTime::getStatus() { return kGameTime.Status(); }
void TaskDataDailyGameTime::claim() { kGameTime.Claim(); }
int TaskDataDailyGameTime::getProgress() { return TaskDataDaily::getTaskData().dailyGameTime; }
int TaskDataDailyGameTime::getTarget() { return GameTimeTarget(); }
int TaskDataDailyGameTime::getReward() {
  const mission* m = TaskDataDaily::Settings();
  return m && m->dailyGameTime ? m->dailyGameTime->Reward : 0;
}

void TaskDataDailyVideo::update() {
  ++updateCount;
  if (onUpdate) onUpdate();
  if (!kVideo.Update()) return;
  // Sent for each counted video, including those below the target, and after the save, so a
  // listener reads the new count.
  Dispatch(enUIEventID::TASK_GAME_VIDEO_UPDATE);
  if (getStatus() == TaskDataDaily::STATUS_HAS_REWARD) Dispatch(enUIEventID::TASK_NEW_REWARD);
}
int TaskDataDailyVideo::getStatus() { return kVideo.Status(); }
void TaskDataDailyVideo::claim() { kVideo.Claim(); }
int TaskDataDailyVideo::getProgress() { return TaskDataDaily::getTaskData().dailyVideoTimes; }
int TaskDataDailyVideo::getTarget() { return VideoTarget(); }

void TaskDataDailyHint::update() {
  ++updateCount;
  if (onUpdate) onUpdate();
  if (kHint.Update() && getStatus() == TaskDataDaily::STATUS_HAS_REWARD) Dispatch(enUIEventID::TASK_NEW_REWARD);
}
int TaskDataDailyHint::getStatus() { return kHint.Status(); }
void TaskDataDailyHint::claim() { kHint.Claim(); }
int TaskDataDailyHint::getProgress() { return TaskDataDaily::getTaskData().dailyHintTimes; }
int TaskDataDailyHint::getTarget() { return HintTarget(); }

// ---- tiered kinds ----

void TaskDataLevelComplete::update() {
  ++updateCount;
  if (onUpdate) onUpdate();
  const ServerData* server = Server();
  const mission* m = server ? server->mission.get() : nullptr;
  const char* missing = nullptr;
  // Each test relies on the one before it having found its pointer set, so the order must stay.
  if (!m) missing = "TaskDataLevelComplete serverData mission == null：";
  else if (!m->puzzleCompleted) missing = "TaskDataLevelComplete serverData mission.puzzleCompleted == null";
  else if (m->puzzleCompleted->targets.empty())
    missing = "TaskDataLevelComplete serverData mission.puzzleCompleted.targets == null";
  if (missing) {
    // The server pointer is kept apart from the mission so that the report can still carry the
    // JSON when only the mission part is absent.
    ReportError::Instance()->Report(std::string(missing) + (server ? server->GetJsonString() : std::string("null")));
    return;
  }
  kLevelComplete.Update();
}
int TaskDataLevelComplete::getStatus() { return kLevelComplete.Status(); }
void TaskDataLevelComplete::claim() { kLevelComplete.Claim(); }
int TaskDataLevelComplete::getProgress() { return kLevelComplete.Progress(); }
int TaskDataLevelComplete::getCurrentStar() { return kLevelComplete.Star(); }
int TaskDataLevelComplete::getCurrentTarget() { return kLevelComplete.CurrentTarget(); }
int TaskDataLevelComplete::getReward(int target) { return kLevelComplete.Reward(target); }
const std::vector<int>& TaskDataLevelComplete::getTargets() { return kLevelComplete.Targets(); }

void TaskDataLevelUp::update() {
  ++updateCount;
  if (onUpdate) onUpdate();
  // Missing settings need no check here: with no targets, Tiered::Update returns at k >= n, and no
  // report is sent.
  kLevelUp.Update();
}
int TaskDataLevelUp::getStatus() { return kLevelUp.Status(); }
void TaskDataLevelUp::claim() { kLevelUp.Claim(); }
int TaskDataLevelUp::getProgress() { return kLevelUp.Progress(); }
int TaskDataLevelUp::getCurrentStar() { return kLevelUp.Star(); }
int TaskDataLevelUp::getCurrentTarget() { return kLevelUp.CurrentTarget(); }
int TaskDataLevelUp::getReward(int target) { return kLevelUp.Reward(target); }
const std::vector<int>& TaskDataLevelUp::getTargets() { return kLevelUp.Targets(); }

// ---- unlock rewards ----

void TaskDataUnlock::unlockGame(GameType gameType) {
  // Recording and the callback come before the settings check, so both happen even when there is
  // no unlock list.
  KeepLast(unlockedGames, gameType, kKeptUnlocks);
  if (onUnlockGame) onUnlockGame(gameType);
  const unlock* u = UnlockSettings();
  if (!u) return;
  if (u->unlockGameCoin.ContainsKey(ToString(gameType))) Dispatch(enUIEventID::TASK_NEW_REWARD);
}
int TaskDataUnlock::getStatus(GameType gameType) {
  const std::string name = ToString(gameType);
  // The claimed flag is tested first because a claimed game may still be listed as unlocked, and
  // would otherwise be offered again.
  if (OPrefs::GetValue<bool>(KEY_PREF + name)) return TaskDataDaily::STATUS_FINISH;
  const GameUnlockData* games = GameData::GetGameUnLockData();
  if (games && games->IsUnlock(name)) return TaskDataDaily::STATUS_HAS_REWARD;
  return TaskDataDaily::STATUS_NO_REWARD;
}
void TaskDataUnlock::claim(GameType gameType) {
  // The key must be built exactly as in getStatus. It contains the game type's name, so changing
  // what ToString returns would orphan the claims already stored.
  OPrefs::SetValue<bool>(KEY_PREF + ToString(gameType), true);
  Dispatch(enUIEventID::TASK_NEW_REWARD);
}
std::vector<GameType> TaskDataUnlock::Games() {
  std::vector<GameType> out;
  if (const unlock* u = UnlockSettings())
    for (const auto& [name, coins] : u->unlockGameCoin)
      if (auto type = GameTypeFromName(name)) out.push_back(*type);
  return out;
}
bool TaskDataUnlock::hasNewReward() { return getUnlockRewardIndex() >= 0; }
int TaskDataUnlock::getUnlockRewardIndex() {
  const std::vector<GameType> games = Games();
  // The index refers to the list from Games(), so a caller must look it up there and not in the
  // settings map.
  for (size_t i = 0; i < games.size(); ++i)
    if (getStatus(games[i]) == TaskDataDaily::STATUS_HAS_REWARD) return static_cast<int>(i);
  return -1;
}
int TaskDataUnlock::getReward(GameType gameType) {
  const unlock* u = UnlockSettings();
  return u ? u->GetUnlockReward(ToString(gameType)) : 0;
}
