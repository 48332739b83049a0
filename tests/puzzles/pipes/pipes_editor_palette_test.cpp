// The editor's palette and drags, and its dropdowns and automatic-check toggle, driven
// through the scene's own widgets.
#include "tests/puzzles/pipes/pipes_editor_fixture.h"

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "puzzles/pipes/editor/LevelEditor.h"
#include "puzzles/pipes/editor/PipePalette.h"
#include "puzzles/pipes/rules/PipeLevelGen.h"

namespace pipestest {
namespace {

// Scene path that At puts before each widget name, so the tests name widgets relative to the
// canvas.
constexpr const char* kCanvas = "plumber_editor/Canvas/";

class PipesEditorPalette : public PipesEditorTest {
 protected:
  std::string At(const std::string& path) const { return kCanvas + path; }
  // The cell's object name holds its row, column and index, so on the five-wide board cell 12 is
  // Board/2x2x12. The fixed 5 ties this helper to that size: after a change of grid size it would
  // build wrong names.
  std::string CellPath(int v) const {
    const int r = v / 5, c = v % 5;
    return At("Board/" + std::to_string(r) + "x" + std::to_string(c) + "x" + std::to_string(v));
  }
  // Targets are full paths, so callers pass them through At or CellPath first. A failed drag is
  // recorded with the driver's error but does not end the test. The two extra frames let the drop
  // take effect before the caller looks at the board.
  bool Drag(std::vector<std::string> targets) {
    std::string error;
    const bool ok = app.driver().Drag(targets, 0.4, &error);
    EXPECT_TRUE(ok) << error;
    app.StepFrames(2);
    return ok;
  }
  engine::GameObject* Find(const std::string& path) { return app.driver().FindTarget(At(path)); }
};

TEST_F(PipesEditorPalette, MixedColoursShowDestinationsOnly) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  struct Case {
    int toggle;
    EColor colour;
    bool sourceShown;
  };
  // Each row expects the opposite source visibility of the row before it: hidden for Purple, shown
  // for Red, hidden for Green, shown for Blue. This proves that the source comes back after a
  // mixed colour as well as that it goes away.
  for (const Case& c : {Case{4, EColor::Purple, false}, Case{2, EColor::Red, true}, Case{3, EColor::Green, false},
                        Case{0, EColor::Blue, true}}) {
    ASSERT_TRUE(app.driver().Tap(At("Palette/Colors/color" + std::to_string(c.toggle))));
    app.StepFrames(1);
    EXPECT_EQ(PipeOptions::SelectedEColor, c.colour);
    // The lookup has to return the source even while it is inactive, since its state is read
    // straight through the pointer.
    EXPECT_EQ(Find("Palette/Items/source")->activeSelf(), c.sourceShown) << c.toggle;
    EXPECT_TRUE(Find("Palette/Items/destination")->activeSelf());
  }
}

TEST_F(PipesEditorPalette, EndpointsAreDroppedMovedAndDeletedByDragging) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(app.driver().Tap(At("Palette/Colors/color2")));  // Red
  Drag({At("Palette/Items/source"), CellPath(6)});
  ASSERT_EQ(e->endPoints().size(), 1u);
  EXPECT_EQ(e->endPoints()[0].Value, 6);
  EXPECT_EQ(e->endPoints()[0].eColor, EColor::Red);
  EXPECT_EQ(e->endPoints()[0].ePipeType, EPipeType::First);
  EXPECT_TRUE(Find("Palette/Items/source")) << "the palette item stays";
  EXPECT_FALSE(IDragPipes::IsDragEndPipe());
  // An endpoint makes a piece by itself, with no joined neighbour.
  ASSERT_EQ(e->ActivePieces().size(), 1u);
  // Picked up after the palette changed to Yellow: the record is found by cell and kind, and
  // the endpoint lands in the selected colour.
  ASSERT_TRUE(app.driver().Tap(At("Palette/Colors/color1")));
  Drag({CellPath(6), CellPath(12)});
  ASSERT_EQ(e->endPoints().size(), 1u);
  EXPECT_EQ(e->endPoints()[0].Value, 12);
  EXPECT_EQ(e->endPoints()[0].eColor, EColor::Yellow);
  // Still one piece, now at 12: the move must take the piece away from cell 6 as well as add the
  // new one.
  ASSERT_EQ(e->ActivePieces().size(), 1u);
  EXPECT_EQ(e->ActivePieces()[0]->Vertex(), 12);
  // Off the board: deleted.
  Drag({CellPath(12), At("Title")});
  EXPECT_TRUE(e->endPoints().empty());
  EXPECT_TRUE(e->ActivePieces().empty());
  EXPECT_TRUE(app.LogContains("脱离编辑区"));
}

