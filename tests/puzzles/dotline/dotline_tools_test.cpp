// The level generator scene: drawing starting lines with the draw switch, storing them,
// recording the solution and the refusals of SaveLevel.
#include <fstream>
#include <sstream>

#include "engine/platform/Platform.h"
#include "puzzles/lines/dotline/tools/DotLineTools.h"
#include "tests/puzzles/dotline/dotline_play_fixture.h"

namespace dotlinetest {

class DotLineToolTest : public DotLinePlayTest {
 protected:
  // The scene needs a few frames after loading before its controller is looked up. The lookup can
  // come back empty, so a caller has to check the pointer before using it.
  DotLineGeneratorController* Open() {
    engine::SceneManager::LoadScene(DotLineGeneratorController::kSceneName);
    app.StepFrames(3);
    return engine::Engine::Current()->FindObjectOfType<DotLineGeneratorController>();
  }
  DotLineLevelGenerator* board(DotLineGeneratorController* c) { return c->levelGenerator.get(); }
  // Reads the whole stored level file as text. A file that cannot be opened gives an empty string,
  // so a search in it simply finds nothing.
  std::string FileText() {
    std::ifstream in(engine::Platform::persistentDataPath() + "/" + DotLineLevelDataHelper::kFileName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// AddLine works on pairs of clicks: the first dot is held in startPoint and the second closes the
// line. A repeat of the same dot makes no line of zero length and leaves the start standing, so
// the click on (3,1) closes (1,1)-(3,1) and empties startPoint.
TEST_F(DotLineToolTest, TwoClicksOnOneDotKeepTheFirstAsStart) {
  DotLineGeneratorController* c = Open();
  ASSERT_TRUE(c);
  DotLineLevelGenerator* g = board(c);
  g->AddLine(Point(1, 1));
  g->AddLine(Point(1, 1));
  EXPECT_TRUE(g->lineSet.lines.empty());
  g->AddLine(Point(3, 1));
  ASSERT_EQ(g->lineSet.lines.size(), 1u);
  EXPECT_EQ(g->lineSet.lines[0].Pair(), PP(1, 1, 3, 1));
  EXPECT_FALSE(g->startPoint);
}

TEST_F(DotLineToolTest, SaveRefusalsThenASavedLevel) {
  DotLineGeneratorController* c = Open();
  DotLineLevelGenerator* g = board(c);
  c->SaveLevel();
  EXPECT_EQ(c->ToastText(), "没有点线数据");
  g->AddLine(Point(0, 0));
  g->AddLine(Point(4, 0));
  g->AddLine(Point(2, 2));
  g->AddLine(Point(2, 4));
  // (0,2)-(4,2) passes the end (2,2) of the upright line: touching is no crossing.
  g->AddLine(Point(0, 2));
  g->AddLine(Point(4, 2));
  c->SaveDotLine();
  EXPECT_NE(c->ToastText(), "不能有交叉或者重叠的线");
  // A crossing line refuses the save.
  g->AddLine(Point(1, 3));
  // The line (1,3)-(3,3) meets the upright (2,2)-(2,4) at (2,3), which is inside both lines and
  // not an end of either.
  g->AddLine(Point(3, 3));
  c->SaveDotLine();
  EXPECT_EQ(c->ToastText(), "不能有交叉或者重叠的线");
}

TEST_F(DotLineToolTest, ClassicStoresTouchingStartLinesMerged) {
  DotLineGeneratorController* c = Open();
  DotLineLevelGenerator* g = board(c);
  g->AddLine(Point(0, 0));
  g->AddLine(Point(2, 0));
  // The click on (2,0) before this one closed a line and emptied the start, so the same dot must
  // be clicked again to begin the next line.
  g->AddLine(Point(2, 0));
  g->AddLine(Point(4, 0));
  c->SaveDotLine();
  ASSERT_TRUE(c->linePoints);
  EXPECT_EQ(*c->linePoints, std::vector<int>{Codec{5}.SegmentCode(PP(0, 0, 4, 0))});
  // The start lines are stored but no solution was recorded, so SaveLevel refuses with the message
  // about the missing hint.
  c->SaveLevel();
  EXPECT_EQ(c->ToastText(), "没有提示数据");
}

TEST_F(DotLineToolTest, MirrorLevelKeepsActiveLinesAndAFigureWithMirrors) {
  DotLineGeneratorController* c = Open();
  DotLineLevelGenerator* g = board(c);
  // The mode has to be set before drawing, because changing it clears the board. In this mode one
  // drawn line puts two into the set, while SaveDotLine stores the code of the drawn one alone.
  c->OnDotValueChanged(1);
  g->AddLine(Point(0, 0));
  g->AddLine(Point(4, 0));
  EXPECT_EQ(g->lineSet.lines.size(), 2u);
  c->SaveDotLine();
  const Codec codec{5};
  EXPECT_EQ(*c->linePoints, std::vector<int>{codec.SegmentCode(PP(0, 0, 4, 0))});
  const int id = g->lineSet.FindLineByPoints(Point(0, 0), Point(4, 0), true);
  // The drop bends the straight line into (0,0)-(2,1) and (2,1)-(4,0). It comes after SaveDotLine,
  // so the stored start is still the unbent line.
  ASSERT_EQ(g->lineSet.Drop(id, Point(2, 1)), LineSet::DropResult::Split);
  c->SaveLevel();
  EXPECT_EQ(c->ToastText(), "保存成功");
  ASSERT_EQ(c->levelDataHelper->GetLevelCount(), 1);
  const DotLineLevel* saved = c->levelDataHelper->GetLevelData(0);
  EXPECT_EQ(saved->m, 1);
  EXPECT_EQ(saved->graphs.size(), 4u);  // both bends, the mirror one included
  EXPECT_TRUE(ReplaySolution(*saved, 5));
  EXPECT_NE(FileText().find("\"m\":1"), std::string::npos);
  // Changing the mode clears the board and keeps the stored start until ClearLevel.
  c->OnDotValueChanged(0);
  EXPECT_TRUE(g->lineSet.lines.empty());
  EXPECT_TRUE(c->linePoints);
  c->ClearLevel();
  EXPECT_FALSE(c->linePoints);
  c->RestoreDotLine();
  EXPECT_EQ(c->ToastText(), "没有点线数据");
}

}  // namespace dotlinetest
