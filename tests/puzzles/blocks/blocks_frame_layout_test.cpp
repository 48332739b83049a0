// The blocks board under the in-game frame: the frame's honour badge (top left, below the
// header) covers no cell of the board, on every shipped board and in every window shape.
#include <gtest/gtest.h>

#include "puzzles/shapes/blocks/BlocksModule.h"
#include "tests/puzzles/common/frame_layout_fixture.h"

namespace {

using puzzletest::FrameCase;

using BlocksFrameLayout = puzzletest::FrameLayoutOf<&RegisterBlocksModule>;

TEST_P(BlocksFrameLayout, TheHonourBadgeCoversNoCellOfTheBoard) {
  ASSERT_TRUE(OpenCase("BlocksLevelLoader"));
  engine::GameObject* badge = HonourBadge();
  ASSERT_TRUE(badge);
  const engine::Rect b = OnScreen(badge);
  auto* cells = app.driver().FindTarget("BlocksLevelLoader/BlocksCanvas/PlayArea/Board/BgCells");
  ASSERT_TRUE(cells);
  ASSERT_GT(cells->childCount(), 0u);
  for (size_t i = 0; i < cells->childCount(); ++i) {
    engine::GameObject* cell = cells->GetChild(i);
    EXPECT_FALSE(Overlap(b, OnScreen(cell))) << cell->name() << " at " << Describe(OnScreen(cell)) << ", the badge at "
                                            << Describe(b);
  }
}

// Both sections' boards have nine rows; level 0 is the guide; 608 x 1080 is the screen of a
// 1920 x 1080 window.
const FrameCase kCases[] = {
    {1, 0, 1080, 1920}, {1, 5, 1080, 1920}, {2, 5, 1080, 1920}, {1, 49, 540, 960}, {2, 49, 1080, 2400}, {1, 5, 608, 1080},
};

INSTANTIATE_TEST_SUITE_P(Shipped, BlocksFrameLayout, ::testing::ValuesIn(kCases), puzzletest::FrameCaseName);

}  // namespace
