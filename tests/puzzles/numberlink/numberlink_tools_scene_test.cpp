// The number-link generator scene in process: the count limit from the number-count list,
// saving, the duplicate refusal, and a save that cannot be written (reported, the list and
// the file left as they were).
#include <filesystem>

#include "engine/core/Engine.h"
#include "puzzles/lines/numberlink/tools/NumberLinkTools.h"
#include "tests/puzzles/numberlink/numberlink_play_fixture.h"

namespace numberlinktest {

class NumberLinkToolSceneTest : public NumberLinkPlayTest {
 protected:
  GeneratorController* Open() {
    engine::SceneManager::LoadScene(GeneratorController::kSceneName);
    app.StepSeconds(0.3);
    return engine::Engine::Current()->FindObjectOfType<GeneratorController>();
  }
};

TEST_F(NumberLinkToolSceneTest, CountOverTheLatticeIsRefusedFromTheList) {
  GeneratorController* c = Open();
  ASSERT_TRUE(c && c->levelGenerator);
  EXPECT_EQ(c->levelGenerator->gen.cellSize, 5);
  c->OnStartPointChaned(9);  // entry 9 asks for 10 numbers
  EXPECT_EQ(c->lastToast(), "点数超出最大值:9");
  c->OnCellSizeChaned(4);  // 7 by 7: 16 places
  EXPECT_EQ(c->levelGenerator->gen.cellSize, 7);
  c->OnStartPointChaned(9);
  app.StepSeconds(0.2);
  EXPECT_EQ(c->levelGenerator->gen.NumberPoints().size(), 10u);
  EXPECT_GT(c->levelGenerator->gen.pointLineDict.size(), 0u);  // linked after 0.1 s
}

TEST_F(NumberLinkToolSceneTest, SaveRefusesDuplicatesAndReportsAWriteFailure) {
  GeneratorController* c = Open();
  ASSERT_TRUE(c && c->levelGenerator && c->levelDataHelper);
  c->GeneratePoint();
  app.StepSeconds(0.2);
  c->SaveLevel();
  EXPECT_EQ(c->lastToast(), "关卡保存成功");
  c->SaveLevel();
  EXPECT_EQ(c->lastToast(), "关卡数据相同");
  ASSERT_EQ(c->levelDataHelper->GetLevelCount(), 1);
  // The level file's place is taken by a folder: the save cannot be written.
  const std::filesystem::path file = c->levelDataHelper->levelFileName;
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "blocked");
  c->levelGenerator->gen.DeleteLineSafety({0, 0}, {2, 0});
  c->SaveLevel();
  EXPECT_EQ(c->lastToast(), "关卡保存失败");
  EXPECT_EQ(c->levelDataHelper->GetLevelCount(), 1);
  std::filesystem::remove_all(file);
}

}  // namespace numberlinktest
