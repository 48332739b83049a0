// Runs the app binary headless as a person or a tool would and checks what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 means no normal exit was seen: the pipe failed to open or the command ended
// without an exit status.
struct RunResult {
  int exitCode = -1;
  std::string output;
};

// The command goes through the shell, so spaces in args split it into separate arguments, and a
// path containing a space would need quoting. Standard error is merged into output, which lets
// tests search messages from either stream.
RunResult RunApp(const std::string& args) {
  std::string cmd = std::string(KIVORA_BINARY) + " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  // pclose returns a wait status, not the exit code: on Linux exit(2) arrives as 512, and
  // WEXITSTATUS turns it back into 2.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // directories.
    dir = fs::temp_directory_path() / ("kivora-e2e-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The data directory is only named here, not created, so the first test can check that the app
  // makes it.
  std::string Common() const { return "--headless --data-dir " + (dir / "data").string() + " --offline"; }
  std::string WriteScript(const std::string& text) const {
    // Each call overwrites the same script file, so a script must be run before the next one is
    // written.
    auto path = dir / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }
  fs::path dir;
};

TEST_F(AppTest, HeadlessRunOfThirtyFramesExitsCleanly) {
  auto r = RunApp(Common() + " --frames 30");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir / "data")) << "the data directory is made";
}

TEST_F(AppTest, ScreenshotHasTheRequestedSizeAndShowsSomething) {
  auto shot = dir / "shot.png";
  auto r = RunApp(Common() + " --size 540x960 --frames 20 --screenshot " + shot.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto img = engine::Image::LoadPng(shot.string());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), 540);
  EXPECT_EQ(img->height(), 960);
  // Not a blank frame: more than one colour appears.
  uint32_t first = img->At(0, 0);
  bool varied = false;
  // Sampling every seventh pixel each way takes at most 78 x 138 reads at 540x960, and both loops
  // stop at the first differing colour.
  for (int y = 0; y < img->height() && !varied; y += 7)
    for (int x = 0; x < img->width() && !varied; x += 7) varied = img->At(x, y) != first;
  EXPECT_TRUE(varied);
}

TEST_F(AppTest, BadFlagsExitWithTwo) {
  for (const char* bad : {"--bogus", "--frames", "--frames -3", "--size 12", "--size axb", "--seconds x"}) {
    auto r = RunApp(std::string("--headless ") + bad);
    EXPECT_EQ(r.exitCode, 2) << bad << "\n" << r.output;
    EXPECT_NE(r.output.find("kivora:"), std::string::npos) << bad;
  }
  EXPECT_EQ(RunApp("--help").exitCode, 0);
}

TEST_F(AppTest, FailedExpectationOrMissingTargetExitsWithOne) {
  struct Case {
    const char* script;
    const char* lineInMessage;
  } cases[] = {
      {"frames 3\nexpect-active NoSuchRoot/child\n", "line 2"},
      {"tap NoSuchRoot/button\n", "line 1"},
      {"# comment\n\nfrobnicate 3\n", "line 3"},
  };
  for (auto& c : cases) {
    auto r = RunApp(Common() + " --script " + WriteScript(c.script));
    EXPECT_EQ(r.exitCode, 1) << c.script << r.output;
    EXPECT_NE(r.output.find(c.lineInMessage), std::string::npos) << r.output;
  }
}

TEST_F(AppTest, DumpUiListsTheActiveScene) {
  auto r = RunApp(Common() + " --frames 5 --dump-ui");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The scene line may open the output or follow other lines, but must start a line.
  EXPECT_EQ(r.output.rfind("scene ", 0) == 0 || r.output.find("\nscene ") != std::string::npos, true) << r.output;
}

}  // namespace
