// The sudoku puzzle in the real app, headless, opened with --scene: a shipped level solved by
// tapping each empty cell and then its digit's button, and the level result shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_app.h"

namespace {

namespace fs = std::filesystem;

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";

std::vector<int> LevelValues(int level) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/sudoku/sections/sudoku_1.json");
  std::string line;
  for (int i = 0; std::getline(in, line); ++i)
    if (i == level) break;
  std::vector<int> out;
  std::stringstream pieces(line);
  std::string piece;
  while (std::getline(pieces, piece, '|')) out.push_back(std::stoi(piece));
  return out;
}

std::string Cell(int k) { return "Sudoku/Canvas/Board/group/r" + std::to_string(k / 9) + "c" + std::to_string(k % 9); }

class SudokuE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-sudoku-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  e2e::AppRun Play(const std::string& script, const std::string& flags) {
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    return e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() + " " +
                       flags + " --script " + path.string());
  }
  fs::path dir;
};

TEST_F(SudokuE2E, ShippedLevelSolvedByTapsShowsTheResult) {
  const int level = 4;
  const std::vector<int> values = LevelValues(level);
  ASSERT_EQ(values.size(), 81u);
  std::vector<int> open;
  for (int k = 0; k < 81; ++k)
    if (values[static_cast<size_t>(k)] > 10) open.push_back(k);
  ASSERT_GT(open.size(), 4u);
  std::string script = "wait 2\nexpect-active " + Cell(80) + "\n";
  const std::string shot = (dir / "sudoku.png").string();
  // A wrong digit first, in conflict with a given of its row, for the picture; then put right.
  const int first = open.front();
  int given = 0;
  for (int c = 0; c < 9 && !given; ++c) {
    const int v = values[static_cast<size_t>((first / 9) * 9 + c)];
    if (v <= 9) given = v;
  }
  script += "tap " + Cell(first) + "\nwait 0.1\ntap Sudoku/Canvas/Numbers/n" + std::to_string(given) + "\nwait 0.6\n";
  for (size_t i = 0; i < open.size(); ++i) {
    const int k = open[i];
    script += "tap " + Cell(k) + "\nwait 0.1\ntap Sudoku/Canvas/Numbers/n" +
              std::to_string(values[static_cast<size_t>(k)] - 10) + "\nwait 0.6\n";
    if (i == open.size() / 2) script += "tap " + Cell(open[i + 1]) + "\nwait 0.2\nscreenshot " + shot + "\nwait 0.6\n";
  }
  script += "wait 3\nexpect-active " + kResult + "btnNext\n";
  const auto r = Play(script, "--scene Sudoku --section 1 --level " + std::to_string(level));
  EXPECT_EQ(r.exitCode, 0) << script << r.output;
  EXPECT_TRUE(fs::exists(shot));
  if (const char* keep = std::getenv("KIVORA_SCREENS"))
    fs::copy_file(shot, fs::path(keep) / "sudoku-play.png", fs::copy_options::overwrite_existing);
}

}  // namespace
