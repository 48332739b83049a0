// The play screens as a player sees them: night mode darkens the pause dialog's buttons and
// the empty board cells; the in-game buttons show disabled while a hint plays itself out and
// active again on the next level; a hint the player cannot pay says what it costs; the
// bottom bar's buttons share one margin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/module_fixture.h"
#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;
using e2e::AppRun;
using e2e::RunApp;

class NightPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-nightplay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  AppRun Play(const std::string& script, const std::string& data = "data") {
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    return RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / data).string() +
                  " --script " + path.string());
  }
  std::string Shot(const std::string& name) const { return (dir / (name + ".png")).string(); }
  fs::path dir;
};

struct Rgb {
  int r, g, b;
};
Rgb At(const engine::Image& img, int x, int y) {
  const uint32_t p = img.At(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}
bool Dark(Rgb c) { return c.r < 0x70 && c.g < 0x70 && c.b < 0x80; }
bool Light(Rgb c) { return c.r > 0xD8 && c.g > 0xD8 && c.b > 0xD8; }
bool Near(Rgb c, Rgb want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

const std::string kNightOn = e2e::kNightModeOn;

// On the 1080 x 1920 canvas: a point of the first level's middle cell (the last one its
// answer fills) off the cell's centre, a point of the pause dialog's "Levels" button face
// off its label, and the row through the middle of the in-game bottom bar.
constexpr int kCellX = 460, kCellY = 900;
constexpr int kFaceX = 260, kFaceY = 940;
constexpr int kBarRow = 1772;

std::string LevelAndPause(bool night, const std::string& level, const std::string& pause) {
  return e2e::kHomeShown + (night ? kNightOn : std::string()) +
         "tap CanvasRoot/HomeView/btnStart\n"
         "wait 3\n"
         "screenshot " + level + "\n"
         "tap CanvasRoot/GameView/bottom/btnPause\n"
         "wait 1.5\n"
         "expect-active CanvasRoot/PauseView\n"
         "screenshot " + pause + "\n";
}

TEST_F(NightPlay, NightModeDarkensThePauseButtonsAndTheEmptyBoardCells) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    const std::string mode = night ? "night" : "day";
    const AppRun r = Play(LevelAndPause(night, Shot(mode + "-level"), Shot(mode + "-pause")), mode);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto level = engine::Image::LoadPng(Shot(mode + "-level"));
    auto pause = engine::Image::LoadPng(Shot(mode + "-pause"));
    ASSERT_TRUE(level && pause);
    const Rgb cell = At(*level, kCellX, kCellY);
    const Rgb face = At(*pause, kFaceX, kFaceY);
    if (night) {
      EXPECT_TRUE(Near(cell, {0x3A, 0x45, 0x63}, 6)) << cell.r << "," << cell.g << "," << cell.b;
      EXPECT_TRUE(Dark(face)) << face.r << "," << face.g << "," << face.b;
    } else {
      EXPECT_TRUE(Near(cell, {0xE6, 0xE7, 0xE9}, 6)) << cell.r << "," << cell.g << "," << cell.b;
      EXPECT_TRUE(Light(face)) << face.r << "," << face.g << "," << face.b;
    }
  }
}

// Pixels in the game colour (the pink of the outlined labels and outlines) inside the pause
// button's corner of the bottom bar; a dimmed button shows none.
int PausePinkPixels(const engine::Image& img) {
  int n = 0;
  for (int y = 1690; y < 1850; ++y)
    for (int x = 60; x < 400; ++x) {
      const Rgb c = At(img, x, y);
      if (c.r > 200 && c.g < 140 && c.b > 130 && c.b < 190) ++n;
    }
  return n;
}

// The first level (a guide level, without reset and hint) solved, its result's Next tapped.
std::string ToLevelTwo() {
  return e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\n" + e2e::WaitBoard(e2e::WorldOne()[0]) +
         e2e::Solve(e2e::WorldOne()[0]) +
         "wait 3\n"
         "tap CanvasRoot/LevelSettleMentView/contObj/btnNext\n"
         "wait 3\n";
}

TEST_F(NightPlay, FrameButtonsShowDisabledWhileAHintPlaysAndAHintWithoutCoinsSaysItsPrice) {
  const std::string script =
      ToLevelTwo() +
      "screenshot " + Shot("before") + "\n"
      "tap CanvasRoot/GameView/bottom/buttons/btnHint\n"
      "wait 0.3\n"
      "screenshot " + Shot("during") + "\n"
      // Taps on the held buttons do nothing: the replay runs on to the result.
      "tap CanvasRoot/GameView/bottom/btnPause\n"
      "wait 3\n"
      "expect-active CanvasRoot/LevelSettleMentView/contObj/btnNext\n"
      "tap CanvasRoot/LevelSettleMentView/contObj/btnNext\n"
      "wait 3\n"
      "screenshot " + Shot("after") + "\n"
      // 40 coins left: the hint says its price, then offers free coins.
      "tap CanvasRoot/GameView/bottom/buttons/btnHint\n"
      "wait 0.5\n"
      "expect-text Toast/box/txt Not enough coins: a hint costs 100 coins.\n"
      "expect-active CanvasRoot/FreeHintView\n";
  const AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto before = engine::Image::LoadPng(Shot("before"));
  auto during = engine::Image::LoadPng(Shot("during"));
  auto after = engine::Image::LoadPng(Shot("after"));
  ASSERT_TRUE(before && during && after);
  EXPECT_GT(PausePinkPixels(*before), 500);
  EXPECT_EQ(PausePinkPixels(*during), 0);
  EXPECT_GT(PausePinkPixels(*after), 500);
}

// The bar-coloured stretches (44506F at night) along the bar's middle row: the margins at
// both ends and between the buttons (anti-aliased specks inside a button left out).
std::vector<int> BarMargins(const engine::Image& image) {
  const engine::Image* img = &image;
  const Rgb bar{0x44, 0x50, 0x6F};
  int first = -1, last = -1;
  for (int x = 0; x < img->width(); ++x)
    if (Near(At(*img, x, kBarRow), bar, 4)) {
      if (first < 0) first = x;
      last = x;
    }
  std::vector<int> margins;
  if (first < 0) return margins;
  int run = 0;
  for (int x = first; x <= last + 1; ++x) {
    if (x <= last && Near(At(*img, x, kBarRow), bar, 4)) {
      ++run;
    } else if (run > 0) {
      if (run >= 10) margins.push_back(run);
      run = 0;
    }
  }
  return margins;
}

TEST_F(NightPlay, TheBottomBarButtonsShareOneMargin) {
  const AppRun r = Play(e2e::kHomeShown + kNightOn + "tap CanvasRoot/HomeView/btnStart\nwait 3\nscreenshot " + Shot("guide") +
                        "\n" + e2e::Solve(e2e::WorldOne()[0]) +
                        "wait 3\n"
                        "tap CanvasRoot/LevelSettleMentView/contObj/btnNext\n"
                        "wait 3\n"
                        "screenshot " + Shot("level") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The guide level shows pause and skip; the next level pause, reset and hint.
  for (const auto& [name, buttons] : {std::pair<std::string, size_t>{"guide", 2}, {"level", 3}}) {
    SCOPED_TRACE(name);
    auto img = engine::Image::LoadPng(Shot(name));
    ASSERT_TRUE(img);
    const std::vector<int> margins = BarMargins(*img);
    ASSERT_EQ(margins.size(), buttons + 1);
    for (int m : margins) EXPECT_NEAR(m, margins[0], 3);
  }
}

}  // namespace
