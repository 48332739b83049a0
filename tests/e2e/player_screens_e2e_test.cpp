// What a player meets on home, the missions and the honours, read off screenshots of the real
// app by day and at night: the honours' tier strip follows a drag and comes back to the
// current tier, no badge is cut at its edge and the share figure reads; the mission list
// stops on whole rows and its Go buttons and targets read; the Missions shortcut's rays
// leave its caption clear; a tap on Play while the last-played card leaves, or on home while
// a dialog leaves, is taken.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "tests/e2e/contrast.h"
#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;

// ---- pixels ----

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb At(const engine::Image& img, int x, int y) {
  const uint32_t p = img.At(x, y);
  return {static_cast<double>(p >> 24) / 255, static_cast<double>((p >> 16) & 0xFF) / 255,
          static_cast<double>((p >> 8) & 0xFF) / 255};
}

double Contrast(const Rgb& a, const Rgb& b) { return e2e::ContrastRatio(a, b); }

// Distance in 0..255 units per channel (the largest of the three).
double Distance(const Rgb& a, const Rgb& b) {
  return 255 * std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// How far c lies from every blend of a and b (anti-aliased edges between two colours).
double DistanceToBlend(const Rgb& c, const Rgb& a, const Rgb& b) {
  double best = 1e9;
  for (int i = 0; i <= 32; ++i) {
    const double t = i / 32.0;
    best = std::min(best, Distance(c, {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}));
  }
  return best;
}

struct Box {
  int x0, y0, x1, y1;
};

// The colour most pixels of a box have.
Rgb Dominant(const engine::Image& img, Box b) {
  std::map<uint32_t, int> counts;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) ++counts[img.At(x, y) | 0xFF];
  const auto most = std::max_element(counts.begin(), counts.end(), [](auto& l, auto& r) { return l.second < r.second; });
  return {static_cast<double>(most->first >> 24) / 255, static_cast<double>((most->first >> 16) & 0xFF) / 255,
          static_cast<double>((most->first >> 8) & 0xFF) / 255};
}

// The pixel of a box farthest in luminance from `ground`: the ink drawn on it.
Rgb Ink(const engine::Image& img, Box b, const Rgb& ground) {
  Rgb ink = ground;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x)
      if (Contrast(At(img, x, y), ground) > Contrast(ink, ground)) ink = At(img, x, y);
  return ink;
}

// Pixels of a box further than `tolerance` from every blend of a and b.
int StrayPixels(const engine::Image& img, Box box, const Rgb& a, const Rgb& b, double tolerance) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (DistanceToBlend(At(img, x, y), a, b) > tolerance) ++n;
  return n;
}

int DifferingPixels(const engine::Image& a, const engine::Image& b, Box box) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (a.At(x, y) != b.At(x, y)) ++n;
  return n;
}

// ---- the app ----

const std::string kHomeUp = "wait-active CanvasRoot/HomeView 20\nwait 1\n";
const std::string kNightOn =
    "tap CanvasRoot/HomeView/header/btnSetting\nwait 2\n"
    "tap CanvasRoot/SettingView/cardSwitches/rowNightMode/switch\nwait 1\n"
    "tap CanvasRoot/SettingView/header/btnBack\nwait 2\n";

class PlayerScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = fs::temp_directory_path() / ("kivora-screens-" + std::to_string(::getpid()) + "-" + test);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::string Png(const std::string& name) const { return (dir / (name + ".png")).string(); }
  std::shared_ptr<engine::Image> Load(const std::string& name) const { return engine::Image::LoadPng(Png(name)); }
  // From home: `visit` and a screenshot "day", `leave`, night mode on, `visit` and a
  // screenshot "night".
  std::string DayAndNight(const std::string& visit, const std::string& leave) const {
    return kHomeUp + visit + "screenshot " + Png("day") + "\n" + leave + kNightOn + visit + "screenshot " + Png("night") +
           "\n";
  }
  e2e::AppRun Play(const std::string& script, const std::string& lang = "en") {
    const fs::path file = dir / ("script" + std::to_string(++runs_) + ".txt");
    std::ofstream(file) << script;
    return e2e::RunApp("--headless --size 1080x1920 --lang " + lang + " --online --data-dir " + (dir / "data").string() +
                       " --script " + file.string());
  }
  fs::path dir;

 private:
  int runs_ = 0;
};

