// The command-line tools' output contract: sudoku_solve's answer per line and exit status,
// sudoku_gen's unique puzzles and its argument checks. Skipped when the tools are not built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command could not be started or did not exit normally, which no
// expected exit code here matches.
struct ToolRun {
  int status = -1;
  std::vector<std::string> lines;
};

fs::path Tool(const std::string& name) { return fs::path(KIVORA_BINARY_DIR) / "tools" / name; }

// The command goes through the shell, so arguments and pipes work as typed, and a pipeline reports
// the status of its last command. Output is read to its end before pclose, which waits for the
// child. Error output is dropped, so only standard output reaches the lines.
ToolRun Exec(const std::string& cmd) {
  ToolRun r;
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::stringstream s(out);
  for (std::string line; std::getline(s, line);) r.lines.push_back(line);
  return r;
}

}  // namespace

TEST(SudokuSolveTool, AnswersEachLineAndExitsByTheWorst) {
  if (!fs::exists(Tool("sudoku_solve"))) GTEST_SKIP() << "tools/sudoku_solve is not built";
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's input.
  const fs::path in = fs::temp_directory_path() / ("sudoku-solve-" + std::to_string(::getpid()) + ".txt");
  const std::string unique = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
  // The first row starts with 53, so a 5 in its third cell puts two fives in one row and leaves no
  // solution.
  std::string conflict = unique;
  conflict[2] = '5';
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool reads it. Five lines go in: a puzzle, a blank line, an empty grid ending
  // in CR LF, the conflict and a malformed line. Four answers are expected, so the blank line gets
  // none.
  std::ofstream(in) << unique << "\n\n" << std::string(81, '.') << "\r\n" << conflict << "\n" << "12x\n";
  const ToolRun r = Exec(Tool("sudoku_solve").string() + " " + in.string());
  fs::remove(in);
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[0], "534678912672195348198342567859761423426853791713924856961537284287419635345286179");
  EXPECT_EQ(r.lines[1], "multiple");
  EXPECT_EQ(r.lines[2], "none");
  EXPECT_EQ(r.lines[3].rfind("error: ", 0), 0u) << r.lines[3];
  // One bad line among good ones is enough for status 1. Below, a lone solvable puzzle on standard
  // input gives 0, and two arguments or an unreadable file give 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Exec("echo " + unique + " | " + Tool("sudoku_solve").string()).status, 0);
  EXPECT_EQ(Exec(Tool("sudoku_solve").string() + " a b").status, 2);
  EXPECT_EQ(Exec(Tool("sudoku_solve").string() + " /nonexistent/file").status, 2);
}

// The puzzles are parsed and counted again here with the rules code, so the tool's own claim of
// uniqueness is not relied on.
TEST(SudokuGenCommand, PrintsUniquePuzzlesAndRepeatsBySeed) {
  if (!fs::exists(Tool("sudoku_gen"))) GTEST_SKIP() << "tools/sudoku_gen is not built";
  const std::string gen = Tool("sudoku_gen").string();
  const ToolRun a = Exec(gen + " --count 4 --seed 9 --empty 50");
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(a.lines.size(), 4u);
  for (const std::string& line : a.lines) {
    std::string why;
    const auto g = sudoku::ParsePuzzleText(line, &why);
    ASSERT_TRUE(g) << why;
    EXPECT_EQ(std::count(line.begin(), line.end(), '.'), 50);
    EXPECT_EQ(sudoku::CountSolutions(*g, 2), 1) << line;
  }
  // The same seed and options must print the same puzzles in the same order, as whole line lists
  // are compared.
  EXPECT_EQ(Exec(gen + " --count 4 --seed 9 --empty 50").lines, a.lines);
  const ToolRun levels = Exec(gen + " --count 2 --seed 9 --empty 30 --levels");
  ASSERT_EQ(levels.lines.size(), 2u);
  EXPECT_NO_THROW(sudoku::ParseLevelLine(levels.lines[0]));
  // Each entry is an argument list to be refused with the usage status 2. For example, 70 empty
  // cells would leave 81 - 70 = 11 givens, below the 17 a unique sudoku needs.
  for (const char* bad : {"", "--count 0", "--count 3 --empty 70", "--count x", "--count 2 --what 1"})
    EXPECT_EQ(Exec(gen + " " + bad).status, 2) << bad;
}
