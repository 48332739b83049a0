// The preferences store when saving is at risk: what is and is not damage, commits that are
// synced, and writes that fail (a full disk).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/prefs_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

// Counts the syncs SQLite asks for: this program's definitions take the place of the C
// library's for the SQLite library too.
namespace {
std::atomic<int> gSyncs{0};
}
extern "C" int fsync(int fd) {
  ++gSyncs;
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
  ++gSyncs;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace {

class PrefsSavingTest : public prefstest::PrefsTest {
 protected:
  // A closed store holding k = 5.
  void MakeStore() {
    ASSERT_TRUE(Prefs::Open(store));
    ASSERT_TRUE(Prefs::SetInt("k", 5));
    Prefs::Close();
  }
  // k as a fresh connection reads it straight from the file; -1 when it cannot be read.
  int StoredK() const {
    sqlite3* db = nullptr;
    int k = -1;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'k'", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        k = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return k;
  }
};

// Runs body in a child process; the child's checks are its exit code (0: all held).
// Unprivileged, the child gives up the rights of root (runs as "nobody" when this runs as
// root), so file modes apply.
int RunInChild(const std::function<int()>& body, bool unprivileged) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST_F(PrefsSavingTest, EveryCommitIsSyncedToTheDisk) {
  ASSERT_TRUE(Prefs::Open(store));
  const int before = gSyncs.load();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Prefs::SetInt("k" + std::to_string(i), i));
  EXPECT_GE(gSyncs.load() - before, 10) << "a commit that returned must survive a power cut";
}

TEST_F(PrefsSavingTest, AStoreWithoutRightsIsNeverMovedAside) {
  MakeStore();
  // The folder lets anyone rename; the file is the owner's alone.
  fs::permissions(root, fs::perms::all);
  ASSERT_EQ(::chmod(store.c_str(), 0600), 0);
  const int rc = RunInChild([this] {
    if (Prefs::Open(store)) return 1;  // must report that it cannot save
    if (Prefs::Saving()) return 2;
    if (Prefs::SaveProblem().empty()) return 3;
    return 0;
  }, true);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(fs::exists(store));
  EXPECT_EQ(StoredK(), 5);
}

TEST_F(PrefsSavingTest, AReadOnlyFolderKeepsTheSaveReadableAndUnchanged) {
  MakeStore();
  ASSERT_EQ(::chmod(store.c_str(), 0644), 0);
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int rc = RunInChild([this] {
    Prefs::Open(store);
    if (Prefs::Saving()) return 1;
    if (Prefs::SaveProblem().empty()) return 2;
    // What the file holds is still what the run reads, when the file can be read at all.
    if (Prefs::path() == store && Prefs::GetInt("k") != 5) return 3;
    if (Prefs::path() == store && Prefs::SetInt("k", 6)) return 4;
    return 0;
  }, true);
  fs::permissions(root, fs::perms::all);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(StoredK(), 5);
}

// The store uses no shared-memory file: a broken one left beside it stops nothing and is
// left as it is.
TEST_F(PrefsSavingTest, ABrokenShmLinkNeitherStopsSavingNorIsTouched) {
  MakeStore();
  fs::create_symlink(root / "gone" / "prefs.sqlite-shm", store + "-shm");
  std::vector<std::string> told;
  Prefs::SetProblemListener([&](const std::string& p) { told.push_back(p); });
  EXPECT_TRUE(Prefs::Open(store));
  EXPECT_TRUE(Prefs::Saving());
  EXPECT_EQ(Prefs::GetInt("k"), 5);
  EXPECT_TRUE(Prefs::SetInt("x", 1));
  Prefs::Close();
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(fs::is_symlink(store + "-shm"));
  ASSERT_TRUE(Prefs::Open(store));
  EXPECT_EQ(Prefs::GetInt("x"), 1);
}

TEST_F(PrefsSavingTest, RealDamageIsStillMovedAside) {
  MakeStore();
  // Damage the first table page behind an intact header.
  std::string bytes = Files::ReadAllText(store).value_or("");
  ASSERT_GT(bytes.size(), 4096u + 200u);
  for (size_t i = 4096; i < 4096 + 200; ++i) bytes[i] = '\x5a';
  ASSERT_TRUE(Files::WriteAllAtomic(store, bytes));
  EXPECT_TRUE(Prefs::Open(store));
  EXPECT_EQ(AsideFiles().size(), 1u);
  EXPECT_TRUE(Prefs::Saving()) << "a fresh store saves";
  // The player is told that the progress could not be read and where its copy is.
  EXPECT_NE(Prefs::SaveProblem().find("could not be read"), std::string::npos) << Prefs::SaveProblem();
  EXPECT_NE(Prefs::SaveProblem().find("a copy was kept at '" + (root / AsideFiles()[0]).string() + "'"),
            std::string::npos)
      << Prefs::SaveProblem();
}

TEST_F(PrefsSavingTest, AFailedWriteIsToldOnceAndReported) {
  ASSERT_TRUE(Prefs::Open(store));
  ASSERT_TRUE(Prefs::SetInt("k", 1));
  Prefs::FailWritesForTests(true);
  EXPECT_FALSE(Prefs::SetInt("k", 2));
  EXPECT_FALSE(Prefs::SetString("s", "x"));
  EXPECT_NE(Prefs::SaveProblem(), "");
  EXPECT_TRUE(Log::CapturedContains("failed"));
  // A listener set after the problem hears of it at once, and only once.
  int told = 0;
  Prefs::SetProblemListener([&](const std::string& p) {
    ++told;
    EXPECT_NE(p.find("'k'"), std::string::npos) << p;
    Prefs::GetInt("k");  // the listener may use the store
  });
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(Prefs::SetInt("k", 3));
  EXPECT_EQ(told, 1);
  // The failed writes are kept: the run reads them, and the next commit that can be made
  // carries them to the file.
  EXPECT_EQ(Prefs::GetInt("k"), 3);
  EXPECT_TRUE(Prefs::Unsaved());
  Prefs::FailWritesForTests(false);
  EXPECT_TRUE(Prefs::SetInt("n", 4));
  EXPECT_FALSE(Prefs::Unsaved());
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(store));
  EXPECT_EQ(Prefs::GetInt("k"), 3);
  EXPECT_EQ(Prefs::GetString("s"), "x");
  EXPECT_EQ(Prefs::GetInt("n"), 4);
}

