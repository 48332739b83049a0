// The in-app level generator scene headless: a track that cannot be found is reported at once
// (no retry loop), a level is made and saved to the authoring file, and a repeat is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/prefs/JsonHelper.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "puzzles/lines/unroll/tools/UnrollTools.h"

void RegisterUnrollBallModule();

namespace {

using namespace UnrollBall;

TEST(UnrollTools, GeneratorReportsAnImpossibleTrackAndSavesALevelOnce) {
  ClientVersion::SetIsTestClient(true);
  engine::testing::TestApp app;
  RegisterUnrollBallModule();
  engine::SceneManager::LoadScene("UnrollBallLevelGenerator");
  app.StepSeconds(0.3);
  auto* controller = app.engine().FindObjectOfType<LevelGeneratorController>();
  ASSERT_TRUE(controller);
  LevelGenerator* gen = controller->levelGenerator.get();
  ASSERT_TRUE(gen);
  gen->model.trackBudget = 20000;
  controller->GenerateLevel();
  gen->model.pathPointCount = 17;  // more than the 16 cells of the board
  controller->FindPath();
  EXPECT_EQ(controller->ToastText().rfind(gentext::kPathFailed, 0), 0u) << controller->ToastText();
  EXPECT_FALSE(gen->model.isPathFinding);
  // A designer's lock toggles on a filled tile.
  gen->model.pathPointCount = 6;
  controller->FindPath();
  controller->FillEmptyCell();
  const Point filled = gen->model.tempFillPoints.front();
  gen->AddOrRemoveLock(filled);
  EXPECT_TRUE(gen->IsItemLocked(filled));
  EXPECT_TRUE(gen->Item(filled)->LockShown());
  controller->ShufflePointsOnPath();
  EXPECT_TRUE(gen->shuffling());
  controller->ShufflePointsOnPath();
  EXPECT_EQ(controller->ToastText(), gentext::kShuffling);
  const std::vector<int> shuffled = gen->model.values;
  app.StepSeconds(7);
  EXPECT_FALSE(gen->shuffling());
  EXPECT_EQ(gen->model.values, shuffled);  // the refused second shuffle changed nothing
  // The board shows what the model holds.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(gen->Value(Point(x, y)), gen->model.Value(Point(x, y)));
  controller->SaveLevel();
  EXPECT_EQ(controller->ToastText(), gentext::kSaved);
  controller->SaveLevel();
  EXPECT_EQ(controller->ToastText(), gentext::kSameLevel);
  const auto text =
      engine::Files::ReadAllText(engine::Platform::persistentDataPath() + "/" + LevelDataHelper::kFileName);
  ASSERT_TRUE(text);
  UnrollBallLevelList list;
  json_io::FromJson(OJson::parse(*text), list);
  ASSERT_EQ(list.list.size(), 1u);
  EXPECT_EQ(ValidateLevel(list.list[0]), "");
  const auto& locked = list.list[0].locked;
  EXPECT_NE(std::find(locked.begin(), locked.end(), gen->PointToIndex(filled)), locked.end());
  EXPECT_TRUE(GameUtils::FindConnectedPath(4, list.list[0].hints, list.list[0].start, list.list[0].end));
  ClientVersion::SetIsTestClient(false);
}

}  // namespace
