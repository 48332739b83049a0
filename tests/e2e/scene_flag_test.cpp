// --scene opens a scene by name after the usual start-up, with --section and --level set
// before it starts; headless runs with scripts, screenshots and dumps work on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/render/Image.h"
#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunApp;

// Gives each test its own scratch directory and the arguments its runs share. Runs within a test
// that use Common() also share one data folder, so a later start finds what an earlier one left
// there.
class SceneFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name does the
    // same for tests within one process.
    dir = fs::temp_directory_path() / ("kivora-scene-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so leftovers from a killed run are cleared before the app
    // could start on them.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The directory goes even after a failure, so assertions have to carry the app's output in their
  // messages.
  void TearDown() override { fs::remove_all(dir); }
  std::string Common() const { return "--headless --offline --data-dir " + (dir / "data").string(); }
  fs::path dir;
};

// Counts matches that do not overlap: the search resumes after the last character taken, so a
// newline used by one match cannot begin the next.
int CountMatches(const std::string& text, const std::regex& re) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST_F(SceneFlagTest, AuthoringScenesOpenAfterTheStartUp) {
  struct Case {
    const char* scene;
    const char* shows;  // a line of the dump
  } cases[] = {
      {"FillGen", "+ title \"FillGen\""},
      {"FillGenConfig", "+ title \"FillGen catalogue\""},
      {"LevelPreview", "+ textLevel \"Level:0/0\""},
  };
  for (const auto& c : cases) {
    auto r = RunApp(Common() + " --scene " + c.scene + " --frames 60 --dump-ui");
    // An ASSERT leaves the whole test, so the cases after a failed start are not run; the EXPECT
    // lines below let the loop go on.
    ASSERT_EQ(r.exitCode, 0) << c.scene << "\n" << r.output;
    // The newline ends the name: "scene FillGen\n" is not found in "scene FillGenConfig\n".
    EXPECT_NE(r.output.find(std::string("scene ") + c.scene + "\n"), std::string::npos) << c.scene << "\n" << r.output;
    EXPECT_NE(r.output.find(c.shows), std::string::npos) << c.scene;
    // The start-up ran: its data singletons are there, and no home screen was made.
    EXPECT_NE(r.output.find("+ GameLauncher\n"), std::string::npos) << c.scene;
    EXPECT_EQ(r.output.find("HomeView"), std::string::npos) << c.scene;
  }
}

TEST_F(SceneFlagTest, FillGameShowsTheChosenLevelInItsFrame) {
  struct Case {
    // Sections count from 1 and levels from 0, while the title shows the level plus one: section
    // 2, level 3 reads "Regular - 4".
    int section, level;
    int cells;
    const char* title;
  } cases[] = {{1, 0, 9, "Beginner - 1"}, {2, 3, 25, "Regular - 4"}, {3, 39, 49, "Hard - 40"}};
  // Matches a whole dump line whose object is named by two numbers, such as "+ 0,2", with no text
  // after it. Both newlines belong to the match, so two such lines are counted separately only
  // when another line stands between them.
  const std::regex cell(R"(\n +\+ \d+,\d+\n)");
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.section) + "/" + std::to_string(c.level);
    auto r = RunApp(Common() + " --scene FillGame --section " + std::to_string(c.section) + " --level " +
                    std::to_string(c.level) + " --frames 60 --dump-ui");
    ASSERT_EQ(r.exitCode, 0) << what << "\n" << r.output;
    EXPECT_NE(r.output.find("scene FillGame\n"), std::string::npos) << what;
    // The closing quote makes the title exact: "Beginner - 1" would otherwise also be found in
    // "Beginner - 10".
    EXPECT_NE(r.output.find(std::string("+ txtLevel \"") + c.title + "\""), std::string::npos) << what << "\n" << r.output;
    EXPECT_EQ(CountMatches(r.output, cell), c.cells) << what;
  }
}

TEST_F(SceneFlagTest, WorksWithAScriptAndAScreenshot) {
  const auto script = dir / "s.txt";
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before the app is started to read it. Level 1 is expected as "Regular - 2" because the title
  // counts from one.
  std::ofstream(script) << e2e::WaitShown("txtLevel") << "expect-text txtLevel Regular - 2\ntap btnPause\nwait 0.5\n";
  const auto shot = dir / "shot.png";
  auto r = RunApp(Common() + " --scene FillGame --section 2 --level 1 --script " + script.string() +
                  " --screenshot " + shot.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto img = engine::Image::LoadPng(shot.string());
  // Must stop the test here when no image was loaded, since the next line dereferences the result.
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), 540);
}

TEST_F(SceneFlagTest, UnknownSceneAndBadPositionsAreRefusedWithTwo) {
  // The last case ends in a flag without its value.
  for (const char* bad : {"--scene NoSuchScene", "--scene FillGame --section -1", "--scene FillGame --level x",
                          "--scene FillGame --level"}) {
    // The bad arguments go last so that a bare "--level" has nothing after it to take as its
    // value; the "2>&1" that RunApp appends is consumed by the shell.
    auto r = RunApp(Common() + " --frames 5 " + bad);
    EXPECT_EQ(r.exitCode, 2) << bad << "\n" << r.output;
    EXPECT_NE(r.output.find("kivora:"), std::string::npos) << bad;
  }
  auto r = RunApp(Common() + " --frames 5 --scene NoSuchScene");
  EXPECT_NE(r.output.find("unknown scene 'NoSuchScene'"), std::string::npos) << r.output;
}

