// The tangram board under the in-game frame: the frame's honour badge (top left, below the
// header) covers no cell of the board, whose cells fill its whole square, in both sections
// and every window shape.
#include <gtest/gtest.h>

#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramModule.h"
#include "tests/puzzles/common/frame_layout_fixture.h"

namespace {

using puzzletest::FrameCase;

using TangramFrameLayout = puzzletest::FrameLayoutOf<&RegisterTangramModule>;

TEST_P(TangramFrameLayout, TheHonourBadgeCoversNoCellOfTheBoard) {
  ASSERT_TRUE(OpenCase("TangramLevelLoader"));
  engine::GameObject* badge = HonourBadge();
  ASSERT_TRUE(badge);
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  ASSERT_TRUE(area);
  const TangramLayoutMath::Board board = area->board();
  ASSERT_GT(board.W, 0);
  const engine::Rect cells = WorldOnScreen(board.sx, board.sy, board.W, board.W);
  EXPECT_FALSE(Overlap(OnScreen(badge), cells)) << "the board's cells at " << Describe(cells) << ", the badge at "
                                                << Describe(OnScreen(badge));
}

// 608 x 1080 is the screen of a 1920 x 1080 window; level 0 is the guide.
const FrameCase kCases[] = {
    {1, 0, 1080, 1920}, {1, 5, 1080, 1920}, {2, 5, 540, 960}, {2, 0, 1080, 2400}, {1, 5, 608, 1080},
};

INSTANTIATE_TEST_SUITE_P(Shipped, TangramFrameLayout, ::testing::ValuesIn(kCases), puzzletest::FrameCaseName);

}  // namespace
