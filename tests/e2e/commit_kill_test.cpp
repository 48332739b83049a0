// The reward flows killed at every commit: the real app, headless, runs a flow from a
// prepared player and is killed with SIGKILL right after its N-th commit to the store
// (KIVORA_KILL_AT_COMMIT=N, the store's kill hook), for N = 1, 2, ... until a run ends by
// itself. After each kill what the store and the daily record file hold must be
// consistent: every reward either not yet earned or earned and paid, never one without the
// other and never paid twice (the coins, stars and level agree with the marks that say what
// was earned), and the next start must come up (exit 0) and keep it so, completing a daily
// mode that was paid before its record file was written.
//
// Flows (each from the same prepared player: five levels of world 1 done today, the unlock
// reward not yet claimed, the daily announcement seen; every commit counts, the start's too,
// since commits made on a timer fall between the flow's own):
//   claims  missions: the daily-levels reward, then the unlock reward.
//   daily   the daily challenge's EASY level, its result and the result's video.
//   levels  the sixth level, which levels the player up, and its level-up reward.
//   slot, slot-closed  the slot machine from home (with --seed 1, whose first draw is 20
//          coins): one spin left to finish, or closed while the reels turn. The spin's
//          reward and the timed reward's wait stamp are stored together or not at all.
// KIVORA_COMMIT_KILL_RUNS sets how many runs go at once (3 unless set); with
// KIVORA_COMMIT_KILL_VERBOSE set each kill prints the state it left. Each flow prints
//   flow <name>: commits <n> kills <n> distinct-states <n> inconsistent <n>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/daily_record.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kClock = "2026-12-26T10:00:00+01:00";
const std::string kHome = "CanvasRoot/HomeView/";
const std::string kMissions = "CanvasRoot/MissionView/body/viewPort/content/";
const std::string kDaily = "CanvasRoot/DailyView/body/modeList/card";
const std::string kDailyResult = "CanvasRoot/CompleteDailyMatchView/panel/";
const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
const std::string kSlot = "CanvasRoot/SlotView/";
constexpr int kPreparedLevels = 5;

json ReadJsonFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

std::vector<int> Numbers(const std::string& list) {
  std::vector<int> out;
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) out.push_back(std::stoi(item));
  return out;
}

int FirstNumber(const json& v) {
  if (v.is_number()) return v.get<int>();
  std::string s = v.get<std::string>();
  const size_t digit = s.find_first_of("0123456789");
  return digit == std::string::npos ? 0 : std::stoi(s.substr(digit));
}

// What the shipped settings pay.
struct Pay {
  std::vector<int> levelExp, levelUpCoin;
  int gain = 0, unlock = 0, dailyLevelsTarget = 0, dailyLevels = 0, video = 0, dailyVideoTarget = 0;
  static const Pay& Get() {
    static const Pay p = [] {
      const json s = ReadJsonFile(fs::path(KIVORA_SOURCE_DIR) / "assets/json_data.json");
      Pay out;
      out.levelExp = Numbers(s.at("userLevel").at("experience").get<std::string>());
      out.levelUpCoin = Numbers(s.at("userLevel").at("coin").get<std::string>());
      out.gain = Numbers(s.at("gameExperience").at("experience").get<std::string>()).front();
      const json& m = s.at("mission");
      out.unlock = FirstNumber(m.at("unlock").at("Reward"));
      out.dailyLevelsTarget = FirstNumber(m.at("dailyPuzzleCompleted").at("Target"));
      out.dailyLevels = FirstNumber(m.at("dailyPuzzleCompleted").at("Reward"));
      out.dailyVideoTarget = FirstNumber(m.at("dailyVideo").at("Target"));
      out.video = s.at("adsettings").at("videoReward").get<int>();
      return out;
    }();
    return p;
  }
  // Player level, experience and level-up coins after `levels` first-world levels.
  void After(int levels, int& level, int& exp, int& coins) const {
    level = 0, exp = 0, coins = 0;
    for (int i = 0; i < levels; ++i) {
      exp += gain;
      while (level < static_cast<int>(levelExp.size()) && exp >= levelExp[static_cast<size_t>(level)]) {
        exp -= levelExp[static_cast<size_t>(level)];
        coins += levelUpCoin[static_cast<size_t>(level)];
        ++level;
      }
    }
  }
};

