// The blocks authoring scene driven by taps: generate, select, save, load, move, edit.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/InputField.h"
#include "puzzles/shapes/blocks/authoring/BlocksLevelSelector.h"
#include "tests/puzzles/blocks/blocks_play_fixture.h"

namespace blockstest {
namespace {

namespace fs = std::filesystem;
const std::string kSel = "BlocksLevelSelector/BlocksToolCanvas/panelSelector/";
const std::string kMod = "BlocksLevelSelector/BlocksToolCanvas/panelModify/";

// Runs the scene against a temporary level folder. The folder path and the grid side are static
// state shared with other tests, so both are put back after each test.
class BlocksToolScene : public BlocksPlayTest {
 protected:
  void SetUp() override {
    // The old path must be copied before the next line overwrites it, and the new one set before
    // the scene loads.
    saved = BlocksLevelManager::authoringFolder();
    BlocksLevelManager::authoringFolder() = (fs::path(app.dataDir()) / "Blocks").string() + "/";
    engine::SceneManager::LoadScene("BlocksLevelSelector");
    app.StepFrames(2);
    ASSERT_TRUE(BlocksLevelSelector::instance);
  }
  void TearDown() override {
    BlocksLevelManager::authoringFolder() = saved;
    BlocksAreaUtils::CELL_COUNT = 9;
  }
  BlocksLevelSelector* tool() { return BlocksLevelSelector::instance.get(); }
  // Sets the field's text directly, without a tap. A failed ASSERT here leaves only this helper,
  // and the test body carries on.
  void Type(const std::string& path, const std::string& text) {
    auto* g = app.driver().FindTarget(path);
    ASSERT_TRUE(g) << path;
    g->GetComponent<engine::ui::InputField>()->SetText(text);
  }
  void Tap(const std::string& path) {
    std::string error;
    ASSERT_TRUE(app.driver().Tap(path, &error)) << error;
    app.StepFrames(2);
  }
  // A missing target and one without text both read as "".
  std::string Shown(const std::string& path) {
    auto* g = app.driver().FindTarget(path);
    return g ? app.driver().TextOf(g).value_or("") : "";
  }
  std::string saved;
};

// One long run in which each step builds on the state the last one left: chapter 12 is saved,
// cleared and loaded back before its tenth level is edited.
TEST_F(BlocksToolScene, GenerateSelectSaveLoadAndEditThroughTheScreen) {
  EXPECT_FALSE(app.driver().FindTarget(kSel + "list/item0/content")->activeSelf()) << "no level yet";
  EXPECT_EQ(Shown(kSel + "selectedCount"), "0");
  // The number fields start with values Generate and the editor can use at once.
  EXPECT_EQ(tool()->chapterCount->text(), "1");
  EXPECT_EQ(tool()->pieceCount->text(), "4");
  ASSERT_TRUE(tool()->modify);
  EXPECT_EQ(tool()->modify->cellCountView->text(), "9");
  Tap(kSel + "btnGenerate");
  EXPECT_EQ(tool()->authoring.levels.size(), 50u) << "Generate works without typing";
  // Emptied so that the 50 levels counted next come from the second Generate.
  Tap(kSel + "btnClear");
  Type(kSel + "pieceCount", "7");
  Tap(kSel + "btnGenerate");
  EXPECT_EQ(tool()->authoring.levels.size(), 50u);
  EXPECT_EQ(Shown(kSel + "list/item0/content/index"), "1");
  auto* preview = app.driver().FindTarget(kSel + "list/item0/content/preview");
  ASSERT_TRUE(preview);
  // One child per cell: 9 x 9 = 81.
  EXPECT_EQ(preview->childCount(), 81u);

  Tap(kSel + "btnSave");
  EXPECT_EQ(Shown(kSel + "toast"), BlocksAuthoring::kChoose50Or100);
  // Steps just past the 2 s limit.
  app.StepSeconds(2.2);
  EXPECT_EQ(Shown(kSel + "toast"), "") << "the message is emptied 2 s later";
  Tap(kSel + "btnFront50");
  EXPECT_EQ(Shown(kSel + "selectedCount"), "50");
  Type(kSel + "chapterCount", "12");
  Tap(kSel + "btnSave");
  EXPECT_EQ(Shown(kSel + "toast"), BlocksAuthoring::kSaved);
  EXPECT_TRUE(fs::exists(fs::path(app.dataDir()) / "Blocks" / "BlocksChapterData_12.json"));

  Tap(kSel + "list/item1/content/toggle");  // deselect position 1
  EXPECT_EQ(Shown(kSel + "selectedCount"), "49");
  Tap(kSel + "btnClear");
  EXPECT_TRUE(tool()->authoring.levels.empty());
  // Chapter 13 was not saved in this folder; only 12 was.
  Type(kSel + "chapterCount", "13");
  Tap(kSel + "btnLoad");
  EXPECT_EQ(Shown(kSel + "toast"), BlocksAuthoring::kNoChapter);
  Type(kSel + "chapterCount", "12");
  Tap(kSel + "btnLoad");
  EXPECT_EQ(tool()->authoring.levels.size(), 50u);
  // The file was written before position 1 was deselected, so all 50 come back selected, not 49.
  EXPECT_EQ(Shown(kSel + "selectedCount"), "50");
  // Positions count from 1, so 0 is refused.
  Type(kSel + "oriIndexText", "0");
  Type(kSel + "newIndexText", "3");
  Tap(kSel + "btnExchange");
  EXPECT_EQ(Shown(kSel + "toast"), BlocksAuthoring::kOutOfRange);
  Tap(kSel + "btnNext");
  // A page holds nine levels, so item0 on the second page is position 10, which is levels[9].
  EXPECT_EQ(Shown(kSel + "list/item0/content/index"), "10");
  app.driver().Screenshot("blocks_tool_list.png");

  // The editor: a new 5 x 5 grid with three values, one cell painted, saved into the list.
  Tap(kSel + "list/item0/content/btnEdit");
  EXPECT_TRUE(app.driver().FindTarget(kMod)->activeInHierarchy());
  EXPECT_EQ(BlocksAreaUtils::CELL_COUNT, 9);
  Type(kMod + "cellCountView", "5");
  Type(kMod + "colorCountView", "3");
  Tap(kMod + "btnSetCount");
  auto* grid = app.driver().FindTarget(kMod + "grid");
  ASSERT_EQ(grid->childCount(), 25u);
  auto* colours = app.driver().FindTarget(kMod + "pieceColors");
  // Three values plus one extra entry at index 3, the edge.
  ASSERT_EQ(colours->childCount(), 4u);
  EXPECT_EQ(app.driver().TextOf(colours->GetChild(3)->Find("label")).value_or(""), "边缘");
  EXPECT_TRUE(colours->GetChild(0)->GetComponent<engine::ui::Toggle>()->isOn());
  // Child 20 is row 4, column 0 of the five-wide grid (4 * 5 + 0). The first colour is on, so the
  // tap paints value 1.
  Tap(kMod + "grid/" + grid->GetChild(20)->name());  // top-left on screen: row 0 is at the bottom
  app.driver().Screenshot("blocks_tool_editor.png");
  Tap(kMod + "btnSaveLevel");
  const BlocksGrid& rows = tool()->authoring.levels[9].getCellsStatus();
  ASSERT_EQ(rows.size(), 5u);
  int painted = 0;
  for (const auto& row : rows)
    for (int32_t v : row) painted += v == 1;
  EXPECT_EQ(painted, 1);
  Type(kMod + "cellCountView", "0");
  Tap(kMod + "btnSetCount");
  // The editor's messages also appear in the toast under the selector's path.
  EXPECT_EQ(Shown(kSel + "toast"), BlocksAuthoring::kBadSide);
  Tap(kMod + "btnBack");
  EXPECT_TRUE(app.driver().FindTarget(kSel)->activeInHierarchy());
}

}  // namespace
}  // namespace blockstest
