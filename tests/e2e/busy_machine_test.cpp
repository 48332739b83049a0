// A headless run does not depend on how busy the machine is: the same command, started many
// times on one core shared with busy loops, gives the same UI tree, screenshot, store and
// exit code every time. Some commands stop while the start-up still reads its files, or at
// the first frame of the refusal, where a read landing a frame late shows at once (the
// loading bar's percentage, the scene reached, the exit code).
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;

// Busy loops pinned to one core, ended (and reaped) with the object; they also end when
// this process dies, so none outlives a crashed test.
class CpuHogs {
 public:
  CpuHogs(int cpu, int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        ::sched_setaffinity(0, sizeof set, &set);
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~CpuHogs() {
    for (pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  size_t size() const { return pids_.size(); }

 private:
  std::vector<pid_t> pids_;
};

// While it lives, this thread (and every process it starts) runs on one core only.
class PinnedTo {
 public:
  explicit PinnedTo(int cpu) {
    ok_ = ::sched_getaffinity(0, sizeof saved_, &saved_) == 0;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ok_ = ok_ && ::sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~PinnedTo() { ::sched_setaffinity(0, sizeof saved_, &saved_); }
  bool ok() const { return ok_; }

 private:
  cpu_set_t saved_{};
  bool ok_ = false;
};

// The first core this process may run on.
std::optional<int> SomeCpu() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return std::nullopt;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return cpu;
  return std::nullopt;
}

// Every row of the store of a data directory, in key order.
std::string StoreRows(const fs::path& data) {
  std::string out;
  sqlite3* db = nullptr;
  const std::string name = "file:" + (data / "prefs.sqlite").string() + "?immutable=1";
  if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs ORDER BY key", -1, &st, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        auto column = [&](int i) {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
          return std::string(t ? t : "");
        };
        out += column(0) + " " + column(1) + " " + column(2) + "\n";
      }
    else
      out = std::string("unreadable store: ") + sqlite3_errmsg(db);
    sqlite3_finalize(st);
  } else {
    out = "no store";
  }
  sqlite3_close(db);
  return out;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a run leaves: its exit code, everything it printed, its last frame and its store.
struct Outcome {
  int exitCode = -1;
  std::string output;
  std::string screenshot;
  std::string store;
};

class BusyMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-busy-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the app on `cpu` with a fresh data directory.
  Outcome Run(int cpu, const std::string& args) {
    const fs::path data = dir / "data";
    const fs::path shot = dir / "shot.png";
    fs::remove_all(data);
    fs::remove(shot);
    PinnedTo pin(cpu);
    EXPECT_TRUE(pin.ok()) << "cannot pin to cpu " << cpu;
    auto r = e2e::RunApp("--headless --offline --seed 7 --clock 2026-03-02T10:00Z --dump-ui --data-dir " +
                         data.string() + " --screenshot " + shot.string() + " " + args);
    return {r.exitCode, r.output, FileBytes(shot), StoreRows(data)};
  }

  // Runs the command `runs` times beside `hogs` busy loops on the same core and expects the
  // same outcome every time; returns the first.
  Outcome SameEveryTime(const std::string& args, int runs, int hogs) {
    const auto cpu = SomeCpu();
    EXPECT_TRUE(cpu.has_value());
    if (!cpu) return {};
    CpuHogs busy(*cpu, hogs);
    EXPECT_EQ(busy.size(), static_cast<size_t>(hogs));
    const Outcome first = Run(*cpu, args);
    for (int i = 1; i < runs; ++i) {
      const Outcome again = Run(*cpu, args);
      EXPECT_EQ(again.exitCode, first.exitCode) << args << " run " << i;
      EXPECT_EQ(again.output, first.output) << args << " run " << i;
      EXPECT_TRUE(again.screenshot == first.screenshot) << args << " run " << i << ": another last frame";
      EXPECT_EQ(again.store, first.store) << args << " run " << i;
      if (::testing::Test::HasFailure()) break;
    }
    return first;
  }

  // The first frame count at which the out-of-catalogue run ends with its refusal, found on
  // runs beside no busy loop (at most 30: the start-up refuses within 30 frames). One frame
  // less still shows the start-up, so a read landing a frame late changes the run there.
  int FirstRefusal() {
    static int found = 0;
    if (found) return found;
    const auto cpu = SomeCpu();
    if (!cpu) return 30;
    int low = 1, high = 30;  // refuses at high; the answer lies in [low, high]
    while (low < high) {
      const int mid = (low + high) / 2;
      if (Run(*cpu, "--frames " + std::to_string(mid) + " " + kOutside).exitCode == 2)
        high = mid;
      else
        low = mid + 1;
    }
    return found = high;
  }

  static constexpr const char* kOutside = "--scene plumber_play --section 1000000";
  fs::path dir;
};

constexpr int kRuns = 6;
constexpr int kHogs = 2;

TEST_F(BusyMachine, TheStartUpIsTheSameEveryTime) {
  const int refusing = FirstRefusal();
  ASSERT_GT(refusing, 1);
  const Outcome loading =
      SameEveryTime("--frames " + std::to_string(refusing - 1) + " " + kOutside, kRuns, kHogs);
  EXPECT_EQ(loading.exitCode, 0) << loading.output;
  EXPECT_EQ(loading.output.rfind("scene Loading\n", 0), 0u) << loading.output;
  EXPECT_NE(loading.output.find("txtProgress"), std::string::npos) << loading.output;
  EXPECT_FALSE(loading.screenshot.empty());
  // After it: the board has been laid out, its objects named the same way every time.
  const Outcome board = SameEveryTime("--frames 30 --scene plumber_play --section 1", kRuns, kHogs);
  EXPECT_EQ(board.exitCode, 0) << board.output;
  EXPECT_EQ(board.output.rfind("scene plumber_play\n", 0), 0u) << board.output;
  EXPECT_NE(board.output.find("+ 0x0x0\n"), std::string::npos) << board.output;
}

TEST_F(BusyMachine, AnOutOfCataloguePositionIsRefusedEveryTime) {
  const int refusing = FirstRefusal();
  for (int frames : {refusing, 30}) {
    const Outcome o = SameEveryTime("--frames " + std::to_string(frames) + " " + kOutside, kRuns, kHogs);
    EXPECT_EQ(o.exitCode, 2) << frames << "\n" << o.output;
    EXPECT_NE(o.output.find("--section 1000000 is not a section"), std::string::npos) << frames << "\n"
                                                                                      << o.output;
  }
}

}  // namespace