TEST_F(PipesEditorPalette, NoDragStartsWhileLeftControlIsHeld) {
  LevelEditor* e = OpenEditor();
  engine::Input::FeedKeyDown(engine::Key::LeftCtrl);
  app.StepFrames(1);
  Drag({At("Palette/Items/source"), CellPath(6)});
  EXPECT_TRUE(e->endPoints().empty());
  // Key state is static and outlives the fixture, so the key is let go and the input reset;
  // otherwise later tests would start with Left Control held.
  engine::Input::FeedKeyUp(engine::Key::LeftCtrl);
  app.StepFrames(1);
  engine::Input::Reset();
}

TEST_F(PipesEditorPalette, TheDropdownsSelectLevelsAndSizesAndWrap) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e->mDrowDownLelevs && e->mDropdown && e->mDropDownSections);
  ASSERT_EQ(e->mDrowDownLelevs->options.size(), 50u);
  EXPECT_EQ(e->mDrowDownLelevs->options[49], "49");
  // From level 0, one step back wraps to 49, and one step forward from there wraps to 0. The
  // buttons must move the dropdown's value along with the index.
  e->OnBtnPreLevel();
  EXPECT_EQ(e->mCurrentLevelIndex, 49);
  EXPECT_EQ(e->mDrowDownLelevs->value(), 49);
  e->OnBtnNextLevel();
  EXPECT_EQ(e->mCurrentLevelIndex, 0);
  e->mDrowDownLelevs->Pick(7);
  EXPECT_EQ(e->mCurrentLevelIndex, 7);
  // Sizes start at 5, so option 3 gives 5 + 3 = 8 cells a side and 8 * 8 = 64 cell slots.
  e->mDropdown->Pick(3);
  EXPECT_EQ(e->MaxCell, 8);
  EXPECT_EQ(e->emptyTransList.size(), 64u);
  e->mDropDownSections->Pick(2);
  EXPECT_TRUE(app.LogContains("onSectionSeclectedChanged:2"));
  EXPECT_EQ(e->MaxCell, 8) << "the section dropdown only logs";
}

TEST_F(PipesEditorPalette, LoadingALevelSetsTheSizeDropdownWithoutClearingTheLevel) {
  EditorSession seed(EditorFilePath("", engine::Platform::persistentDataPath()));
  seed.Open();
  std::string message;
  // The first argument is the grid size and the last the level id: a 7 by 7 level stored as 4. It
  // has to be on disk before the editor opens and reads the file.
  ASSERT_TRUE(seed.Save(GenerateLevel(7, 3, 4), &message));
  LevelEditor* e = OpenEditor();
  e->mDrowDownLelevs->Pick(4);
  EXPECT_EQ(e->message(), "加载缓存关卡数据成功！4");
  EXPECT_EQ(e->mDropdown->value(), 2);
  // Size 7 is option 2. If setting the dropdown ran the same path as a user's pick, the size
  // change would empty the level just loaded, so pieces on the board show that it did not.
  EXPECT_FALSE(e->ActivePieces().empty());
}

TEST_F(PipesEditorPalette, TheAutomaticCheckToggleStartsTheChain) {
  EditorSession seed(EditorFilePath("", engine::Platform::persistentDataPath()));
  seed.Open();
  std::string message;
  for (int id : {48, 49}) ASSERT_TRUE(seed.Save(GenerateLevel(5, 9, id), &message));
  LevelEditor* e = OpenEditor();
  e->mDrowDownLelevs->Pick(48);
  ASSERT_TRUE(app.driver().Tap(At("toggleAuto")));
  // Time for the chain to pass level 48, move the dropdown to 49 and finish there, as 49 is the
  // last level.
  app.StepSeconds(2);
  EXPECT_EQ(e->message(), "检查完成");
  EXPECT_EQ(e->mDrowDownLelevs->value(), 49);
}

}  // namespace
}  // namespace pipestest
