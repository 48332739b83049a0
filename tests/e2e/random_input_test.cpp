// Seeded random input (taps, drags, back keys) over whatever screen is up, in the real app:
// the run ends on its own with no crash and no sanitizer report, and the app still answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;

// Events per seed; KIVORA_RANDOM_EVENTS overrides it for a long run.
long EventsPerSeed() {
  const char* text = std::getenv("KIVORA_RANDOM_EVENTS");
  const long n = text ? std::atol(text) : 0;
  return n > 0 ? n : 1000;
}

class RandomInput : public ::testing::TestWithParam<int> {};

// The line number in "the app quit during script line N", or 0.
int QuitLine(const std::string& output) {
  const std::string mark = "the app quit during script line ";
  const size_t at = output.find(mark);
  return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + mark.size());
}

// The lines of `script` after line `line` (1-based).
std::string LinesAfter(const fs::path& script, int line) {
  std::ifstream in(script);
  std::string text, l;
  for (int n = 1; std::getline(in, l); ++n)
    if (n > line) text += l + "\n";
  return text;
}

TEST_P(RandomInput, SeededRunEndsCleanlyAndTheAppStillAnswers) {
  const int seed = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("kivora-random-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    fs::path script = dir / ("random-" + std::to_string(seed) + ".txt");
    const std::string gen = std::string(KIVORA_RANDOM_INPUT) + " --seed " + std::to_string(seed) + " --events " +
                            std::to_string(EventsPerSeed()) + " > " + script.string();
    ASSERT_EQ(std::system(gen.c_str()), 0) << gen;
    // The tail proves the app kept running frames to the end of the script.
    std::ofstream(script, std::ios::app) << "wait 1\nscreenshot " << (dir / "end.png").string() << "\n";
    fs::remove(dir / "end.png");
    // A player who quits (the quit dialog) starts the app again on the same data and goes on
    // with the rest of the events, as a player reopening the app would.
    const std::string data = (dir / ("data-" + std::to_string(seed))).string();
    e2e::AppRun r;
    for (long start = 0; start < 10 + EventsPerSeed() / 10; ++start) {
      r = e2e::RunApp("--headless --offline --data-dir " + data + " --script " + script.string() + " --dump-ui");
      EXPECT_EQ(r.exitCode, 0) << "seed " << seed << " start " << start << "\n" << r.output.substr(0, 4000);
      for (const char* bad : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(r.output.find(bad), std::string::npos) << "seed " << seed << ": " << bad;
      const int quit = QuitLine(r.output);
      if (quit == 0 || ::testing::Test::HasFailure()) break;
      const fs::path rest = dir / ("rest-" + std::to_string(start) + ".txt");
      std::ofstream(rest) << LinesAfter(script, quit);
      script = rest;
    }
    EXPECT_TRUE(fs::exists(dir / "end.png")) << "seed " << seed;
    EXPECT_TRUE(r.output.rfind("scene ", 0) == 0 || r.output.find("\nscene ") != std::string::npos)
        << "seed " << seed << ": no UI dump at the end";
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, ::testing::Values(1, 2, 3));

}  // namespace
