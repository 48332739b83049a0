// The editor's file and edited copy: where the file lives, what a save writes, and that a
// grid-size change never empties a stored level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "puzzles/pipes/editor/PipeEditorSession.h"
#include "puzzles/pipes/rules/PipeLevelGen.h"

namespace fs = std::filesystem;
using namespace Plumber;

namespace {

// Gives each test its own folder, named by process id and test name, so that tests run in parallel
// processes do not share a file.
class EditorSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pipes-editor-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run left but does not create the folder. The fresh-start test relies
    // on its absence, and tests that plant a file create it themselves.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that can't be opened reads as an empty string, so a comparison with the expected text
  // fails instead of throwing.
  std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(EditorSessionTest, TheFileLivesUnderTheFolderSetOrTheDataDirectory) {
  EXPECT_EQ(EditorFilePath("", "/data"), "/data/LevelData/_PLUMBER_TEMP.txt");
  // A folder that is set is used as it is; only the data directory gets LevelData added.
  EXPECT_EQ(EditorFilePath("/work/levels", "/data"), "/work/levels/_PLUMBER_TEMP.txt");
}

TEST_F(EditorSessionTest, AFreshStartCreatesTheFolderAndAnEmptySection) {
  const std::string path = EditorFilePath("", dir.string());
  bool isNew = false;
  // Reading has a side effect here: with no file present, it creates the folder and writes an
  // empty section.
  const Section s = ReadEditorFile(path, &isNew);
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(s.Levels.empty());
  EXPECT_EQ(Read(path), "{\"Id\":0,\"Levels\":[]}");
  EditorSession session(path);
  session.Open();
  // Select returns false for a level that is not stored, but still leaves an empty edited level
  // with the id asked for.
  EXPECT_FALSE(session.Select(0));
  EXPECT_EQ(session.edited().Id, 0);
  EXPECT_TRUE(session.edited().IsEmpty());
}

TEST_F(EditorSessionTest, AFileThatIsNotASectionStopsTheStartAndIsKept) {
  fs::create_directories(dir);
  const fs::path path = dir / "_PLUMBER_TEMP.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before Open
  // reads it.
  std::ofstream(path) << "{broken";
  EditorSession session(path.string());
  // Open must throw and not fall back to an empty section, because a later save would then
  // overwrite the user's file.
  EXPECT_THROW(session.Open(), std::runtime_error);
  EXPECT_EQ(Read(path), "{broken");
}

TEST_F(EditorSessionTest, ChangingTheGridSizeNeverEmptiesTheStoredLevel) {
  EditorSession session(EditorFilePath("", dir.string()));
  session.Open();
  // Named for its id, 7; the grid is 6 by 6.
  Ls_Pipe seven = GenerateLevel(6, 3, 7);
  std::string message;
  ASSERT_TRUE(session.Save(seven, &message)) << message;
  ASSERT_TRUE(session.Select(7));
  EXPECT_EQ(session.size(), 6);
  EXPECT_TRUE(session.ChangeGridSize(8));
  EXPECT_TRUE(session.edited().Pipes.empty()) << "the edited copy is emptied";
  ASSERT_NE(session.stored().Find(7), nullptr);
  EXPECT_EQ(*session.stored().Find(7), seven) << "the stored level is untouched";
  // Saving another level keeps level 7 in the file.
  ASSERT_TRUE(session.Save(GenerateLevel(5, 3, 2), &message)) << message;
  // A second session reads from disk, so these checks cover what was written and not just what the
  // first session holds in memory.
  EditorSession again(session.path());
  again.Open();
  ASSERT_NE(again.stored().Find(7), nullptr);
  EXPECT_EQ(*again.stored().Find(7), seven);
  EXPECT_NE(again.stored().Find(2), nullptr);
}

TEST_F(EditorSessionTest, SavingALevelTwiceKeepsOneCopyAtTheEnd) {
  EditorSession session(EditorFilePath("", dir.string()));
  session.Open();
  std::string message;
  ASSERT_TRUE(session.Save(GenerateLevel(5, 1, 7), &message));
  EXPECT_EQ(message, "保存成功：7");
  ASSERT_TRUE(session.Save(GenerateLevel(5, 1, 3), &message));
  // The stored order goes from 7, 3 to 3, 7: the old copy of 7 is removed and the new one added at
  // the end. The different middle argument lets the test tell the new content from the old.
  ASSERT_TRUE(session.Save(GenerateLevel(5, 2, 7), &message));
  ASSERT_EQ(session.stored().Levels.size(), 2u);
  EXPECT_EQ(session.stored().Levels[0].Id, 3);
  EXPECT_EQ(session.stored().Levels[1].Id, 7);
  EXPECT_EQ(session.stored().Levels[1], GenerateLevel(5, 2, 7));
  EXPECT_FALSE(fs::exists(session.path() + ".tmp"));
}

TEST_F(EditorSessionTest, InvalidStoredLevelsAreDroppedByNameNotSilently) {
  fs::create_directories(dir);
  const fs::path path = dir / "_PLUMBER_TEMP.txt";
  Section s;
  // Level 4 gets only its constructor arguments and an id, which is not enough to be valid. Open
  // accepts it and the save drops it, leaving 5 and the new 9.
  s.Levels.push_back(Ls_Pipe(5, 5));
  s.Levels.back().Id = 4;
  s.Levels.push_back(GenerateLevel(5, 1, 5));
  std::ofstream(path) << ToJson(s);
  EditorSession session(path.string());
  session.Open();
  std::string message;
  ASSERT_TRUE(session.Save(GenerateLevel(5, 1, 9), &message));
  EXPECT_EQ(message, "保存成功：9 (dropped invalid levels 4)");
  EXPECT_EQ(session.stored().Levels.size(), 2u);
}

TEST_F(EditorSessionTest, AFailedWriteIsReportedAndChangesNothing) {
  fs::create_directories(dir / "_PLUMBER_TEMP.txt");  // a folder where the file should be
  EditorSession session((dir / "_PLUMBER_TEMP.txt").string());
  std::string message;
  EXPECT_FALSE(session.Save(GenerateLevel(5, 1, 1), &message));
  // Compares only the start of the message, as the rest may differ with the system's error text.
  EXPECT_EQ(message.rfind("保存数据异常:", 0), 0u) << message;
  // The level must not enter the stored section when the write fails, or memory and disk would
  // disagree.
  EXPECT_TRUE(session.stored().Levels.empty());
}

}  // namespace
