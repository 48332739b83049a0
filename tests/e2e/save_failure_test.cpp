// The real app, headless, on a data folder whose store cannot be saved to: the run says so
// once on stderr, exits non-zero, and leaves the save as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct AppRun {
  int exitCode = -1;
  std::string output;
};

// Runs the app to its end; fileSizeLimit > 0 limits the size of the files it writes, as a
// full disk would (the limit's signal is ignored, so writes fail instead).
AppRun RunApp(const std::string& args, const fs::path& log, rlim_t fileSizeLimit = 0) {
  pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (fileSizeLimit > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string cmd = "exec " + std::string(KIVORA_BINARY) + " " + args;
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  AppRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  r.output = text.str();
  return r;
}

size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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

TEST_F(SaveFailure, ABrokenShmLinkIsReportedOnceExitsNonZeroAndKeepsTheSave) {
  const std::string saved = Bytes(Store());
  fs::create_symlink(dir / "gone" / "prefs.sqlite-shm", fs::path(Store().string() + "-shm"));
  const AppRun r = RunApp(Common() + " --frames 90 --screenshot " + (dir / "shot.png").string(), dir / "second.log");
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress could not be saved"), 1u) << r.output;
  EXPECT_FALSE(AnythingMovedAside());
  EXPECT_EQ(Bytes(Store()), saved) << "the save is left as it was";
}

TEST_F(SaveFailure, AFullDiskIsReportedOnceAndExitsNonZero) {
  // Room for two pages of the write-ahead log: the second run's writes soon fail.
  const rlim_t limit = 8192;
  const AppRun r = RunApp(Common() + " --frames 90", dir / "second.log", limit);
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_EQ(Count(r.output, "kivora: progress could not be saved"), 1u) << r.output;
  EXPECT_FALSE(AnythingMovedAside());
  // A later run with room again opens the save.
  const AppRun later = RunApp(Common() + " --frames 30", dir / "third.log");
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_FALSE(AnythingMovedAside());
}

}  // namespace