// What a later start reads: the store's rows and the daily record file.
struct Saved {
  int levels = 0, stars = 0, coins = 0, level = 0, exp = 0;
  bool unlockClaimed = false;
  int taskLevels = 0, taskVideos = 0, watched = 0;
  int paidMask = 0;
  std::vector<bool> recordComplete;
  std::string timedRewardStamp;  // when the timed reward was last taken; empty: never
  bool operator<(const Saved& o) const { return Key() < o.Key(); }
  std::string Key() const {
    std::string k = std::to_string(levels) + "," + std::to_string(stars) + "," + std::to_string(coins) + "," +
                    std::to_string(level) + "," + std::to_string(exp) + "," + std::to_string(unlockClaimed) + "," +
                    std::to_string(taskLevels) + "," + std::to_string(taskVideos) + "," + std::to_string(watched) +
                    "," + std::to_string(paidMask) + ",";
    for (bool c : recordComplete) k += c ? '1' : '0';
    return k + "," + (timedRewardStamp.empty() ? "-" : "stamp");
  }
};

std::optional<std::string> Row(sqlite3* db, const std::string& key) {
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> out;
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out = t ? t : "";
    }
  }
  sqlite3_finalize(st);
  return out;
}

json DailyRecord(const fs::path& data) { return e2e::ReadDailyRecord(data); }

