// The editor scene: drawing turns into pieces, the check and save flow, and a grid-size
// change that leaves the stored level alone.
#include "tests/puzzles/pipes/pipes_editor_fixture.h"

#include <filesystem>

#include "engine/platform/Platform.h"
#include "puzzles/pipes/editor/DrawLineManager.h"
#include "puzzles/pipes/editor/LevelEditor.h"
#include "puzzles/pipes/rules/PipeLevelGen.h"

namespace pipestest {
namespace {

class PipesEditor : public PipesEditorTest {
 protected:
  // The path the editor itself uses, so the tests can read what it saved or plant levels before it
  // opens.
  std::string File() const { return EditorFilePath("", engine::Platform::persistentDataPath()); }
};

TEST_F(PipesEditor, AFreshStartMakesTheFileAndStartsEditingAnEmptyLevel) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  EXPECT_TRUE(std::filesystem::exists(File()));
  // Level 0 is not stored yet, so its load fails on a null level. That is a normal start: the
  // editor goes on in Edit.
  EXPECT_EQ(e->message(), "加载缓存关卡数据失败:关卡数据基本校验失败：null");
  EXPECT_EQ(e->EditState(), EEditorState::Edit);
  // In Edit a save is refused with a message; a check has to pass first.
  e->OnBtnSaveClicked();
  EXPECT_EQ(e->message(), "请继续编辑");
}

TEST_F(PipesEditor, StrokesBecomePiecesAndSignsMarkFreeEnds) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {0});
  EXPECT_TRUE(e->ActivePieces().empty());
  EXPECT_TRUE(e->CellOf(0)->HasSigns()) << "a single drawn cell gets a sign and no piece";
  e->EditorCellDown(0);  // a press on a drawn cell erases it
  EXPECT_FALSE(e->CellOf(0)->HasSigns());
  Stroke(e, {5, 6, 7});
  // A cell needs two joins to become a piece. Cell 6 is joined to 5 and 7, while 5 and 7 have one
  // join each and get signs.
  ASSERT_EQ(e->ActivePieces().size(), 1u) << "three cells in a row: a straight in the middle";
  EXPECT_EQ(e->ActivePieces()[0]->Vertex(), 6);
  EXPECT_EQ(e->ActivePieces()[0]->mBasePipe()->GetPipeNumber(), 3);
  EXPECT_TRUE(e->CellOf(5)->HasSigns());
  EXPECT_TRUE(e->CellOf(7)->HasSigns());
  // A cell joined to four neighbours holds two straights.
  Stroke(e, {1, 6, 11});
  // The second stroke runs down column 1 through cell 6, which is now joined to 1, 5, 7 and 11.
  // Entering a drawn cell during a stroke joins it and does not erase it.
  EXPECT_EQ(e->CellOf(6)->gameObject()->GetComponentsInChildren<PipeComponent>(false).size(), 2u);
  // Erasing the middle leaves the four ends.
  e->EditorCellDown(6);
  // Cell 6 takes its four joins with it, so none of 1, 5, 7 and 11 has enough left for a piece.
  EXPECT_TRUE(e->ActivePieces().empty());
}

TEST_F(PipesEditor, ALevelIsCheckedShuffledSavedAndLoadedBack) {
  LevelEditor* e = OpenEditor();
  e->OnBtnNextLevel();
  Stroke(e, {0, 1, 2, 7});
  e->DropEndpoint(0, EPipeType::First, EColor::Red);
  e->DropEndpoint(7, EPipeType::Last, EColor::Red);
  e->DropEndpoint(12, EPipeType::First, EColor::Green);  // refused: sources are primary colours
  // Source at 0, straight at 1, turn at 2 and destination at 7. A fifth piece would mean that the
  // refused green source had landed on 12.
  EXPECT_EQ(e->ActivePieces().size(), 4u);
  // The button acts by state: in Edit it runs the check and moves on to Save, and in Save it
  // shuffles.
  e->OnBtnMix();
  EXPECT_EQ(e->EditState(), EEditorState::Save) << e->message();
  e->OnBtnMix();  // shuffle: sources and destinations never turn
  EXPECT_EQ(e->GetSaveLs_Pipe().Pipes[0].CurrentFront, 1);
  e->OnBtnSaveClicked();
  EXPECT_EQ(e->message(), "保存成功：1");
  const Section file = ReadEditorFile(File());
  ASSERT_NE(file.Find(1), nullptr);
  EXPECT_EQ(CheckLevel(*file.Find(1), true), ECheckResult::Success);
  // Going to level 0, which is not stored, falls back to Edit. Coming back loads level 1 from the
  // store, and a stored level that passes its check goes straight to Save without another press.
  e->OnBtnPreLevel();
  EXPECT_EQ(e->EditState(), EEditorState::Edit);
  e->OnBtnNextLevel();
  EXPECT_EQ(e->message(), "加载缓存关卡数据成功！1");
  EXPECT_EQ(e->EditState(), EEditorState::Save);
  EXPECT_EQ(e->ActivePieces().size(), 4u);
}