// A real full disk: the file size limit stops the store's growth in a child process.
TEST_F(PrefsSavingTest, AFullDiskFailsTheWriteAndKeepsWhatWasCommitted) {
  MakeStore();
  const int rc = RunInChild([this] {
    ::signal(SIGXFSZ, SIG_IGN);
    if (!Prefs::Open(store)) return 1;
    int told = 0;
    Prefs::SetProblemListener([&](const std::string&) { ++told; });
    rlimit limit{static_cast<rlim_t>(fs::file_size(store) + 64 * 1024), RLIM_INFINITY};
    limit.rlim_max = limit.rlim_cur;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const std::string big(16 * 1024, 'x');
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i) failed = !Prefs::SetString("big" + std::to_string(i), big);
    if (!failed) return 3;
    if (Prefs::SaveProblem().empty()) return 4;
    if (told != 1) return 5;
    return 0;
  }, false);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(AsideFiles().empty());
  ASSERT_TRUE(Prefs::Open(store));
  EXPECT_EQ(Prefs::GetInt("k"), 5);
  EXPECT_TRUE(AsideFiles().empty());
}

// A write that failed is carried by the next commit, in the same transaction: a claim's
// flag that failed on a full disk can never be missing beside the coins stored after it,
// which would pay the claim again once there is room.
TEST_F(PrefsSavingTest, AWriteAfterAFailedOneCommitsBothOrNeither) {
  ASSERT_TRUE(Prefs::Open(store));
  ASSERT_TRUE(Prefs::SetInt("coins", 100));
  Prefs::FailWritesForTests(true);
  EXPECT_FALSE(Prefs::SetInt("claimed", 1));
  Prefs::FailWritesForTests(false);
  EXPECT_TRUE(Prefs::SetInt("coins", 130));
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(store));
  EXPECT_EQ(Prefs::GetInt("claimed"), 1);
  EXPECT_EQ(Prefs::GetInt("coins"), 130);
}

// Save() notices a store file that vanished even with nothing to commit, and writes it again.
TEST_F(PrefsSavingTest, SaveWritesAVanishedStoreAgain) {
  ASSERT_TRUE(Prefs::Open(store));
  ASSERT_TRUE(Prefs::SetInt("k", 5));
  ASSERT_TRUE(Files::Delete(store));
  EXPECT_TRUE(Prefs::Save());
  EXPECT_NE(Prefs::SaveProblem().find("vanished"), std::string::npos) << Prefs::SaveProblem();
  EXPECT_TRUE(fs::exists(store));
  EXPECT_EQ(StoredK(), -1) << "the app still holds the store";
  Prefs::Close();
  EXPECT_EQ(StoredK(), 5);
}

// A file that vanishes or is replaced after a commit has checked it and before it writes: the
// store is written again at its path and nothing of the run is lost.
TEST_F(PrefsSavingTest, AStoreThatVanishesWhileACommitWritesIsWrittenAgain) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"deleted", [this] { Files::Delete(store); }},
      {"replaced", [this] { EXPECT_TRUE(prefstest::ReplaceWithAnotherStore(store, "intruder")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path());
    ASSERT_TRUE(Prefs::Open(store));
    ASSERT_TRUE(Prefs::SetInt("coins", 100));
    Prefs::BeforeNextWriteForTests(c.act);
    // SQLite either refuses this write (the file moved) or makes it into the file it holds
    // open; either way the store is written again by this commit or the next.
    Prefs::SetInt("k", 5);
    EXPECT_TRUE(Prefs::SetInt("k", 6));
    EXPECT_NE(Prefs::SaveProblem().find("vanished"), std::string::npos) << Prefs::SaveProblem();
    EXPECT_FALSE(Prefs::Unsaved());
    Prefs::Close();
    EXPECT_EQ(StoredK(), 6);
    ASSERT_TRUE(Prefs::Open(store));
    EXPECT_EQ(Prefs::GetInt("coins"), 100);
    Prefs::Close();
  }
}

}  // namespace
