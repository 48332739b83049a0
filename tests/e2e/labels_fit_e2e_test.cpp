// Texts in languages with long words, read off screenshots as a player sees them: colour
// ordering's hint notice beside the honour badge with all its text inside its plate; the
// four-button bar's labels on one line within their buttons; the world names near one size;
// the home captions on one row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/module_fixture.h"
#include "tests/e2e/pixels.h"

namespace {

using e2e::Box;
using e2e::Ink;
using e2e::Near;
using e2e::Rgb;

class LabelsFitE2E : public e2e::ModuleE2E {
 protected:
  LabelsFitE2E() : ModuleE2E("labels-fit") {}

  // Plays `script` after the start-up in a fresh data folder and returns its last screenshot.
  std::shared_ptr<engine::Image> Shot(const std::string& name, const std::string& script, const std::string& flags = "") {
    std::filesystem::remove_all(dir / "data");
    const std::string shot = (dir / (name + "-" + lang + ".png")).string();
    const e2e::AppRun r = RunScript("wait 3\n" + script + "screenshot " + shot + "\n", flags);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return engine::Image::LoadPng(shot);
  }
};

TEST_F(LabelsFitE2E, ColourHintNoticeStandsBesideTheBadgeWithItsTextInside) {
  for (const char* language : {"en", "de", "ru"}) {
    lang = language;
    SCOPED_TRACE(lang);
    // Level 6: the hint with nothing selected shows the notice.
    auto img = Shot("colour-hint", "tap CanvasRoot/GameView/bottom/buttons/btnHint\nwait 0.8\n",
                    "--scene BlendokuGame --section 1 --level 5");
    ASSERT_TRUE(img);
    const Box area{0, 150, 1080, 420};
    const Ink plate = e2e::InkWhere(*img, area, [](Rgb c) { return Near(c, {0x58, 0x5B, 0x5F}, 6); });
    const Ink badge = e2e::InkWhere(*img, area, [](Rgb c) { return Near(c, {0xCD, 0x7F, 0x32}, 24); });
    ASSERT_TRUE(plate.any() && badge.any());
    const int badgeRight = (badge.x0 + badge.x1) / 2 + 52;  // the badge is 104 wide round its icon
    EXPECT_GT(plate.x0, badgeRight) << "the notice starts right of the badge";
    EXPECT_LE(plate.x1, 1032) << "within the screen's margin";
    // The white of the text between the plate's own pixels on each row, and how near it
    // comes to the plate's ends.
    int textPixels = 0, nearestSide = 1 << 30, top = 1 << 30, bottom = -1;
    for (int y = plate.y0; y <= plate.y1; ++y) {
      int left = -1, right = -1;
      for (int x = plate.x0; x <= plate.x1; ++x)
        if (Near(e2e::PixelAt(*img, x, y), {0x58, 0x5B, 0x5F}, 6)) {
          if (left < 0) left = x;
          right = x;
        }
      for (int x = left + 1; left >= 0 && x < right; ++x)
        if (Near(e2e::PixelAt(*img, x, y), {0xFF, 0xFF, 0xFF}, 40)) {
          ++textPixels;
          nearestSide = std::min({nearestSide, x - left, right - x});
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
    ASSERT_GT(textPixels, 500);
    EXPECT_GE(nearestSide, 12) << "the text keeps inside the plate";
    EXPECT_GE(top, plate.y0 + 4);
    EXPECT_LE(bottom, plate.y1 - 4);
  }
}

// The labels of the four-button bar (pause, reset, undo, hint) on one line, clear of their
// buttons' edges. The bar lays four buttons of 216 out with margins of 24 from x 72 (its
// buttons narrowed in proportion), 130 high round the bar's middle row, y 1772; the three
// outlined ones have a pink outline 6 wide and a pink label, the hint a white label on pink.
TEST_F(LabelsFitE2E, FourButtonBarLabelsStayOnOneLineInsideTheirButtons) {
  auto pink = [](Rgb c) { return c.r > 200 && c.g < 140 && c.b > 130 && c.b < 190; };
  auto white = [](Rgb c) { return Near(c, {255, 255, 255}, 30); };
  // Levels that open without a rules dialog over them.
  const std::vector<std::pair<std::string, int>> scenes = {{"DotLineGame", 5}, {"OneStrokeLevelLoader", 3}};
  for (const auto& [scene, level] : scenes) {
    for (const char* language : {"de", "ru"}) {
      lang = language;
      auto img = Shot("bar-" + scene, "", "--scene " + scene + " --section 1 --level " + std::to_string(level));
      ASSERT_TRUE(img);
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(scene + " " + lang + " button " + std::to_string(i));
        const int x0 = 72 + i * 240, x1 = x0 + 216;
        // Inside the outline (6 wide) below and above its rounded corners: only the label draws.
        const Box inside{x0 + 8, 1738, x1 - 8, 1808};
        const Ink label = i < 3 ? e2e::InkWhere(*img, inside, pink) : e2e::InkWhere(*img, inside, white);
        ASSERT_TRUE(label.any());
        EXPECT_GE(label.x0, x0 + 14) << "clear of the left edge";
        EXPECT_LE(label.x1, x1 - 14) << "clear of the right edge";
        EXPECT_EQ(label.Bands(), 1) << "one line";
      }
    }
  }
}

TEST_F(LabelsFitE2E, WorldNamesKeepNearlyOneSize) {
  lang = "de";
  auto img = Shot("worlds",
                  "tap CanvasRoot/HomeView/btnStart\nwait 3\n"
                  "tap CanvasRoot/GameView/bottom/btnPause\nwait 1.5\n"
                  "tap CanvasRoot/PauseView/panel/btnLevelSelect\nwait 4\n"
                  "tap CanvasRoot/LevelSelectView/header/btnBack\nwait 3\n");
  ASSERT_TRUE(img);
  // The first and the fifth world's cards ("Anfänger", "Fortgeschrittener Könner"): the name's
  // ink in the world's colour as it reads on the day card (6DD65B and 50AEFE deepened),
  // right of the world's round icon.
  auto nameInk = [&](Rgb colour, int y0, int y1) {
    return e2e::InkWhere(*img, {250, y0, 760, y1}, [&](Rgb c) { return Near(c, colour, 30); });
  };
  const Ink first = nameInk({0x42, 0x82, 0x37}, 400, 640);
  const Ink fifth = nameInk({0x38, 0x7A, 0xB3}, 1620, 1860);
  ASSERT_TRUE(first.any() && fifth.any());
  // A line's ink from its capitals' tops to its descenders' feet follows the font size.
  EXPECT_GE(fifth.TallestBand(), first.TallestBand() * 0.8);
}

TEST_F(LabelsFitE2E, HomeCaptionsStayOnOneRow) {
  for (const char* language : {"en", "de", "ru"}) {
    lang = language;
    SCOPED_TRACE(lang);
    auto img = Shot("home", "");
    ASSERT_TRUE(img);
    // The five captions under the feature buttons, each in its fifth of the screen.
    std::vector<Ink> captions;
    for (int i = 0; i < 5; ++i) {
      const Box cell{i * 216 + 6, 445, i * 216 + 210, 560};
      captions.push_back(e2e::InkWhere(*img, cell, [](Rgb c) { return e2e::Contrast(c, {0xF6, 0xF6, 0xF6}) >= 3; }));
      ASSERT_TRUE(captions.back().any()) << i;
      EXPECT_EQ(captions.back().Bands(), 1) << i;
    }
    // Their capitals' tops line up along the row.
    for (const Ink& c : captions) EXPECT_NEAR(c.y0, captions[0].y0, 10);
  }
}

}  // namespace
