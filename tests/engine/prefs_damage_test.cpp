// The preferences store against what happens to its files: damaged, cut or deleted journals
// (the store's own after a kill, a hot journal of a commit cut short, and the WAL an earlier
// version left), an empty main file beside its WAL, a store damaged, emptied or missing at the
// start, the store deleted, replaced, damaged in place or its folder removed during a run, a
// second process on the same store, a read-only folder, a full disk and a file-size limit (a
// store that cannot even be created among them).
//
// Every case runs the same way: a store holding progress (p0..p29) is left as a killed run
// leaves it, the case's damage is done to the closed files, and a run (a child process)
// opens the store, reads the progress, writes, lets the case act while the store is open,
// writes again and ends. Afterwards the store is opened again and checked.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/prefs_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kProgress = 30;
const std::string kBig(40 * 1024, 'b');  // a write that needs new pages

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void FlipBit(const fs::path& p, size_t offset, uint8_t mask = 0x10) {
  std::string b = Bytes(p);
  ASSERT_GT(b.size(), offset) << p;
  b[offset] = static_cast<char>(b[offset] ^ mask);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
}

// Writes bytes over the file in place: the same file (device, inode), the same size.
int OverwriteInPlace(const fs::path& p, const std::function<char(size_t)>& byteAt) {
  std::string b = Bytes(p);
  for (size_t i = 0; i < b.size(); ++i) b[i] = byteAt(i);
  std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  out.flush();
  return out && !b.empty() ? 0 : 1;
}

// Bytes that look random, the same in every run.
char Noise(size_t i) { return static_cast<char>((i * 2654435761u) >> 13); }

void Truncate(const fs::path& p, size_t size) {
  if (fs::exists(p)) fs::resize_file(p, std::min<uintmax_t>(size, fs::file_size(p)));
}

int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// How the store was left before the case.
enum class Seed {
  None,       // no store: a first start
  Killed,     // this store, its writer killed
  // This store, then a commit cut short after part of it reached the main file (every p
  // raised by 100, a large row added): a hot journal that rolls the commit back.
  KilledInCommit,
  LegacyWal,  // an earlier version's WAL store, its writer killed: the progress is in the WAL
  // The same, its WAL started again after a checkpoint: the last writes are at the WAL's
  // start, an older generation's frames after them.
  LegacyWalRestarted,
  // An earlier version's WAL store closed as usual: no WAL, the file still in WAL mode.
  LegacyClosed,
};

struct Env {
  fs::path dir;
  std::string store;
  std::string wal() const { return store + "-wal"; }
  std::string journal() const { return store + "-journal"; }
};

struct Case {
  const char* name;
  Seed seed;
  std::function<void(const Env&)> damage;  // on the closed files, before the run
  std::function<int(const Env&)> during;   // while the run holds the store open; 0: all held
  // In the run: before its first write, and before its later ones.
  std::function<void()> runStarts, runGoesOn;
  bool unprivileged;  // the run gives up root's rights, so file modes apply
  bool progressKept;  // the run reads every seeded value, and the store holds them after it
  bool runSaved;      // the run's writes are in the store after it
  bool told;          // the run's save problem is told once (else never)
  bool keptAside;     // a copy is kept beside the store (a journal's copy byte for byte)
  std::function<void(const Env&)> atStart = nullptr;  // in the run, before it opens the store
};

