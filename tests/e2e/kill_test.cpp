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
// stands, without locks (a read in the middle of a commit may fail and gives nullopt). After
// a kill the store is opened as the next start opens it: a commit the kill cut short is
// rolled back from its journal.
std::optional<SaveState> ReadStore(const fs::path& dataDir, bool appRunning = false) {
  const std::string path = (dataDir / "prefs.sqlite").string();
  if (!fs::exists(path)) return std::nullopt;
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
  return out;
}

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";

// Plays on from `completed` levels to the end of the first world, then idles.
std::string PlayScript(int completed) {
  const World& w = World::Get();
  std::string s = "wait 3\ntap CanvasRoot/HomeView/btnStart\nwait 3\n";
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

pid_t Launch(const fs::path& dataDir, const fs::path& script, const fs::path& log) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  const char* app = std::getenv("KIVORA_APP");
  const std::string cmd = std::string(app && *app ? app : KIVORA_BINARY) + " " + Args(dataDir, script);
  ::execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

int RunToEnd(const fs::path& dataDir, const fs::path& script, const fs::path& log) {
  const pid_t pid = Launch(dataDir, script, log);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const auto start = Clock::now();
    bool exited = false;
    while (Clock::now() - start < std::chrono::milliseconds(delay)) {
      if (auto s = ReadStore(data, true)) {
        if (targeted && s->levels > seen.levels && delay == 60000)
          delay = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()) +
                  afterCompletion;
        seen = *s;
      }
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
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
        << "wait 3\nexpect-active CanvasRoot/HomeView\n"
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

}  // namespace
