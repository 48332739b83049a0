// Flag and script values out of range are refused before anything runs; outputs that cannot
// be written fail the run instead of passing for success.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunApp;

// Each test runs the app as a separate process and judges it from outside, by exit code and by a
// phrase in its output. The tests expect 2 for a refused flag and 1 for a bad script, an output
// that cannot be written or an unusable data directory. The fixture gives every test its own
// scratch directory for scripts, outputs and the app's data.
class FlagLimitsTest : public ::testing::Test {
 protected:
  // The process id and test name keep test processes running side by side apart. Clearing the
  // directory first matters because a run that died before TearDown may have left files under the
  // same name.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-limits-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The data directory is a subfolder that SetUp does not create, so scripts and outputs in dir
  // stay apart from the app's own files.
  std::string Common() const { return "--headless --offline --data-dir " + (dir / "data").string(); }
  // Writes the text as given, so callers supply the newlines. The temporary stream closes at the
  // end of its statement, which puts the file on disk before the path is returned. A repeated name
  // overwrites the earlier script.
  std::string Script(const std::string& text, const std::string& name = "script.txt") const {
    const auto path = dir / name;
    std::ofstream(path) << text;
    return path.string();
  }
  fs::path dir;
};

TEST_F(FlagLimitsTest, OutOfRangeFlagsExitWithTwo) {
  // args is a std::string because one case is built from dir at run time. The value 4294967296 is
  // 2^32, one more than an unsigned 32-bit number can hold.
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--seconds nan", "--seconds needs"},
      {"--seconds inf", "--seconds needs"},
      {"--seconds 1e300", "--seconds needs"},
      {"--seconds -1", "--seconds needs"},
      {"--frames 4294967296", "--frames needs"},
      {"--frames 99999999999999999999", "--frames needs"},
      {"--script " + dir.string(), "directory"},
      {"--clock 2026-12-26T-1:00", "--clock needs"},
      {"--clock 2026-12-26T 1:00", "--clock needs"},
      {"--clock 2026-12-26T01:00+-1:00", "--clock needs"},
      {"--seconds 0x10", "--seconds needs"},
      {"--seconds \" 5\"", "--seconds needs"},
      {"--seconds +5", "--seconds needs"},
      {"--seed \" 5\"", "--seed needs"},
      {"--seed +5", "--seed needs"},
      {"--seed -1", "--seed needs a whole number from 0 to 4294967295, not '-1'"},
      {"--seed abc", "not 'abc'"},
      {"--frames \" 7\"", "--frames needs"},
      {"--frames +7", "--frames needs"},
      {"--frames 07", "--frames needs"},
      {"--size 0540x0960", "--size needs"},
      {"--size \" 540x960\"", "--size needs"},
      {"--size 540x+960", "--size needs"},
      {"--screenshot \"\"", "--screenshot needs a file name"},
      {"--script \"\"", "--script needs a file name"},
      {"--scene GameLauncher", "unknown scene 'GameLauncher'"},
      {"--scene Loading", "unknown scene 'Loading'"},
      {"--section 1", "--section needs --scene"},
      {"--level 0", "--level needs --scene"},
      {"--scene FillGame --section \" 1\"", "--section needs"},
      {"--scene FillGame --level 01", "--level needs"},
  };
  for (const auto& c : cases) {
    auto r = RunApp(Common() + " " + c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
    // Many refusals share exit code 2, so the text shows that the intended check fired.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(FlagLimitsTest, OutOfRangeScriptValuesExitWithOne) {
  for (const char* line : {"wait nan", "wait inf", "wait 1e10", "frames 1e9", "frames 3000000000",
                           "drag 10,10 20,20 over inf"}) {
    // Reusing the default script name is fine here, since each run ends before the next pass
    // rewrites the file.
    auto r = RunApp(Common() + " --script " + Script(std::string(line) + "\n"));
    EXPECT_EQ(r.exitCode, 1) << line << "\n" << r.output;
    EXPECT_NE(r.output.find(std::string("line 1: ") + line), std::string::npos) << line << "\n" << r.output;
  }
  // The counterpart with in-range values shows that the failures above come from the values, not
  // from the shared flags or the script mechanism.
  auto ok = RunApp(Common() + " --script " + Script("frames 3\nwait 0.1\n"));
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
}

TEST_F(FlagLimitsTest, PointsOffTheCanvasAndUnknownKeysExitWithOne) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"tap 99999,99999", "reference canvas"},
      {"tap -5,-5", "reference canvas"},
      {"tap nan,nan", "reference canvas"},
      {"tap 1e308,1", "reference canvas"},
      {"tap 540,99999", "reference canvas"},
      {"tap2 1081,5", "reference canvas"},
      {"press inf,5", "reference canvas"},
      {"release 5,-0.5", "reference canvas"},
      {"drag 10,10 20,99999 over 0.5", "reference canvas"},
      {"key nonsense", "unknown key 'nonsense'"},
  };
  for (const auto& c : cases) {
    auto r = RunApp(Common() + " --script " + Script(std::string("wait 0.1\n") + c.line + "\n"));
    EXPECT_EQ(r.exitCode, 1) << c.line << "\n" << r.output;
    EXPECT_NE(r.output.find(std::string("line 2: ") + c.line), std::string::npos) << c.line << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.line << "\n" << r.output;
  }
  // The canvas edges are inclusive: 1080,1920 is accepted while x = 1081 is refused above.
  // Fractions are accepted too.
  auto ok = RunApp(Common() + " --script " + Script("tap 0,0\ntap 1080,1920\ntap 540.5,960.25\nkey escape\n"));
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
}

