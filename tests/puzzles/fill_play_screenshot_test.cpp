// The board as a player sees it, at the window's default size and at the reference size:
// renders the scene headless, writes screenshots (into $KIVORA_SCREENSHOT_DIR when set, else
// the test's own folder) and checks the colours under the cells.
#include "tests/puzzles/fill_play_fixture.h"

#include <cmath>
#include <cstdlib>

#include "data/save/GameData.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "shell/guide/GuideHand.h"

namespace filltest {
namespace {

struct Size {
  int width, height;
};

engine::testing::TestAppOptions Options(Size s) {
  engine::testing::TestAppOptions o;
  o.width = s.width;
  o.height = s.height;
  return o;
}

class FillScreenshotTest : public FillPlayTest, public ::testing::WithParamInterface<Size> {
 protected:
  FillScreenshotTest() : FillPlayTest(Options(GetParam())) {}

  std::string Shot(const std::string& name) {
    const char* dir = std::getenv("KIVORA_SCREENSHOT_DIR");
    const std::string folder = dir && *dir ? std::string(dir) : app.dataDir();
    const std::string file = folder + "/fill_" + name + "_" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + ".png";
    EXPECT_TRUE(engine::RenderSystem::Get()->Screenshot(file)) << file;
    return file;
  }
  // The colour of the screenshot under a cell's centre, nudged by a fraction of the cell.
  static engine::Color Under(const engine::Image& img, engine::Vec2 screen, engine::Vec2 nudge = {0, 0}) {
    const int x = static_cast<int>(std::lround(screen.x + nudge.x));
    const int y = img.height() - 1 - static_cast<int>(std::lround(screen.y + nudge.y));
    const uint8_t* p = img.pixels() + (static_cast<size_t>(y) * static_cast<size_t>(img.width()) + static_cast<size_t>(x)) * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
  }
  static bool Near(engine::Color a, const char* hex, float tol = 0.04f) {
    const engine::Color b = *engine::Color::FromHex(hex);
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
  }
  float CellPixels() {
    const engine::Vec2 a = Point(0), b = Point(1);
    return std::abs(b.x - a.x) / 1.06f;
  }
};

// 5x5: start 20, blocked 0, a crossing at 12, portals 4 and 14.
const std::string kBoard = Record(5, 20, {0}, {12}, {4, 14});

TEST_P(FillScreenshotTest, TheBoardShowsEveryKindOfCellAndThePath) {
  Play(kBoard, GameInfo::MODE::Normal, "7c91f9ff");
  Press(20);
  for (int cell : {21, 16, 11, 6}) MoveTo(cell);
  Release();
  app.StepFrames(2);
  const std::string file = Shot("board");
  auto img = engine::Image::LoadPng(file);
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->width(), GetParam().width);
  const float cell = CellPixels();
  ASSERT_GT(cell, GetParam().width / 8.f);  // five cells take most of the width

  // The screen background and the board's white panel.
  EXPECT_TRUE(Near(Under(*img, {2, 2}), "F6F6F6")) << file;
  // An empty cell, away from its centre's marks.
  EXPECT_TRUE(Near(Under(*img, Point(23), {cell * 0.3f, cell * 0.3f}), "E6E7E9")) << file;
  // The blocked cell.
  EXPECT_TRUE(Near(Under(*img, Point(0), {cell * 0.3f, cell * 0.3f}), "C8CACC")) << file;
  // A filled cell is in the world colour's fill tone, its path line in the world colour.
  const engine::Color fill = FillGameController::GetColorByGray(*engine::Color::FromHex("7c91f9ff"));
  const engine::Color under = Under(*img, Point(16), {cell * 0.38f, cell * 0.38f});
  EXPECT_NEAR(under.r, std::min(1.f, fill.r), 0.05f) << file;
  EXPECT_NEAR(under.b, std::min(1.f, fill.b), 0.05f) << file;
  EXPECT_TRUE(Near(Under(*img, Point(11)), "7C91F9")) << file;
  // Between two consecutive path cells the line bridges the gap.
  const engine::Vec2 between = (Point(16) + Point(11)) * 0.5f;
  EXPECT_TRUE(Near(Under(*img, between), "7C91F9")) << file;
  // Between two cells not joined by the path the gap shows the white panel.
  const engine::Vec2 gap = (Point(23) + Point(24)) * 0.5f;
  EXPECT_TRUE(Near(Under(*img, gap, {0, cell * 0.3f}), "FFFFFF")) << file;
}

TEST_P(FillScreenshotTest, TheGuideHandIsDrawnOverTheBoard) {
  Play(Record(4, 0), GameInfo::MODE::Guide, "fda945ff");
  app.StepSeconds(1.2);
  ASSERT_NE(controller()->guideHand.get(), nullptr);
  ASSERT_TRUE(controller()->guideHand->IsHandShown());
  const std::string file = Shot("guide");
  auto img = engine::Image::LoadPng(file);
  ASSERT_NE(img, nullptr);
  // The hand's white glove with its dark outline covers part of a cell near its fingertip.
  const engine::Rect r = engine::ui::ScreenRectOf(controller()->guideHand->gameObject());
  int dark = 0, white = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); y += 2)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); x += 2) {
      if (x < 0 || y < 0 || x >= img->width() || y >= img->height()) continue;
      const engine::Color c = Under(*img, {static_cast<float>(x), static_cast<float>(y)});
      dark += Near(c, "474B4F", 0.08f);
      white += Near(c, "FFFFFF", 0.02f);
    }
  EXPECT_GT(dark, 20) << file;
  EXPECT_GT(white, 50) << file;
}

INSTANTIATE_TEST_SUITE_P(WindowAndReference, FillScreenshotTest, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace filltest
