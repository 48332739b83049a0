// Windows of any shape: a wide window shows the portrait screens whole in its middle and a
// level is finished there by dragging; the level result's celebration shows in its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;
using e2e::AppRun;
using e2e::RunApp;

// Each test gets a temporary directory of its own, which holds the script, the app's data and the
// screenshots. Play runs the app once, and the test then judges the exit code and the saved
// pictures.
class WindowShape : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs going side by side apart; the directory is
    // emptied first because a process id can come round again.
    dir = fs::temp_directory_path() / ("kivora-shape-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // A failed test leaves its script and pictures on disk to be looked at.
    if (!HasFailure()) fs::remove_all(dir);
  }
  // Each call overwrites script.txt but keeps the same data directory, so a second run in one test
  // starts from the data the first one left.
  AppRun Play(const std::string& size, const std::string& script, const std::string& extra = "") {
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    return RunApp("--headless --size " + size + " --lang en --online --data-dir " + (dir / "data").string() +
                  " --script " + path.string() + " " + extra);
  }
  std::string Shot(int i) const { return (dir / ("shot" + std::to_string(i) + ".png")).string(); }
  fs::path dir;
};

// Red, green and blue sit in the upper three bytes and alpha in the lowest, so the shift drops
// alpha: opaque black 0x000000FF gives 0.
bool Black(uint32_t rgba) { return (rgba >> 8) == 0; }

// Pixels of the result's blue confetti (alone in that colour on the result), every second
// pixel in each direction.
int ConfettiPixels(const engine::Image& img) {
  int n = 0;
  // Stepping by two reads about a quarter of the pixels, and the limits of 10 and 150 in the test
  // are counts of these samples.
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      const uint32_t p = img.At(x, y);
      const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF), b = static_cast<int>((p >> 8) & 0xFF);
      // The colour (50, 140, 230) counts, as 130 < 230, 140 > 90 and 140 < 230; white and greys
      // fail because blue must lead red by more than 80.
      if (b > 200 && r + 80 < b && g > r + 40 && g < b) ++n;
    }
  return n;
}

constexpr int kFrames = 12;

TEST_F(WindowShape, AWideWindowShowsTheScreenWholeAndALevelIsFinishedByDraggingWithItsCelebration) {
  std::string script = e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\n" + e2e::WaitBoard(e2e::WorldOne()[0]) +
                       e2e::Solve(e2e::WorldOne()[0]) + "wait 0.3\n";
  // The result comes 0.4 s after the board fills and plays its particles 0.25 s later.
  for (int i = 0; i < kFrames; ++i) script += "frames 4\nscreenshot " + Shot(i) + "\n";
  script += "wait 2\n"
            "expect-active CanvasRoot/LevelSettleMentView/contObj/btnNext\n"
            "expect-active CanvasRoot/LevelSettleMentView/bottomButtons/nextBtn\n";
  // Number 99 lies outside the 0 to 11 of the series, so the closing picture replaces none of
  // them.
  const AppRun r = Play("1920x1080", script, "--screenshot " + Shot(99));
  ASSERT_EQ(r.exitCode, 0) << r.output;

  auto last = engine::Image::LoadPng(Shot(99));
  ASSERT_TRUE(last);
  ASSERT_EQ(last->width(), 1920);
  // Bars beside a 9:16 screen (608 pixels wide, centred); the result's backdrop between them.
  EXPECT_TRUE(Black(last->At(10, 540)));
  EXPECT_TRUE(Black(last->At(1910, 540)));
  EXPECT_FALSE(Black(last->At(960, 540)));
  // The screen's left edge is at (1920 - 608) / 2 = 656, so x = 660 lies just inside it and y =
  // 1070 just above the bottom: a screen cut short or shrunk would show black here.
  EXPECT_FALSE(Black(last->At(660, 1070)));

  std::vector<int> counts;
  for (int i = 0; i < kFrames; ++i) {
    auto img = engine::Image::LoadPng(Shot(i));
    ASSERT_TRUE(img) << i;
    counts.push_back(ConfettiPixels(*img));
  }
  std::string seen;
  for (int c : counts) seen += std::to_string(c) + " ";
  EXPECT_LT(counts.front(), 10) << "no confetti before the result shows: " << seen;
  EXPECT_GT(*std::max_element(counts.begin(), counts.end()), 150) << "the confetti draws: " << seen;
  // The last picture must hold less than a tenth of the peak: with a peak of 300, at most 29.
  // Multiplying avoids the rounding of an integer division.
  EXPECT_LT(counts.back() * 10, *std::max_element(counts.begin(), counts.end())) << "and is gone after its flight: " << seen;
}

TEST_F(WindowShape, OnlyWindowsWiderThanNineBySixteenGetBars) {
  struct Case {
    const char* size;
    int width, height;
    bool bars;
  };
  // 600x800 and 1200x1600 have a ratio of 0.75, above 9:16 = 0.5625; 720x1280 is exactly 9:16, and
  // 1080x2400 is narrower at 0.45.
  for (const Case& c : {Case{"600x800", 600, 800, true}, Case{"1200x1600", 1200, 1600, true},
                        Case{"720x1280", 720, 1280, false}, Case{"1080x2400", 1080, 2400, false}}) {
    SCOPED_TRACE(c.size);
    const AppRun r = Play(c.size, e2e::kHomeShown, "--screenshot " + Shot(0));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto img = engine::Image::LoadPng(Shot(0));
    ASSERT_TRUE(img);
    // The cases share one picture file, and their widths all differ, so a picture left from the
    // case before fails here.
    ASSERT_EQ(img->width(), c.width);
    // At 600x800 the screen is 450 wide, which leaves bars of 75 on each side, so a sample two
    // pixels from the edge falls well inside one.
    EXPECT_EQ(Black(img->At(2, c.height / 2)), c.bars);
    EXPECT_EQ(Black(img->At(c.width - 3, c.height / 2)), c.bars);
    EXPECT_FALSE(Black(img->At(c.width / 2, c.height / 2)));
  }
}

}  // namespace
