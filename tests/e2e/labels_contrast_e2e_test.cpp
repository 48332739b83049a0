// The labels of home, the world list and the level grid against what is under them, by day
// and by night, read off screenshots of the real app: the Play button, the selected tab, the
// world names in their world colours and a level button's number all reach 4.5:1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Image.h"
#include "tests/e2e/contrast.h"
#include "tests/e2e/module_fixture.h"
#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;

struct Colour {
  double r, g, b;  // 0..1
};

Colour At(const engine::Image& img, int x, int y) {
  const uint32_t p = img.At(x, y);
  return {(p >> 24) / 255.0, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0};
}

// A label in a box and a point of the fill under it, away from the glyphs.
struct Label {
  const char* what;
  int x0, y0, x1, y1;
  int bgX, bgY;
};

// The strongest contrast of a pixel of the box against the fill: the core of the glyphs.
double LabelContrast(const engine::Image& img, const Label& l) {
  const Colour bg = At(img, l.bgX, l.bgY);
  double best = 1;
  for (int y = l.y0; y < l.y1; ++y)
    for (int x = l.x0; x < l.x1; ++x) best = std::max(best, e2e::ContrastRatio(At(img, x, y), bg));
  return best;
}

// On the 1080 by 1920 canvas.
constexpr Label kHomePlay{"home Play", 440, 1750, 640, 1820, 270, 1735};
constexpr Label kTab{"world-list tab", 460, 228, 620, 272, 425, 250};
constexpr Label kBeginner{"Beginner", 262, 440, 492, 492, 700, 600};
constexpr Label kHard{"Hard", 262, 1052, 390, 1110, 700, 1215};
constexpr Label kLevelOne{"level 1 number", 100, 250, 165, 325, 75, 235};

class LabelsContrastE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-labels-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::string Shot(const std::string& name) const { return (dir / (name + ".png")).string(); }
  // Home, then the first level's pause dialog to the world list, then back into the level and
  // its pause dialog to the level grid; each screen photographed.
  void Tour(bool night, const std::string& lang) {
    const std::string tag = std::string(night ? "night-" : "day-") + lang;
    const std::string script =
        std::string("wait-active CanvasRoot/HomeView 20\nwait 1\n") + (night ? e2e::kNightModeOn : "") +
        "screenshot " + Shot("home-" + tag) + "\n"
        "tap CanvasRoot/HomeView/btnStart\nwait-active CanvasRoot/GameView 10\nwait 2\n"
        "tap CanvasRoot/GameView/bottom/btnPause\nwait-active CanvasRoot/PauseView 5\nwait 1\n"
        "tap CanvasRoot/PauseView/panel/btnSectionSelect\n"
        "wait-active CanvasRoot/SectionSelectView/body/trans/content/1/name 8\nwait 2\n"
        "screenshot " + Shot("worlds-" + tag) + "\n"
        "tap CanvasRoot/SectionSelectView/body/trans/content/1\nwait-active CanvasRoot/GameView 10\nwait 2\n"
        "tap CanvasRoot/GameView/bottom/btnPause\nwait-active CanvasRoot/PauseView 5\nwait 1\n"
        "tap CanvasRoot/PauseView/panel/btnLevelSelect\n"
        "wait-active CanvasRoot/LevelSelectView/scroll/content/1 8\nwait 2\n"
        "screenshot " + Shot("levels-" + tag) + "\n";
    const fs::path path = dir / ("script-" + tag + ".txt");
    std::ofstream(path) << script;
    const e2e::AppRun r = e2e::RunApp("--headless --size 1080x1920 --lang " + lang + " --online --data-dir " +
                                      (dir / ("data-" + tag)).string() + " --script " + path.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  fs::path dir;
};

TEST_F(LabelsContrastE2E, HomeWorldListAndLevelLabelsReadByDayAndByNight) {
  for (bool night : {false, true}) {
    const std::string tag = std::string(night ? "night-" : "day-") + "en";
    SCOPED_TRACE(tag);
    Tour(night, "en");
    const auto home = engine::Image::LoadPng(Shot("home-" + tag));
    const auto worlds = engine::Image::LoadPng(Shot("worlds-" + tag));
    const auto levels = engine::Image::LoadPng(Shot("levels-" + tag));
    ASSERT_TRUE(home && worlds && levels);
    EXPECT_GE(LabelContrast(*home, kHomePlay), 4.5) << kHomePlay.what;
    for (const Label& l : {kTab, kBeginner, kHard}) EXPECT_GE(LabelContrast(*worlds, l), 4.5) << l.what;
    EXPECT_GE(LabelContrast(*levels, kLevelOne), 4.5) << kLevelOne.what;
  }
}

}  // namespace
