/*
 * Checks the preferences store through its public calls: values and their types, deletion, opening
 * on first use, files that are not a usable store, a path that cannot be created, and a writer
 * killed mid-burst. The open store is state shared by the whole process, so tests close it and
 * open it again to show that a value comes from the file and not from memory. The last test forks
 * a child that writes while the parent gathers the indexes of returned writes through a pipe, then
 * looks each of them up.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/prefs_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using prefstest::PrefsTest;


// Writes keys "<prefix><i>" = i in a loop and reports each index through the pipe once its
// write returned. Runs in a forked child until killed.
[[noreturn]] void WriterChild(const std::string& path, const std::string& prefix, int fd) {
  // _exit skips the exit handlers and the buffered output copied from the parent at the fork. The
  // codes 2, 3 and 4 tell which step failed.
  if (!Prefs::Open(path)) ::_exit(2);
  for (int32_t i = 0;; ++i) {
    if (!Prefs::SetInt(prefix + std::to_string(i), i)) ::_exit(3);
    // Sent only after SetInt returned, so a kill between the two leaves a stored but unreported
    // key, which the test does not count. Four bytes go into a pipe in one piece, so the reader
    // gets no partial index.
    if (::write(fd, &i, sizeof i) != sizeof i) ::_exit(4);
  }
}

// Kills and reaps the child if the test returns early.
struct ChildGuard {
  // -1 means there is nothing to reap. The destructor's check for a positive pid matters, as
  // kill(-1) would signal every process this user may signal.
  pid_t pid = -1;
  ~ChildGuard() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace

TEST_F(PrefsTest, ValuesPersistAcrossReopen) {
  ASSERT_TRUE(Prefs::Open(store));
  // The length 4 keeps the bytes after the NUL; without it the string would end at "a". The last
  // byte is not valid UTF-8, so strings must come back as raw bytes.
  const std::string binary("a\0b\xff", 4);
  EXPECT_TRUE(Prefs::SetInt("min", std::numeric_limits<int32_t>::min()));
  EXPECT_TRUE(Prefs::SetInt("max", std::numeric_limits<int32_t>::max()));
  EXPECT_TRUE(Prefs::SetFloat("f", 0.125f));
  EXPECT_TRUE(Prefs::SetFloat("inf", -std::numeric_limits<float>::infinity()));
  EXPECT_TRUE(Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(Prefs::SetString("s", "\xe4\xbd\xa0\xe5\xa5\xbd world"));
  EXPECT_TRUE(Prefs::SetString("bin", binary));
  EXPECT_TRUE(Prefs::SetString("empty", ""));
  EXPECT_TRUE(Prefs::SetString("", "empty key"));
  EXPECT_TRUE(Prefs::SetInt("over", 1));
  EXPECT_TRUE(Prefs::SetInt("over", 2));
  Prefs::Close();

  ASSERT_TRUE(Prefs::Open(store));
  EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Prefs::GetFloat("f"), 0.125f);
  EXPECT_EQ(Prefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  // NaN is unequal even to itself, hence isnan. The default of 1 makes a missing key fail here.
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.f)));
  EXPECT_EQ(Prefs::GetString("s"), "\xe4\xbd\xa0\xe5\xa5\xbd world");
  EXPECT_EQ(Prefs::GetString("bin"), binary);
  // The non-empty default tells a stored empty string from a missing key.
  EXPECT_EQ(Prefs::GetString("empty", "default"), "");
  EXPECT_EQ(Prefs::GetString(""), "empty key");
  EXPECT_EQ(Prefs::GetInt("over"), 2);
  EXPECT_EQ(Prefs::path(), store);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsTest, ReadingWithAnotherTypeGivesTheDefault) {
  ASSERT_TRUE(Prefs::Open(store));
  Prefs::SetInt("i", 7);
  Prefs::SetFloat("f", 2.5f);
  Prefs::SetString("s", "12");
  struct Case {
    const char* key;
    int32_t wantInt;
    float wantFloat;
    const char* wantString;
  };
  // Each getter gives the stored value for its own type and the caller's default otherwise. "12"
  // read as an int gives -1, not 12: nothing is converted.
  const Case cases[] = {
      {"i", 7, -1.f, "def"},
      {"f", -1, 2.5f, "def"},
      {"s", -1, -1.f, "12"},
      {"missing", -1, -1.f, "def"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Prefs::GetInt(c.key, -1), c.wantInt) << c.key;
    EXPECT_EQ(Prefs::GetFloat(c.key, -1.f), c.wantFloat) << c.key;
    EXPECT_EQ(Prefs::GetString(c.key, "def"), c.wantString) << c.key;
  }
  // Setting another type replaces the value and its type.
  Prefs::SetString("i", "now text");
  EXPECT_EQ(Prefs::GetInt("i", -1), -1);
  EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST_F(PrefsTest, HasDeleteAndDeleteAll) {
  ASSERT_TRUE(Prefs::Open(store));
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "x");
  Prefs::SetFloat("c", 1.f);
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("A"));  // keys are case sensitive
  EXPECT_TRUE(Prefs::DeleteKey("a"));
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("a", 9), 9);
  EXPECT_TRUE(Prefs::DeleteKey("a"));  // deleting a missing key is fine
  EXPECT_TRUE(Prefs::HasKey("b"));
  EXPECT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(store));
  // Read after a reopen, so DeleteAll must have reached the file.
  EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, DefaultStoreLivesInTheDataFolder) {
  PlatformOptions o;
  o.dataDir = (root / "data").string();
  o.logToFile = false;
  ASSERT_TRUE(Platform::Init(o));
  // With no store open, the SetInt below has to open one itself, in the data folder given to Init.
  // The GetInt at the end does the same for a read.
  Prefs::Close();
  EXPECT_TRUE(Prefs::SetInt("k", 5));  // opens the default store on first use
  EXPECT_EQ(Prefs::path(), (root / "data" / "prefs.sqlite").string());
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("k"), 5);
}

TEST_F(PrefsTest, UnusableStoreIsMovedAsideAndReplaced) {
  // The 16 bytes are SQLite's file signature with its closing NUL, so this file gets past a check
  // of the signature alone and fails on what follows.
  std::string sqliteHeaderThenGarbage("SQLite format 3\0", 16);
  sqliteHeaderThenGarbage += std::string(200, '\x7f');
  const std::string contents[] = {
      "this is not a database at all, just text\n",
      std::string(4096, '\xab'),
      sqliteHeaderThenGarbage,
  };
  for (auto& garbage : contents) {
    // The rounds share one store path, so an error line left from an earlier round must not be
    // searched again.
    Log::ClearCaptured();
    ASSERT_TRUE(Files::WriteAllAtomic(store, garbage));
    EXPECT_TRUE(Prefs::Open(store));
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::string asidePath = (root / aside[0]).string();
    EXPECT_EQ(aside[0].rfind("prefs.sqlite.corrupt-", 0), 0u) << aside[0];
    EXPECT_EQ(Files::ReadAllText(asidePath), garbage);  // kept byte for byte
    bool logged = false;
    for (auto& line : Log::Captured())
      logged |= line.level == LogLevel::Error && line.text.find(store) != std::string::npos &&
                line.text.find(asidePath) != std::string::npos;
    EXPECT_TRUE(logged);

    // The fresh store works and persists.
    EXPECT_FALSE(Prefs::HasKey("x"));
    EXPECT_TRUE(Prefs::SetInt("x", 3));
    Prefs::Close();
    EXPECT_TRUE(Prefs::Open(store));
    EXPECT_EQ(Prefs::GetInt("x"), 3);
    // Opening the fresh store again must move nothing aside. The old copy is deleted below so that
    // the next round also finds exactly one.
    EXPECT_EQ(AsideFiles().size(), 1u);
    Prefs::Close();
    Files::Delete(asidePath);
  }
}

TEST_F(PrefsTest, ForeignDatabaseIsMovedAsideNotAltered) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  // A sound SQLite file whose prefs table has other columns: it is the table's layout that makes
  // it unusable as a store, not damage.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_TRUE(Prefs::Open(store));
  auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  ASSERT_EQ(sqlite3_open((root / aside[0]).c_str(), &db), SQLITE_OK);
  // Stays -1 if the query fails, which a count of 0 would not show.
  int count = -1;
  sqlite3_exec(
      db, "SELECT count(*) FROM prefs WHERE a = 1 AND b = 2",
      [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = std::atoi(values[0]);
        return 0;
      },
      &count, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(Prefs::SetString("k", "v"));
  EXPECT_EQ(Prefs::GetString("k"), "v");
}

TEST_F(PrefsTest, StoreThatCannotBeCreatedFallsBackToMemory) {
  // A regular file stands where the store's folder would be, which stops even root, unlike file
  // modes.
  ASSERT_TRUE(Files::WriteAllAtomic(root / "file", "x"));
  EXPECT_FALSE(Prefs::Open((root / "file" / "prefs.sqlite").string()));  // a file is in the way
  EXPECT_TRUE(Log::CapturedContains("kept in memory"));
  EXPECT_TRUE(Prefs::isOpen());
  EXPECT_EQ(Prefs::path(), "");
  EXPECT_TRUE(Prefs::SetInt("k", 1));
  EXPECT_EQ(Prefs::GetInt("k"), 1);
  EXPECT_EQ(Files::ReadAllText(root / "file"), "x");
}

// A writer process is killed with SIGKILL in the middle of a burst of writes; every write it
// saw return must be in the store afterwards, and the store must open cleanly. Three rounds
// on one store also cover reopening after an earlier kill.
TEST_F(PrefsTest, ReturnedWritesSurviveSigkill) {
  // An SQLite connection must not be carried across a fork, so the store is closed here and at the
  // end of each round.
  Prefs::Close();
  const int killAfter[] = {20, 300, 1500};
  for (int round = 0; round < 3; ++round) {
    std::string prefix = "r" + std::to_string(round) + "-";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      WriterChild(store, prefix, fds[1]);
    }
    ::close(fds[1]);
    ChildGuard guard{pid};
    std::vector<int32_t> reported;
    bool killed = false;
    for (;;) {
      // The limit only keeps a stuck writer from hanging the run.
      pollfd pfd{fds[0], POLLIN, 0};
      // A closed pipe also wakes poll, so only a silent writer runs into the 60 seconds. The early
      // return then leaves the child to the guard.
      ASSERT_EQ(::poll(&pfd, 1, 60000), 1) << "the writer stopped reporting";
      int32_t i;
      ssize_t n = ::read(fds[0], &i, sizeof i);
      // End of file: the child is gone and the parent closed its own write end before the loop;
      // with that end open, read would never return 0.
      if (n == 0) break;
      if (n < 0 && errno == EINTR) continue;
      ASSERT_EQ(n, static_cast<ssize_t>(sizeof i));
      reported.push_back(i);
      // After the kill the loop reads on, as indexes already in the pipe are returned writes too.
      // More than killAfter may therefore be reported.
      if (!killed && static_cast<int>(reported.size()) >= killAfter[round]) {
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        killed = true;
      }
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Once reaped, the pid may be given to another process, which the guard must not kill.
    guard.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_GE(static_cast<int>(reported.size()), killAfter[round]);

    ASSERT_TRUE(Prefs::Open(store)) << "round " << round;
    EXPECT_TRUE(AsideFiles().empty());
    // Counted so that a loss gives one message, not one per key. Indexes start at 0, so the
    // default -1 cannot match one.
    int missing = 0;
    for (int32_t i : reported)
      if (Prefs::GetInt(prefix + std::to_string(i), -1) != i) ++missing;
    EXPECT_EQ(missing, 0) << "round " << round << ", " << reported.size() << " reported writes";
    // Round 2 looks for "r0-0" and "r1-0": a later kill must not cost what earlier rounds stored.
    for (int r = 0; r < round; ++r) EXPECT_TRUE(Prefs::HasKey("r" + std::to_string(r) + "-0"));
    Prefs::Close();
  }
}