Saved Read(const fs::path& data) {
  Saved s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((data / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    const json root = json::parse(Row(db, "KIVORA_GAMEDATA").value_or("null"), nullptr, false);
    if (root.is_object()) {
      s.coins = root["player"].value("Coin", 0);
      s.stars = root["player"].value("Star", 0);
      s.level = root["player"].value("Level", 0);
      s.exp = root["player"].value("Exp", 0);
      for (const auto& game : root["level"].value("sections", json::array()))
        for (const auto& section : game.value("gameSections", json::array())) s.levels += section.value("l", -1) + 1;
    }
    s.unlockClaimed = Row(db, "TaskDataUnlock_FILL").value_or("0") == "1";
    const json task = json::parse(Row(db, "KIVORA_TASK_DATA").value_or("{}"), nullptr, false);
    if (task.is_object()) {
      s.taskLevels = task.value("dailyLevelComplete", 0);
      s.taskVideos = task.value("dailyVideoTimes", 0);
    }
    s.watched = std::atoi(Row(db, "KIVORA_VIDEO_AD_WATCH_COUNT").value_or("0").c_str());
    s.timedRewardStamp = Row(db, "KIVORA_LAST_GOT_TIMEREWARD").value_or("");
    long long day = 0;
    int mask = 0;
    if (std::sscanf(Row(db, "KIVORA_DAILY_PAID").value_or("").c_str(), "%lld %d", &day, &mask) == 2) s.paidMask = mask;
  }
  sqlite3_close(db);
  const json record = DailyRecord(data);
  if (record.is_object())
    for (const auto& info : record.value("levelInfos", json::array())) s.recordComplete.push_back(info.value("isComplete", false));
  return s;
}

// Empty when every reward the state marks earned is paid exactly once; else what is off.
// `slotCoins`: what the flow's slot spin pays, earned when the timed reward's stamp is set.
std::string Inconsistency(const Saved& s, bool started, int slotCoins = 0) {
  const Pay& pay = Pay::Get();
  std::string out;
  auto off = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
  int level = 0, exp = 0, levelUpCoins = 0;
  pay.After(s.levels, level, exp, levelUpCoins);
  if (s.level != level || s.exp != exp)
    off("level " + std::to_string(s.level) + " exp " + std::to_string(s.exp) + " for " + std::to_string(s.levels) + " levels");
  // Every level completed today counts once for the daily-levels mission until a claim takes
  // its target off.
  const int claimed = s.levels - s.taskLevels;
  if (claimed < 0 || claimed % pay.dailyLevelsTarget != 0)
    off("mission count " + std::to_string(s.taskLevels) + " for " + std::to_string(s.levels) + " levels");
  const int claims = claimed / pay.dailyLevelsTarget;
  const int dailyPaid = std::popcount(static_cast<unsigned>(s.paidMask));
  if (s.taskVideos != std::min(s.watched, pay.dailyVideoTarget))
    off("video mission " + std::to_string(s.taskVideos) + " for " + std::to_string(s.watched) + " videos");
  if (s.stars != s.levels + dailyPaid)
    off("stars " + std::to_string(s.stars) + " for " + std::to_string(s.levels) + " levels and " +
        std::to_string(dailyPaid) + " daily modes");
  const int coins = 100 + 20 * s.levels + levelUpCoins + (s.unlockClaimed ? pay.unlock : 0) + claims * pay.dailyLevels +
                    20 * dailyPaid + pay.video * s.watched + (s.timedRewardStamp.empty() ? 0 : slotCoins);
  if (s.coins != coins) off("coins " + std::to_string(s.coins) + ", " + std::to_string(coins) + " earned");
  for (size_t m = 0; m < s.recordComplete.size(); ++m) {
    const bool paid = (s.paidMask >> m & 1) != 0;
    if (s.recordComplete[m] && !paid) off("daily mode " + std::to_string(m) + " complete but unpaid");
    if (started && paid && !s.recordComplete[m]) off("daily mode " + std::to_string(m) + " paid, not complete after a start");
  }
  return out;
}

struct Outcome {
  bool killed = false;
  int exitCode = -1;
};

pid_t Launch(const fs::path& data, const fs::path& script, int killAt, const std::vector<std::string>& flags = {}) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const fs::path log = data.parent_path() / (data.filename().string() + ".log");
  if (FILE* f = std::freopen(log.c_str(), "a", stdout)) ::dup2(::fileno(f), 2);
  if (killAt > 0) ::setenv("KIVORA_KILL_AT_COMMIT", std::to_string(killAt).c_str(), 1);
  const char* app = std::getenv("KIVORA_APP");
  const char* binary = app && *app ? app : KIVORA_BINARY;
  std::vector<std::string> args = {binary, "--headless", "--lang", "en", "--online", "--size", "540x960", "--clock",
                                   kClock, "--data-dir", data.string(), "--script", script.string()};
  args.insert(args.end(), flags.begin(), flags.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(binary, argv.data());
  ::_exit(127);
}

Outcome Wait(pid_t pid) {
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(180)) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, &status, 0);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFSIGNALED(status)) return {WTERMSIG(status) == SIGKILL, -1};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class CommitKill : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("kivora-commit-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* runs = std::getenv("KIVORA_COMMIT_KILL_RUNS");
    parallel = runs && std::atoi(runs) > 0 ? std::atoi(runs) : 3;
    prepared = dir / "prepared";
    Prepare();
  }
  static void TearDownTestSuite() {
    if (!failed) fs::remove_all(dir);
  }
  void SetUp() override {
    if (!fs::exists(prepared / "prefs.sqlite")) GTEST_SKIP() << "no prepared player";
  }
  void TearDown() override { failed |= HasFailure(); }

  static fs::path Script(const std::string& name, const std::string& text) {
    const fs::path path = dir / (name + ".txt");
    std::ofstream(path, std::ios::trunc) << text;
    return path;
  }

  // A player who completed the first five levels of world 1 today and has not claimed the
  // unlock reward: a new player's first start, then the store edited as five levels would
  // leave it.
  static void Prepare() {
    ASSERT_EQ(Wait(Launch(prepared, Script("start", e2e::kHomeShown), 0)).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((prepared / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    json root = json::parse(Row(db, "KIVORA_GAMEDATA").value());
    int level = 0, exp = 0, levelUpCoins = 0;
    Pay::Get().After(kPreparedLevels, level, exp, levelUpCoins);
    root["player"] = {{"Level", level}, {"Exp", exp}, {"Coin", 100 + 20 * kPreparedLevels + levelUpCoins},
                      {"Star", kPreparedLevels}};
    json done = json::array();
    for (int i = 0; i < kPreparedLevels; ++i) done.push_back(i);
    root["level"] = {{"sections", {{{"eGameType", 6}, {"gameSections", {{{"Id", 1}, {"l", kPreparedLevels - 1}, {"Levels", done}}}}}}}};
    root["lastPlay"] = 6;
    root["lastRealPlay"] = 6;
    json task = json::parse(Row(db, "KIVORA_TASK_DATA").value());
    task["dailyLevelComplete"] = kPreparedLevels;
    auto set = [&](const std::string& key, int type, const std::string& value) {
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &st, nullptr),
                SQLITE_OK);
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 2, type);
      if (type == 1) sqlite3_bind_int(st, 3, std::atoi(value.c_str()));
      else sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_finalize(st);
    };
    set("KIVORA_GAMEDATA", 3, root.dump());
    set("KIVORA_TASK_DATA", 3, task.dump());
    set("KEY_LAST_PLAY_SECTIONFILL", 1, "1");
    set("KEY_LAST_PLAY_LEVELFILL", 1, std::to_string(kPreparedLevels));
    set("KIVORA_NEW_GAME_SHOWNFILL", 1, "1");
    set("KEY_GUIDE_SHOWN_FILL_CROSS", 1, "1");
    set("KEY_GUIDE_SHOWN_FILL_HOE", 1, "1");
    sqlite3_close(db);
    // The next start announces once that the daily challenge is open; closed here.
    ASSERT_EQ(Wait(Launch(prepared, Script("announce", e2e::WaitShown("CanvasRoot/UnLockDailyMatchView/panel/btnClose") + "tap CanvasRoot/UnLockDailyMatchView/panel/btnClose\nwait 1\n"), 0)).exitCode, 0);
    ASSERT_EQ(Inconsistency(Read(prepared), false), "");
  }

  // Runs script from the prepared player killed after commit 1, 2, ... until a run ends by
  // itself; checks every killed state and the start after it. Returns the clean run's state.
  // `flags` go to the flow's runs (not to the starts after a kill); `slotCoins` as in
  // Inconsistency.
  Saved Sweep(const std::string& name, const std::string& script, const std::vector<std::string>& flags = {},
              int slotCoins = 0) {
    const fs::path path = Script(name, script);
    const fs::path restart = Script("restart", e2e::WaitShown(kHome + "btnStart"));
    std::set<std::string> states;
    int kills = 0, inconsistent = 0, commits = -1;
    Saved last;
    for (int base = 1; commits < 0 && base < 400; base += parallel) {
      std::vector<std::pair<fs::path, pid_t>> runs;
      for (int n = base; n < base + parallel; ++n) {
        const fs::path data = dir / (name + "-" + std::to_string(n));
        fs::copy(prepared, data, fs::copy_options::recursive);
        runs.emplace_back(data, Launch(data, path, n, flags));
      }
      std::vector<Outcome> outcomes;
      for (auto& [data, pid] : runs) outcomes.push_back(Wait(pid));
      for (size_t i = 0; i < runs.size() && commits < 0; ++i) {
        const int n = base + static_cast<int>(i);
        const fs::path& data = runs[i].first;
        const Saved s = Read(data);
        if (!outcomes[i].killed) {
          commits = n - 1;
          EXPECT_EQ(outcomes[i].exitCode, 0) << name << ": the run without a kill failed; see " << data << ".log";
          EXPECT_EQ(Inconsistency(s, true, slotCoins), "") << name << " at the end";
          last = s;
          break;
        }
        ++kills;
        if (std::getenv("KIVORA_COMMIT_KILL_VERBOSE")) {
          std::printf("  %s killed after commit %d: %s\n", name.c_str(), n, s.Key().c_str());
          std::fflush(stdout);
        }
        std::string fault = Inconsistency(s, false, slotCoins);
        if (states.insert(s.Key()).second) {
          // The next start comes up and keeps (or completes) what was paid.
          const fs::path again = dir / (name + "-" + std::to_string(n) + "-again");
          fs::copy(data, again, fs::copy_options::recursive);
          const Outcome o = Wait(Launch(again, restart, 0));
          if (o.exitCode != 0) fault += "; the next start failed (see " + again.string() + ".log)";
          const std::string after = Inconsistency(Read(again), true, slotCoins);
          if (!after.empty()) fault += "; after the next start: " + after;
          if (fault.empty()) fs::remove_all(again);
        }
        inconsistent += !fault.empty();
        EXPECT_EQ(fault, "") << name << " killed after commit " << n << " (" << data << ")";
        if (fault.empty()) fs::remove_all(data);
      }
    }
    std::printf("flow %s: commits %d kills %d distinct-states %zu inconsistent %d\n", name.c_str(), commits, kills,
                states.size(), inconsistent);
    std::fflush(stdout);
    EXPECT_GT(commits, 0) << name << " never ran to its end";
    return last;
  }

  static inline fs::path dir, prepared;
  static inline int parallel = 3;
  static inline bool failed = false;
};

