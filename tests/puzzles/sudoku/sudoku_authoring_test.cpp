// The sudoku authoring scene in-process: new solution, dig and save driven through the scene's
// buttons and count field, the refusals with their messages, and the atomic append to the
// data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuGen.h"
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"
#include "tests/puzzles/sudoku/sudoku_level_check.h"

// Runs the authoring scene inside a test app whose working directory is moved to a private folder,
// so a save never touches another test's file. Each test taps buttons by their scene path, steps
// frames so the taps take effect, then compares the tool's state, its message, the drawn board and
// the data file. The order of use is solution, then dig, then save, and the refusal tests break
// that order on purpose. The fixed seed makes the random grids repeat from run to run.
void RegisterSudokuModule();

namespace {

namespace fs = std::filesystem;
using sudoku::Grid;

// A last line without a line feed still counts as a line, and a file that cannot be opened gives
// an empty list.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Binary mode keeps every byte, so a test can tell whether the final line feed is there, which
// Lines cannot show.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Empty(const Grid& g) {
  int n = 0;
  for (const auto& row : g)
    for (int v : row) n += v == 0;
  return n;
}

using sudoku_test::ExpectPlayableLevel;

// The app is a member, so it exists before the constructor body asks for its data directory. The
// destructor body runs before members are destroyed, so the old working directory is back before
// the app is torn down.
class SudokuAuthoringTest : public ::testing::Test {
 protected:
  SudokuAuthoringTest() {
    // The tool writes "data.txt" in the working directory: each test runs in its data directory.
    before_ = std::filesystem::current_path();
    workDir = std::filesystem::path(app.dataDir()) / "authoring";
    std::filesystem::create_directories(workDir);
    std::filesystem::current_path(workDir);
    // The module has to be registered before LoadScene, which asks for its scene by name.
    RegisterSudokuModule();
    engine::SceneManager::LoadScene(SudokuGen::kSceneName);
    app.StepFrames(3);
    engine::GameObject* go = app.driver().FindTarget("SudokuGen/Tool");
    // The tool stays null when the scene did not build, so every test begins by asserting it
    // rather than crashing on the first call.
    tool = go ? go->GetComponent<SudokuGen>() : nullptr;
    if (tool) tool->Reseed(20261226);
  }
  void Tap(const std::string& button) {
    std::string error;
    // The driver's own error text becomes the failure message, which names the reason a button
    // could not be tapped.
    EXPECT_TRUE(app.driver().Tap("SudokuGen/Canvas/Buttons/" + button, &error)) << error;
    app.StepFrames(2);
  }
  void Count(const std::string& text) {
    auto* field = app.driver().FindTarget("SudokuGen/Canvas/Count/input")->GetComponent<engine::ui::InputField>();
    field->SetText(text);
    app.StepFrames(1);
  }
  std::string Shown(int r, int c) {
    engine::GameObject* g =
        app.driver().FindTarget("SudokuGen/Canvas/Board/Grid/r" + std::to_string(r) + "c" + std::to_string(c) + "/num");
    auto t = app.driver().TextOf(g);
    // The marker keeps a cell with no label apart from an empty cell, whose label is an empty
    // string.
    return t ? *t : "<missing>";
  }
  // Counts active children only, so hidden cells are left out, and a grid that is not found gives
  // 0.
  size_t ShownCells() {
    size_t n = 0;
    engine::GameObject* grid = app.driver().FindTarget("SudokuGen/Canvas/Board/Grid");
    for (size_t i = 0; grid && i < grid->childCount(); ++i) n += grid->GetChild(i)->activeSelf();
    return n;
  }
  // A 0 in the grid must appear as an empty label, not as the digit 0.
  void ExpectShown(const Grid& g) {
    EXPECT_EQ(ShownCells(), 81u);
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        EXPECT_EQ(Shown(r, c), g[r][c] ? std::to_string(g[r][c]) : std::string()) << r << "," << c;
  }

