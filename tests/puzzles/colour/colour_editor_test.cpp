// The colour-ordering level editor scene in-process: the steps and their refusals, saving,
// browsing and replacing levels in the level file, and reading a file with blank lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "puzzles/colour_sliding_sudoku/colour/editor/BlendokuGeneratorController.h"
#include "shell/toast/Toast.h"
#include "tests/puzzles/common/unknown_types_guard.h"

// Runs the editor scene by calling the handlers its controls would call, then judges the outcome
// by the controller's step, the last toast and the text of the level file. A level goes through
// four steps: choosing cells, choosing a type, colouring the ends, and setting the shown marks,
// after which one more `doNext` saves it. The level path and the current step are static, so the
// fixture points the path into the app's data directory before a scene opens and puts the default
// back afterwards. A test that needs existing levels must write the file before calling `Open`.
void RegisterColourOrderModule();

namespace {

namespace fs = std::filesystem;

// A record is type, grid side, then cells as index, column, row, twin index or -1, colour, shown
// mark. The middle colour lies halfway between the ends: 255 / 2 = 127.5, rounded up to 128, which
// is 80 in hex.
const std::string kA = "0|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1";
// The index is row * side + column, so column 0 of row 1 on a side of 5 is cell 5.
const std::string kB = "3|5|5,0,1,-1,00FF00,1;6,1,1,-1,808080,0;7,2,1,-1,FF00FF,1";
// A vertical run on a side of 6: row 2, column 0 gives 2 * 6 + 0 = 12. The different side lets a
// test see which level the grid was built from.
const std::string kC = "0|6|0,0,0,-1,000000,1;6,0,1,-1,808080,0;12,0,2,-1,FFFFFF,1";

class BlendokuEditorTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  BlendokuEditorTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    RegisterColourOrderModule();
    file = fs::path(app.dataDir()) / "leveldata.txt";
    BlendokuGeneratorController::levelFilePath = file.string();
  }
  ~BlendokuEditorTest() override {
    BlendokuGeneratorController::levelFilePath = "leveldata.txt";
    ClientVersion::SetIsTestClient(false);
  }
  // Binary mode keeps a byte order mark and "\r\n" exactly as given, and the temporary stream
  // closes at the end of the statement, so the bytes are in the file before the scene reads it.
  void WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // A final newline adds no extra entry, and a file that cannot be opened gives an empty list.
  std::vector<std::string> FileLines() const {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Gives null when the controller is not found, which is why callers assign `ed` inside an
  // ASSERT_TRUE.
  BlendokuGeneratorController* Open() {
    engine::SceneManager::LoadScene("BlendokuGenerator");
    app.StepFrames(3);
    auto* go = app.driver().FindTarget("BlendokuGenerator/Controller");
    return go ? go->GetComponent<BlendokuGeneratorController>() : nullptr;
  }
  // Calls the cell's handler directly, so nothing here tests whether the cell can be reached by a
  // pointer.
  void Tap(int index) { ed->CellAt(index)->onClick(); }
  // A failed ASSERT leaves this helper but not the calling test, which carries on with the cell
  // uncoloured.
  void Colour(int index, Blendoku::Rgba c) {
    Tap(index);
    ChooseColor* chooser = ChooseColor::instance.get();
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(chooser->gameObject()->activeSelf()) << "no chooser for cell " << index;
    chooser->SetPickerColor(c);
    chooser->OnOkClick();
  }
  // Reads the last message whether or not it is still on screen. An old message can therefore
  // satisfy a check, so successive checks in a test expect different texts.
  std::string Toasted() const {
    Toast* t = Toast::toast.get();
    return t && t->messageText ? t->messageText->text : "";
  }
  // Makes the three-cell row 0..2 red to blue, marked shown at its ends, and saves it.
  void MakeRow(int type = 0, bool fresh = true) {
    // Without this call the row is built on the level already open, and saving replaces that level
    // instead of appending one.
    if (fresh) ed->onGeneratorClick();
    for (int i : {0, 1, 2}) Tap(i);
    ed->doNext();
    ed->OnTypeChanged(type);
    ed->doNext();
    // Just the two ends get a colour; the 800080 in the saved line for cell 1 is worked out by the
    // editor.
    Colour(0, {1, 0, 0, 1});
    Colour(2, {0, 0, 1, 1});
    // The first call moves on to the shown marks, the second saves.
    ed->doNext();
    ed->doNext();
  }

  engine::testing::TestApp app;
  fs::path file;
  BlendokuGeneratorController* ed = nullptr;
};

