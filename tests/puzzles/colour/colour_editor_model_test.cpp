// The colour-ordering editor's graph model: runs and crossings, twin marking, colour choice
// validation and the gradient fill; and the level line it saves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuItemManager.h"

using namespace Blendoku;

namespace {

class Grid {
 public:
  explicit Grid(int n) {
    model.setCellCount(n);
    model.rng.seed(1);
    for (int i = 0; i < n * n; ++i) {
      cells.push_back(std::make_unique<EditorCell>());
      cells.back()->setPosition(i, i % n, i / n);
      model.allItemList.push_back(cells.back().get());
    }
  }
  void Select(std::initializer_list<int> idx) {
    for (int i : idx) cells[static_cast<size_t>(i)]->setSelected(true);
    model.GeneratorSelectItems();
  }
  // The author's colour choice, as the editor's cell makes it.
  void Choose(int i, Rgba c) {
    EditorCell* cell = cells[static_cast<size_t>(i)].get();
    cell->setColorCanChangeed(false);
    cell->setManual(true);
    cell->setColor(c);
    model.Fill(i);
  }
  bool MayChoose(int i) {
    std::vector<int> lines;
    return model.checkSelectedColorValidate(i, lines, true);
  }
  EditorCell& operator[](int i) { return *cells[static_cast<size_t>(i)]; }
  std::vector<int> RunIndices(size_t r) const {
    std::vector<int> out;
    for (EditorCell* c : model.selectedLines[r].line) out.push_back(c->index);
    return out;
  }

  std::vector<std::unique_ptr<EditorCell>> cells;
  BlendokuItemManager model;
};

void ExpectColour(const EditorCell& c, float r, float g, float b) {
  EXPECT_NEAR(c.getColor().r, r, 1e-5) << c.index;
  EXPECT_NEAR(c.getColor().g, g, 1e-5) << c.index;
  EXPECT_NEAR(c.getColor().b, b, 1e-5) << c.index;
}

}  // namespace

TEST(BlendokuEditorRuns, ShortRunsAreRefusedAndARowOfThreeIsOneRun) {
  Grid two(5);
  two.Select({0, 1});
  EXPECT_FALSE(two.model.checkSelectedValidate());
  Grid three(5);
  three.Select({6, 7, 8});
  ASSERT_TRUE(three.model.checkSelectedValidate());
  ASSERT_EQ(three.model.selectedLines.size(), 1u);
  EXPECT_EQ(three.RunIndices(0), (std::vector<int>{6, 7, 8}));
  EXPECT_TRUE(three[6].isCanSelectColor);
  EXPECT_FALSE(three[7].isCanSelectColor);
  EXPECT_TRUE(three.model.isVertex(8));
  // A row never wraps onto the next row.
  Grid wrap(5);
  wrap.Select({3, 4, 5});
  EXPECT_FALSE(wrap.model.checkSelectedValidate());
}

