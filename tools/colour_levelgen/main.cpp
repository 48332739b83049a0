// colour_levelgen: makes the colour-ordering section text with the editor's own model.
#include <charconv>
#include <iostream>
#include <string>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuCheck.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuGen.h"
#include "tools/common/ToolCommon.h"

namespace {

// Reads the options, has the whole section generated in memory, then prints it one level a line.
// Options are parsed first and range-checked afterwards, and every argument error leaves through
// Bad with status 2, while failures in making or writing the levels give 1.
constexpr const char* kHelp =
    "usage: colour_levelgen [--per-type N] [--seed S]\n"
    "Prints a colour-ordering section: N levels of each of the five level types (default,\n"
    "clone, unorder, chaos, trap) in turn, growing from 5x5 with one run to 8x8 with several\n"
    "crossing runs. One level line a line:\n"
    "  type|side|index,x,y,twinIndex,RRGGBB,shown;...   (shown is 1 or 0)\n"
    "Every level is checked (runs are gradients, twins paired, colours distinct) before it is\n"
    "printed; the same seed prints the same section.\n"
    "  --per-type N   levels per type (1-1000, default 40)\n"
    "  --seed S       seed (0-4294967295, default 1)\n"
    "Exit status: 0 on success, 1 when a level could not be made (an 'error: ' line on\n"
    "stderr) or standard output cannot be written, 2 for bad arguments.\n";

// The tools' strict whole number (no sign but '-', no white space or leading zero).
bool Number(const std::string& s, long long& v) {
  // The bounds are plus and minus 2^62, far wider than either option, so -1 parses here and gets
  // the range message in main, while 12345678901234567890 is refused as not a number.
  return tool::ParseWhole(s, -4611686018427387904LL, 4611686018427387904LL, v);
}

int Bad(const std::string& why) {
  std::cerr << "colour_levelgen: " << why << "\n" << kHelp;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long long perType = 40, seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    }
    long long* target = a == "--per-type" ? &perType : a == "--seed" ? &seed : nullptr;
    if (!target) return Bad("unknown argument " + a);
    if (i + 1 >= argc) return Bad(a + " needs a value");
    // The next argument is taken as it stands, so "--seed --help" is a bad value and not a call
    // for help.
    if (!Number(argv[++i], *target)) return Bad(a + " needs a whole number, not '" + argv[i] + "'");
  }
  // Checked after the loop, so the last value of a repeated option counts. The ranges also make
  // the narrowing casts below exact.
  if (perType < 1 || perType > 1000) return Bad("--per-type must be 1-1000");
  if (seed < 0 || seed > 0xFFFFFFFFLL) return Bad("--seed must be 0-4294967295");
  std::string error;
  const auto levels =
      Blendoku::GenerateSection(static_cast<int>(perType), static_cast<uint32_t>(seed), &error);
  // At least one level per type was asked for, so an empty list can only mean failure.
  if (levels.empty()) {
    std::cerr << "error: " << error << "\n";
    return 1;
  }
  for (const auto& l : levels) std::cout << Blendoku::LevelData::SerializeData(l) << "\n";
  // A failed write (a full disk, a closed pipe) is an error, not a success.
  if (!tool::FlushStdout("colour_levelgen: ")) return 1;
  return 0;
}