  engine::testing::TestApp app;
  std::filesystem::path before_, workDir;
  ~SudokuAuthoringTest() override { std::filesystem::current_path(before_); }
  SudokuGen* tool = nullptr;
};

TEST_F(SudokuAuthoringTest, ButtonsMakeDigAndSaveAUniquePuzzle) {
  ASSERT_TRUE(tool);
  EXPECT_EQ(app.driver().TextOf(app.driver().FindTarget("SudokuGen/Canvas/Count/input/txtInput")), "44");
  Tap("btnGenEnd");
  ASSERT_TRUE(tool->end());
  EXPECT_TRUE(sudoku::IsCompleteSolution(*tool->end()));
  // Making a solution does not make a puzzle: start stays empty until the dig.
  EXPECT_FALSE(tool->start());
  ExpectShown(*tool->end());

  Tap("btnGenStart");
  ASSERT_TRUE(tool->start());
  EXPECT_EQ(Empty(*tool->start()), 44);
  // A limit of 2 is enough to tell a unique puzzle from an ambiguous one without counting every
  // completion.
  EXPECT_EQ(sudoku::CountSolutions(*tool->start(), 2), 1);
  ExpectShown(*tool->start());
  EXPECT_EQ(tool->Message(), "Puzzle: 44 empty cells, one solution");

  const std::string path = SudokuGen::DataFilePath();
  EXPECT_EQ(path, workDir.string() + "/data.txt") << "in the working directory";
  Tap("btnSave");
  EXPECT_EQ(tool->Message(), "Saved level 1 to " + path);
  Tap("btnSave");  // the same puzzle twice: two identical lines
  EXPECT_EQ(tool->Message(), "Saved level 2 to " + path);
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(lines[0], sudoku::LevelLine(*tool->end(), *tool->start()));
  ExpectPlayableLevel(lines[0], 44);
  // No temporary file of the atomic replace is left beside the data file.
  size_t files = 0;
  // The directory was created for this test alone, so exactly one regular file, data.txt, may be
  // in it after two saves.
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(SudokuAuthoringTest, RefusalsChangeNothingAndSayWhy) {
  ASSERT_TRUE(tool);
  const std::string path = SudokuGen::DataFilePath();
  Tap("btnSave");
  EXPECT_EQ(tool->Message(), "Dig a puzzle first");
  Tap("btnGenStart");
  EXPECT_EQ(tool->Message(), "Make a solution first");
  EXPECT_FALSE(tool->start());

  Tap("btnGenEnd");
  const Grid solution = *tool->end();
  // The field takes digits only; texts it would never give are written into its label,
  // which is what the tool reads.
  struct Case {
    // With throughField false the text goes directly into the label and bypasses the input field's
    // own filtering.
    const char* text;
    bool throughField;
    const char* message;
  };
  // The limits are tried from both sides: 65 is refused for its size, while 64 passes that check
  // and fails only in the digger, since 81 - 64 leaves 17 givens. The eleven-digit number is too
  // large for a 32-bit int and gets the same message as text that is no number.
  const Case cases[] = {
      {"", true, "The count of empty cells is not a whole number"},
      {"4x", false, "The count of empty cells is not a whole number"},
      {"-", false, "The count of empty cells is not a whole number"},
      {"65", true, "At most 64 cells can be emptied"},
      {"64", true, "Could not empty 64 cells keeping one solution"},  // the digger gives up
      {"99999999999", false, "The count of empty cells is not a whole number"},
  };
  for (const Case& c : cases) {
    if (c.throughField)
      Count(c.text);
    else
      app.driver().FindTarget("SudokuGen/Canvas/Count/input/txtInput")->GetComponent<engine::ui::Text>()->text = c.text;
    Tap("btnGenStart");
    EXPECT_EQ(tool->Message(), c.message) << c.text;
    EXPECT_FALSE(tool->start()) << c.text;
    // A refused dig must leave the full solution on the board, not a half-emptied grid.
    ExpectShown(solution);
  }
  Tap("btnSave");
  EXPECT_EQ(tool->Message(), "Dig a puzzle first");
  EXPECT_FALSE(fs::exists(path));

  // A new solution forgets the dug puzzle.
  Count(" 30 ");
  // The blanks around 30 do no harm: the dig below still empties exactly 30 cells.
  Tap("btnGenStart");
  ASSERT_TRUE(tool->start());
  EXPECT_EQ(Empty(*tool->start()), 30);
  Tap("btnGenEnd");
  EXPECT_FALSE(tool->start());
  Tap("btnSave");
  EXPECT_EQ(tool->Message(), "Dig a puzzle first");
  // None of the refused saves may create the data file, not even an empty one.
  EXPECT_FALSE(fs::exists(path));
}

// Every attempt of a dig that ends with the puzzle ambiguous logs the error "retry +1"
// before the dig starts again from the full solution.
TEST_F(SudokuAuthoringTest, EveryFailedDigAttemptLogsARetry) {
  ASSERT_TRUE(tool);
  ClientVersion::SetIsTestClient(true);
  LogUtil::ResetForTests();
  // Both the level and the text must match, so the same words logged at another level would not
  // count.
  auto retries = [this] {
    int n = 0;
    for (const engine::LogLine& line : app.LogLines())
      n += line.level == engine::LogLevel::Error && line.text.find("retry +1") != std::string::npos;
    return n;
  };
  Tap("btnGenEnd");
  Count("64");  // no attempt keeps one solution with 17 givens: every one is retried
  Tap("btnGenStart");
  EXPECT_EQ(tool->Message(), "Could not empty 64 cells keeping one solution");
  // The last attempt logs as well, so the count equals the maximum and not one less.
  EXPECT_EQ(retries(), sudoku::SudokuGenEmpty::kMaxAttempts);
  // These settings are static and outlive the fixture, so they are put back for the tests that
  // follow.
  ClientVersion::SetIsTestClient(false);
  LogUtil::ResetForTests();
}

TEST_F(SudokuAuthoringTest, CountZeroSavesTheFullSolutionAsGivens) {
  ASSERT_TRUE(tool);
  Tap("btnGenEnd");
  Count("0");
  Tap("btnGenStart");
  ASSERT_TRUE(tool->start());
  // With nothing to empty, the puzzle is the solution itself, and the saved line holds only values
  // from 1 to 9.
  EXPECT_EQ(*tool->start(), *tool->end());
  Tap("btnSave");
  const auto lines = Lines(SudokuGen::DataFilePath());
  ASSERT_EQ(lines.size(), 1u);
  ExpectPlayableLevel(lines[0], 0);
}

TEST_F(SudokuAuthoringTest, SaveKeepsEarlierLinesAndEndsAnUnfinishedLast) {
  ASSERT_TRUE(tool);
  const std::string path = SudokuGen::DataFilePath();
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the tool reads it.
  std::ofstream(path, std::ios::binary) << "first\nsecond";  // no final line feed
  Tap("btnGenEnd");
  Tap("btnGenStart");
  Tap("btnSave");
  // Existing lines are counted without being sudoku levels: two are there, so the new one is level
  // 3.
  EXPECT_EQ(tool->Message(), "Saved level 3 to " + path);
  // The save must first end "second" with a line feed, or the level would be glued to it and both
  // lines spoiled.
  EXPECT_EQ(ReadFile(path), "first\nsecond\n" + sudoku::LevelLine(*tool->end(), *tool->start()) + "\n");
}

TEST_F(SudokuAuthoringTest, UnreadableDataFileIsLeftAloneAndTheFailureShown) {
  ASSERT_TRUE(tool);
  const std::string path = SudokuGen::DataFilePath();
  // This makes the data path itself a folder, and one with content, so it can be neither read as a
  // file nor replaced by one.
  fs::create_directories(fs::path(path) / "inside");  // a folder where the file should be
  Tap("btnGenEnd");
  Tap("btnGenStart");
  Tap("btnSave");
  EXPECT_EQ(tool->Message(), "Save failed: " + path + " was not written");
  EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));
}

}  // namespace
