// The blocks level manager (chapters from section texts, authoring files, playGame) and the
// layout component's panel arithmetic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"
#include "puzzles/shapes/blocks/BlocksLevelManager.h"
#include "tests/puzzles/blocks/blocks_play_fixture.h"
#include "tests/puzzles/common/other_scene.h"

namespace blockstest {
namespace {

namespace fs = std::filesystem;

class BlocksManager : public BlocksPlayTest {
 protected:
  // The authoring folder is shared state reached through a reference. It is pointed into the
  // test's data directory so that saving writes there, and TearDown() puts the old value back.
  void SetUp() override {
    folder = fs::path(app.dataDir()) / "work" / "Blocks";
    saved = BlocksLevelManager::authoringFolder();
    BlocksLevelManager::authoringFolder() = folder.string() + "/";
  }
  void TearDown() override { BlocksLevelManager::authoringFolder() = saved; }
  fs::path folder;
  std::string saved;
};

TEST_F(BlocksManager, ChaptersComeFromSectionTextsParsedOnce) {
  auto a = BlocksLevelManager::LoadChapterData(1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->chapterIndex, 1);
  EXPECT_EQ(a->levels.size(), 50u);
  // Compares the pointers, not the contents: a second parse would give an equal chapter at another
  // address.
  EXPECT_EQ(BlocksLevelManager::LoadChapterData(1), a) << "the same record, parsed once";
  // The level is a pointer into the cached chapter, not a copy. Positions run from 0 to 49 here,
  // and anything outside gives null.
  EXPECT_EQ(BlocksLevelManager::getLevel(1, 49), &a->levels[49]);
  EXPECT_EQ(BlocksLevelManager::getLevel(1, 50), nullptr);
  EXPECT_EQ(BlocksLevelManager::getLevel(1, -1), nullptr);
  EXPECT_EQ(BlocksLevelManager::getLevel(3, 0), nullptr) << "a section without text";
  // A chapter with an empty level list is still a record, unlike a section without text. Asking it
  // for a level gives null all the same.
  UseChapter(2, {});
  auto empty = BlocksLevelManager::LoadChapterData(2);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->levels.empty());
  EXPECT_EQ(BlocksLevelManager::getLevel(2, 0), nullptr);
  BlocksLevelManager m;
  EXPECT_EQ(m.GetGameInfo(), GameInfo{});
}

TEST_F(BlocksManager, AnUnreadableChapterGivesNone) {
  SectionCipher cipher(LauncherSettings::Load()->key, LauncherSettings::Load()->iv);
  // The text is encoded with the key and iv from the launcher settings, so that decoding works and
  // the failure comes from the content: "levels" is a number where a list belongs.
  engine::Resources::Override("leveldata/blocks_2", cipher.EncodeText("{\"levels\": 7}"));
  InitCatalogue();
  EXPECT_EQ(BlocksLevelManager::LoadChapterData(2), nullptr);
  EXPECT_EQ(BlocksLevelManager::getLevel(2, 0), nullptr);
}

TEST_F(BlocksManager, AuthoringFilesAreWrittenAndReadBack) {
  BlocksChapterData chapter;
  chapter.chapterIndex = 7;
  BlocksLevelData l;
  // The -1 cell checks that negative values survive being written and read back.
  l.setCellsStatus({{1, 1}, {2, -1}});
  chapter.levels = {l, l};
  ASSERT_TRUE(BlocksLevelManager::saveChapterDataToGenerator(chapter));
  const fs::path file = folder / "BlocksChapterData_7.json";
  ASSERT_TRUE(fs::exists(file));
  // The second save holds one level instead of two, so reading back exactly one shows that the old
  // content was replaced, not kept or appended to.
  chapter.levels.pop_back();
  ASSERT_TRUE(BlocksLevelManager::saveChapterDataToGenerator(chapter));  // replaces the older file
  auto back = BlocksLevelManager::LoadChapterDataFromGenerator(7);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->chapterIndex, 7);
  ASSERT_EQ(back->levels.size(), 1u);
  EXPECT_EQ(back->levels[0].cellsStatusArray, l.cellsStatusArray);
  EXPECT_EQ(BlocksLevelManager::LoadChapterDataFromGenerator(8), nullptr);
  // A file that exists but does not parse gives null, just like the missing chapter 8 above.
  std::ofstream(folder / "BlocksChapterData_9.json") << "{broken";
  EXPECT_EQ(BlocksLevelManager::LoadChapterDataFromGenerator(9), nullptr);
  // A folder that cannot be made gives false.
  std::ofstream(fs::path(app.dataDir()) / "plain") << "x";
  // "plain" is an ordinary file, so no directory can be created beneath it.
  BlocksLevelManager::authoringFolder() = (fs::path(app.dataDir()) / "plain" / "Blocks").string() + "/";
  EXPECT_FALSE(BlocksLevelManager::saveChapterDataToGenerator(chapter));
}

