// What the puzzle modules' end-to-end tests share: a fresh folder per test, a script played in
// the app on the 1080 x 1920 reference screen, shipped and saved files read back, and
// screenshots kept for the README.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/run_app.h"

namespace e2e {

// A file's whole text; "" when it does not open.
inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
  return nlohmann::json::parse(ReadFileText(path));
}

// A shipped file of the source tree: content/<relative>.
inline std::filesystem::path ContentPath(const std::string& relative) {
  return std::string(KIVORA_SOURCE_DIR) + "/content/" + relative;
}

// Line `index` (from 0) of a text file; "" past its end.
inline std::string FileLine(const std::filesystem::path& path, int index) {
  std::ifstream in(path);
  std::string line;
  for (int i = 0; std::getline(in, line); ++i)
    if (i == index) return line;
  return {};
}

// The screenshot was written; with KIVORA_SCREENS set it is also copied there under `name`
// (the README's pictures: KIVORA_SCREENS=docs/screens).
inline void KeepScreen(const std::string& shot, const char* name) {
  EXPECT_TRUE(std::filesystem::exists(shot));
  if (const char* keep = std::getenv("KIVORA_SCREENS"))
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

// The order the shape modules (blocks, tangram) lay a level's `count` pieces out in the
// select area: indexes into the pieces as stored, swapped by the level's parity.
inline std::vector<int> SelectAreaOrder(int count, int level) {
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  for (int i = 0; i < count / 2; ++i) {
    if (level % 2 != 0)
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(std::abs(count - 1 - 2 * i) % count)]);
    else if (i % 2 == 0)
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(count - 1 - i)]);
  }
  return order;
}

// Script lines that switch night mode on from home (settings, its switch, back).
inline const std::string kNightModeOn =
    "tap CanvasRoot/HomeView/header/btnSetting\n"
    "wait 2\n"
    "tap CanvasRoot/SettingView/cardSwitches/rowNightMode/switch\n"
    "wait 1\n"
    "tap CanvasRoot/SettingView/header/btnBack\n"
    "wait 2\n";

// The level flow's frame and result views, by their paths in the scene.
inline const std::string kGameFrame = "CanvasRoot/GameView/";
inline const std::string kLevelResult = "CanvasRoot/LevelSettleMentView/contObj/";

// Script lines after the move that fills the board: the frame closes and the result shows with
// the completion coins (+20); `afterWin` (input on the board) changes nothing; Next opens the
// level titled `nextTitle` with the coins paid once (120).
inline std::string ResultOnceThenNextScript(const std::string& afterWin, const std::string& nextTitle) {
  std::string script = "wait 0.3\n";
  script += "expect-inactive " + kGameFrame + "\n";
  script += "wait 2.5\n";
  script += "expect-active " + kLevelResult + "btnNext\n";
  script += "expect-text " + kLevelResult + "reward/textAddGold +20\n";
  script += afterWin;
  script += "wait 1\n";
  script += "expect-active " + kLevelResult + "btnNext\n";
  script += "tap " + kLevelResult + "btnNext\n";
  script += "wait 3\n";
  script += "expect-text " + kGameFrame + "header/txtLevel " + nextTitle + "\n";
  script += "expect-text " + kGameFrame + "header/coins/txtGold 120\n";
  return script;
}

// A module test with a folder of its own, kivora-<module>-<pid>-<test> in the temporary
// folder, made empty before each test and removed after it (kept after a failure, for a look,
// when `keepWhenFailed`). The app's data folder is <dir>/data.
class ModuleE2E : public ::testing::Test {
 protected:
  // `online` runs the app with --online.
  explicit ModuleE2E(std::string module, bool online = true, bool keepWhenFailed = true)
      : module_(std::move(module)), online_(online), keepWhenFailed_(keepWhenFailed) {}

  void SetUp() override {
    // A parameterised test's name holds a slash: the folder stays one level deep.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
    dir = std::filesystem::temp_directory_path() / ("kivora-" + module_ + "-" + std::to_string(::getpid()) + "-" + test);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    if (!before_.empty()) std::filesystem::current_path(before_);
    if (!keepWhenFailed_ || !HasFailure()) std::filesystem::remove_all(dir);
  }

  // Makes <dir>/data the working directory until the test ends: the authoring tools keep
  // their files in the working directory, and the app runs in its data folder.
  void WorkInDataFolder() {
    std::filesystem::create_directories(dir / "data");
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(dir / "data");
  }

  // Plays `script` (written to a file of its own in dir):
  // --headless --size SIZE --lang LANG [--online] --data-dir <dir>/data FLAGS --script FILE
  // then `after` as it stands (" --screenshot F", say).
  AppRun RunScript(const std::string& script, const std::string& flags, const std::string& after = "") {
    const std::filesystem::path path = dir / ("script" + std::to_string(++runs_) + ".txt");
    std::ofstream(path) << script;
    return RunApp("--headless --size " + size + " --lang " + lang + " " + std::string(online_ ? "--online " : "") +
                  "--data-dir " + (dir / "data").string() + " " + flags + " --script " + path.string() + after);
  }

  std::filesystem::path dir;
  // The window: the 1080 x 1920 reference screen, or a smaller one of its shape, which lays
  // the screens out the same (script points are on the reference canvas) and draws faster.
  std::string size = "1080x1920";
  // The device language the app runs in.
  std::string lang = "en";

 private:
  std::string module_;
  bool online_;
  bool keepWhenFailed_;
  int runs_ = 0;
  std::filesystem::path before_;
};

// Script lines that solve level `level` (from 0) of section `section` of a module through its
// UI, from the moment the level shows. One solver serves one app run, its levels in the order
// they are played: it may keep what the run has shown already (an intro page shown once).
// Each module's end-to-end test file makes its own, from the shipped level files.
using LevelSolver = std::function<std::string(int section, int level)>;
LevelSolver BlocksSolver();
LevelSolver ColourSolver();
LevelSolver DotLineSolver();
LevelSolver FlowSolver();
LevelSolver NumberLinkSolver();
LevelSolver OneStrokeSolver();
LevelSolver PipesSolver();
LevelSolver SudokuSolver();
LevelSolver TangramSolver();
LevelSolver UnrollSolver();
// The flags every section run adds: a seed, so that a solver may read a board laid out by a
// draw (the colour tray) off a picture of an earlier run.
std::string SectionRunFlags();

}  // namespace e2e
