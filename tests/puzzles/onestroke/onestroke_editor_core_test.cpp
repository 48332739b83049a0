// The level editor's operations: levels drawn with every mark are saved playable, marks
// toggle, undo restores, and out-of-range node numbers are refused with a message.
#include <gtest/gtest.h>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeEditorCore.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"

namespace {

struct Editor : ::testing::Test {
  OneStrokeEditorCore e;
  std::shared_ptr<OneStrokeChapterData> stored;
  // The reader hands out a copy, as a file would, so edits made in the editor cannot reach the
  // stored chapter before a save. An empty store answers null, which load reports as a level not
  // yet designed.
  OneStrokeEditorCore::Reader read = [this](int) { return stored ? std::make_shared<OneStrokeChapterData>(*stored) : nullptr; };
  OneStrokeEditorCore::Writer write = [this](const OneStrokeChapterData& c) {
    stored = std::make_shared<OneStrokeChapterData>(c);
    return true;
  };
  void Stroke(std::initializer_list<int> nodes) {
    for (int n : nodes) e.gotoIndex(n);
  }
};

TEST_F(Editor, ALevelWithEveryMarkIsSavedPlayable) {
  EXPECT_EQ(e.gotoIndex(3), "请先设置加载的关卡");
  EXPECT_EQ(e.load(4, 0, read), "还没有该关卡数据， 你可以开始重新设计了");
  EXPECT_EQ(e.title, "第 4 章节第 0 关");
  e.setWormHole(20, 40);
  e.setTrigger(11);
  e.setDirection(12, 11);  // entering the trigger 11 turns it to 11 -> 12
  Stroke({10, 11, 12, 13, 12, 20, 41});  // 12-13 twice; 12 -> 20 comes out at 40
  // The path records the wormhole's exit 40 in place of the entered 20, and the next step goes on
  // from there.
  EXPECT_EQ(e.steps, (std::vector<int>{10, 11, 12, 13, 12, 40, 41}));
  EXPECT_EQ(e.save(write), "保存成功 第4章节第0关");
  ASSERT_TRUE(stored);
  const OneStrokeLevelData* l = stored->findLevel(0);
  ASSERT_TRUE(l);
  EXPECT_EQ(onestroke::ReplaySolution(*l), "");
  EXPECT_EQ(*l->nodes.find(12)->nextIndexsOneWay, (std::vector<int32_t>{11})) << "directions as at the start";
  EXPECT_EQ(l->nodes.find(11)->nextIndexsOneWay->size(), 0u);
  EXPECT_EQ(l->nodes.find(13)->toIndexTwoWayLineCount(12), 2);
  // Saving locks the level, so a further stroke is refused until the data is cleared.
  EXPECT_EQ(e.gotoIndex(5), "要修改这个关卡，请先清除之前的数据");
  // Reload: the stored level is shown and stays read-only until cleared.
  EXPECT_EQ(e.load(4, 0, read), "关卡数据加载成功");
  EXPECT_TRUE(e.isOriData);
  EXPECT_EQ(e.clear(), "数据清除成功，可以开始重新设计这个关卡");
  EXPECT_TRUE(e.steps.empty());
}

TEST_F(Editor, MarksToggleAndUndoRestores) {
  e.load(1, 2, read);
  e.setDirection(1, 2);
  e.setDirection(1, 2);
  EXPECT_TRUE(e.directionNodeIndexs.empty()) << "the same mark twice disappears";
  e.setDirection(1, 2);
  e.setDirection(2, 1);
  EXPECT_EQ(e.directionNodeIndexs, (std::vector<int>{2, 1})) << "reverse order turns it";
  e.setWormHole(5, 9);
  e.setTrigger(5);
  EXPECT_TRUE(e.wormHoleNodeIndexs.empty()) << "a trigger on a wormhole dissolves the pair";
  // The arrow now runs 2 -> 1: node 1 is accepted as a start, the step to 2 is refused, and the
  // path stays at 1.
  Stroke({1, 2});
  EXPECT_EQ(e.steps, std::vector<int>{1}) << "against the arrow";
  e.unDo();
  Stroke({2, 1, 0});
  e.unDo();
  EXPECT_EQ(e.steps, (std::vector<int>{2, 1}));
  // Undo takes back the line drawn by the step as well as the step itself, so 1 no longer leads to
  // 0. Two more undos empty the path, and marks may be placed again.
  EXPECT_FALSE(e.nodes.find(1)->canGoToIndex(0));
  e.unDo();
  e.unDo();
  EXPECT_TRUE(e.steps.empty());
  EXPECT_TRUE(e.markingButtons);
  EXPECT_EQ(e.save(write), "保存失败，你还没有设计完该关卡，无法保存");
}

TEST_F(Editor, NodeNumbersOutsideTheGridAreRefused) {
  e.load(1, 0, read);
  // The grid has 9 by 9 nodes, 0 to 80, so 81 is the first past the end. The bad number comes as
  // first or second argument, and no half-made mark may stay behind.
  for (int bad : {-1, 81, 1000}) {
    EXPECT_EQ(e.setTrigger(bad), OneStrokeEditorCore::kBadNode);
    EXPECT_EQ(e.setWormHole(bad, 3), OneStrokeEditorCore::kBadNode);
    EXPECT_EQ(e.setDirection(3, bad), OneStrokeEditorCore::kBadNode);
    EXPECT_EQ(e.gotoIndex(bad), OneStrokeEditorCore::kBadNode);
  }
  EXPECT_TRUE(e.triggerNodeIndexs.empty() && e.wormHoleNodeIndexs.empty() && e.directionNodeIndexs.empty());
}

TEST_F(Editor, AFailedWriteIsReported) {
  e.load(1, 0, read);
  Stroke({0, 1});
  EXPECT_EQ(e.save([](const OneStrokeChapterData&) { return false; }), "保存失败");
  EXPECT_FALSE(e.isOriData) << "the level stays editable";
}

}  // namespace