TEST_F(CommitKill, MissionAndUnlockClaimsArePaidWithTheirMarks) {
  // The list opens on its first claimable row: the daily levels first, then the unlock.
  const std::string script = e2e::kHomeShown +
                             "tap " + kHome + "features/cellMission/btnMission\nwait 1\n"
                             "tap " + kMissions + "MissionItemDailyLevelComplete/panelAction/claim\nwait 1.5\n"
                             "tap CanvasRoot/MissionView/header/btnBack\nwait 0.5\n"
                             "tap " + kHome + "features/cellMission/btnMission\nwait 1\n"
                             "tap " + kMissions + "unlock_FILL/panelAction/claim\nwait 1.5\n";
  const Saved end = Sweep("claims", script);
  EXPECT_TRUE(end.unlockClaimed);
  EXPECT_EQ(end.taskLevels, kPreparedLevels - Pay::Get().dailyLevelsTarget);
}

TEST_F(CommitKill, TheDailyResultAndItsVideoArePaidWithTheirMarks) {
  const json record = DailyRecord(prepared);
  ASSERT_TRUE(record.is_object());
  const int easy = record.at("levelInfos").at(0).at("levelId").get<int>();
  const std::string script = e2e::kHomeShown +
                             "tap " + kHome + "features/cellDailyChallenge/btnDailyChallenge\nwait 1\n"
                             "tap " + kDaily + "0\nwait 2\n" + e2e::SolveLevelId(easy) + "wait 2.5\n"
                             "expect-active " + kDailyResult + "btnClose\nwait 1\n"
                             "ad watched\ntap " + kDailyResult + "btnPlayVideo\nwait 2.5\n";
  const Saved end = Sweep("daily", script);
  EXPECT_EQ(end.paidMask, 1);
  EXPECT_EQ(end.watched, 1);
}