TEST_F(FlagLimitsTest, AnEndlessOrHugeScriptIsRefused) {
  // /dev/zero never ends and holds no newline, so the run can finish only if the app limits what
  // it reads. The other case is one line of 5000 characters against a limit of 4096.
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {
      {"/dev/zero", "longer than"},
      {Script(std::string(5000, 'x') + "\n", "long-line.txt"), "longer than 4096 characters"},
  };
  for (const auto& c : cases) {
    auto r = RunApp(Common() + " --script " + c.path);
    EXPECT_EQ(r.exitCode, 1) << c.path << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.path << "\n" << r.output;
  }
}

TEST_F(FlagLimitsTest, OutputsThatCannotBeWrittenFailTheRun) {
  // On Linux /dev/full opens normally but fails writes as a full disk would, while dir fails
  // because it is a directory. Both scripts are written while the table is built, so they need
  // different names or the second would replace the first.
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--frames 2 --screenshot /dev/full", "could not write the screenshot"},
      {"--frames 2 --screenshot " + dir.string(), "could not write the screenshot"},
      {"--script " + Script("screenshot /dev/full\n", "shot.txt"), "could not write the screenshot"},
      {"--script " + Script("dump /dev/full\n", "dump.txt"), "could not write the dump"},
  };
  for (const auto& c : cases) {
    auto r = RunApp(Common() + " " + c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
  // The UI dump goes to standard output; a full disk there fails the run too.
  const auto err = dir / "stderr.txt";
  // Standard output itself must be /dev/full here, so the command goes straight to the shell, with
  // standard error kept in a file for the check below.
  const int status = std::system((std::string(KIVORA_BINARY) + " " + Common() + " --frames 2 --dump-ui >/dev/full 2>" +
                                  err.string()).c_str());
  // std::system returns a wait status, not the exit code; WIFEXITED first rules out death by a
  // signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::ifstream in(err);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("could not write the UI dump"), std::string::npos) << text;
}

TEST_F(FlagLimitsTest, DataDirThatIsAFileIsNamedInTheError) {
  const auto file = dir / "plain-file";
  std::ofstream(file) << "x";
  // Common() is not used because it already names a data directory.
  auto r = RunApp("--headless --offline --frames 2 --data-dir " + file.string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("cannot use the data directory " + file.string()), std::string::npos) << r.output;
}

}  // namespace
