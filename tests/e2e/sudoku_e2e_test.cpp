// The sudoku puzzle in the real app, headless, opened with --scene: a shipped level solved by
// tapping each empty cell and then its digit's button, and the level result shown; and the
// authoring scene making, digging and saving a level that the module's solver then checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"
// The module's rules depend on nothing but the standard library; compiled in here so the saved
// line is checked by the very solver the generator uses.
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.cpp"
#include "tests/puzzles/sudoku/sudoku_level_check.h"

namespace {

namespace fs = std::filesystem;

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";

std::vector<int> LevelValues(int level) {
  std::vector<int> out;
  std::stringstream pieces(e2e::FileLine(e2e::ContentPath("sudoku/sections/sudoku_1.json"), level));
  std::string piece;
  while (std::getline(pieces, piece, '|')) out.push_back(std::stoi(piece));
  return out;
}

std::string Cell(int k) { return "Sudoku/Canvas/Board/group/r" + std::to_string(k / 9) + "c" + std::to_string(k % 9); }

class SudokuE2E : public e2e::ModuleE2E {
 protected:
  SudokuE2E() : ModuleE2E("sudoku", true, false) {}
  // The authoring tool writes "data.txt" in the working directory; the app runs in "data".
  void SetUp() override {
    ModuleE2E::SetUp();
    WorkInDataFolder();
  }
  e2e::AppRun Play(const std::string& script, const std::string& flags) { return RunScript(script, flags); }
};

TEST_F(SudokuE2E, ShippedLevelSolvedByTapsShowsTheResult) {
  const int level = 4;
  const std::vector<int> values = LevelValues(level);
  ASSERT_EQ(values.size(), 81u);
  std::vector<int> open;
  for (int k = 0; k < 81; ++k)
    if (values[static_cast<size_t>(k)] > 10) open.push_back(k);
  ASSERT_GT(open.size(), 4u);
  std::string script = e2e::WaitShown(Cell(80));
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
  e2e::KeepScreen(shot, "sudoku-play.png");
}

TEST_F(SudokuE2E, AuthoringSceneSavesAUniquePuzzleLine) {
  const std::string shot = (dir / "authoring.png").string();
  const fs::path file = dir / "data" / "data.txt";
  const std::string buttons = "SudokuGen/Canvas/Buttons/";
  const std::string script = e2e::WaitShown("SudokuGen/Canvas/Count/input/txtInput") +
                             "expect-text SudokuGen/Canvas/Count/input/txtInput 44\n"
                             "tap " + buttons + "btnSave\nwait 0.2\n"
                             "expect-text SudokuGen/Canvas/message Dig a puzzle first\n"
                             "tap " + buttons + "btnGenEnd\nwait 0.2\nexpect-active SudokuGen/Canvas/Board/Grid/r8c8\n"
                             "tap " + buttons + "btnGenStart\nwait 0.3\n"
                             "expect-text SudokuGen/Canvas/message Puzzle: 44 empty cells, one solution\n"
                             "tap " + buttons + "btnSave\nwait 0.3\n"
                             "expect-text SudokuGen/Canvas/message Saved level 1 to " + file.string() + "\n"
                             "screenshot " + shot + "\n";
  const auto r = Play(script, "--scene SudokuGen");
  ASSERT_EQ(r.exitCode, 0) << script << r.output;

  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  sudoku_test::ExpectPlayableLevel(lines[0], 44);

  e2e::KeepScreen(shot, "sudoku-authoring.png");
}

}  // namespace

// Each empty cell tapped, then its digit's button (the puzzle ships one section).
e2e::LevelSolver e2e::SudokuSolver() {
  return [](int, int level) {
    const std::vector<int> values = LevelValues(level);
    EXPECT_EQ(values.size(), 81u) << "sudoku level " << level;
    std::string script;
    for (size_t k = 0; k < values.size(); ++k)
      if (values[k] > 10)
        script += "tap " + Cell(static_cast<int>(k)) + "\nwait 0.1\ntap Sudoku/Canvas/Numbers/n" +
                  std::to_string(values[k] - 10) + "\nwait 0.2\n";
    return script;
  };
}