// False (with a failure) when the store could not be made.
bool SeedStore(const Env& env, Seed seed) {
  if (seed == Seed::None) return true;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (seed == Seed::Killed || seed == Seed::KilledInCommit) {
      if (!Prefs::Open(env.store)) ::_exit(2);
      for (int i = 0; i < kProgress; ++i)
        if (!Prefs::SetInt("p" + std::to_string(i), i)) ::_exit(3);
      if (seed == Seed::KilledInCommit) {
        Prefs::Close();
        // A small cache spills the commit's pages into the main file before it ends.
        sqlite3* db = nullptr;
        if (sqlite3_open(env.store.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA journal_mode=TRUNCATE; PRAGMA synchronous=FULL; PRAGMA cache_size=10; BEGIN;"
                         "UPDATE prefs SET value = value + 100 WHERE key LIKE 'p%';"
                         "INSERT INTO prefs VALUES('cut', 3, zeroblob(400000))",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
          ::_exit(7);
      }
    } else {
      sqlite3* db = nullptr;
      if (sqlite3_open(env.store.c_str(), &db) != SQLITE_OK) ::_exit(2);
      if (sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0;"
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                       nullptr, nullptr, nullptr) != SQLITE_OK)
        ::_exit(3);
      for (int i = 0; i < kProgress; ++i) {
        if (seed == Seed::LegacyWalRestarted && i == kProgress - 2 &&
            sqlite3_exec(db, "PRAGMA wal_checkpoint(FULL)", nullptr, nullptr, nullptr) != SQLITE_OK)
          ::_exit(5);
        const std::string sql =
            "INSERT INTO prefs VALUES('p" + std::to_string(i) + "', 1, " + std::to_string(i) + ")";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(4);
      }
      if (seed == Seed::LegacyClosed && sqlite3_close(db) != SQLITE_OK) ::_exit(6);
    }
    ::kill(::getpid(), SIGKILL);
  }
  const int rc = WaitFor(pid);
  EXPECT_EQ(rc, 100 + SIGKILL) << "the seeding writer";
  if (rc != 100 + SIGKILL) return false;
  std::error_code ec;
  if (seed == Seed::KilledInCommit && fs::file_size(env.journal(), ec) < 4096) {
    ADD_FAILURE() << "no hot journal was left";
    return false;
  }
  if (seed == Seed::LegacyClosed && fs::exists(env.wal())) {
    ADD_FAILURE() << "the closed store left its WAL";
    return false;
  }
  if ((seed == Seed::LegacyWal || seed == Seed::LegacyWalRestarted) && fs::file_size(env.wal(), ec) <= 32u * 4096) {
    ADD_FAILURE() << "the progress is not in the WAL";
    return false;
  }
  return true;
}

// The run: a child process; its exit code says what did not hold (0: all held).
int RunCase(const Env& env, const Case& c, int readyFd, int goFd) {
  ::signal(SIGXFSZ, SIG_IGN);  // as the app does: a file-size limit fails a write
  if (c.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
  int told = 0;
  Prefs::SetProblemListener([&](const std::string&) { ++told; });
  if (c.atStart) c.atStart(env);
  Prefs::Open(env.store);
  if (c.progressKept)
    for (int i = 0; i < kProgress; ++i)
      if (Prefs::GetInt("p" + std::to_string(i), -1) != i) return 10;
  if (c.runStarts) c.runStarts();
  Prefs::SetString("run1", kBig);
  // The run sees what it wrote, saved or not.
  if (Prefs::GetString("run1") != kBig) return 11;
  char byte = 1;
  if (::write(readyFd, &byte, 1) != 1 || ::read(goFd, &byte, 1) != 1) return 12;
  if (c.runGoesOn) c.runGoesOn();
  Prefs::SetInt("run2", 2);
  Prefs::DeleteKey("p0");
  Prefs::SetInt("p0", 0);
  Prefs::SetInt("run3", 3);
  Prefs::Save();
  if (c.progressKept)
    for (int i = 0; i < kProgress; ++i)
      if (Prefs::GetInt("p" + std::to_string(i), -1) != i) return 13;
  if (Prefs::GetInt("run3") != 3) return 14;
  if (told != (c.told ? 1 : 0)) return 20 + told;
  if (c.runSaved && Prefs::Unsaved()) return 15;
  Prefs::Close();
  return 0;
}

// A second process opening the store the run holds: told it is in use, it saves nothing.
int SecondCopy(const Env& env) {
  Prefs::Close();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (Prefs::Open(env.store)) ::_exit(1);
    if (!Prefs::InUse() || Prefs::Saving()) ::_exit(2);
    if (Prefs::SaveProblem().find("in use") == std::string::npos) ::_exit(3);
    if (Prefs::SetInt("second", 1)) ::_exit(4);
    Prefs::Close();
    ::_exit(0);
  }
  return WaitFor(pid);
}

// A file-size limit of size bytes (else just above what the store takes now); raised again
// later.
void LimitFileSize(const std::string& store, rlim_t size = 0) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = size ? size : static_cast<rlim_t>(fs::file_size(store) + 8 * 1024);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}
void LiftFileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

