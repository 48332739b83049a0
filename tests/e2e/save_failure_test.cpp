// The real app, headless, when its store cannot be saved to (a full disk, a file-size limit,
// a read-only data folder), cannot even be created, is held by another copy, is damaged or
// missing at the start, or vanishes or is damaged during the run: the run says so once on
// stderr, exits non-zero, and loses nothing it could keep.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/e2e/run_app.h"
#include "tests/engine/prefs_fixture.h"

namespace {

namespace fs = std::filesystem;

struct AppRun {
  int exitCode = -1;
  std::string output;
};

struct RunOptions {
  // > 0: limits the size of the files the app writes, as a full disk would (soft limit; the
  // hard limit is left, so it can be lifted while the app runs).
  rlim_t fileSizeLimit = 0;
  bool ignoreFileSizeSignal = true;  // false: the app must ignore SIGXFSZ itself
  bool unprivileged = false;         // run as "nobody" when the test runs as root, so modes apply
};

// Starts the app; its output goes to log.
pid_t Launch(const std::string& args, const fs::path& log, const RunOptions& o = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (o.fileSizeLimit > 0) {
      if (o.ignoreFileSizeSignal) ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = o.fileSizeLimit;
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (o.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
    const std::string cmd = "exec " + std::string(KIVORA_BINARY) + " " + args;
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

AppRun Finish(pid_t pid, const fs::path& log) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  AppRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = Bytes(log);
  return r;
}

// Runs the app to its end.
AppRun RunApp(const std::string& args, const fs::path& log, const RunOptions& o = {}) {
  return Finish(Launch(args, log, o), log);
}

// Whether a process holds the store's exclusive lock (a write lock on SQLite's shared lock
// bytes, taken once the store's open has checked the file), asked without taking one.
bool StoreLocked(const fs::path& store) {
  const int fd = ::open(store.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0x40000000 + 2;
  probe.l_len = 510;
  const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

// Waits until until() holds; the limit only keeps a stuck app from hanging the test.
bool WaitUntil(const std::function<bool()>& until) {
  for (int i = 0; i < 6000; ++i) {
    if (until()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-savefail-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A first run leaves a save behind.
    const AppRun first = RunApp(Common() + " --frames 60", dir / "first.log");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(fs::exists(Store()));
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::string Common() const { return "--headless --lang en --offline --data-dir " + (dir / "data").string(); }
  fs::path Store() const { return dir / "data" / "prefs.sqlite"; }
  bool AnythingMovedAside() const {
    for (auto& e : fs::directory_iterator(dir / "data"))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
  }
  fs::path dir;
};

// The store uses no shared-memory file: a broken one beside it stops nothing.
TEST_F(SaveFailure, ABrokenShmLinkStopsNothingAndIsLeftAsItIs) {
  fs::create_symlink(dir / "gone" / "prefs.sqlite-shm", fs::path(Store().string() + "-shm"));
  const AppRun r = RunApp(Common() + " --frames 90 --screenshot " + (dir / "shot.png").string(), dir / "second.log");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress"), 0u) << r.output;
  EXPECT_FALSE(AnythingMovedAside());
  EXPECT_TRUE(fs::is_symlink(Store().string() + "-shm"));
}

TEST_F(SaveFailure, AFullDiskIsReportedOnceAndExitsNonZero) {
  // Writes past 8 KB of any file fail: the second run's commits soon fail.
  const rlim_t limit = 8192;
  const AppRun r = RunApp(Common() + " --frames 90", dir / "second.log", {.fileSizeLimit = limit});
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress could not be saved"), 1u) << r.output;
  EXPECT_FALSE(AnythingMovedAside());
  // A later run with room again opens the save.
  const AppRun later = RunApp(Common() + " --frames 30", dir / "third.log");
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_FALSE(AnythingMovedAside());
}

// Without the signal ignored by the test, a file-size limit must fail the writes, not kill
// the app.
TEST_F(SaveFailure, AFileSizeLimitFailsTheWritesInsteadOfKillingTheApp) {
  const AppRun r = RunApp(Common() + " --frames 90", dir / "second.log",
                          {.fileSizeLimit = 8192, .ignoreFileSizeSignal = false});
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress could not be saved"), 1u) << r.output;
  EXPECT_FALSE(AnythingMovedAside());
}

// Room returns while the app runs (its file-size limit is lifted): the writes it kept are
// saved, and the run says that it met a save problem and saved in the end.
TEST_F(SaveFailure, WritesKeptOnAFullDiskAreSavedWhenRoomReturns) {
  const fs::path script = dir / "play.txt";
  std::ofstream(script) << e2e::kHomeShown << "tap CanvasRoot/HomeView/btnStart\nwait 15\n";
  const fs::path log = dir / "second.log";
  const pid_t pid = Launch(Common() + " --script " + script.string(), log, {.fileSizeLimit = 8192});
  EXPECT_TRUE(WaitUntil([&] { return Bytes(log).find("failed") != std::string::npos; })) << Bytes(log);
  rlimit room{RLIM_INFINITY, RLIM_INFINITY};
  EXPECT_EQ(::prlimit(pid, RLIMIT_FSIZE, &room, nullptr), 0);
  const AppRun r = Finish(pid, log);
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress was saved in the end"), 1u) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress could not be saved"), 0u) << r.output;
  EXPECT_EQ(Count(r.output, "never reached the store"), 0u) << r.output;
  const AppRun later = RunApp(Common() + " --frames 30", dir / "third.log");
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_FALSE(AnythingMovedAside());
}

// A read-only data folder: the run shows the stored progress, says once that it cannot
// save, and leaves the store as it was.
TEST_F(SaveFailure, AReadOnlyDataFolderShowsTheStoredProgressAndSaysSoOnce) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'KIVORA_GAMEDATA'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  auto root = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  root["player"]["Coin"] = 777;
  const std::string text = root.dump();
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = 'KIVORA_GAMEDATA'", -1, &st, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);

  const std::string saved = Bytes(Store());
  const fs::path script = dir / "check.txt";
  std::ofstream(script) << e2e::kHomeShown
                        << "expect-text CanvasRoot/HomeView/counters/coins/txtGold 777\n";
  fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const AppRun r = RunApp(Common() + " --script " + script.string(), dir / "second.log", {.unprivileged = true});
  fs::permissions(dir / "data", fs::perms::all);
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress could not be saved"), 1u) << r.output;
  EXPECT_FALSE(AnythingMovedAside());
  EXPECT_EQ(Bytes(Store()), saved) << "the save is left as it was";
}

// Whether the process is still running (not yet waited for).
bool Running(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

// Stops a copy that runs for as long as the test needs it, as a kill would.
void Stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// A second copy of the app on the same data folder is told the store is in use and stops
// before it changes anything. The first copy runs until the second has been checked (its
// game time would not last that long on a loaded machine), and its progress opens after.
TEST_F(SaveFailure, ASecondCopyIsToldTheStoreIsInUse) {
  const fs::path firstLog = dir / "first-copy.log";
  const pid_t first = Launch(Common() + " --seconds 1000000", firstLog);
  EXPECT_TRUE(WaitUntil([&] { return StoreLocked(Store()); }));
  // The first copy is held while the second starts, so that it still holds the store when the
  // second copy's wait for the lock runs out, however fast the first one would have ended.
  ASSERT_EQ(::kill(first, SIGSTOP), 0);
  const AppRun second = RunApp(Common() + " --frames 30", dir / "second-copy.log");
  ASSERT_EQ(::kill(first, SIGCONT), 0);
  EXPECT_EQ(second.exitCode, 4) << second.output;
  EXPECT_EQ(Count(second.output, "kivora: the progress in " + Store().string() + " is in use by another copy"), 1u)
      << second.output;
  EXPECT_TRUE(Running(first)) << "the first copy still holds the store";
  Stop(first);
  EXPECT_EQ(Count(Bytes(firstLog), "kivora: progress"), 0u) << Bytes(firstLog);
  const AppRun later = RunApp(Common() + " --frames 30", dir / "later.log");
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_FALSE(AnythingMovedAside());
}

// Two copies started at the same moment, again and again: one holds the store, the other is
// told at once that it is in use while the first runs; never are both refused.
TEST_F(SaveFailure, TwoCopiesStartedAtOnceNeverBothLose) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path logs[2] = {dir / "a.log", dir / "b.log"};
    const pid_t pids[2] = {Launch(Common() + " --seconds 1000000", logs[0]),
                           Launch(Common() + " --seconds 1000000", logs[1])};
    // The loser ends by itself; the winner runs until it is stopped.
    int refused = -1;
    EXPECT_TRUE(WaitUntil([&] {
      for (int i = 0; i < 2; ++i)
        if (!Running(pids[i])) refused = i;
      return refused >= 0;
    }));
    if (refused >= 0) {
      const std::string said = Bytes(logs[refused]);
      EXPECT_EQ(Count(said, "kivora: the progress in " + Store().string() + " is in use by another copy"), 1u) << said;
      EXPECT_TRUE(Running(pids[1 - refused])) << Bytes(logs[1 - refused]);
    }
    for (pid_t pid : pids) Stop(pid);
  }
  const AppRun later = RunApp(Common() + " --frames 30", dir / "later.log");
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_FALSE(AnythingMovedAside());
}

// A store that cannot be created at the first start (a file-size limit below an empty store)
// keeps the run's writes and is created once the limit is lifted, while the app runs.
TEST_F(SaveFailure, AStoreThatCannotBeCreatedIsCreatedWhenRoomReturns) {
  const std::string fresh = "--headless --lang en --offline --data-dir " + (dir / "fresh").string();
  const fs::path script = dir / "play.txt";
  std::ofstream(script) << "wait 3\ntap CanvasRoot/HomeView/btnStart\nwait 3600\n";
  const fs::path log = dir / "limited.log";
  const pid_t pid = Launch(fresh + " --script " + script.string(), log, {.fileSizeLimit = 2048});
  EXPECT_TRUE(WaitUntil([&] { return Bytes(log).find("cannot be created") != std::string::npos; })) << Bytes(log);
  rlimit room{RLIM_INFINITY, RLIM_INFINITY};
  EXPECT_EQ(::prlimit(pid, RLIMIT_FSIZE, &room, nullptr), 0);
  // The app's periodic save creates it and writes what the run kept.
  const fs::path store = dir / "fresh" / "prefs.sqlite";
  auto savedRows = [&] {
    sqlite3* db = nullptr;
    int rows = 0;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
      sqlite3_exec(
          db, "SELECT count(*) FROM prefs WHERE key = 'KIVORA_GAMEDATA'",
          [](void* out, int, char** v, char**) { return *static_cast<int*>(out) = std::atoi(v[0]), 0; }, &rows,
          nullptr);
    sqlite3_close(db);
    return rows;
  };
  // The app holds the store's lock, so the test reads the file: the save's page is in it and
  // the journal is empty (the commit has ended; a kill in the middle of it rolls it back).
  EXPECT_TRUE(WaitUntil([&] {
    return Bytes(store).find("KIVORA_GAMEDATA") != std::string::npos && Bytes(store.string() + "-journal").empty();
  })) << Bytes(log);
  EXPECT_EQ(Count(Bytes(log), "is written again from what the app holds"), 1u) << Bytes(log);
  Stop(pid);
  EXPECT_EQ(savedRows(), 1) << "the save is in the store";
  const AppRun later = RunApp(fresh + " --frames 30", dir / "later.log");
  EXPECT_EQ(later.exitCode, 0) << later.output;
}

// Writes bytes over the file in place: the same file, the same size.
void OverwriteInPlace(const fs::path& p, char (*byteAt)(size_t)) {
  std::string b = Bytes(p);
  for (size_t i = 0; i < b.size(); ++i) b[i] = byteAt(i);
  std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// A store damaged before the start, or missing or empty beside the files of the earlier run:
// the run starts a new player, says once (a toast, and stderr) that the saved progress could
// not be read and where a copy was kept, and exits with 3.
TEST_F(SaveFailure, ADamagedOrMissingStoreAtTheStartIsToldOnce) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    bool keptAside;
  };
  const Case cases[] = {
      {"cut off", [](const fs::path& s) { fs::resize_file(s, 5000); }, true},
      {"zeros", [](const fs::path& s) { OverwriteInPlace(s, [](size_t) { return '\0'; }); }, true},
      {"a header bit flipped",
       [](const fs::path& s) {
         std::string b = Bytes(s);
         b[21] = static_cast<char>(b[21] ^ 0x10);
         std::ofstream(s, std::ios::binary | std::ios::trunc) << b;
       },
       true},
      {"random bytes",
       [](const fs::path& s) {
         OverwriteInPlace(s, [](size_t i) { return static_cast<char>((i * 2654435761u) >> 13); });
       },
       true},
      {"deleted", [](const fs::path& s) { fs::remove(s); }, false},
      {"emptied", [](const fs::path& s) { fs::resize_file(s, 0); }, false},
  };
  const fs::path script = dir / "toast.txt";
  std::ofstream(script) << "wait-active Toast/box 10\nexpect-text Toast/box/txt Your progress cannot be saved on this "
                           "device.\nwait 1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    ASSERT_EQ(RunApp(Common() + " --frames 60", dir / "first.log").exitCode, 0);
    c.damage(Store());
    const AppRun r = RunApp(Common() + " --script " + script.string(), dir / (std::string(c.name) + ".log"));
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(Count(r.output, "kivora: progress was saved in the end after a save problem: prefs: the saved progress in '" +
                                  Store().string() + "' could not be read"),
              1u)
        << r.output;
    EXPECT_EQ(r.output.find("a copy was kept") != std::string::npos, c.keptAside) << r.output;
    EXPECT_EQ(AnythingMovedAside(), c.keptAside);
    // The next start finds the new player's store and says nothing.
    const AppRun later = RunApp(Common() + " --frames 30", dir / "later.log");
    EXPECT_EQ(later.exitCode, 0) << later.output;
  }
}

// The store deleted, replaced, damaged in place or its folder removed while the app runs:
// the app writes it again from what it holds, says so, and the next start finds the progress.
TEST_F(SaveFailure, AStoreThatVanishesDuringTheRunIsWrittenAgain) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool keptAside;  // what took the store's place is kept beside it
    const char* said = "vanished during the run";
  };
  const Case cases[] = {
      {"deleted", [this] { fs::remove(Store()); }, false},
      {"replaced",
       [this] { EXPECT_TRUE(prefstest::ReplaceWithAnotherStore(Store(), "intruder")); },
       true},
      {"folder removed", [this] { fs::remove_all(dir / "data"); }, false},
      // The same file (device, inode and size), damaged where it stands.
      {"overwritten with zeros in place", [this] { OverwriteInPlace(Store(), [](size_t) { return '\0'; }); }, true,
       "was damaged during the run"},
      {"a header bit flipped in place",
       [this] {
         std::fstream f(Store(), std::ios::binary | std::ios::in | std::ios::out);
         char byte = 0;
         f.seekg(21);
         f.read(&byte, 1);
         byte = static_cast<char>(byte ^ 0x10);
         f.seekp(21);
         f.write(&byte, 1);
       },
       true, "was damaged during the run"},
  };
  const fs::path script = dir / "idle.txt";
  std::ofstream(script) << e2e::kHomeShown << "tap CanvasRoot/HomeView/btnStart\nwait 12\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = dir / (std::string(c.name) + ".log");
    const pid_t pid = Launch(Common() + " --script " + script.string(), log);
    EXPECT_TRUE(WaitUntil([&] { return StoreLocked(Store()); }));
    c.act();
    const AppRun r = Finish(pid, log);
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(Count(r.output, "kivora: progress was saved in the end after a save problem"), 1u) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_EQ(AnythingMovedAside(), c.keptAside);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Store().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    int rows = 0, intruders = 0;
    sqlite3_exec(
        db, "SELECT count(*) FROM prefs WHERE key = 'KIVORA_GAMEDATA'",
        [](void* out, int, char** v, char**) { return *static_cast<int*>(out) = std::atoi(v[0]), 0; }, &rows,
        nullptr);
    sqlite3_exec(
        db, "SELECT count(*) FROM prefs WHERE key = 'intruder'",
        [](void* out, int, char** v, char**) { return *static_cast<int*>(out) = std::atoi(v[0]), 0; }, &intruders,
        nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, 1) << "the save is in the store again";
    EXPECT_EQ(intruders, 0);
    const AppRun later = RunApp(Common() + " --frames 30", dir / "later.log");
    EXPECT_EQ(later.exitCode, 0) << later.output;
    for (auto& e : fs::directory_iterator(dir / "data"))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) fs::remove(e.path());
  }
}

}  // namespace

