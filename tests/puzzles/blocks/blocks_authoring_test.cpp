// The blocks authoring screen's working state: generating, selecting, moving, saving and
// loading chapters, and the level editor.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "puzzles/shapes/blocks/rules/BlocksAreaMath.h"
#include "puzzles/shapes/blocks/rules/BlocksAuthoring.h"

namespace {

// Keeps chapters in memory in place of files. Both closures capture this object's address, so it
// must stay in place and outlive the tool that holds them.
struct Files {
  std::map<int, BlocksChapterData> stored;
  bool failWrites = false;
  BlocksAuthoring::ChapterLoader loader() {
    return [this](int n) -> std::shared_ptr<BlocksChapterData> {
      auto it = stored.find(n);
      // Hands out a copy, so what the tool does to a loaded chapter does not reach the stored one.
      // An unknown number gives null.
      return it == stored.end() ? nullptr : std::make_shared<BlocksChapterData>(it->second);
    };
  }
  BlocksAuthoring::ChapterSaver saver() {
    return [this](const BlocksChapterData& c) {
      if (failWrites) return false;
      stored[c.chapterIndex] = c;
      return true;
    };
  }
};

// A one-cell level whose cell holds `tag` (1..), so levels can be told apart.
BlocksLevelData Tagged(int tag) {
  BlocksLevelData l;
  l.setCellsStatus({{tag}});
  return l;
}
// Reads the first cell of each level, which turns the order of a level list into plain numbers. A
// level without cells would throw here.
std::vector<int> Tags(const std::vector<BlocksLevelData>& levels) {
  std::vector<int> out;
  for (const auto& l : levels) out.push_back(l.cellsStatusArray.at(0));
  return out;
}

class BlocksAuthoringTest : public ::testing::Test {
 protected:
  BlocksAuthoringTest()
      : generator(ShapeRandom::Seeded(11)), tool(&generator, files.loader(), files.saver()) {}
  // The cell count is static and is changed by refresh() and setCellCount(), so it is put back for
  // the tests that follow.
  void TearDown() override { BlocksAreaMath::CELL_COUNT = 9; }
  // The declaration order matters: members are initialised in this order, and the tool's
  // constructor takes the generator's address and the closures made by files. The fixed seed makes
  // the generated levels repeatable.
  BlocksLevelGenerator generator;
  Files files;
  BlocksAuthoring tool;
};

TEST_F(BlocksAuthoringTest, GenerateTwiceSelectFiftyAndSave) {
  ASSERT_TRUE(tool.generateNewData("6", ""));
  ASSERT_TRUE(tool.generateNewData("6", "abc"));  // the outline falls back to random
  // Each successful call appends 50 levels to the list instead of replacing it.
  EXPECT_EQ(tool.levels.size(), 100u);
  tool.selectFront(50);
  EXPECT_EQ(tool.selectedIndex.size(), 50u);
  EXPECT_EQ(tool.selectedIndex.front(), 0);
  EXPECT_EQ(tool.selectedIndex.back(), 49);
  ASSERT_TRUE(tool.save("3"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kSaved);
  ASSERT_TRUE(files.stored.count(3));
  EXPECT_EQ(files.stored[3].levels.size(), 50u);
  EXPECT_EQ(files.stored[3].levels[49].cellsStatusArray, tool.levels[49].cellsStatusArray);
  tool.selectFront(100);
  EXPECT_EQ(tool.selectedIndex.size(), 100u);
  EXPECT_TRUE(tool.save("4"));
  EXPECT_FALSE(tool.generateNewData("x", "1")) << "a piece count that does not parse stops";
  EXPECT_EQ(tool.levels.size(), 100u);
}

TEST_F(BlocksAuthoringTest, SaveNeedsFiftyOrHundredAndKeepsListOrder) {
  for (int i = 1; i <= 70; ++i) tool.levels.push_back(Tagged(i));
  tool.selectFront(49);
  EXPECT_FALSE(tool.save("1"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kChoose50Or100);
  // Position 60 brings the selection from 49 to 50. Checking it a second time must not add it
  // again, or the count would be 51 and saving would be refused.
  tool.onChecked(60, true);
  tool.onChecked(60, true);  // once only
  EXPECT_EQ(tool.selectedIndex.size(), 50u);
  tool.onChecked(10, false);
  tool.onChecked(10, true);  // selected last, saved in list order
  ASSERT_TRUE(tool.save("1"));
  // The selection now ends with 60, 10. Saving in that order would put tag 11 last; in list order,
  // position 10 keeps its place and tag 61 comes last.
  const auto tags = Tags(files.stored[1].levels);
  EXPECT_EQ(tags.back(), 61) << "level 60 is the chapter's last level";
  EXPECT_EQ(tags[10], 11);
  // The selection still holds 50, so the count check passes and the refusal comes from the saver.
  files.failWrites = true;
  EXPECT_FALSE(tool.save("2"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kSaveFailed);
  // Writes still fail at this point, yet the message is about the count, which shows that the
  // count is checked before the saver is called.
  tool.onChecked(65, true);  // 51 selected
  EXPECT_FALSE(tool.save("2"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kChoose50Or100);
}

TEST_F(BlocksAuthoringTest, ExchangeAndInsertMoveLevelsAndRefuseOutsidePositions) {
  for (int i = 1; i <= 5; ++i) tool.levels.push_back(Tagged(i));  // A..E
  tool.onChecked(0, true);
  // Positions are typed counting from 1, and the target is counted before the level is taken out.
  // Level 2 therefore lands in front of the level that was fifth: 1 2 3 4 5 becomes 1 3 4 2 5.
  ASSERT_TRUE(tool.insert("2", "5"));
  EXPECT_EQ(Tags(tool.levels), (std::vector<int>{1, 3, 4, 2, 5}));
  tool.levels.clear();
  for (int i = 1; i <= 5; ++i) tool.levels.push_back(Tagged(i));
  ASSERT_TRUE(tool.insert("5", "2"));
  EXPECT_EQ(Tags(tool.levels), (std::vector<int>{1, 5, 2, 3, 4}));
  ASSERT_TRUE(tool.insert("1", "6"));  // one past the end: to the end
  EXPECT_EQ(Tags(tool.levels), (std::vector<int>{5, 2, 3, 4, 1}));
  ASSERT_TRUE(tool.exchange("1", "2"));
  EXPECT_EQ(Tags(tool.levels), (std::vector<int>{2, 5, 3, 4, 1}));
  EXPECT_EQ(tool.selectedIndex, (std::vector<int>{0})) << "the selection marks positions";
  // With five levels an exchange accepts 1 to 5. An insert also accepts 6 as its target, meaning
  // the end, so 7 is the first one refused below.
  for (auto [a, b] : std::vector<std::pair<const char*, const char*>>{{"0", "2"}, {"6", "1"}, {"1", "-3"}}) {
    EXPECT_FALSE(tool.exchange(a, b)) << a << " " << b;
    EXPECT_EQ(tool.message, BlocksAuthoring::kOutOfRange);
  }
  EXPECT_FALSE(tool.insert("2", "7"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kOutOfRange);
  EXPECT_FALSE(tool.insert("two", "1"));
  EXPECT_EQ(Tags(tool.levels), (std::vector<int>{2, 5, 3, 4, 1}));
}

TEST_F(BlocksAuthoringTest, LoadShowOnlySelectedAndRefusedRequests) {
  tool.levels.push_back(Tagged(9));
  // A chapter that is not found leaves the current list as it was.
  EXPECT_FALSE(tool.loadData("5"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kNoChapter);
  EXPECT_EQ(tool.levels.size(), 1u);
  BlocksChapterData c;
  c.chapterIndex = 5;
  for (int i = 1; i <= 4; ++i) c.levels.push_back(Tagged(i));
  files.stored[5] = c;
  ASSERT_TRUE(tool.loadData("5"));
  // Loading selects all the levels of the chapter.
  EXPECT_EQ(tool.selectedIndex.size(), 4u);
  tool.onChecked(1, false);
  tool.showOnlySelected();
  // Unchecking position 1 drops tag 2 from the list itself. The selection is then renumbered to 0,
  // 1, 2, because the old positions 2 and 3 no longer fit the shorter list.
  EXPECT_EQ(Tags(tool.levels), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(tool.selectedIndex, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(tool.generateNewData("19", ""));
  EXPECT_EQ(tool.message, BlocksAuthoring::kTooManyColours);
  EXPECT_EQ(tool.levels.size(), 3u);
  tool.clear();
  EXPECT_TRUE(tool.levels.empty());
  EXPECT_TRUE(tool.selectedIndex.empty());
}

TEST_F(BlocksAuthoringTest, EditorPaintsAWorkingCopyUntilSaved) {
  BlocksLevelData l;
  l.setCellsStatus({{1, 1, 2}, {3, 3, 2}, {-1, 4, 4}});
  tool.levels.push_back(l);
  // Opening a level copies its cells into the working grid, sets the static cell count to its
  // side, finds its highest value and starts painting with 1.
  ASSERT_TRUE(tool.refresh(0));
  EXPECT_EQ(BlocksAreaMath::CELL_COUNT, 3);
  EXPECT_EQ(tool.maxCellStatus, 4);
  EXPECT_EQ(tool.currenModifyCellStatus, 1);
  tool.currenModifyCellStatus = 4;
  // A cell index is the column plus the row times the side.
  tool.changeCellStatusToCurrentModify(2 + 0 * 3);  // row 0, column 2
  EXPECT_EQ(tool.copyedCellsStatus[0][2], 4);
  EXPECT_EQ(tool.levels[0].cellsStatusArray[2], 2) << "unchanged until the editor saves";
  ASSERT_TRUE(tool.saveModify());
  EXPECT_EQ(tool.levels[0].cellsStatusArray[2], 4);

  // The first entry is the side and the second the highest value. An accepted pair replaces the
  // working grid with one full of -1 and sets the painted value back to 1.
  ASSERT_TRUE(tool.setCellCount("5", "3"));
  EXPECT_EQ(BlocksAreaMath::CELL_COUNT, 5);
  EXPECT_EQ(tool.copyedCellsStatus, BlocksGrid(5, std::vector<int32_t>(5, -1)));
  EXPECT_EQ(tool.maxCellStatus, 3);
  EXPECT_EQ(tool.currenModifyCellStatus, 1);
  EXPECT_FALSE(tool.setCellCount("0", "3"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kBadSide);
  EXPECT_FALSE(tool.setCellCount("-2", "3"));
  // Beyond the module's 9 by 9 board: refused before any grid is made.
  for (const char* side : {"10", "100000"}) {
    EXPECT_FALSE(tool.setCellCount(side, "3")) << side;
    EXPECT_EQ(tool.message, BlocksAuthoring::kSideTooLong);
    EXPECT_EQ(tool.copyedCellsStatus.size(), 5u);
  }
  // Nine is the longest side accepted. Going back to 5 gives the refusals below a known state to
  // leave unchanged.
  EXPECT_TRUE(tool.setCellCount("9", "3"));
  EXPECT_TRUE(tool.setCellCount("5", "3"));
  EXPECT_FALSE(tool.setCellCount("4", "19"));
  EXPECT_EQ(tool.message, BlocksAuthoring::kTooManyColours);
  EXPECT_FALSE(tool.setCellCount("4", "x"));
  EXPECT_EQ(BlocksAreaMath::CELL_COUNT, 5) << "refused entries change nothing";
  tool.currenModifyCellStatus = 2;
  // Index 6 on a side of 5 is row 1, column 1.
  tool.changeCellStatusToCurrentModify(6);
  tool.clearModify();
  EXPECT_EQ(tool.copyedCellsStatus, BlocksGrid(5, std::vector<int32_t>(5, -1)));
  EXPECT_EQ(tool.currenModifyCellStatus, 2) << "clearing keeps the painted value";
  tool.changeCellStatusToCurrentModify(1000);  // outside the grid: nothing
  // Cells of -1 do not count, and the result is 0 when there is nothing else.
  EXPECT_EQ(BlocksAuthoring::getMaxCellStatus({{-1, -1}, {-1, -1}}), 0);
  // Two rows mean that two values are read from each: 1, 2, 3 and 4. The 9s lie in the third
  // column and are ignored.
  EXPECT_EQ(BlocksAuthoring::getMaxCellStatus({{1, 2, 9}, {3, 4, 9}}), 4)
      << "only the first n values of n rows";
}

}  // namespace
