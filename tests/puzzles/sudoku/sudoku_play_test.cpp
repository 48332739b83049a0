// The sudoku play screen in-process: board build from the level line, the value encoding of
// entries, conflict colours, double-tap clearing, hints, the win and reset, the manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuController.h"
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuLevelManager.h"

// Places a level line directly in the level manager's cache, loads the scene and drives the
// controller by its own methods rather than by taps on the screen. What a cell means is read from
// levelInfo, what it displays from getCellText, and the tests compare the two after each step. The
// managers, save data and completion handler are static, so the fixture resets them on both sides
// of a test. Timing matters: double taps, colour ripples and the completion call depend on stepped
// time.
void RegisterSudokuModule();

namespace {

using sudoku::Grid;
using sudoku::Position;

// Cell k is row k / 9 and column k % 9 throughout, so index 40 is the centre cell, with answer 5.
const char* kSolution = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

// A level whose cells to fill are `open` (row-major indices), the rest given.
std::string Level(const std::vector<int>& open) {
  // Both grids start full and only start gets zeros, which LevelLine turns into values to fill.
  // With open cell 10 at row 1, column 1, the answer 7 is written as 17.
  Grid end = *sudoku::ParsePuzzleText(kSolution, nullptr), start = end;
  for (int k : open) start[k / 9][k % 9] = 0;
  return sudoku::LevelLine(end, start);
}
int Answer(int k) { return kSolution[k] - '0'; }

// Compares with a small tolerance because the channels are floating point, and leaves alpha out.
bool Same(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 1e-4 && std::abs(a.g - b.g) < 1e-4 && std::abs(a.b - b.b) < 1e-4;
}

class SudokuPlayTest : public ::testing::Test {
 protected:
  SudokuPlayTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    LevelManager::ResetForTests();
    RegisterSudokuModule();
    SudokuLevelManager::ResetForTests();
    // The handler captures this fixture, so the destructor must clear it, or a later completion
    // would call into a destroyed object.
    SudokuController::completionHandler = [this] { ++completions; };
  }
  ~SudokuPlayTest() override {
    SudokuController::completionHandler = nullptr;
    SudokuLevelManager::ResetForTests();
    LevelManager::ResetForTests();
    GameData::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  SudokuController* Play(const std::string& line, int level = 1) {
    // The section gets two equal levels, so index 1 is a real level and not a clamped one.
    SudokuLevelManager::levelData[1] = {sudoku::ParseLevelLine(line), sudoku::ParseLevelLine(line)};
    LevelManager::gameType = GameType::SUDOKU;
    LevelManager::UseModuleManager(GameType::SUDOKU, std::make_shared<SudokuLevelManager>());
    LevelManager::currentSection = 1;
    LevelManager::currentLevel = level;  // level 1: not the guide level
    // The level data, manager, section and level must be in place before the scene loads, because
    // the board is built from them.
    engine::SceneManager::LoadScene("Sudoku");
    app.StepFrames(3);
    return SudokuController::Instance.get();
  }
  SudokuController* c() const { return SudokuController::Instance.get(); }
  // Selects a cell and then enters a digit, as a player would. Digit 0 stands for clearing.
  void Enter(int k, int digit) {
    c()->lastSelectTime = -100;  // a fresh tap, not a double tap
    c()->onCellSelected(Position(k / 9, k % 9));
    c()->onNumberClick(std::to_string(digit));
  }
  // A given is 1 to 9, an open cell is its answer plus 10, and a rightly filled one its answer
  // plus 20. For answer 5 that is 5, 15 or 25.
  int Value(int k) const { return c()->levelInfo[k / 9][k % 9]; }
  // Returns the digit displayed, or 0 for an empty cell. A wrong entry shows up only here, because
  // levelInfo keeps the answer plus 10.
  int Shown(int k) const { return c()->getCellText(Position(k / 9, k % 9)); }

  engine::testing::TestApp app;
  int completions = 0;
};

TEST_F(SudokuPlayTest, ValuesOutsideALevelLineAreRefused) {
  for (const char* bad : {"2147483647", "0", "10", "-3", "20"}) {
    std::string line = Level({0, 10});
    // Replaces only the text before the first separator, so cell 0 is the single bad value on the
    // board.
    line.replace(0, line.find('|'), bad);
    // Clearing first means the message found below belongs to this value and not to an earlier
    // pass of the loop.
    engine::Log::ClearCaptured();
    ASSERT_TRUE(Play(line)) << bad;
    EXPECT_TRUE(app.LogContains("level 1 of section SUDOKU_1 is refused: the value " + std::string(bad) + " of cell 0"))
        << bad;
  }
  EXPECT_EQ(sudoku::LevelLineProblem(sudoku::ParseLevelLine(Level({0, 10}))), "");
}

TEST_F(SudokuPlayTest, BoardShowsGivenDigitsAndEmptyCellsToFill) {
  ASSERT_TRUE(Play(Level({0, 10})));
  EXPECT_TRUE(app.driver().FindTarget("Sudoku/Canvas/Board/group/r0c0"));
  EXPECT_TRUE(app.driver().FindTarget("Sudoku/Canvas/Board/group/r8c8"));
  EXPECT_EQ(c()->cellCache.size(), 81u);
  EXPECT_EQ(Value(0), Answer(0) + 10);
  EXPECT_EQ(Shown(0), 0);
  EXPECT_EQ(Shown(1), Answer(1));
}

TEST_F(SudokuPlayTest, EntriesFollowTheTwentyAndTenEncoding) {
  ASSERT_TRUE(Play(Level({0, 10})));
  // Gives a digit from 1 to 9 that differs from the answer: 5 becomes 6, and 9 wraps to 1.
  const int a = Answer(0), wrong = a % 9 + 1;
  Enter(0, a);
  EXPECT_EQ(Value(0), a + 20);
  Enter(0, wrong);
  // Replacing a right entry with a wrong one takes the value from 25 back to 15, so the cell
  // counts as open again.
  EXPECT_EQ(Value(0), a + 10);
  EXPECT_EQ(Shown(0), wrong);
  Enter(0, wrong);  // the shown digit again clears it
  EXPECT_EQ(Shown(0), 0);
  EXPECT_EQ(Value(0), a + 10);
  Enter(0, a);
  Enter(0, 0);  // 0 clears a right entry too
  EXPECT_EQ(Value(0), a + 10);
  Enter(1, 9);  // a given digit never changes
  EXPECT_EQ(Value(1), Answer(1));
  EXPECT_EQ(Shown(1), Answer(1));
}

TEST_F(SudokuPlayTest, ConflictsColourGivenAndEnteredDigitsAlike) {
  ASSERT_TRUE(Play(Level({0, 10})));
  const int given = Answer(4);  // (0,4) holds a given 7 in row 0
  Enter(0, given);
  EXPECT_TRUE(Same(c()->textColor(Position(0, 0)), c()->txtWrong));
  EXPECT_TRUE(Same(c()->textColor(Position(0, 4)), c()->txtWrong));
  // The given 3 beside them shares the row but not the digit, so it keeps its normal colour.
  EXPECT_TRUE(Same(c()->textColor(Position(0, 1)), c()->txtNormal));
  Enter(0, 0);
  EXPECT_TRUE(Same(c()->textColor(Position(0, 4)), c()->txtNormal));
  // A wrong digit without a conflict looks like a right one.
  Enter(10, Answer(10));
  EXPECT_TRUE(Same(c()->textColor(Position(1, 1)), c()->txtInput));
}

TEST_F(SudokuPlayTest, DoubleTapClearsExceptOnHintedCells) {
  ASSERT_TRUE(Play(Level({0, 10, 20})));
  Enter(0, Answer(0));
  // Calls the controller directly, since Enter would set the last tap far back and hide the double
  // tap.
  c()->onCellSelected(Position(0, 0));  // within 0.5 s of the last tap
  EXPECT_EQ(Value(0), Answer(0) + 10);
  EXPECT_EQ(Shown(0), 0);
  app.StepSeconds(0.6);
  Enter(0, Answer(0));
  app.StepSeconds(0.6);
  c()->onCellSelected(Position(0, 0));  // later: only re-selects
  EXPECT_EQ(Value(0), Answer(0) + 20);
}

TEST_F(SudokuPlayTest, HintRevealsOpenCellsAndTheLastOneWins) {
  ASSERT_TRUE(Play(Level({0, 10})));
  OUIEvent e;
  c()->onHint(e);
  ASSERT_EQ(c()->hintCache.size(), 1u);
  const Position h = c()->hintCache[0];
  const int k = h.row * 9 + h.column;
  // The hint may choose either open cell, so the test takes the position from hintCache instead of
  // assuming one.
  EXPECT_TRUE(k == 0 || k == 10);
  EXPECT_EQ(Value(k), Answer(k) + 20);
  app.StepSeconds(0.5);  // past any completion ripple
  EXPECT_TRUE(Same(c()->cellColor(h), c()->cellHint));
  // The player cannot change a hinted cell.
  c()->lastSelectTime = -100;
  // Selecting a hinted cell and sending 0 would clear an ordinary entry, but here the value must
  // stay.
  c()->onCellSelected(h);
  c()->onNumberClick("0");
  EXPECT_EQ(Value(k), Answer(k) + 20);
  c()->onHint(e);  // one cell left: the hint solves the level
  EXPECT_TRUE(c()->completed);
  // The completed flag is set at once, while the handler runs later, so time has to pass before
  // completions is read.
  app.StepSeconds(1.5);
  EXPECT_EQ(completions, 1);
  c()->onHint(e);  // nothing left to fill: nothing happens
  EXPECT_EQ(c()->hintCache.size(), 2u);
}

TEST_F(SudokuPlayTest, SolvingEveryCellCompletesOnceAndResetIsIgnoredAfter) {
  ASSERT_TRUE(Play(Level({0, 8, 40, 72, 80})));
  for (int k : {0, 8, 40, 72}) Enter(k, Answer(k));
  // Four of the five open cells are right, which is not yet a win.
  EXPECT_FALSE(c()->completed);
  Enter(80, Answer(80));
  EXPECT_TRUE(c()->completed);
  Enter(80, 0);  // ignored once completed
  EXPECT_EQ(Value(80), Answer(80) + 20);
  OUIEvent e;
  c()->onReset(e);
  // Reset after the win must not reopen cells: cell 0 stays 25 and does not return to 15.
  EXPECT_EQ(Value(0), Answer(0) + 20);
  app.StepSeconds(1.5);
  EXPECT_EQ(completions, 1);
}

TEST_F(SudokuPlayTest, ResetRebuildsTheLevelFromTheCache) {
  ASSERT_TRUE(Play(Level({0, 10})));
  Enter(0, Answer(0));
  OUIEvent e;
  c()->onReset(e);
  EXPECT_EQ(Value(0), Answer(0) + 10);
  EXPECT_EQ(Shown(0), 0);
  // The rebuild must replace the cells, not add a second set of 81.
  EXPECT_EQ(c()->cellCache.size(), 81u);
}

TEST_F(SudokuPlayTest, ManagerClampsIndexAndHandsOutCopies) {
  ASSERT_TRUE(Play(Level({0})));
  auto a = SudokuLevelManager::getLevel(1, 12);  // two levels: index 12 gives the last
  auto b = SudokuLevelManager::getLevel(1, 1);
  ASSERT_TRUE(a && b);
  (*a)[0][0] = 99;
  EXPECT_EQ((*b)[0][0], Answer(0) + 10);
  EXPECT_EQ((*SudokuLevelManager::getLevel(1, 0))[0][0], Answer(0) + 10);
  // Only an index past the end is clamped. A negative one gives no level.
  EXPECT_FALSE(SudokuLevelManager::getLevel(1, -1));
  EXPECT_EQ(SudokuLevelManager().GetGameInfo().section, 0);
}

TEST_F(SudokuPlayTest, GuideLeadsThroughTwoCellsThenOpensTheRules) {
  ASSERT_TRUE(Play(Level({0, 10, 80})));
  c()->startGuide();
  app.StepFrames(2);
  EXPECT_EQ(c()->guideStep, 1);
  EXPECT_EQ(c()->guideCellPos, Position(8, 8));  // scanning from the bottom row
  c()->onCellSelected(Position(0, 0));           // not the guided cell: ignored
  // The selection may be empty at this point, so it is tested before it is dereferenced.
  EXPECT_FALSE(c()->selectedPos && *c()->selectedPos == Position(0, 0));
  c()->onCellSelected(Position(8, 8));
  // The answer in the last cell is 9, so this sends 1.
  c()->onNumberClick(std::to_string(Answer(80) % 9 + 1));  // not the guided digit: ignored
  EXPECT_EQ(Value(80), Answer(80) + 10);
  c()->onNumberClick(std::to_string(Answer(80)));
  EXPECT_EQ(Value(80), Answer(80) + 20);
  EXPECT_EQ(c()->guideStep, 3);
  // Scanning upward from the bottom row, the next open cell is index 10, at row 1, ahead of index
  // 0.
  EXPECT_EQ(c()->guideCellPos, Position(1, 1));
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
  EXPECT_FALSE(c()->isGuide);
}

}  // namespace
