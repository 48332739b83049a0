// fill_solve: solves or checks fill level records.
//
//   fill_solve [--steps N] [FILE]
//                               for each record line: the solved path as cell numbers
//                               separated by spaces, "none", or "unknown" when the search
//                               ran out of its budget of N forward steps first
//   fill_solve --check [FILE]   for each record line: "ok" when its stored answer fills the
//                               board under the rules, else the first fault
//
// Records are the text form of the level record, one a line, read from FILE or standard
// input. Blank lines are skipped. A line that does not read, or a record that cannot be
// played (cells off the board, a start that is not a plain cell, an odd portal count), is
// answered with "none" when solving and with "error: <reason>" when checking; such records
// never reach the solver. Exit code: 0 when every line was solved or ok, 1 otherwise, 2 for
// bad arguments or a FILE that is a directory or cannot be read.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "puzzles/fill/rules/FillRecordCheck.h"
#include "tools/common/ToolCommon.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: fill_solve [--steps N] [--check] [FILE]\n"
         "Reads fill level records, one a line, from FILE or standard input.\n"
         "Prints each solved path as cell numbers, or none; with --check prints ok or the first fault\n"
         "of each record's stored answer.\n"
         "  --steps N   give up a board after N forward steps of the search and print unknown\n"
         "Exit code: 0 when every line was solved or ok, 1 otherwise (none, unknown or a fault),\n"
         "2 for bad arguments or a FILE that is a directory or cannot be read.\n";
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// Solves one line; false when there is no path.
bool SolveLine(const std::string& line, uint64_t maxSteps, std::ostream& out) {
  std::optional<FillGraphBuilder> record = FillGraphBuilder::FromText(line);
  // The answer is what we are asked to find: check the board alone.
  if (record) record->answer.clear();
  if (!record || !ValidateFillRecord(*record).empty()) {
    out << "none\n";
    return false;
  }
  FillGraph graph = record->Build();
  FillSolveStats stats;
  std::vector<FillVertex*> path = graph.sovle(maxSteps, &stats);
  if (path.empty()) {
    out << (stats.aborted ? "unknown\n" : "none\n");
    return false;
  }
  for (size_t i = 0; i < path.size(); ++i) out << (i ? " " : "") << graph.cellOf(path[i]);
  out << '\n';
  return true;
}

bool CheckLine(const std::string& line, std::ostream& out) {
  std::string error;
  std::optional<FillGraphBuilder> record = FillGraphBuilder::FromText(line, &error);
  if (!record) {
    out << "error: " << error << '\n';
    return false;
  }
  if (record->answer.empty()) {
    out << "error: no stored answer\n";
    return false;
  }
  error = ValidateFillRecord(*record);
  if (!error.empty()) {
    out << "error: " << error << '\n';
    return false;
  }
  out << "ok\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  uint64_t maxSteps = 0;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--steps") {
      const std::string value = i + 1 < argc ? argv[++i] : "";
      long long n = 0;
      if (!tool::ParseWhole(value, 1, 4611686018427387904LL, n)) {
        std::cerr << "fill_solve: --steps needs a whole number of at least 1, not '" << value << "'\n";
        return 2;
      }
      maxSteps = n;
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      std::cerr << "fill_solve: unknown option " << arg << '\n';
      Usage(std::cerr);
      return 2;
    } else if (file.empty()) {
      file = arg;
    } else {
      std::cerr << "fill_solve: more than one file given\n";
      return 2;
    }
  }
  std::ifstream in;
  std::istream* source = tool::OpenInput("fill_solve", file, in);
  if (!source) return 2;
  bool allGood = true;
  std::string line;
  for (size_t lineNumber = 1;; ++lineNumber) {
    const tool::LineRead got = tool::ReadLine(*source, line);
    if (got == tool::LineRead::kEnd) break;
    if (got == tool::LineRead::kTooLong) {
      std::cerr << "fill_solve: line " << lineNumber << " is longer than " << tool::kMaxLineBytes << " bytes\n";
      return 2;
    }
    if (got == tool::LineRead::kFault) break;
    if (Blank(line)) continue;
    const bool good = check ? CheckLine(line, std::cout) : SolveLine(line, maxSteps, std::cout);
    allGood = allGood && good;
  }
  if (source->bad()) {
    std::cerr << "fill_solve: cannot read " << (file.empty() ? std::string("standard input") : file) << '\n';
    return 2;
  }
  if (!tool::FlushStdout("fill_solve: ")) return 1;
  return allGood ? 0 : 1;
}