void MakeFolderReadOnly(const Env& env) {
  fs::permissions(env.dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

size_t MiddleFrame(const Env& env) {
  const size_t frames = (fs::file_size(env.wal()) - 32) / (24 + 4096);
  return 32 + (frames / 2) * (24 + 4096) + 24 + 1000;
}

class PrefsDamageTest : public prefstest::PrefsTest {};

TEST_F(PrefsDamageTest, EveryDamagedStoreCaseKeepsOrReportsTheProgress) {
  const auto none = [](const Env&) {};
  std::string otherStore;
  const Case cases[] = {
      {"killed run, its journal deleted", Seed::Killed,
       [](const Env& e) {
         Files::Delete(e.journal());
         Files::Delete(e.wal());
       },
       nullptr, nullptr, nullptr, false, true, true, false, false},
      {"killed run, its journal cut off", Seed::Killed,
       [](const Env& e) {
         Truncate(e.journal(), 0);
         Truncate(e.wal(), 100);
       },
       nullptr, nullptr, nullptr, false, true, true, false, false},
      {"killed run, a journal bit flipped", Seed::Killed,
       [](const Env& e) {
         if (fs::exists(e.wal()) && fs::file_size(e.wal()) > 12) FlipBit(e.wal(), 12);
         if (fs::exists(e.journal()) && fs::file_size(e.journal()) > 12) FlipBit(e.journal(), 12);
       },
       nullptr, nullptr, nullptr, false, true, true, false, false},
      {"killed in a commit, the store and its journal damaged", Seed::Killed,
       [](const Env& e) {
         std::string main = Bytes(e.store);
         ASSERT_GT(main.size(), 4096u + 300u);
         for (size_t i = 4096; i < 4096 + 300; ++i) main[i] = '\x5a';
         std::ofstream(e.store, std::ios::binary | std::ios::trunc) << main;
         std::ofstream(e.journal(), std::ios::binary | std::ios::trunc) << std::string(4096, '\xa5');
       },
       nullptr, nullptr, nullptr, false, false, true, true, true},
      {"killed in a commit, its hot journal rolls it back", Seed::KilledInCommit, none, nullptr, nullptr, nullptr,
       false, true, true, false, false},
      // The journal's size before the commit (3 pages here) with one bit flipped would have
      // the rollback extend the store to 64 GiB of zeros.
      {"killed in a commit, a bit of the journal's size before the commit flipped", Seed::KilledInCommit,
       [](const Env& e) { FlipBit(e.journal(), 16, 0x01); }, nullptr, nullptr, nullptr, false, true, true, true,
       true},
      {"killed in a commit, the journal's page size flipped", Seed::KilledInCommit,
       [](const Env& e) { FlipBit(e.journal(), 26, 0x08); }, nullptr, nullptr, nullptr, false, true, true, true,
       true},
      {"store longer than its pages, as a wrong rollback left it", Seed::Killed,
       [](const Env& e) {
         Files::Delete(e.journal());
         fs::resize_file(e.store, uintmax_t{64} << 30);
       },
       nullptr, nullptr, nullptr, false, true, true, false, false},
      {"store damaged before the start: cut off", Seed::Killed,
       [](const Env& e) { Truncate(e.store, 5000); }, nullptr, nullptr, nullptr, false, false, true, true, true},
      {"store damaged before the start: zeros", Seed::Killed,
       [](const Env& e) { OverwriteInPlace(e.store, [](size_t) { return '\0'; }); }, nullptr, nullptr, nullptr,
       false, false, true, true, true},
      {"store damaged before the start: a header bit flipped", Seed::Killed,
       [](const Env& e) { FlipBit(e.store, 21); }, nullptr, nullptr, nullptr, false, false, true, true, true},
      {"store damaged before the start: random bytes", Seed::Killed,
       [](const Env& e) { OverwriteInPlace(e.store, Noise); }, nullptr, nullptr, nullptr, false, false, true, true,
       true},
      {"store missing beside the files of an earlier run", Seed::Killed,
       [](const Env& e) {
         Files::Delete(e.store);
         Files::Delete(e.journal());
         std::ofstream(e.dir / "kivora.log") << "[info] an earlier run\n";
       },
       nullptr, nullptr, nullptr, false, false, true, true, false},
      {"store empty beside the files of an earlier run", Seed::Killed,
       [](const Env& e) {
         Truncate(e.store, 0);
         std::ofstream(e.dir / "kivora.log") << "[info] an earlier run\n";
       },
       nullptr, nullptr, nullptr, false, false, true, true, false},
      {"no store beside other files, a first start", Seed::None,
       [](const Env& e) { std::ofstream(e.dir / "script.txt") << "wait 1\n"; }, nullptr, nullptr, nullptr, false,
       false, true, false, false},
      {"earlier version's WAL, sound", Seed::LegacyWal, none, nullptr, nullptr, nullptr, false, true, true,
       false, false},
      {"earlier version's WAL, started again after a checkpoint", Seed::LegacyWalRestarted, none, nullptr,
       nullptr, nullptr, false, true, true, false, false},
      {"earlier version's store, closed", Seed::LegacyClosed, none, nullptr, nullptr, nullptr, false, true,
       true, false, false},
      {"earlier version's WAL, a header bit flipped", Seed::LegacyWal,
       [](const Env& e) { FlipBit(e.wal(), 12); }, nullptr, nullptr, nullptr, false, false, true, true, true},
      {"earlier version's WAL, a frame bit flipped", Seed::LegacyWal,
       [](const Env& e) { FlipBit(e.wal(), MiddleFrame(e)); }, nullptr, nullptr, nullptr, false, false, true,
       true, true},
      {"earlier version's WAL, cut off", Seed::LegacyWal,
       [](const Env& e) { Truncate(e.wal(), fs::file_size(e.wal()) - 1000); }, nullptr, nullptr, nullptr,
       false, false, true, true, true},
      {"earlier version's WAL beside an empty main file", Seed::LegacyWal,
       [](const Env& e) { Truncate(e.store, 0); }, nullptr, nullptr, nullptr, false, true, true, false, true},
      {"store deleted during the run", Seed::Killed, none,
       [](const Env& e) { return Files::Delete(e.store) ? 0 : 1; }, nullptr, nullptr, false, true, true, true,
       false},
      {"store replaced during the run", Seed::Killed, none,
       [](const Env& e) { return prefstest::ReplaceWithAnotherStore(e.store, "p1") ? 0 : 1; }, nullptr,
       nullptr, false, true, true, true, true},
      {"store's header damaged in place during the run", Seed::Killed, none,
       [](const Env& e) {
         FlipBit(e.store, 21);
         return 0;
       },
       nullptr, nullptr, false, true, true, true, true},
      {"store overwritten with zeros in place during the run", Seed::Killed, none,
       [](const Env& e) { return OverwriteInPlace(e.store, [](size_t) { return '\0'; }); }, nullptr, nullptr,
       false, true, true, true, true},
      {"store's folder removed during the run", Seed::Killed, none,
       [](const Env& e) { return Files::DeleteTree(e.dir) ? 0 : 1; }, nullptr, nullptr, false, true, true,
       true, false},
      {"a second process opens the store", Seed::Killed, none, [](const Env& e) { return SecondCopy(e); },
       nullptr, nullptr, false, true, true, false, false},
      {"read-only folder", Seed::Killed, MakeFolderReadOnly, nullptr, nullptr, nullptr, true, true, false,
       true, false},
      // The read-only run shows what the next writable start keeps: the commit rolled back.
      {"read-only folder, a hot journal", Seed::KilledInCommit, MakeFolderReadOnly, nullptr, nullptr, nullptr,
       true, true, false, true, false},
      {"read-only folder, store longer than its pages", Seed::Killed,
       [](const Env& e) {
         Files::Delete(e.journal());
         fs::resize_file(e.store, uintmax_t{64} << 30);
         MakeFolderReadOnly(e);
       },
       nullptr, nullptr, nullptr, true, true, false, true, false},
      {"read-only folder, earlier version's WAL", Seed::LegacyWal, MakeFolderReadOnly, nullptr, nullptr,
       nullptr, true, true, false, true, false},
      {"read-only folder, earlier version's store, closed", Seed::LegacyClosed, MakeFolderReadOnly, nullptr,
       nullptr, nullptr, true, true, false, true, false},
      {"full disk, space returns", Seed::Killed, none, nullptr, [] { Prefs::FailWritesForTests(true); },
       [] { Prefs::FailWritesForTests(false); }, false, true, true, true, false},
      {"file-size limit, lifted again", Seed::Killed, none, nullptr, [] {}, [] { LiftFileSizeLimit(); },
       false, true, true, true, false, [](const Env& e) { LimitFileSize(e.store); }},
      // Below an empty store: it cannot be created until the limit is lifted.
      {"file-size limit at the first start, lifted again", Seed::None, none, nullptr, [] {},
       [] { LiftFileSizeLimit(); }, false, false, true, true, false,
       [](const Env& e) { LimitFileSize(e.store, 2048); }},
  };
  fs::permissions(root, fs::perms::all);  // an unprivileged run reaches its folder
  ::signal(SIGPIPE, SIG_IGN);             // a run that ended early closed its pipe
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    env.dir = root / std::to_string(index++);
    fs::create_directories(env.dir);
    fs::permissions(env.dir, fs::perms::all);
    env.store = (env.dir / "prefs.sqlite").string();
    Prefs::Close();
    if (!SeedStore(env, c.seed)) continue;
    c.damage(env);
    const std::string walBefore = fs::exists(env.wal()) ? Bytes(env.wal()) : "";
    const std::string journalBefore = fs::exists(env.journal()) ? Bytes(env.journal()) : "";

    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(RunCase(env, c, ready[1], go[0]));
    ::close(ready[1]);
    ::close(go[0]);
    // The limit only keeps a stuck run from hanging the test.
    pollfd pfd{ready[0], POLLIN, 0};
    char byte = 0;
    const bool started = ::poll(&pfd, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1;
    EXPECT_TRUE(started);
    if (started && c.during) {
      EXPECT_EQ(c.during(env), 0) << "while the store was open";
    }
    if (started) {
      EXPECT_EQ(::write(go[1], &byte, 1), 1);
    }
    ::close(ready[0]);
    ::close(go[1]);
    EXPECT_EQ(WaitFor(pid), 0) << "the run's checks (see RunCase)";

    // Afterwards, as the next start opens it.
    std::error_code ec;
    fs::permissions(env.dir, fs::perms::all, ec);
    EXPECT_FALSE(ec) << "the store's folder is there";
    EXPECT_TRUE(Prefs::Open(env.store)) << "the store opens again";
    if (c.progressKept) {
      for (int i = 0; i < kProgress; ++i) {
        EXPECT_EQ(Prefs::GetInt("p" + std::to_string(i), -1), i) << "p" << i;
      }
    }
    EXPECT_EQ(Prefs::GetString("run1") == kBig, c.runSaved);
    EXPECT_EQ(Prefs::GetInt("run3"), c.runSaved ? 3 : 0);
    EXPECT_FALSE(Prefs::HasKey("second"));
    EXPECT_FALSE(Prefs::HasKey("cut")) << "a commit cut short is rolled back";
    Prefs::Close();
    EXPECT_LT(fs::file_size(env.store, ec), uintmax_t{16} << 20) << "the store holds its pages, nothing more";
    EXPECT_FALSE(fs::exists(env.wal())) << "no WAL is left";
    EXPECT_FALSE(fs::exists(env.store + "-shm"));

    std::vector<fs::path> aside;
    for (auto& f : fs::directory_iterator(env.dir, ec))
      if (f.path().filename().string().find(".corrupt-") != std::string::npos) aside.push_back(f.path());
    EXPECT_EQ(!aside.empty(), c.keptAside);
    for (const auto& [suffix, before] :
         {std::pair{"-wal", walBefore}, std::pair{"-journal", journalBefore}}) {
      if (!c.keptAside || before.empty()) continue;
      bool kept = false;
      for (auto& p : aside) kept |= p.string().ends_with(suffix) && Bytes(p) == before;
      EXPECT_TRUE(kept) << "the journal " << suffix << " is kept byte for byte";
    }
  }
}

}  // namespace

namespace {

// Two processes open the same store at the same moment, again and again (a fresh store and
// an existing one in turn): exactly one of them holds it, the other is told at once that it
// is in use while the first still holds it, and never are both refused.
TEST_F(PrefsDamageTest, TwoCopiesStartedAtOnceNeverBothLose) {
  ::signal(SIGPIPE, SIG_IGN);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path dir = root / ("twice-" + std::to_string(round / 2));
    fs::create_directories(dir);
    const std::string store = (dir / "prefs.sqlite").string();
    int start[2], said[2], end[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(said), 0);
    ASSERT_EQ(::pipe(end), 0);
    pid_t pids[2];
    for (pid_t& pid : pids) {
      pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        char byte = 0;
        if (::read(start[0], &byte, 1) != 1) ::_exit(1);
        Prefs::Open(store);
        byte = Prefs::InUse() ? 'l' : (Prefs::Saving() && Prefs::SetInt("k", round) ? 'w' : '?');
        if (::write(said[1], &byte, 1) != 1) ::_exit(2);
        // The winner holds the store until both have said how they started.
        if (::read(end[0], &byte, 1) != 1) ::_exit(3);
        Prefs::Close();
        ::_exit(0);
      }
    }
    const char go[2] = {1, 1};
    ASSERT_EQ(::write(start[1], go, 2), 2);
    std::string outcomes;
    for (int i = 0; i < 2; ++i) {
      char byte = 0;
      pollfd pfd{said[0], POLLIN, 0};
      // The limit only keeps a stuck copy from hanging the test.
      if (::poll(&pfd, 1, 60000) == 1 && ::read(said[0], &byte, 1) == 1) outcomes += byte;
    }
    ASSERT_EQ(::write(end[1], go, 2), 2);
    for (pid_t pid : pids) EXPECT_EQ(WaitFor(pid), 0);
    for (int fd : {start[0], start[1], said[0], said[1], end[0], end[1]}) ::close(fd);
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, "lw") << "one copy holds the store, the other is told it is in use";
  }
}

}  // namespace

