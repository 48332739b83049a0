// flow_solve: solves flow puzzles given as character grids.
//
//   flow_solve [--steps N] [FILE]
//
// A puzzle is N lines of N characters: '.' for an empty cell and one letter or digit per
// colour at its two endpoints; puzzles are separated by a blank line. Each is built into the
// module's level graph and solved by its solver. For each puzzle the output is the grid with
// every cell lettered by the colour of its line, then a blank line; or "none" and a blank
// line when the search proved there is no solution; or "unknown" and a blank line when the
// search gave up after its budget of N forward steps (--steps) first; or "error: <reason>"
// and a blank line for a puzzle that does not read (rows of another length, a colour that is
// not named exactly twice, another character). Exit code: 0 when every puzzle was solved, 1
// otherwise, 2 for bad arguments or a FILE that cannot be read.
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"
#include "tools/common/ToolCommon.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: flow_solve [--steps N] [FILE]\n"
         "Reads flow puzzles from FILE or standard input: N lines of N characters, '.' for an empty\n"
         "cell and one letter or digit per colour at its two endpoints, puzzles separated by a blank\n"
         "line. Prints each solved grid with every cell lettered by the colour of its line, then a\n"
         "blank line; or none (no solution) and a blank line; or unknown (the search ran past its\n"
         "steps) and a blank line; or error: <reason> and a blank line.\n"
         "  --steps N   give up a puzzle after N forward steps of the search (prints unknown);\n"
         "              1 to 1000000000, default 200000\n"
         "A puzzle is at most 64 by 64 cells; a line longer than 1048576 bytes or an input longer\n"
         "than 67108864 bytes ends the run with a message.\n"
         "Exit code: 0 when every puzzle was solved, 1 otherwise (also when the input or standard\n"
         "output fails), 2 for bad arguments or a FILE that cannot be read.\n";
}

// The largest puzzle read (the module's grids are at most 64 by 64) and the search's default
// budget, so that no puzzle runs without end.
constexpr size_t kMaxSide = 64;
constexpr long long kDefaultSteps = 200000;
constexpr long long kMaxSteps = 1000000000;

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Solves one puzzle; false when it is not solved.
bool SolvePuzzle(const std::vector<std::string>& rows, uint64_t steps, std::ostream& out) {
  const size_t n = rows.size();
  if (n > kMaxSide) {
    out << "error: the puzzle has " << n << " rows, more than " << kMaxSide << "\n\n";
    return false;
  }
  std::map<char, std::vector<int>> ends;
  std::string order;
  for (size_t r = 0; r < n; ++r) {
    if (rows[r].size() != n) {
      out << "error: row " << r + 1 << " has " << rows[r].size() << " characters, not " << n << "\n\n";
      return false;
    }
    for (size_t c = 0; c < n; ++c) {
      const char ch = rows[r][c];
      if (ch == '.') continue;
      if (!std::isalnum(static_cast<unsigned char>(ch))) {
        out << "error: '" << ch << "' at row " << r + 1 << " is neither '.' nor a letter or digit\n\n";
        return false;
      }
      if (!ends.count(ch)) order += ch;
      ends[ch].push_back(static_cast<int>(r * n + c));
    }
  }
  for (const auto& [ch, cells] : ends)
    if (cells.size() != 2) {
      out << "error: colour '" << ch << "' has " << cells.size() << " endpoints, not 2\n\n";
      return false;
    }
  if (ends.empty()) {
    out << "error: the puzzle has no colour\n\n";
    return false;
  }
  flow::Graph g = flow::Graph::buildRect(static_cast<int>(n));
  std::vector<std::string> pairs;
  for (char ch : order) {
    pairs.push_back(std::to_string(ends[ch][0]));
    pairs.push_back(std::to_string(ends[ch][1]));
  }
  auto answer = g.getAnswer(pairs, steps);
  if (!answer) {
    out << (g.lastSolveAborted ? "unknown\n\n" : "none\n\n");
    return false;
  }
  std::string grid(n * n, '.');
  for (const auto& path : *answer) {
    const char ch = rows[static_cast<size_t>(path.path.front()->index) / n][static_cast<size_t>(path.path.front()->index) % n];
    for (const auto* v : path.path) grid[static_cast<size_t>(v->index)] = ch;
  }
  for (size_t r = 0; r < n; ++r) out << grid.substr(r * n, n) << '\n';
  out << '\n';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long steps = kDefaultSteps;
  std::string file;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv, {tool::WholeFlag("--steps", steps, 1, kMaxSteps)}, tool::OneFile(file));
  if (args.status == tool::ArgStatus::kHelp) return Usage(std::cout), 0;
  tool::PrintBadValue("flow_solve", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(std::cerr), 2;
  std::ifstream fin;
  std::istream* input = tool::OpenInput("flow_solve", file, fin);
  if (!input) return 2;
  std::istream& in = *input;
  bool all = true;
  int puzzles = 0;
  std::vector<std::string> rows;
  std::string line;
  auto flush = [&] {
    if (rows.empty()) return;
    ++puzzles;
    all = SolvePuzzle(rows, steps, std::cout) && all;
    rows.clear();
  };
  tool::BoundedLines lines("flow_solve", in);
  while (lines.Next(line)) {
    if (Blank(line)) {
      flush();
      continue;
    }
    if (rows.size() > kMaxSide) continue;  // reported as too large when the puzzle ends
    rows.push_back(Trim(line));
  }
  if (lines.failed()) return std::cout.flush(), 1;
  flush();
  if (!tool::FlushStdout("flow_solve: ")) return 1;
  if (puzzles == 0) std::cerr << "flow_solve: the input holds no puzzle\n";
  return all && puzzles > 0 ? 0 : 1;
}