TEST_F(BlendokuEditorTest, AnEmptyFileShowsNothingAndTheFirstSaveWritesLevelOne) {
  ASSERT_TRUE(ed = Open());
  EXPECT_EQ(ed->CurrentLevelNum, 0);
  EXPECT_EQ(ed->stepDesc->text, "颜色关卡编辑器");  // as laid out in the scene
  ed->OnPrevLevelClick();
  ed->OnNextLevelClick();
  // With no levels the number stays at 0 in both directions.
  EXPECT_EQ(ed->CurrentLevelNum, 0);
  MakeRow();
  EXPECT_EQ(Toasted(), "保存成功");
  EXPECT_EQ(BlendokuGeneratorController::currentStep, Step::None);
  EXPECT_EQ(FileLines(), std::vector<std::string>{kA});
  EXPECT_EQ(ed->stepDesc->text, "第 1关");
}

TEST_F(BlendokuEditorTest, StepsRefuseWhatIsNotReady) {
  ASSERT_TRUE(ed = Open());
  ed->onGeneratorClick();
  ed->doNext();
  EXPECT_EQ(Toasted(), "请先构建关卡图");
  Tap(0);
  Tap(1);
  ed->doNext();
  EXPECT_EQ(Toasted(), "关卡图不正确");
  // A refusal keeps the step and the cells already chosen, so adding cell 2 to cells 0 and 1 is
  // enough to go on.
  EXPECT_EQ(BlendokuGeneratorController::currentStep, Step::One);
  Tap(2);
  ed->doNext();
  EXPECT_EQ(BlendokuGeneratorController::currentStep, Step::Two);
  EXPECT_TRUE(ed->typeObject->activeSelf());
  EXPECT_FALSE(ed->levelControl->activeSelf());
  // Clone with one unpaired twin is refused; another type clears the marks.
  ed->OnTypeChanged(1);
  Tap(0);
  ed->doNext();
  EXPECT_EQ(Toasted(), "请选择正确的克隆点");
  ed->OnTypeChanged(0);
  EXPECT_FALSE(ed->CellAt(0)->isClone());
  ed->doNext();
  EXPECT_EQ(BlendokuGeneratorController::currentStep, Step::Three);
  Tap(1);  // not an end of the run: no chooser
  EXPECT_FALSE(ChooseColor::instance->gameObject()->activeSelf());
  Colour(0, {1, 0, 0, 1});
  ed->doNext();
  EXPECT_EQ(Toasted(), "请填充所有点的颜色");
  Colour(2, {0, 0, 1, 1});
  ed->doNext();
  EXPECT_EQ(BlendokuGeneratorController::currentStep, Step::Four);
  // Entering the last step marks the coloured ends as shown and leaves the derived middle cell
  // hidden.
  EXPECT_TRUE(ed->CellAt(0)->getDefalutShow());
  EXPECT_FALSE(ed->CellAt(1)->getDefalutShow());
  EXPECT_EQ(ed->nextText->text, "保存");
  // The taps turn cell 1 on and cell 0 off, so the final fields of the saved cells read 0, 1, 1
  // instead of the default 1, 0, 1.
  Tap(1);  // toggles the shown mark
  Tap(0);
  ed->doNext();
  EXPECT_EQ(FileLines(),
            std::vector<std::string>{"0|5|0,0,0,-1,FF0000,0;1,1,0,-1,800080,1;2,2,0,-1,0000FF,1"});
}