TEST_F(SceneFlagTest, APositionOutsideTheCatalogueIsRefusedWithTwo) {
  struct Case {
    const char* args;
    // The part of the refusal to look for; it names the flag and value at fault, so a bad section
    // cannot pass for a bad level.
    const char* says;
  } cases[] = {
      {"--scene FillGame --section 1 --level 1000000", "--level 1000000 is past the end of section 1"},
      {"--scene FillGame --section 1 --level 999999", "--level 999999 is past the end of section 1"},
      {"--scene FillGame --section 999", "--section 999 is not a section"},
      {"--scene FillGame --section 0 --level 0", "--section 0 is not a section"},
      {"--scene plumber_play --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene plumber_play --section 1000000", "--section 1000000 is not a section"},
      {"--scene DotLineGame --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene BlocksLevelLoader --section 77", "--section 77 is not a section"},
      {"--scene FlowGamePlay --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene UnblockMeGame --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene OneStrokeLevelLoader --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene Sudoku --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene NumberLinkGame --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene UnrollBallGame --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene TangramLevelLoader --section 1 --level 1000000", "--level 1000000 is past the end"},
      {"--scene BlendokuGame --section 1 --level 1000000", "--level 1000000 is past the end"},
  };
  for (const auto& c : cases) {
    auto r = RunApp(Common() + " --frames 30 --dump-ui " + c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    // The quote after the number tells a dumped text from the refusal, where a space follows it.
    // Level 999999 would be titled "Beginner - 1000000", so that case would be caught here if a
    // frame had been built.
    EXPECT_EQ(r.output.find("1000000\""), std::string::npos) << "no frame shows the level: " << c.args;
  }
  // With a script the refusal is all that is said: the script never began.
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "wait 1\ntap CanvasRoot/HomeView/btnStart\n";
  // One case has a bad section and the other a bad level, both 1000000, so the single search for
  // "1000000 is" below fits either message.
  for (const char* args : {"--scene plumber_play --section 1000000", "--scene FillGame --section 1 --level 1000000"}) {
    auto r = RunApp(Common() + " --script " + script.string() + " " + args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("1000000 is"), std::string::npos) << args << "\n" << r.output;
    // Searches the whole output, so a message that merely named script.txt would fail this too.
    EXPECT_EQ(r.output.find("script"), std::string::npos) << args << "\n" << r.output;
  }
  // The last level of a section still opens.
  auto last = RunApp(Common() + " --scene FillGame --section 3 --level 39 --frames 30");
  // Levels count from 0, so 39 is the fortieth and the highest index section 3 accepts; this
  // guards the bound against being one too strict.
  EXPECT_EQ(last.exitCode, 0) << last.output;
}

TEST_F(SceneFlagTest, EveryModuleReportsASectionItCannotRead) {
  struct Case {
    const char* scene;
    const char* file;  // the section's cached file, which the catalogue prefers to the shipped one
    // The name the error message uses. It is listed apart from the file name because one does not
    // always follow from the other: unroll_1 goes with UNROLLBALL_1.
    const char* key;
  } cases[] = {
      {"plumber_play", "plumber_1", "PLUMBER_1"},        {"DotLineGame", "dotline_1", "DOTLINE_1"},
      {"BlocksLevelLoader", "blocks_1", "BLOCKS_1"},      {"FlowGamePlay", "flow_1", "FLOW_1"},
      {"UnblockMeGame", "escape_1", "ESCAPE_1"},          {"OneStrokeLevelLoader", "onestroke_1", "ONESTROKE_1"},
      {"Sudoku", "sudoku_1", "SUDOKU_1"},                 {"NumberLinkGame", "numberlink_1", "NUMBERLINK_1"},
      {"UnrollBallGame", "unroll_1", "UNROLLBALL_1"},     {"TangramLevelLoader", "tangram_1", "TANGRAM_1"},
      {"BlendokuGame", "blendoku_1", "BLENDOKU_1"},
  };
  for (const auto& c : cases) {
    // A data folder for each scene, in place of the one in Common(), keeps one case's broken file
    // and saved state out of the next.
    const fs::path data = dir / c.scene;
    fs::create_directories(data / "Data" / "leveldata");
    // The broken file has to be in place before the app starts, under the path where the section's
    // cached copy is looked up.
    std::ofstream(data / "Data" / "leveldata" / (std::string(c.file) + ".data")) << "not a ciphered section\n";
    auto r = RunApp("--headless --offline --data-dir " + data.string() + " --scene " + c.scene +
                    " --section 1 --level 0 --frames 60");
    // The position itself is valid, so this is no refusal with 2: the run goes through its frames,
    // ends with 0 and reports the unreadable section in its output.
    EXPECT_EQ(r.exitCode, 0) << c.scene << "\n" << r.output;
    EXPECT_NE(r.output.find(std::string("[error] ")), std::string::npos) << c.scene << "\n" << r.output;
    EXPECT_NE(r.output.find(std::string("section ") + c.key + " does not read"), std::string::npos)
        << c.scene << "\n" << r.output;
  }
}

}  // namespace