TEST_F(CommitKill, ALevelItsMissionCountAndItsLevelUpRewardArePaidTogether) {
  const std::vector<int> ups = e2e::LevelUpsInWorldOne();
  ASSERT_FALSE(ups.empty());
  ASSERT_EQ(ups.front(), kPreparedLevels + 1) << "the prepared player levels up with the next level";
  const std::string script = e2e::kHomeShown +
                             "tap " + kHome + "btnStart\nwait 2\n"
                             "tap CanvasRoot/SectionSelectView/body/trans/content/1\nwait 2\n" +
                             e2e::Solve(e2e::WorldOne()[kPreparedLevels]) + "wait 3.5\n"
                             "tap " + kResult + "rewardPanel/box/btnOk\nwait 1\n";
  const Saved end = Sweep("levels", script);
  EXPECT_EQ(end.levels, kPreparedLevels + 1);
  EXPECT_EQ(end.level, 1);
}

TEST_F(CommitKill, TheSlotMachinesSpinIsPaidWithItsWaitStamp) {
  // The prepared player's timed reward is ready (never taken); with --seed 1 the first spin
  // draws 20 coins. The spin is left to finish, or the dialog is closed while the reels turn.
  ASSERT_EQ(Read(prepared).timedRewardStamp, "");
  const std::string open = e2e::kHomeShown +
                           "tap " + kHome + "features/cellTimeReward/btnTimeReward\nwait 1\n"
                           "expect-active CanvasRoot/SlotView\n"
                           "tap " + kSlot + "panel/panelNewPlayer/btnSpin\n";
  const struct {
    const char* name;
    std::string end;
  } flows[] = {
      {"slot", "wait 13.2\nexpect-text " + kSlot + "panel/panelNewPlayer/rewardTitPanel/txtRewardTit 20 coins\nwait 5\n"},
      {"slot-closed", "wait 3\ntap " + kSlot + "panel/btnClose\nwait 2\nexpect-inactive CanvasRoot/SlotView\n"},
  };
  for (const auto& flow : flows) {
    const Saved end = Sweep(flow.name, open + flow.end, {"--seed", "1"}, 20);
    EXPECT_NE(end.timedRewardStamp, "") << flow.name;
  }
}

}  // namespace