namespace {

// The same damage met at two starts (the damaged store, or an empty store beside an earlier
// version's WAL, put back as a restore from a backup would) is kept aside once; temporary
// copies a killed process left are removed at the open, those of a live process kept.
TEST_F(PrefsDamageTest, TheSameDamageIsKeptAsideOnceAndDeadTemporariesGo) {
  Env env{root, store};
  ASSERT_TRUE(SeedStore(env, Seed::Killed));
  OverwriteInPlace(env.store, Noise);
  const std::string damaged = Bytes(env.store);
  for (int start = 0; start < 2; ++start) {
    std::ofstream(env.store, std::ios::binary | std::ios::trunc) << damaged;
    Files::Delete(env.journal());
    EXPECT_TRUE(Prefs::Open(env.store));
    EXPECT_NE(Prefs::SaveProblem().find("a copy was kept"), std::string::npos) << Prefs::SaveProblem();
    Prefs::Close();
    EXPECT_EQ(AsideFiles().size(), 1u) << "start " << start;
  }
  for (const auto& name : AsideFiles()) fs::remove(root / name);

  ASSERT_TRUE(Files::Delete(env.store));
  ASSERT_TRUE(SeedStore(env, Seed::LegacyWal));
  Truncate(env.store, 0);
  const std::string wal = Bytes(env.wal());
  for (int start = 0; start < 2; ++start) {
    std::ofstream(env.store, std::ios::binary | std::ios::trunc);
    std::ofstream(env.wal(), std::ios::binary | std::ios::trunc) << wal;
    EXPECT_TRUE(Prefs::Open(env.store));
    EXPECT_EQ(Prefs::GetInt("p7", -1), 7);
    Prefs::Close();
    EXPECT_EQ(AsideFiles().size(), 2u) << "start " << start << ": one copy of the store and its WAL";
  }

  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(WaitFor(gone), 0);
  const fs::path dead = root / ("prefs.sqlite.corrupt-1.tmp-" + std::to_string(gone) + "-0");
  const fs::path deadToo = root / ("prefs.sqlite.tmp-" + std::to_string(gone) + "-3");
  const fs::path live = root / ("prefs.sqlite.corrupt-1.tmp-" + std::to_string(::getppid()) + "-0");
  const fs::path other = root / ("DailyManager.tmp-" + std::to_string(gone) + "-0");
  for (const auto& p : {dead, deadToo, live, other}) std::ofstream(p) << "part of a copy";
  EXPECT_TRUE(Prefs::Open(env.store));
  Prefs::Close();
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(deadToo));
  EXPECT_TRUE(fs::exists(live)) << "its writer still runs";
  EXPECT_TRUE(fs::exists(other)) << "not the store's";
}

}  // namespace
