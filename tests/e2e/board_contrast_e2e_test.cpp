// The lines and notices of the puzzle boards against what is under them, by day and by night,
// read off screenshots: number-link's bridges and sudoku's grid and box lines at least 3:1,
// the pipes mix notice at least 4.5:1 and shown whole above the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/module_fixture.h"
#include "tests/e2e/pixels.h"

namespace {

using e2e::Box;
using e2e::PixelAt;
using e2e::StrongestContrast;

class BoardContrastE2E : public e2e::ModuleE2E {
 protected:
  BoardContrastE2E() : ModuleE2E("board-contrast") {}

  // A screenshot of `scene` at level `level` (from 0) of section 1, by day or by night (night
  // mode switched on at home first, in a data folder of its own).
  std::shared_ptr<engine::Image> Shot(const std::string& scene, int level, bool night, const std::string& lang = "en") {
    const std::string data = (dir / ((night ? "night-" : "day-") + lang)).string();
    if (night && !std::filesystem::exists(data)) {
      const e2e::AppRun on = e2e::RunApp("--headless --size 1080x1920 --lang " + lang + " --online --data-dir " + data +
                                         " --script " + Script("night", "wait 3\n" + e2e::kNightModeOn));
      EXPECT_EQ(on.exitCode, 0) << on.output;
    }
    const std::string name = scene + "-" + std::to_string(level) + (night ? "-night" : "-day") + "-" + lang;
    const std::string shot = (dir / (name + ".png")).string();
    const e2e::AppRun r = e2e::RunApp("--headless --size 1080x1920 --lang " + lang + " --online --data-dir " + data +
                                      " --scene " + scene + " --section 1 --level " + std::to_string(level) +
                                      " --script " + Script(name, "wait 3\nscreenshot " + shot + "\n"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return engine::Image::LoadPng(shot);
  }

 private:
  std::string Script(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir / (name + ".txt");
    std::ofstream(path) << text;
    return path.string();
  }
};

TEST_F(BoardContrastE2E, NumberLinkBridgesStandOutFromThePanel) {
  // Level 2 shows three bridges on the middle row: two from the left number, one on the right.
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    auto img = Shot("NumberLinkGame", 1, night);
    ASSERT_TRUE(img);
    const e2e::Rgb panel = PixelAt(*img, 300, 1200);
    EXPECT_GE(StrongestContrast(*img, {640, 1000, 660, 1040}, panel), 3.0);  // the right bridge
    EXPECT_GE(StrongestContrast(*img, {290, 990, 310, 1050}, panel), 3.0);   // the pair on the left
  }
}

TEST_F(BoardContrastE2E, SudokuGridAndBoxLinesStandOutFromTheCells) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    auto img = Shot("Sudoku", 0, night);
    ASSERT_TRUE(img);
    const e2e::Rgb cell = PixelAt(*img, 98, 475);  // the empty top-left cell
    // Along the top of the first row: the line between its first two cells, then the rule
    // between the first two boxes.
    EXPECT_GE(StrongestContrast(*img, {140, 440, 170, 442}, cell), 3.0);
    EXPECT_GE(StrongestContrast(*img, {360, 440, 392, 442}, cell), 3.0);
  }
}

TEST_F(BoardContrastE2E, PipesMixNoticeReadsAndShowsWholeAboveTheBoard) {
  // Levels 11 and 23 of the first section: two mixes, a notice longer than one line.
  for (int level : {10, 22}) {
    for (bool night : {false, true}) {
      SCOPED_TRACE(std::to_string(level + 1) + (night ? " night" : " day"));
      auto img = Shot("plumber_play", level, night);
      ASSERT_TRUE(img);
      const e2e::Rgb screen = PixelAt(*img, 20, 400);
      // Between the honour badge (to y 330) and the board (from y 478).
      const Box band{48, 335, 1032, 476};
      EXPECT_GE(StrongestContrast(*img, band, screen), 4.5);
      const e2e::Ink ink = e2e::InkOf(*img, band, screen, 1.5);
      ASSERT_TRUE(ink.any());
      EXPECT_EQ(ink.Bands(), 2) << "the notice's two lines";
      EXPECT_GT(ink.y0, band.y0) << "clear of the badge";
      EXPECT_LT(ink.y1, band.y1 - 1) << "clear of the board";
    }
  }
}

}  // namespace