// The daily challenge's record file when the last run left it unusable: a file far past a
// record's size is refused unread and moved aside whole, and the run says so; temporary files
// of writes cut off by a kill are removed at start, those of a running process are not.
TEST_F(SaveFailure, RecordFilesLeftUnusableAreSetAsideAtStart) {
  const fs::path data = dir / "data";
  ASSERT_TRUE(fs::exists(data / "DailyManager"));
  // A process that has ended: its temporary files are stale.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), live = std::to_string(::getpid());
  fs::create_directories(data / "folder");
  struct Case {
    fs::path file;
    bool removed;
  };
  const Case cases[] = {
      {data / ("DailyManager.tmp-" + dead + "-0"), true},
      {data / ("prefs.sqlite.corrupt-1767225600.tmp-" + dead + "-3"), true},
      {data / ("DailyManager.tmp-" + live + "-0"), false},  // the writer still runs
      {data / "DailyManager.tmp-x-0", false},                 // not a temporary file's name
      {data / "folder" / ("DailyManager.tmp-" + dead + "-0"), false},
  };
  for (const Case& c : cases) std::ofstream(c.file) << "half a record";
  // 1.5 GB that take no room: the run must neither read nor copy them.
  const uintmax_t huge = 1536ull << 20;
  fs::resize_file(data / "DailyManager", huge);

  const AppRun r = RunApp(Common() + " --frames 60", dir / "second.log");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(std::to_string(huge) + " bytes long, too long for a record"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("kept aside as " + (data / "DailyManager.bad").string()), std::string::npos) << r.output;
  EXPECT_EQ(fs::file_size(data / "DailyManager.bad"), huge);
  EXPECT_LT(fs::file_size(data / "DailyManager"), 4096u) << "a fresh record took its place";
  for (const Case& c : cases) EXPECT_EQ(fs::exists(c.file), !c.removed) << c.file;
  EXPECT_NE(r.output.find("DailyManager.tmp-" + dead + "-0', left by an interrupted write"), std::string::npos)
      << r.output;
}
