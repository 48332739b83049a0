// The command-line fill solver: one answer line per record line, in both modes.
#include <algorithm>
#include <string>

#include "tests/tools/solver_tool.h"

namespace {

class FillSolveToolTest : public tooltest::SolverToolTest {
 protected:
  FillSolveToolTest() : SolverToolTest("fill_solve") {}
};

const char* kPlain = R"({"length":2,"start":0,"unfill":[],"cross":[],"hole":[],"answer":[0,1,3,2]})";
const char* kBlocked = R"({"length":3,"start":0,"unfill":[4],"cross":[],"hole":[]})";
// A crossing next to a blocked cell can never be filled.
const char* kNoPath = R"({"length":3,"start":0,"unfill":[1],"cross":[4],"hole":[]})";
const char* kOddPortals = R"({"length":3,"start":0,"unfill":[],"cross":[],"hole":[2,6,8]})";

TEST_F(FillSolveToolTest, SolvesEachLineOrSaysNone) {
  EXPECT_EQ(Run("", std::string(kPlain) + "\n\n" + kBlocked + "\n" + kNoPath + "\nnot a record\n" + kOddPortals + "\n"), 1);
  EXPECT_EQ(output, "0 1 3 2\n0 1 2 5 8 7 6 3\nnone\nnone\nnone\n");
  EXPECT_EQ(Run("-", std::string(kPlain) + "\n"), 0);
  EXPECT_EQ(output, "0 1 3 2\n");
}

TEST_F(FillSolveToolTest, CheckVerifiesTheStoredAnswer) {
  const std::string wrong = R"({"length":2,"start":0,"unfill":[],"cross":[],"hole":[],"answer":[0,1,2,3]})";
  const std::string none = R"({"length":2,"start":0,"unfill":[],"cross":[],"hole":[]})";
  EXPECT_EQ(Run("--check", std::string(kPlain) + "\n" + wrong + "\n" + none + "\n"), 1);
  EXPECT_EQ(output,
            "ok\n"
            "error: stored answer: step 1 to 2 between cells that are not neighbours\n"
            "error: no stored answer\n");
  EXPECT_EQ(Run("--check", std::string(kPlain) + "\n"), 0);
}

TEST_F(FillSolveToolTest, BadArgumentsExitWithTwo) {
  EXPECT_EQ(Run("--bogus", ""), 2);
  EXPECT_EQ(Run("'" + (dir / "missing.txt").string() + "'", ""), 2);
  // A directory opens as a stream on Linux and reads as empty: it is refused, not "all good".
  EXPECT_EQ(Run("'" + dir.string() + "'", ""), 2);
  for (const char* bad : {"--steps", "--steps 0", "--steps -5", "--steps x", "--steps 99999999999999999999999"})
    EXPECT_EQ(Run(bad, std::string(kPlain) + "\n"), 2) << bad;
}

TEST_F(FillSolveToolTest, StepBudgetAnswersUnknownWhenItRunsOut) {
  // An open 6 by 6 board needs at least 35 forward steps.
  const std::string open6 = R"({"length":6,"start":0,"unfill":[],"cross":[],"hole":[]})";
  EXPECT_EQ(Run("--steps 10", open6 + "\n" + kPlain + "\n"), 1);
  EXPECT_EQ(output, "unknown\n0 1 3 2\n");
  EXPECT_EQ(Run("--steps 100000000", open6 + "\n"), 0);
  EXPECT_EQ(std::count(output.begin(), output.end(), ' '), 35) << output;
  // A board with no path found within the budget is still none.
  EXPECT_EQ(Run("--steps 100000", std::string(kNoPath) + "\n"), 1);
  EXPECT_EQ(output, "none\n");
}

}  // namespace
