// sudoku_solve: solves sudoku puzzles with the exact search the generator uses.
#include <fstream>
#include <iostream>
#include <string>

#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"
#include "tools/common/ToolCommon.h"

namespace {

// Reads puzzles line by line and classifies each by how many solutions a bounded count finds. A
// line passes from ParsePuzzleText to CountSolutions, and the filled grid is printed only when the
// count is exactly one. A malformed line or a puzzle without a unique solution lowers the exit
// status, but the lines after it are still answered.
constexpr const char* kHelp =
    "usage: sudoku_solve [FILE]\n"
    "Reads puzzles, one a line, from FILE (or standard input): 81 characters, '1'-'9' a given\n"
    "digit, '.' or '0' an empty cell. Empty lines are skipped. For each puzzle prints one line:\n"
    "  the solution as 81 digits   when it has exactly one solution\n"
    "  multiple                    when it has two or more\n"
    "  none                        when it has none (also when its givens conflict)\n"
    "  error: REASON               when the line is malformed\n"
    "A line longer than 1048576 bytes or an input longer than 67108864 bytes ends the run\n"
    "with a message.\n"
    "Exit status: 0 when every puzzle had exactly one solution, 1 otherwise (also when the\n"
    "input or standard output fails), 2 for bad arguments or an unreadable file (a directory\n"
    "among them).\n";

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    }
    // A second file name is refused as well as an unknown option; a lone "-" passes as a file
    // name.
    if (!file.empty() || (a.size() > 1 && a[0] == '-')) {
      std::cerr << "sudoku_solve: bad argument: " << a << "\n" << kHelp;
      return 2;
    }
    file = a;
  }
  // Declared out here because the stream behind the returned pointer has to outlive the reading
  // loop.
  std::ifstream in;
  std::istream* input = tool::OpenInput("sudoku_solve", file, in);
  if (!input) return 2;
  std::istream& src = *input;
  bool allUnique = true;
  std::string line;
  tool::BoundedLines lines("sudoku_solve", src);
  while (lines.Next(line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines print nothing, so output lines match the non-blank input lines, not the raw line
    // numbers.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::string why;
    const auto grid = sudoku::ParsePuzzleText(line, &why);
    if (!grid) {
      std::cout << "error: " << why << "\n";
      allUnique = false;
      continue;
    }
    sudoku::Grid solution{};
    // A limit of 2 is enough to tell none, one and several apart.
    const int n = sudoku::CountSolutions(*grid, 2, &solution);
    if (n == 1)
      std::cout << sudoku::DigitsText(solution) << "\n";
    else
      std::cout << (n == 0 ? "none" : "multiple") << "\n";
    allUnique = allUnique && n == 1;
  }
  // Answers already printed are flushed before the failure is returned.
  if (lines.failed()) return std::cout.flush(), 1;
  if (!tool::FlushStdout("sudoku_solve: ")) return 1;
  return allUnique ? 0 : 1;
}
