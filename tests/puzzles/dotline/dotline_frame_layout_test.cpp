// The dot-line board under the in-game frame: the hint button's price badge, which stands
// above the bottom bar, overlaps no part of the board's panel in any window shape.
#include <gtest/gtest.h>

#include "puzzles/lines/dotline/DotLineGame.h"
#include "tests/puzzles/common/frame_layout_fixture.h"

void RegisterDotLineModule();

namespace {

using puzzletest::FrameCase;

using DotLineFrameLayout = puzzletest::FrameLayoutOf<&RegisterDotLineModule>;

TEST_P(DotLineFrameLayout, TheHintPriceBadgeOverlapsNoPartOfTheBoard) {
  ASSERT_TRUE(OpenCase("DotLineGame"));
  ASSERT_TRUE(Frame()->btnHint);
  engine::GameObject* price = Frame()->btnHint->gameObject()->Find("price");
  ASSERT_TRUE(price && price->activeInHierarchy());
  engine::GameObject* board = app.driver().FindTarget("DotLineGame/Board");
  ASSERT_TRUE(board);
  auto* game = board->GetComponent<DotLine::DotLineGame>();
  ASSERT_TRUE(game);
  const DotLine::SquareRect& r = game->squareRect;  // left, top, width, height in the world
  ASSERT_GT(r.width, 0);
  const engine::Rect panel = WorldOnScreen(r.x, r.y - r.height, r.width, r.height);
  EXPECT_FALSE(Overlap(OnScreen(price), panel)) << "the board at " << Describe(panel) << ", the price at "
                                                << Describe(OnScreen(price));
}

// Levels past the guide, where the hint button shows; 608 x 1080 is the screen of a
// 1920 x 1080 window.
const FrameCase kCases[] = {
    {1, 5, 1080, 1920}, {1, 6, 540, 960}, {1, 7, 608, 1080}, {1, 5, 1080, 2400},
};

INSTANTIATE_TEST_SUITE_P(Shipped, DotLineFrameLayout, ::testing::ValuesIn(kCases), puzzletest::FrameCaseName);

}  // namespace