TEST(BlendokuEditorRuns, AnLGivesARowAndAColumnCrossingAtTheCorner) {
  const int n = 5;
  Grid g(n);
  g.Select({0, 1, 2, n, 2 * n});
  ASSERT_TRUE(g.model.checkSelectedValidate());
  ASSERT_EQ(g.model.selectedLines.size(), 2u);
  EXPECT_EQ(g.RunIndices(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(g.RunIndices(1), (std::vector<int>{0, n, 2 * n}));
  EXPECT_EQ(g.model.crossPointList, std::vector<int>{0});
  // A full 3 x 3 block: three row runs, no column run.
  Grid block(5);
  block.Select({0, 1, 2, 5, 6, 7, 10, 11, 12});
  ASSERT_TRUE(block.model.checkSelectedValidate());
  EXPECT_EQ(block.model.selectedLines.size(), 3u);
  EXPECT_TRUE(block.model.crossPointList.empty());
}

TEST(BlendokuEditorFill, TwoEndsMakeALinearGradient) {
  Grid g(5);
  g.Select({0, 1, 2, 3, 4});
  ASSERT_TRUE(g.model.checkSelectedValidate());
  g.Choose(0, {1, 0, 0, 1});
  EXPECT_FALSE(g[2].isColorFill());  // one end colours only itself
  g.Choose(4, {0, 0, 1, 1});
  ExpectColour(g[1], 0.75f, 0, 0.25f);
  ExpectColour(g[2], 0.5f, 0, 0.5f);
  ExpectColour(g[3], 0.25f, 0, 0.75f);
  EXPECT_TRUE(g.model.isAllItemFillColor());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(g[i].isItemColorCanChanged()) << i;  // locked
  g.model.SetDefalutShow();
  EXPECT_TRUE(g[0].getDefalutShow());
  EXPECT_FALSE(g[2].getDefalutShow());
  const LevelData d = MakeLevelData(g.model, GameType::GAME_TYPE_DEFAULT, 5);
  EXPECT_EQ(LevelData::SerializeData(d),
            "0|5|0,0,0,-1,FF0000,1;1,1,0,-1,BF0040,0;2,2,0,-1,800080,0;3,3,0,-1,4000BF,0;4,4,0,-1,0000FF,1");
}

TEST(BlendokuEditorFill, CrossingsCarryTheFillAndDeterminedRunsRefuseChoices) {
  const int n = 5;
  Grid g(n);
  // Row 0..4 and a column through cell 2: 2, 7, 12.
  g.Select({0, 1, 2, 3, 4, 7, 12});
  ASSERT_TRUE(g.model.checkSelectedValidate());
  ASSERT_EQ(g.model.selectedLines.size(), 2u);
  EXPECT_EQ(g.model.crossPointList, std::vector<int>{2});
  EXPECT_TRUE(g.MayChoose(0));
  g.Choose(0, {1, 0, 0, 1});
  g.Choose(4, {0, 0, 1, 1});
  // The crossing is coloured; the column has one anchor, so its end may still be chosen.
  ExpectColour(g[2], 0.5f, 0, 0.5f);
  EXPECT_FALSE(g[7].isColorFill());
  EXPECT_TRUE(g.MayChoose(12));
  g.Choose(12, {0.5f, 1, 0.5f, 1});
  ExpectColour(g[7], 0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(g.model.isAllItemFillColor());
  // Both runs now hold two anchors: a new choice at an end is refused.
  EXPECT_FALSE(g.MayChoose(12));
  EXPECT_FALSE(g.MayChoose(0));
}

TEST(BlendokuEditorTwins, MarkingPairsAndRemovingThem) {
  Grid g(5);
  g.model.FillCloneItem(0);
  EXPECT_EQ(g.model.needCloneIndex, 0);
  EXPECT_TRUE(g[0].isClone());
  g.model.FillCloneItem(0);  // a waiting twin tapped again: unmarked, nobody waits
  EXPECT_FALSE(g[0].isClone());
  EXPECT_EQ(g.model.needCloneIndex, -1);
  g.model.FillCloneItem(0);
  const Rgba first = g.model.randomColor;
  g.model.FillCloneItem(4);
  EXPECT_EQ(g[0].getCloneIndex(), 4);
  EXPECT_EQ(g[4].getCloneIndex(), 0);
  EXPECT_EQ(g.model.getCloneItemsCount(), 2);
  g.model.FillCloneItem(20);  // a third twin starts a new waiting cell in a new colour
  EXPECT_EQ(g.model.needCloneIndex, 20);
  EXPECT_FALSE(first.r == g.model.randomColor.r && first.g == g.model.randomColor.g &&
               first.b == g.model.randomColor.b);
  g.model.FillCloneItem(4);  // one of a pair: both go; the waiting cell still waits
  EXPECT_FALSE(g[0].isClone());
  EXPECT_FALSE(g[4].isClone());
  EXPECT_EQ(g.model.needCloneIndex, 20);
  g.model.Clear();  // a fresh grid leaves nobody waiting
  EXPECT_EQ(g.model.needCloneIndex, -1);
  EXPECT_EQ(g.model.getCloneItemsCount(), 0);
}

TEST(BlendokuEditorTwins, ATwinsColourGoesToItsPartnerAndItsRun) {
  const int n = 5;
  Grid g(n);
  g.Select({0, 1, 2, 10, 11, 12});  // rows 0 and 2
  ASSERT_TRUE(g.model.checkSelectedValidate());
  g.model.FillCloneItem(2);
  g.model.FillCloneItem(10);
  g.Choose(0, {0, 0, 0, 1});
  g.Choose(2, {1, 1, 1, 1});
  ExpectColour(g[10], 1, 1, 1);  // the partner took the colour
  EXPECT_TRUE(g[10].isManualSelect());
  g.Choose(12, {0, 0, 0, 1});
  ExpectColour(g[11], 0.5f, 0.5f, 0.5f);
  const LevelData clone = MakeLevelData(g.model, GameType::GAME_TYPE_CLONE, n);
  EXPECT_EQ(clone.levelList[2].cloneIndex, 10);
  EXPECT_EQ(clone.levelList[3].cloneIndex, 2);
  const LevelData plain = MakeLevelData(g.model, GameType::GAME_TYPE_DEFAULT, n);
  for (const Level& l : plain.levelList) EXPECT_EQ(l.cloneIndex, -1);
}

TEST(BlendokuEditorRuns, ARetryAfterAFailedSplitKeepsNoStaleCrossings) {
  const int n = 5;
  Grid g(n);
  g.Select({0, 1, 2, n, 2 * n, 24});  // the L plus a lone cell: refused after the L's runs were found
  EXPECT_FALSE(g.model.checkSelectedValidate());
  g[24].setSelected(false);
  g[0].setSelected(false);
  g[n].setSelected(false);
  g[2 * n].setSelected(false);
  g.Select({3});  // now the row 1, 2, 3 alone
  ASSERT_TRUE(g.model.checkSelectedValidate());
  EXPECT_TRUE(g.model.crossPointList.empty());
  EXPECT_EQ(g.model.selectedLines.size(), 1u);
  EXPECT_FALSE(g[2].isCanSelectColor);  // an end of the old row, a middle cell now
}