TEST_F(PipesEditor, ChangingTheGridSizeOfAStoredLevelKeepsItStored) {
  EditorSession seed(EditorFilePath("", engine::Platform::persistentDataPath()));
  seed.Open();
  // Id 0 is the level the editor opens on, so this one is loaded without choosing it.
  const Ls_Pipe six = GenerateLevel(6, 5, 0);
  std::string message;
  ASSERT_TRUE(seed.Save(six, &message));
  LevelEditor* e = OpenEditor();
  EXPECT_EQ(e->message(), "加载缓存关卡数据成功！0");
  EXPECT_EQ(e->MaxCell, 6);
  e->OnDropDownSelectedChanged(3);  // 8 by 8
  EXPECT_EQ(e->MaxCell, 8);
  EXPECT_EQ(e->emptyTransList.size(), 64u);
  EXPECT_TRUE(e->ActivePieces().empty());
  ASSERT_NE(e->session()->stored().Find(0), nullptr);
  EXPECT_EQ(*e->session()->stored().Find(0), six) << "the stored level is untouched in memory";
  // Saving another level keeps it in the file.
  e->OnBtnNextLevel();
  // These cells lie side by side in the first row at either grid width, so the drawing does not
  // depend on the size level 1 opens with.
  Stroke(e, {0, 1, 2});
  e->DropEndpoint(0, EPipeType::First, EColor::Blue);
  e->DropEndpoint(2, EPipeType::Last, EColor::Blue);
  e->OnBtnMix();
  e->OnBtnSaveClicked();
  EXPECT_EQ(e->message(), "保存成功：1");
  const Section file = ReadEditorFile(File());
  // A save writes the whole stored section, so level 0 would be lost from the file here if the
  // size change had emptied it in memory.
  ASSERT_NE(file.Find(0), nullptr);
  EXPECT_EQ(*file.Find(0), six);
  EXPECT_NE(file.Find(1), nullptr);
}

}  // namespace
}  // namespace pipestest

namespace pipestest {
namespace {

TEST_F(PipesPlayTest, EditorLinesFollowTheJoins) {
  engine::SceneManager::LoadScene("plumber_editor");
  // The scene needs frames to start before the editor and line manager instances can be fetched.
  app.StepFrames(2);
  LevelEditor* e = LevelEditor::Editor();
  ASSERT_TRUE(e);
  DrawLineManager* lines = DrawLineManager::Instance();
  ASSERT_TRUE(lines);
  e->EditorCellDown(0);
  e->EditorCellEnter(1);
  e->EditorCellEnter(2);
  e->EditorCellUp();
  // One line for each join: 0 to 1 and 1 to 2.
  EXPECT_EQ(lines->GetInnerConnectors().size(), 2u);
  EXPECT_TRUE(lines->HasLine(EColor::White, 1, 0)) << "a line matches with its ends swapped";
  EXPECT_EQ(lines->DrawLine(EColor::White, 1, 0), lines->GetLine(EColor::White, 0, 1)) << "no second line";
  e->EditorCellDown(1);  // erase the middle: both lines go
  EXPECT_TRUE(lines->GetInnerConnectors().empty());
  EXPECT_TRUE(e->CellOf(0)->HasSigns());
  EXPECT_TRUE(e->CellOf(2)->HasSigns());
  // Clear must also work when no lines are left.
  lines->Clear();
  EXPECT_TRUE(lines->GetInnerConnectors().empty());
}

}  // namespace
}  // namespace pipestest

namespace pipestest {
namespace {

TEST_F(PipesPlayTest, TheAutomaticCheckWalksUpToTheLastLevel) {
  EditorSession seed(EditorFilePath("", engine::Platform::persistentDataPath()));
  seed.Open();
  std::string message;
  for (int id : {48, 49}) ASSERT_TRUE(seed.Save(GenerateLevel(5, 9, id), &message));
  engine::SceneManager::LoadScene("plumber_editor");
  app.StepFrames(2);
  LevelEditor* e = LevelEditor::Editor();
  ASSERT_TRUE(e);
  e->OnLevelSelectedChanged(48);
  e->OnToggleAutoValueChanged(true);
  // The run checks 48, steps to 49 and reports completion there, because no level follows.
  app.StepSeconds(2);
  EXPECT_EQ(e->message(), "检查完成");
  // From level 47 (not stored: an empty board) it stops at once instead of passing it.
  e->OnLevelSelectedChanged(47);
  e->OnToggleAutoValueChanged(true);
  app.StepSeconds(2);
  // Only the start is fixed; the reason follows it.
  EXPECT_EQ(e->message().rfind("关卡数据基本校验失败！", 0), 0u) << e->message();
  // Level 48 is stored and would pass, so a chain that skipped the failure would have moved the id
  // past 47.
  EXPECT_EQ(e->session()->edited().Id, 47);
}

}  // namespace
}  // namespace pipestest