// On the 1080 by 1920 screen the honours dialog's tier strip lies within 180..900 across
// and 500..820 down; the share line's band within 140..940 and 845..925.
constexpr Box kStrip{150, 505, 930, 815};
constexpr Box kShareBand{160, 845, 920, 925};

TEST_F(PlayerScreens, TheHonoursStripFollowsADragAndComesBackToTheCurrentTier) {
  const e2e::AppRun r = Play(kHomeUp + "tap CanvasRoot/HomeView/counters/btnHonor\nwait 2\n" +  //
                             "screenshot " + Png("rest") + "\n" +                              //
                             "drag 900,700 100,700 over 0.5\nwait 0.2\n" +                      //
                             "screenshot " + Png("dragged") + "\n" +                           //
                             "wait 6.5\nscreenshot " + Png("back") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto rest = Load("rest"), dragged = Load("dragged"), back = Load("back");
  ASSERT_TRUE(rest && dragged && back);
  const int area = (kStrip.x1 - kStrip.x0) * (kStrip.y1 - kStrip.y0);
  EXPECT_GT(DifferingPixels(*rest, *dragged, kStrip), area / 20) << "the strip moved with the finger";
  EXPECT_EQ(DifferingPixels(*rest, *back, kStrip), 0) << "5 s after the release it is back on the current tier";
}

TEST_F(PlayerScreens, TheHonoursShareReadsAndNoBadgeIsCutAtTheStripsEdge) {
  const e2e::AppRun r = Play(DayAndNight("tap CanvasRoot/HomeView/counters/btnHonor\nwait 2\n",
                                         "tap CanvasRoot/HonorView/panel/btnClose\nwait 1.5\n"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* mode : {"day", "night"}) {
    SCOPED_TRACE(mode);
    auto img = Load(mode);
    ASSERT_TRUE(img);
    // The share figure ("1%") is yellow; it and the words around it read on their band.
    const Rgb band = Dominant(*img, kShareBand);
    Rgb yellow = band;
    int yellowPixels = 0;
    for (int y = kShareBand.y0; y < kShareBand.y1; ++y)
      for (int x = kShareBand.x0; x < kShareBand.x1; ++x) {
        const Rgb c = At(*img, x, y);
        if (c.r > 0.8 && c.g > 0.7 && c.b < 0.4) {
          ++yellowPixels;
          if (c.r + c.g - 2 * c.b > yellow.r + yellow.g - 2 * yellow.b) yellow = c;
        }
      }
    EXPECT_GT(yellowPixels, 50);
    EXPECT_GE(Contrast(yellow, band), 4.5);
    EXPECT_GE(Contrast(Ink(*img, kShareBand, band), band), 4.5);
    // The strip's window ends where a cell ends: the last columns inside its right edge show
    // only its face and the track running on.
    const Rgb face = At(*img, 540, 520);
    int right = 1000;
    while (right > 540 && Distance(At(*img, right, 520), face) > 2) --right;
    ASSERT_GT(right, 800);
    const Rgb track = At(*img, 360, 640);
    EXPECT_EQ(StrayPixels(*img, {right - 10, 530, right, 790}, face, track, 12), 0);
  }
}

TEST_F(PlayerScreens, TheMissionListStopsOnWholeRowsAndItsGoButtonsAndTargetsRead) {
  const e2e::AppRun r = Play(DayAndNight("tap CanvasRoot/HomeView/features/cellMission/btnMission\nwait 2.5\n",
                                         "tap CanvasRoot/MissionView/header/btnBack\nwait 2\n"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The list starts under the 180-high header; rows are 360 high with 40 between them. On a
  // first start the list scrolls to its last row (the claimable unlock row).
  constexpr int kTop = 180, kRow = 360, kGap = 40;
  for (const char* mode : {"day", "night"}) {
    SCOPED_TRACE(mode);
    auto img = Load(mode);
    ASSERT_TRUE(img);
    const Rgb row = At(*img, 60, kTop + 120), ground = At(*img, 10, kTop + 120);
    ASSERT_GT(Distance(row, ground), 5);
    // Down the column at x 60 (inside the rows' left edge): a whole row from the list's top,
    // then the gap.
    EXPECT_LT(Distance(At(*img, 60, kTop + 2), row), 3) << "the top row is not cut under the header";
    int gap = kTop + 2;
    while (gap < kTop + kRow + kGap && Distance(At(*img, 60, gap), ground) > 3) ++gap;
    EXPECT_NEAR(gap, kTop + kRow, 2);
    // The three rows on screen above the unlock row are still to do: their Go buttons
    // (260 by 110, 32 in from the right and 40 up from the row's bottom) read.
    for (int k = 0; k < 3; ++k) {
      const int bottom = kTop + k * (kRow + kGap) + kRow;
      const Box button{1048 - 32 - 260 + 10, bottom - 40 - 110 + 10, 1048 - 32 - 10, bottom - 40 - 10};
      const Rgb face = Dominant(*img, button);
      EXPECT_GE(Contrast(Ink(*img, button, face), face), 4.5) << "row " << k;
    }
    // The player-level and completed-levels rows show their next target under their badge.
    for (int k = 1; k < 3; ++k) {
      const int top = kTop + k * (kRow + kGap);
      const Box target{100, top + 245, 180, top + 295};
      EXPECT_GE(Contrast(Ink(*img, target, row), row), 4.5) << "row " << k;
    }
  }
}

TEST_F(PlayerScreens, TheMissionsShortcutsRaysLeaveItsCaptionClear) {
  const e2e::AppRun r = Play(DayAndNight("", ""));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The shortcut's cell spans 206..413 across, its caption 462..546 down; the screen's
  // ground shows at 600, between the shortcuts and the cards.
  constexpr Box kCaption{212, 462, 407, 546};
  for (const char* mode : {"day", "night"}) {
    SCOPED_TRACE(mode);
    auto img = Load(mode);
    ASSERT_TRUE(img);
    const Rgb ground = At(*img, 310, 600);
    const Rgb ink = Ink(*img, kCaption, ground);
    EXPECT_GE(Contrast(ink, ground), 4.5);
    EXPECT_EQ(StrayPixels(*img, kCaption, ground, ink, 24), 0) << "only the caption's ink on the ground";
  }
}

TEST_F(PlayerScreens, TapsReachHomeWhileTheLastPlayedCardOrADialogLeaves) {
  // A first run plays a level, so the next run's home shows the last-played card, which
  // counts 11 s down, then slides down over Play and is switched off a second later.
  ASSERT_EQ(Play(kHomeUp + "tap CanvasRoot/HomeView/btnStart\nwait 3\nexpect-active CanvasRoot/GameView\n").exitCode, 0);
  const e2e::AppRun card = Play(
      "wait-active CanvasRoot/HomeView 20\nwait 11.5\n"
      "expect-active CanvasRoot/HomeView/lastPlayOnHome\n"
      "tap CanvasRoot/HomeView/btnStart\n"
      "wait-active CanvasRoot/GameView 5\n");
  EXPECT_EQ(card.exitCode, 0) << "Play is taken while the card leaves\n" << card.output;
  // A dialog that is closing lets a tap through to home at once.
  const e2e::AppRun dialog = Play(kHomeUp +
                                  "tap CanvasRoot/HomeView/counters/btnHonor\nwait 2\n"
                                  "tap CanvasRoot/HonorView/panel/btnClose\nframes 2\n"
                                  "expect-active CanvasRoot/HonorView\n"
                                  "tap CanvasRoot/HomeView/header/btnSetting\n"
                                  "wait-active CanvasRoot/SettingView 3\n");
  EXPECT_EQ(dialog.exitCode, 0) << "home takes the tap while the honours leave\n" << dialog.output;
}

}  // namespace
