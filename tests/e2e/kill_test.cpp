// The real app, headless, playing the first world level by level, killed with SIGKILL at
// random moments. After every kill the store must hold every completed level, star and coin
// it held before, its coins must agree with its levels (no completion paid but unsaved), and
// the app must start again and show them on home.
//
// Kills fall at random moments: four in ten of them within 0.6 s after a completed level
// reached the store (the result screen opens 0.4 s after a completion), the others anywhere.
// KIVORA_KILLS sets the number of kills (10 unless set), KIVORA_KILL_SEED the random seed,
// KIVORA_APP the app binary to run (the build's kivora unless set).
// Each kill prints one line:
//   kill <n> at <ms> ms: levels <a>-><b> stars <a>-><b> coins <a>-><b> restart <ok|FAILED>
// where <a> is the last state seen in the store before the kill and <b> the state after it,
// and a summary line at the end:
//   kills <n> levels-completed <n> restarts-ok <n> losses <n> mismatches <n>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/daily_record.h"
#include "tests/e2e/module_fixture.h"
#include "tests/e2e/pipes_levels.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<int> Numbers(const std::string& list) {
  std::vector<int> out;
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) out.push_back(std::stoi(item));
  return out;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

using e2e::Level;
using e2e::Solve;

struct World {
  std::vector<Level> levels;
  std::vector<int> levelExp;     // experience from level i to i + 1
  std::vector<int> levelUpCoin;  // coins for reaching level i + 1
  int gain = 0;                  // experience of a first-world level
  int initialCoins = 100;
  int completionCoins = 20;

  static const World& Get() {
    static const World w = [] {
      World out;
      out.levels = e2e::WorldOne();
      const auto settings = ReadJson(std::string(KIVORA_SOURCE_DIR) + "/assets/json_data.json");
      out.levelExp = Numbers(settings.at("userLevel").at("experience").get<std::string>());
      out.levelUpCoin = Numbers(settings.at("userLevel").at("coin").get<std::string>());
      out.gain = Numbers(settings.at("gameExperience").at("experience").get<std::string>()).front();
      return out;
    }();
    return w;
  }

  // Whether completing the n-th level (1-based, in order from a new player) levels up.
  bool LevelsUpAt(int n) const { return PlayerLevelAfter(n) > PlayerLevelAfter(n - 1); }
  int PlayerLevelAfter(int completed) const {
    int level = 0, exp = 0;
    for (int i = 0; i < completed; ++i) {
      exp += gain;
      while (level < static_cast<int>(levelExp.size()) && exp >= levelExp[static_cast<size_t>(level)]) {
        exp -= levelExp[static_cast<size_t>(level)];
        ++level;
      }
    }
    return level;
  }
  // The coins of a player who completed the first `completed` levels once each.
  int CoinsAfter(int completed) const {
    int coins = initialCoins + completionCoins * completed;
    for (int l = 1; l <= PlayerLevelAfter(completed); ++l) coins += levelUpCoin[static_cast<size_t>(l - 1)];
    return coins;
  }
};

struct SaveState {
  int levels = 0;
  int stars = 0;
  int coins = 0;
  bool operator>=(const SaveState& o) const { return levels >= o.levels && stars >= o.stars && coins >= o.coins; }
};

