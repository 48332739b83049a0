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

namespace {

bool ParseCount(const char* text, unsigned long long& out) {
  if (!text || !*text || *text == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(text, &end, 10);
  return *end == 0 && errno == 0;
}

void Usage(std::ostream& out) {
  out << "usage: random_input [--seed N] [--events N]\n"
         "Prints a script of N random taps, drags, back keys and pauses (default 1000) made from\n"
         "seed N (default 1) for kivora --script.\n";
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
    if (!target || !ParseCount(i + 1 < argc ? argv[i + 1] : nullptr, *target)) {
      std::cerr << "random_input: bad argument " << arg << '\n';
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
  return std::cout.good() ? 0 : 1;
}