TEST_F(BlocksManager, PlayGameRebuildsInPlaceOrLoadsTheScene) {
  // Two boards of 2 by 2, given as flat cell lists. They differ in their cells, so the check below
  // can tell which one is shown.
  UseChapter(2, {{1, 1, 2, 2}, {1, 2, 1, 2}});
  ASSERT_TRUE(Play(2, 0));
  BlocksLevelLoader* before = loader();
  LevelManager::currentLevel = 1;
  BlocksLevelManager manager;
  manager.playGame(2, 1, GameInfo::MODE::Normal);
  // A scene load would have built a new loader, so the same pointer means that the board was
  // rebuilt inside the running scene.
  EXPECT_EQ(loader(), before) << "no scene load";
  EXPECT_EQ(loader()->level()->cellsStatusArray, (std::vector<int32_t>{1, 2, 1, 2}));

  // From another scene the play scene is loaded.
  const OtherScene other;
  ASSERT_TRUE(other.Load());
  app.StepFrames(1);
  manager.playGame(2, 0, GameInfo::MODE::Normal);
  // The scene change takes some frames. The limit of 20 turns a load that does not happen into a
  // failed check instead of an endless loop.
  for (int i = 0; i < 20 && engine::SceneManager::activeSceneName() != "BlocksLevelLoader"; ++i)
    app.StepFrames(1);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "BlocksLevelLoader");
}

TEST_F(BlocksPlayTest, LayoutReadsThePanelsAndCachesItsValues) {
  // Panels built by hand: a board panel 900 x 1000 and a select panel 960 x 480.
  engine::GameObject* root = engine::GameObject::Create("root", nullptr, true);
  root->transform().SetSizeDelta({0, 0});
  engine::GameObject* board = engine::GameObject::Create("board", root, true);
  // With the pivot at 0, 0 the anchored position is the panel's lower left corner, so the board
  // spans -450 to 450 across and -100 to 900 upwards.
  board->transform().SetPivot({0, 0});
  board->transform().SetSizeDelta({900, 1000});
  board->transform().SetAnchoredPosition({-450, -100});
  engine::GameObject* select = engine::GameObject::Create("select", root, true);
  select->transform().SetPivot({0, 0});
  select->transform().SetSizeDelta({960, 480});
  select->transform().SetAnchoredPosition({-480, -700});
  auto* layout = root->AddComponent<BlocksAreaUtils>();
  layout->gameAreaPanel = board;
  layout->selectAreaPanel = select;
  layout->setCellCount(9);
  EXPECT_FLOAT_EQ(layout->getGameAreaWidth(), 900);
  // 900 divided by 9 cells gives 100. The scale is relative to that width, so 6 cells of 150 give
  // 1.5 further down.
  EXPECT_FLOAT_EQ(layout->getOneCellWidth(), 100);
  EXPECT_FLOAT_EQ(layout->getGameAreaCellScale(), 1);
  // The board is a square of 900 in a panel 1000 high. Half of the spare 100 goes below it: -100 +
  // 50 = -50.
  EXPECT_EQ(layout->getGameAreaStartPos(), (engine::Vec2{-450, -50}))
      << "centred 50 above the panel's corner";
  // The index is row first, then column: column 3 moves x by 300 and row 2 moves y by 200.
  EXPECT_EQ(layout->getCellPosition({2, 3}), (engine::Vec3{-450 + 300, -50 + 200, 0}));
  EXPECT_EQ(layout->getPositionCellIndex(engine::Vec3{-450 + 310, -50 - 40, 0}, 300), (engine::Vec2{0, 2}));
  EXPECT_FLOAT_EQ(layout->getGameSelectAreaItemMargin(), 20);
  EXPECT_FLOAT_EQ(layout->getGameSelectAreaLineMargin(), 30);
  EXPECT_EQ(layout->getSelectAreaStartPos(), (engine::Vec2{-480, -700}));
  layout->setCellCount(6);
  EXPECT_FLOAT_EQ(layout->getOneCellWidth(), 150);
  EXPECT_FLOAT_EQ(layout->getGameAreaCellScale(), 1.5f);
  // The width was read and cached by the calls above, so shrinking the panel now must not change
  // it. Code that resizes the panel has to do so before the first read.
  board->transform().SetSizeDelta({600, 600});
  EXPECT_FLOAT_EQ(layout->getGameAreaWidth(), 900) << "kept for the life of the scene";
  layout->setCellCount(0);  // refused: a cell width is never a division by zero
  EXPECT_EQ(BlocksAreaUtils::CELL_COUNT, 6);
  engine::GameObject::DestroyImmediate(root);
}

}  // namespace
}  // namespace blockstest
