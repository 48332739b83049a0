// The in-game frame's title over the colour-ordering board: a long title ("Gradients - 121")
// stays on one line between the home button and the coin counter, with the screen's margin
// (24 on the reference canvas) to each, in the window shapes of a phone and a desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/Text.h"
#include "tests/puzzles/common/frame_layout_fixture.h"

void RegisterColourOrderModule();

namespace {

using puzzletest::FrameCase;

using ColourFrameLayout = puzzletest::FrameLayoutOf<&RegisterColourOrderModule>;

TEST_P(ColourFrameLayout, TheTitleFitsBesideTheCoinCounterOnOneLine) {
  ASSERT_TRUE(OpenCase("BlendokuGame"));
  engine::ui::Text* title = Frame()->txtLevel.get();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "Gradients - " + std::to_string(GetParam().level + 1));
  const engine::TextResult& shown = title->lastResult();
  ASSERT_TRUE(shown.image);
  EXPECT_EQ(shown.lineCount, 1);
  EXPECT_GE(shown.fontSizeUsed, 30) << "no text is smaller than a caption";
  // The ink's columns on the screen.
  const engine::Image& ink = *shown.image;
  int first = ink.width(), last = -1;
  for (int x = 0; x < ink.width(); ++x)
    for (int y = 0; y < ink.height(); ++y)
      if ((ink.At(x, y) & 0xFF) > 0x20) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  ASSERT_GE(last, first);
  const engine::Rect box = OnScreen(title->gameObject());
  const float left = box.x + shown.imageOffset.x + static_cast<float>(first);
  const float right = box.x + shown.imageOffset.x + static_cast<float>(last + 1);
  engine::GameObject* coins = app.driver().FindTarget("CanvasRoot/GameView/header/coins");
  engine::GameObject* home = app.driver().FindTarget("CanvasRoot/GameView/header/btnHome");
  ASSERT_TRUE(coins && home);
  const float margin = 24 * static_cast<float>(GetParam().width) / 1080;
  EXPECT_LE(right + margin, OnScreen(coins).x) << "the title ends at " << right;
  EXPECT_GE(left - margin, OnScreen(home).xMax()) << "the title starts at " << left;
}

// 608 x 1080 is the screen of a 1920 x 1080 window.
const FrameCase kCases[] = {{1, 120, 540, 960}, {1, 120, 608, 1080}, {1, 199, 1080, 1920}};

INSTANTIATE_TEST_SUITE_P(Shipped, ColourFrameLayout, ::testing::ValuesIn(kCases), puzzletest::FrameCaseName);

}  // namespace