// The saved state as another process reads it from the store; nullopt while there is none.
// While the app runs it holds the store's lock, so a watcher reads the main file as it
// stands, without locks; a commit is under way while its journal holds anything (the main
// file may then hold part of it, which a kill rolls back), so such a read gives nullopt, as
// does a read that fails. After a kill the store is opened as the next start opens it: a
// commit the kill cut short is rolled back from its journal.
std::optional<SaveState> ReadStore(const fs::path& dataDir, bool appRunning = false) {
  const std::string path = (dataDir / "prefs.sqlite").string();
  if (!fs::exists(path)) return std::nullopt;
  auto committing = [&] {
    std::error_code ec;
    const auto size = fs::file_size(path + "-journal", ec);
    return !ec && size > 0;
  };
  if (appRunning && committing()) return std::nullopt;
  sqlite3* db = nullptr;
  std::optional<SaveState> out;
  const std::string name = appRunning ? "file:" + path + "?immutable=1" : path;
  const int flags = appRunning ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'KIVORA_GAMEDATA'", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto root = nlohmann::json::parse(text ? text : "null", nullptr, false);
      if (root.is_object()) {
        SaveState s;
        s.coins = root["player"].value("Coin", 0);
        s.stars = root["player"].value("Star", 0);
        if (root.contains("level") && root["level"].is_object())
          for (const auto& game : root["level"].value("sections", nlohmann::json::array()))
            for (const auto& section : game.value("gameSections", nlohmann::json::array()))
              s.levels += section.value("l", -1) + 1;
        out = s;
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (appRunning && committing()) return std::nullopt;
  return out;
}

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";

// Plays on from `completed` levels to the end of the first world, then idles.
std::string PlayScript(int completed) {
  const World& w = World::Get();
  std::string s = e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\nwait 3\n";
  // Past the guided first level, Start leads to the world list, whose world opens its next level.
  if (completed > 0) s += "tap CanvasRoot/SectionSelectView/body/trans/content/1\nwait 3\n";
  const int count = static_cast<int>(w.levels.size());
  for (int i = completed; i < count; ++i) {
    s += Solve(w.levels[static_cast<size_t>(i)]) + "wait 3.5\n";
    if (w.LevelsUpAt(i + 1))
      s += "tap " + kResult + "rewardPanel/box/btnOk\nwait 3\n";
    else if (i + 1 < count)
      s += "tap " + kResult + "btnNext\nwait 3\n";
  }
  return s + "wait 600\n";
}

std::string Args(const fs::path& dataDir, const fs::path& script) {
  return "--headless --size 540x960 --lang en --online --data-dir " + dataDir.string() + " --script " +
         script.string();
}

pid_t Launch(const fs::path& dataDir, const fs::path& script, const fs::path& log, const std::string& extra = "") {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  const char* app = std::getenv("KIVORA_APP");
  const std::string cmd = std::string(app && *app ? app : KIVORA_BINARY) + " " + Args(dataDir, script) + extra;
  ::execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

int RunToEnd(const fs::path& dataDir, const fs::path& script, const fs::path& log, const std::string& extra = "") {
  const pid_t pid = Launch(dataDir, script, log, extra);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls the running app every 20 ms (poll gets the milliseconds since the start) until it
// ends or `delayMs` passed, then kills it with SIGKILL. delayMs may be changed by poll.
template <class Poll>
void KillAfter(pid_t pid, const int& delayMs, Poll poll) {
  const auto start = Clock::now();
  for (;;) {
    const int elapsed =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    if (elapsed >= delayMs) break;
    poll(elapsed);
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST(KillTest, KilledAtRandomTheAppLosesNothingAndAlwaysRestarts) {
  const int kills = EnvInt("KIVORA_KILLS", 10);
  const unsigned seed = static_cast<unsigned>(EnvInt("KIVORA_KILL_SEED", 20261226));
  ASSERT_EQ(World::Get().levels.size(), 20u);
  const fs::path dir = fs::temp_directory_path() / ("kivora-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "app.log";
  std::mt19937 random(seed);
  // Most kills fall anywhere from start-up to a level or two in; the others fall within
  // 0.6 s after a completion reached the store, where the result screen is still to open.
  std::uniform_int_distribution<int> killMs(50, 15000);
  std::uniform_int_distribution<int> afterCompletionMs(0, 600);
  std::bernoulli_distribution nearCompletion(0.4);

  int dataRound = 0;
  fs::path data = dir / "data0";
  int levelsCompleted = 0, restartsOk = 0, losses = 0, mismatches = 0;
  for (int k = 1; k <= kills; ++k) {
    SaveState before = ReadStore(data).value_or(SaveState{});
    if (before.levels >= static_cast<int>(World::Get().levels.size())) {
      data = dir / ("data" + std::to_string(++dataRound));  // the world is done: a new player
      before = SaveState{};
    }
    const fs::path script = dir / "play.txt";
    std::ofstream(script, std::ios::trunc) << PlayScript(before.levels);
    const bool targeted = nearCompletion(random);
    int delay = targeted ? 60000 : killMs(random);
    const int afterCompletion = afterCompletionMs(random);
    const pid_t pid = Launch(data, script, log);
    SaveState seen = before;
    KillAfter(pid, delay, [&](int elapsedMs) {
      if (auto s = ReadStore(data, true)) {
        if (targeted && s->levels > seen.levels && delay == 60000) delay = elapsedMs + afterCompletion;
        seen = *s;
      }
    });
    const SaveState after = ReadStore(data).value_or(SaveState{});
    const World& w = World::Get();
    const bool lost = !(after >= seen);
    const bool mismatch = after.stars != after.levels || after.coins != w.CoinsAfter(after.levels);
    losses += lost;
    mismatches += mismatch;
    levelsCompleted += after.levels - before.levels;

    // The next start comes up on home and shows what the store holds.
    const fs::path check = dir / "check.txt";
    std::ofstream(check, std::ios::trunc)
        << e2e::kHomeShown
        << "expect-text CanvasRoot/HomeView/counters/stars/txtStar " << after.stars << "\n"
        << "expect-text CanvasRoot/HomeView/counters/coins/txtGold " << after.coins << "\n";
    const int rc = RunToEnd(data, check, log);
    restartsOk += rc == 0;

    std::printf("kill %d at %d ms: levels %d->%d stars %d->%d coins %d->%d restart %s\n", k, delay, seen.levels,
                after.levels, seen.stars, after.stars, seen.coins, after.coins, rc == 0 ? "ok" : "FAILED");
    std::fflush(stdout);
    EXPECT_FALSE(lost) << "kill " << k << " lost saved progress";
    EXPECT_FALSE(mismatch) << "kill " << k << ": " << after.levels << " levels, " << after.stars << " stars, "
                           << after.coins << " coins (" << w.CoinsAfter(after.levels) << " expected)";
    EXPECT_EQ(rc, 0) << "kill " << k << ": the app did not start again; see " << log;
  }
  std::printf("kills %d levels-completed %d restarts-ok %d losses %d mismatches %d\n", kills, levelsCompleted,
              restartsOk, losses, mismatches);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// ---- fill, two modules and the daily challenge ----

// The whole saved state the mixed kills look at: completed levels of every game (each
// section's progress), the per-game counts, the player
// record and the daily challenge's paid mark and record file.
struct MixedState {
  int levels = 0, sudoku = 0, pipes = 0, stars = 0, coins = 0, level = 0, paidMask = 0;
  std::vector<bool> dailyComplete;
  std::vector<int> dailyLevel;
};

// The first module levels played (the ones before are left to the modules' guides).
constexpr int kSudokuFirst = 4;
constexpr int kPipesFirst = 1;

std::optional<MixedState> ReadMixed(const fs::path& dataDir) {
  const std::string path = (dataDir / "prefs.sqlite").string();
  if (!fs::exists(path)) return std::nullopt;
  sqlite3* db = nullptr;
  std::optional<MixedState> out;
  auto row = [&](const char* key) -> std::optional<std::string> {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> v;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return v;
  };
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    const auto root = nlohmann::json::parse(row("KIVORA_GAMEDATA").value_or("null"), nullptr, false);
    if (root.is_object()) {
      MixedState m;
      m.coins = root["player"].value("Coin", 0);
      m.stars = root["player"].value("Star", 0);
      m.level = root["player"].value("Level", 0);
      if (root.contains("level") && root["level"].is_object())
        for (const auto& game : root["level"].value("sections", nlohmann::json::array()))
          for (const auto& section : game.value("gameSections", nlohmann::json::array())) {
            // Progress is the last completed level; the modules are played from a later level on.
            const int type = game.value("eGameType", 0);
            const int first = type == 9 ? kSudokuFirst : type == 2 ? kPipesFirst : 0;
            const int done = std::max(0, section.value("l", -1) + 1 - first);
            m.levels += done;
            if (game.value("eGameType", 0) == 9) m.sudoku += done;
            if (game.value("eGameType", 0) == 2) m.pipes += done;
          }
      long long day = 0;
      int mask = 0;
      if (std::sscanf(row("KIVORA_DAILY_PAID").value_or("").c_str(), "%lld %d", &day, &mask) == 2) m.paidMask = mask;
      out = m;
    }
  }
  sqlite3_close(db);
  if (out) {
    const auto record = e2e::ReadDailyRecord(dataDir);
    if (record.is_object())
      for (const auto& info : record.value("levelInfos", nlohmann::json::array())) {
        out->dailyComplete.push_back(info.value("isComplete", false));
        out->dailyLevel.push_back(info.value("levelId", 0));
      }
  }
  return out;
}

int LevelUpCoins(int level) {
  const World& w = World::Get();
  int coins = 0;
  for (int l = 1; l <= level && l <= static_cast<int>(w.levelUpCoin.size()); ++l) coins += w.levelUpCoin[static_cast<size_t>(l - 1)];
  return coins;
}

// Empty when the state pays every level and daily mode it marks done exactly once, counted
// from the state the scenario started from.
std::string MixedMismatch(const MixedState& s, const MixedState& base) {
  const int levels = s.levels - base.levels;
  const int daily = std::popcount(static_cast<unsigned>(s.paidMask));
  std::string out;
  if (s.stars - base.stars != levels + daily) out += "stars; ";
  if (s.coins - base.coins != 20 * levels + LevelUpCoins(s.level) - LevelUpCoins(base.level) + 20 * daily) out += "coins; ";
  for (size_t m = 0; m < s.dailyComplete.size(); ++m)
    if (s.dailyComplete[m] && !(s.paidMask >> m & 1)) out += "daily mode complete unpaid; ";
  return out;
}

TEST(KillTest, KilledAtRandomOverFillTwoModulesAndTheDailyChallengeNothingIsLostOrPaidTwice) {
  const int kills = EnvInt("KIVORA_MIXED_KILLS", 4);
  const unsigned seed = static_cast<unsigned>(EnvInt("KIVORA_KILL_SEED", 20261226));
  const fs::path dir = fs::temp_directory_path() / ("kivora-mixed-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "app.log";
  const fs::path script = dir / "play.txt";
  const std::string clock = " --clock 2026-12-26T10:00:00+01:00";
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killMs(50, 20000);
  const char* names[] = {"fill", "sudoku", "pipes", "daily"};
  const size_t sudokuLevels = [] {
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/sudoku/sections/sudoku_1.json");
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
  }();
  const size_t pipesLevels = e2e::ShippedSection().at("Levels").size();
  struct Track {
    fs::path data;
    MixedState base;
    int round = 0;
  } tracks[4];
  // A daily player: a new player's start, then stars enough for every mode and the guides
  // seen; the second start shows the daily announcement once, closed here.
  auto prepareDaily = [&](Track& t) {
    t.data = dir / ("daily" + std::to_string(t.round++));
    std::ofstream(script, std::ios::trunc) << e2e::kHomeShown;
    RunToEnd(t.data, script, log, clock);
    sqlite3* db = nullptr;
    sqlite3_open((t.data / "prefs.sqlite").c_str(), &db);
    sqlite3_exec(db,
                 "UPDATE prefs SET value = json_set(value, '$.player.Star', 300) WHERE key = 'KIVORA_GAMEDATA';"
                 "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('KEY_GUIDE_SHOWN_FILL_CROSS', 1, 1),"
                 "('KEY_GUIDE_SHOWN_FILL_HOE', 1, 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::ofstream(script, std::ios::trunc) << e2e::WaitShown("CanvasRoot/UnLockDailyMatchView/panel/btnClose")
                                           << "tap CanvasRoot/UnLockDailyMatchView/panel/btnClose\nwait 1\n";
    RunToEnd(t.data, script, log, clock);
    t.base = ReadMixed(t.data).value_or(MixedState{});
  };
  // A new player of the other scenarios starts with the initial coins.
  for (int i = 0; i < 3; ++i) {
    tracks[i].data = dir / names[i];
    tracks[i].base.coins = World::Get().initialCoins;
  }
  prepareDaily(tracks[3]);

  int completed = 0, dailyDone = 0, restartsOk = 0, losses = 0, mismatches = 0;
  for (int k = 1; k <= kills; ++k) {
    const int which = (k - 1) % 4;
    Track& t = tracks[which];
    MixedState before = ReadMixed(t.data).value_or(t.base);
    std::string play = "wait 3\n", extra = clock;
    if (which == 0) {
      SaveState fill = ReadStore(t.data).value_or(SaveState{});
      if (fill.levels >= static_cast<int>(World::Get().levels.size())) {
        t.data = dir / ("fill" + std::to_string(++t.round));
        before = t.base;
        fill = SaveState{};
      }
      play = PlayScript(fill.levels);
    } else if (which == 1) {
      const size_t n = kSudokuFirst + static_cast<size_t>(before.sudoku);
      std::stringstream pieces(e2e::FileLine(std::string(KIVORA_SOURCE_DIR) + "/content/sudoku/sections/sudoku_1.json", static_cast<int>(n)));
      play = e2e::WaitShown("Sudoku/Canvas/Board/group/r8c8");
      int k2 = 0;
      for (std::string piece; std::getline(pieces, piece, '|'); ++k2)
        if (std::stoi(piece) > 10)
          play += "tap Sudoku/Canvas/Board/group/r" + std::to_string(k2 / 9) + "c" + std::to_string(k2 % 9) +
                  "\nwait 0.1\ntap Sudoku/Canvas/Numbers/n" + std::to_string(std::stoi(piece) - 10) + "\nwait 0.3\n";
      play += "wait 600\n";
      extra += " --scene Sudoku --section 1 --level " + std::to_string(n % sudokuLevels);
    } else if (which == 2) {
      const size_t n = kPipesFirst + static_cast<size_t>(before.pipes);
      int taps = 0;
      play = e2e::SolveScript(e2e::Shipped(static_cast<int>(n % pipesLevels)), &taps) + "wait 600\n";
      extra += " --scene plumber_play --section 1 --level " + std::to_string(n % pipesLevels);
    } else {
      if (std::all_of(before.dailyComplete.begin(), before.dailyComplete.end(), [](bool c) { return c; })) {
        prepareDaily(t);
        before = t.base;
      }
      play = e2e::kHomeShown + "tap CanvasRoot/HomeView/features/cellDailyChallenge/btnDailyChallenge\nwait 1\n";
      for (size_t m = 0; m < before.dailyComplete.size(); ++m)
        if (!before.dailyComplete[m])
          play += "tap CanvasRoot/DailyView/body/modeList/card" + std::to_string(m) + "\nwait 3\n" +
                  e2e::SolveLevelId(before.dailyLevel[m]) +
                  "wait 3\ntap CanvasRoot/CompleteDailyMatchView/panel/btnClose\nwait 4\n";
      play += "wait 600\n";
    }
    std::ofstream(script, std::ios::trunc) << play;
    // A daily mode takes longer to play than the others' levels.
    const int delay = which == 3 ? killMs(random) * 3 / 2 : killMs(random);
    const pid_t pid = Launch(t.data, script, log, extra);
    MixedState seen = before;
    KillAfter(pid, delay, [&](int) {
      if (auto s = ReadMixed(t.data)) seen = *s;
    });
    const MixedState after = ReadMixed(t.data).value_or(t.base);
    const bool lost = after.levels < seen.levels || after.stars < seen.stars || after.coins < seen.coins ||
                      (after.paidMask & seen.paidMask) != seen.paidMask;
    const std::string mismatch = MixedMismatch(after, t.base);
    completed += after.levels - before.levels;
    dailyDone += std::popcount(static_cast<unsigned>(after.paidMask)) - std::popcount(static_cast<unsigned>(before.paidMask));
    losses += lost;
    mismatches += !mismatch.empty();

    // The next start comes up on home, shows what the store holds and records every paid
    // daily mode as complete.
    const fs::path check = dir / "check.txt";
    std::ofstream(check, std::ios::trunc)
        << e2e::kHomeShown
        << "expect-text CanvasRoot/HomeView/counters/stars/txtStar " << after.stars << "\n"
        << "expect-text CanvasRoot/HomeView/counters/coins/txtGold " << after.coins << "\n";
    const int rc = RunToEnd(t.data, check, log, clock);
    const MixedState started = ReadMixed(t.data).value_or(t.base);
    bool recorded = true;
    for (size_t m = 0; m < started.dailyComplete.size(); ++m)
      recorded &= !(started.paidMask >> m & 1) || started.dailyComplete[m];
    restartsOk += rc == 0 && recorded;

    std::printf("kill %d %s at %d ms: levels %d->%d stars %d->%d coins %d->%d daily %d->%d restart %s\n", k,
                names[which], delay, seen.levels, after.levels, seen.stars, after.stars, seen.coins, after.coins,
                std::popcount(static_cast<unsigned>(seen.paidMask)), std::popcount(static_cast<unsigned>(after.paidMask)),
                rc == 0 && recorded ? "ok" : "FAILED");
    std::fflush(stdout);
    EXPECT_FALSE(lost) << "kill " << k << " (" << names[which] << ") lost saved progress";
    EXPECT_EQ(mismatch, "") << "kill " << k << " (" << names[which] << ")";
    EXPECT_EQ(rc, 0) << "kill " << k << ": the app did not start again; see " << log;
    EXPECT_TRUE(recorded) << "kill " << k << ": a paid daily mode is not complete after a start";
  }
  std::printf("mixed kills %d levels-completed %d daily-completed %d restarts-ok %d losses %d mismatches %d\n", kills,
              completed, dailyDone, restartsOk, losses, mismatches);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