TEST_F(BlendokuEditorTest, NewLevelsAppendBrowsingStopsAtOneAndResetReplaces) {
  WriteFile(kA + "\n" + kB + "\n" + kC + "\n");
  ASSERT_TRUE(ed = Open());
  // Opening a file lands on its last level, and the grid side of 6 below comes from that level's
  // record.
  EXPECT_EQ(ed->CurrentLevelNum, 3);
  EXPECT_EQ(ed->stepDesc->text, "第 3 关");
  EXPECT_EQ(ed->cellCount, 6);
  EXPECT_TRUE(ed->CellAt(12)->getDefalutShow());
  EXPECT_EQ(ed->CellAt(12)->getColorStr(), "FFFFFF");
  ed->OnCellSizeChanged(0);  // 5 x 5 from the next fresh grid on
  MakeRow();
  EXPECT_EQ(ed->CurrentLevelNum, 4);
  EXPECT_EQ(FileLines().size(), 4u);
  // Starting from level 4, the fourth press finds level 1 already open and stays there.
  for (int want : {3, 2, 1, 1}) {
    ed->OnPrevLevelClick();
    EXPECT_EQ(ed->CurrentLevelNum, want);
  }
  EXPECT_EQ(ed->CellAt(2)->getColorStr(), "0000FF");
  for (int i = 0; i < 2; ++i) ed->OnNextLevelClick();
  EXPECT_EQ(ed->CurrentLevelNum, 3);
  // Level 3 was stored with a side of 6, so the size is chosen again before the reset lays out a 5
  // x 5 grid.
  ed->OnCellSizeChanged(0);
  ed->onResetClick();
  EXPECT_EQ(ed->CurrentLevelNum, 3);
  MakeRow(3, false);
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 4u);
  // Level 3 is line index 2. Swapping the leading type digit of `kA` gives the line expected for
  // the same row saved as type 3.
  EXPECT_EQ(lines[2], "3" + kA.substr(1));
  EXPECT_EQ(lines[3], kA);
}

TEST_F(BlendokuEditorTest, LevelsAfterABlankLineAreKeptAndBadLinesKeptInPlace) {
  // Mixes a byte order mark, "\r\n" endings, a blank line, an unreadable line and a last line
  // without a newline.
  WriteFile("\xEF\xBB\xBF" + kA + "\r\n\r\n" + kB + "\r\nnot a level\r\n" + kC);
  ASSERT_TRUE(ed = Open());
  ASSERT_EQ(ed->levelDataList.size(), 3u);
  EXPECT_EQ(ed->CurrentLevelNum, 3);
  ASSERT_EQ(ed->unreadLines.size(), 1u);
  EXPECT_EQ(Toasted(), "1 行无法读取，保存时原样保留");
  ed->onGeneratorClick();
  for (int i : {0, 1, 2}) Tap(i);
  ed->doNext();
  // The type step is passed without a choice, so the new level is saved with type 0.
  ed->doNext();
  Colour(0, {1, 0, 0, 1});
  Colour(2, {0, 0, 1, 1});
  ed->doNext();
  ed->doNext();
  // The line that did not read is written back where it stood.
  EXPECT_EQ(FileLines(), (std::vector<std::string>{
                             kA, kB, "not a level", kC, "0|6|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1"}));
  // No temporary file is left beside the level file.
  int files = 0;
  // `rfind` with position 0 is a prefix test, and its bool result adds 0 or 1 to the count.
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    files += e.path().filename().string().rfind("leveldata", 0) == 0;
  EXPECT_EQ(files, 1);
}

TEST_F(BlendokuEditorTest, AFailedSaveIsReportedAndTheStepStays) {
  ASSERT_TRUE(ed = Open());
  // The path changes after the scene has opened, so loading succeeds and saving is what fails: the
  // "missing" directory does not exist.
  BlendokuGeneratorController::levelFilePath =
      (fs::path(app.dataDir()) / "missing" / "leveldata.txt").string();
  MakeRow();
  EXPECT_EQ(Toasted(), "保存失败");
  // Staying on the last step keeps the level open instead of ending the edit as a successful save
  // does.
  EXPECT_EQ(BlendokuGeneratorController::currentStep, Step::Four);
  EXPECT_FALSE(fs::exists(BlendokuGeneratorController::levelFilePath));
}

}  // namespace
