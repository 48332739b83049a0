// The puzzle modules' boards by night, as a player sees them: night mode switched on at home,
// then each module's play scene opened; a point of the board's panel (off its cells, numbers
// and pieces) shows the screens' panel colour by night (44506F) and stays light by day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/module_fixture.h"

namespace {

struct Rgb {
  int r, g, b;
};
Rgb At(const engine::Image& img, int x, int y) {
  const uint32_t p = img.At(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}
bool Near(Rgb c, Rgb want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}
bool Light(Rgb c) { return c.r > 0xC8 && c.g > 0xC8 && c.b > 0xC8; }

const std::string kNightOn = e2e::kHomeShown + e2e::kNightModeOn;

class ModulesNightE2E : public e2e::ModuleE2E {
 protected:
  ModulesNightE2E() : ModuleE2E("night-modules") {}
};

TEST_F(ModulesNightE2E, BoardsTakeThePanelColourByNight) {
  struct Case {
    const char* scene;
    const char* board;  // an object that shows once the board is built
    int x, y;  // a point of the board's panel on the 1080 x 1920 screen (level 6 of section 1)
    Rgb night;
  };
  const std::vector<Case> cases = {
      {"NumberLinkGame", "NumberLinkGame/Canvas/Board/numberPanel", 300, 1200, {0x44, 0x50, 0x6F}},   // between the number lattice's places
      {"DotLineGame", "CanvasRoot/GameView", 300, 1200, {0x44, 0x50, 0x6F}},      // between the dots
      {"TangramLevelLoader", "TangramLevelLoader/PiecePanel/Piece0", 540, 700, {0x44, 0x50, 0x6F}},  // the board's panel between cells
      {"plumber_play", "plumber_play/Canvas/Board/0x0x0", 100, 500, {0x44, 0x50, 0x6F}},       // the board's rim
      {"BlendokuGame", "BlendokuGame/Canvas/root/content/selectArea/item1", 20, 1000, {0x26, 0x30, 0x4B}},       // the screen beside the panels
      {"Sudoku", "Sudoku/Canvas/Board/group/r8c8", 98, 475, {0x44, 0x50, 0x6F}},             // the empty top-left cell
  };
  // Every board by day first, then night mode is switched on once and every board again.
  for (bool night : {false, true}) {
    if (night) {
      const e2e::AppRun on = RunScript(kNightOn, "");
      ASSERT_EQ(on.exitCode, 0) << on.output;
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.scene) + (night ? " by night" : " by day"));
      const std::string shot = (dir / (std::string(c.scene) + (night ? "-night" : "-day") + ".png")).string();
      const e2e::AppRun r = RunScript(e2e::WaitShown(c.board) + "screenshot " + shot + "\n",
                                      std::string("--scene ") + c.scene + " --section 1 --level 5");
      ASSERT_EQ(r.exitCode, 0) << r.output;
      auto img = engine::Image::LoadPng(shot);
      ASSERT_TRUE(img);
      const Rgb p = At(*img, c.x, c.y);
      if (night)
        EXPECT_TRUE(Near(p, c.night, 6)) << p.r << "," << p.g << "," << p.b;
      else
        EXPECT_TRUE(Light(p)) << p.r << "," << p.g << "," << p.b;
    }
  }
}

}  // namespace
