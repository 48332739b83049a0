// The tangram authoring scene: the list cells' preview arithmetic, the editor's cell count
// surviving a return to the list, the undo on the secondary button's release and the grid
// lines drawn 0.2 s after a reset.
#include "tests/puzzles/tangram/tangram_play_fixture.h"

#include "engine/input/Input.h"
#include "puzzles/shapes/tangram/authoring/TangramLevelGenerator2.h"
#include "puzzles/shapes/tangram/authoring/TangramLevelSelector.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"

namespace tangramtest {
namespace {

// Checks the list cell's arithmetic on its own, then drives the scene from the list into the
// editor. Open loads the scene, runs two frames and hands back the live selector; each scene test
// then calls modifyItem(0) and reads the editor from its own static instance. The editor writes
// the static TangramLayoutMath::CELL_COUNT, which outlives a scene, so teardown restores the old
// count or one test's value would leak into the next.
class TangramAuthoringScene : public TangramPlayTest {
 protected:
  TangramLevelSelector* Open() {
    engine::SceneManager::LoadScene("TangramLevelSelector");
    app.StepFrames(2);
    return TangramLevelSelector::instance.get();
  }
  void TearDown() override {
    TangramLayoutMath::CELL_COUNT = TangramLayoutMath::OLD_CELL_COUNT;
    TangramPlayTest::TearDown();
  }
};

TEST(TangramLevelSelectorItemTest, CentreCellAndScaleFollowTheLevelsCellCount) {
  struct Case {
    int cellCount;
    int centerIndex;
    TangramVec3 centre;
    float scale;
  };
  // The centre is (index % count + 0.5, index / count + 0.5) and the scale is the bound size over
  // the count. Index 23 is column 3, row 2 with ten cells but column 7, row 2 with eight, where
  // 300 / 8 = 37.5.
  const std::vector<Case> cases = {
      {10, 55, {5.5f, 5.5f, 0}, 30},
      {0, 23, {3.5f, 2.5f, 0}, 30},  // no cell count: the old ten cells
      {8, 23, {7.5f, 2.5f, 0}, 37.5f},
  };
  for (const Case& c : cases) {
    TangramLevelSelectorItem item;
    tangram::LevelData level;
    level.cellCount = c.cellCount;
    item.bindLevel(4, level, 300);
    TangramPieceData piece;
    piece.centerIndex = c.centerIndex;
    EXPECT_EQ(item.idx, 4);
    EXPECT_EQ(item.getCenterPos(piece), c.centre) << c.cellCount;
    EXPECT_FLOAT_EQ(item.getScale(), c.scale) << c.cellCount;
  }
}

TEST_F(TangramAuthoringScene, ACellCountTypedInTheEditorStaysAfterGoingBackToTheList) {
  TangramLevelSelector* s = Open();
  ASSERT_TRUE(s);
  s->modifyItem(0);
  TangramLevelGenerator2* e = TangramLevelGenerator2::instance.get();
  ASSERT_TRUE(e && e->cellCountView);
  e->cellCountView->SetTextWithoutNotify("8");
  e->setCellCount();
  ASSERT_EQ(TangramLayoutMath::CELL_COUNT, 8);
  e->back();
  EXPECT_EQ(TangramLayoutMath::CELL_COUNT, 8) << "back changes nothing";
  s->modifyItem(0);
  EXPECT_EQ(TangramLayoutMath::CELL_COUNT, TangramLayoutMath::OLD_CELL_COUNT) << "showing the editor again resets it";
}

TEST_F(TangramAuthoringScene, TheSecondaryButtonsReleaseTakesBackTheNewestClick) {
  TangramLevelSelector* s = Open();
  ASSERT_TRUE(s);
  s->modifyItem(0);
  TangramLevelGenerator2* e = TangramLevelGenerator2::instance.get();
  ASSERT_TRUE(e);
  app.StepFrames(1);  // the panel's first frame
  e->model.click(0, 0);
  e->model.click(0, 2);
  ASSERT_EQ(e->model.selectPoints().size(), 2u);
  // Button 1 goes down and up in separate frames, so the check between them can tell an undo on
  // the press from one on the release.
  engine::Input::FeedPointerDown({5, 5}, 1);
  app.StepFrames(1);
  EXPECT_EQ(e->model.selectPoints().size(), 2u) << "the press does nothing";
  engine::Input::FeedPointerUp({5, 5}, 1);
  app.StepFrames(1);
  EXPECT_EQ(e->model.selectPoints().size(), 1u);
  e->toggleObstacle();
  engine::Input::FeedPointerDown({5, 5}, 1);
  app.StepFrames(1);
  engine::Input::FeedPointerUp({5, 5}, 1);
  app.StepFrames(1);
  EXPECT_EQ(e->model.selectPoints().size(), 1u) << "no undo in obstacle mode";
}

TEST_F(TangramAuthoringScene, TheGridLinesFollowEachReset) {
  TangramLevelSelector* s = Open();
  ASSERT_TRUE(s);
  s->modifyItem(0);
  TangramLevelGenerator2* e = TangramLevelGenerator2::instance.get();
  ASSERT_TRUE(e);
  // 0.1 s falls short of the 0.2 s delay; the next step brings the total to 0.25 s and passes it.
  EXPECT_FALSE(e->gridShown());
  app.StepSeconds(0.1);
  EXPECT_FALSE(e->gridShown());
  app.StepSeconds(0.15);
  EXPECT_TRUE(e->gridShown());
  // The lines must be gone when the call returns, with no frame stepped, and the wait starts over.
  e->clear();
  EXPECT_FALSE(e->gridShown()) << "a reset draws its grid again later";
  app.StepSeconds(0.25);
  EXPECT_TRUE(e->gridShown());
}

}  // namespace
}  // namespace tangramtest
