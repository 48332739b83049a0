// The command-line flow solver: "none" only for a puzzle the search proved has no solution,
// "unknown" for one whose search ran past its step budget first.
#include <string>

#include "tests/tools/solver_tool.h"

namespace {

class FlowSolveToolTest : public tooltest::SolverToolTest {
 protected:
  FlowSolveToolTest() : SolverToolTest("flow_solve") {}
};

// Solvable (the solver fills it as A down the left column, B over the rest).
const char* kSolvable = "A..\n.B.\nAB.\n";
// The two lines must cross: no solution.
const char* kCrossing = "AB\nBA\n";

TEST_F(FlowSolveToolTest, NoneIsProvenAndUnknownIsABudgetThatRanOut) {
  struct Case {
    const char* what;
    std::string args;
    std::string input;
    int status;
    std::string output;
  } cases[] = {
      {"solved", "", kSolvable, 0, "ABB\nABB\nABB\n\n"},
      {"no solution at the default budget", "", kCrossing, 1, "none\n\n"},
      {"no solution within a budget of one step", "--steps 1", kCrossing, 1, "none\n\n"},
      {"budget run out", "--steps 1", kSolvable, 1, "unknown\n\n"},
      {"both in one input", "--steps 3", std::string(kCrossing) + "\n" + kSolvable, 1, "none\n\nunknown\n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args, c.input), c.status) << c.what;
    EXPECT_EQ(output, c.output) << c.what;
  }
}

}  // namespace
