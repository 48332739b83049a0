// random_input: writes a seeded script of random player input for the app's --script.
//
//   random_input [--seed N] [--events N]
//
// Prints one script command a line (the app's script language, see README): taps at random
// points of the 1080 by 1920 reference canvas, drags through two to four random points,
// the back key, and short pauses of 1 to 8 frames, in the proportions 45 : 20 : 10 : 25,
// after a comment line. Drags last 0.1 or 0.2 s.
// The same seed gives the same script. Exit code: 0, or 2 for bad arguments.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "tools/common/ToolCommon.h"

namespace {

// The most events one script holds: a script past the app's bounds is of no use.
constexpr long long kMaxEvents = 10000000;

// --seed: 0 to 4294967295; --events: 0 to kMaxEvents (the tools' strict whole number).
bool ParseCount(const char* text, long long hi, unsigned long long& out) {
  long long v = 0;
  if (!text || !tool::ParseWhole(text, 0, hi, v)) return false;
  out = static_cast<unsigned long long>(v);
  return true;
}

void Usage(std::ostream& out) {
  out << "usage: random_input [--seed N] [--events N]\n"
         "Prints a script of N random taps, drags, back keys and pauses (default 1000) made from\n"
         "seed N (default 1) for kivora --script. --seed N from 0 to 4294967295, --events N\n"
         "from 0 to 10000000. Exit 1 when standard output cannot be written, 2 for bad arguments.\n";
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long seed = 1, events = 1000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    }
    unsigned long long* target = arg == "--seed" ? &seed : arg == "--events" ? &events : nullptr;
    const long long hi = arg == "--seed" ? 4294967295LL : kMaxEvents;
    if (!target || !ParseCount(i + 1 < argc ? argv[i + 1] : nullptr, hi, *target)) {
      std::cerr << "random_input: bad argument " << arg << '\n';
      if (target && i + 1 < argc)
        std::cerr << "random_input: " << arg << " takes " << tool::RangeText(0, hi) << ", not '" << argv[i + 1]
                  << "'\n";
      Usage(std::cerr);
      return 2;
    }
    ++i;
  }
  std::mt19937_64 rng(seed);
  auto uniform = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  auto point = [&] { return std::to_string(uniform(0, 1079)) + "," + std::to_string(uniform(0, 1919)); };
  std::cout << "# random input, seed " << seed << ", " << events << " events\n";
  for (unsigned long long n = 0; n < events; ++n) {
    const int kind = uniform(0, 99);
    if (kind < 45) {
      std::cout << "tap " << point() << '\n';
    } else if (kind < 65) {
      std::cout << "drag";
      for (int k = uniform(2, 4); k > 0; --k) std::cout << ' ' << point();
      std::cout << " over 0." << uniform(1, 2) << '\n';
    } else if (kind < 75) {
      std::cout << "key escape\n";
    } else {
      std::cout << "frames " << uniform(1, 8) << '\n';
    }
  }
  if (!tool::FlushStdout("random_input: ")) return 1;
  return 0;
}
